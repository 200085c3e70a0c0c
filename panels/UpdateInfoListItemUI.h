#pragma once
// One row of the settings window's update list: a check option with the name of a device or of
// the program, its current and new version, a status text in one of nine update states, a busy
// indicator with a progress figure and an "ok" icon. Its content is the skin file
// "device_Update_list_item.xml", whose root is this class.
#include "platform/dui/ListContainerElementUI.h"

class COptionUI;

class CUpdateInfoListItemUI : public CListContainerElementUI {
public:
    static constexpr int kStateCount = 9;

    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;

    void SetCheckName(const CDuiString& text);
    // Beside the code, "OldRevReadable" reads a "V0102" code as "1.02".
    void SetOldRev(const CDuiString& text);
    // An empty version hides the label.
    void SetUpdateRev(const CDuiString& text);
    CDuiString GetUpdateRev();
    void SetStatusText(const CDuiString& textId);
    // The busy indicator and the progress figure, which starts again at 0 %.
    void ShowProgress(bool show);
    void ShowOkIcon(bool show);
    // 0-8: status text, progress, ok icon, check option and its colours by the state's row.
    // The current state changes nothing; a state outside 0-8 is kept but changes nothing else.
    void SetUpdateStatus(int state);
    int GetUpdateStatus() const { return m_nUpdateState; }
    void SetProgressValue(int value);
    int GetProgressValue() const { return m_nProgressValue; }
    bool IsChecked();
    // With the option's "selectchanged".
    void SetChecked(bool checked);
    void EnableCheck(bool enable);
    void SetCheckTextColor(DWORD color);
    void SetCheckSelectedTextColor(DWORD color);
    void SetCheckDisabledTextColor(DWORD color);

private:
    // The row's control of that name, looked up again while it is missing.
    CControlUI* Cached(CControlUI*& cache, const wchar_t* name);
    COptionUI* CheckOption();
    static void Show(CControlUI* control, bool show);

    COptionUI* m_pCheckOption = nullptr;
    CControlUI* m_pOldRev = nullptr;
    CControlUI* m_pOldRevReadable = nullptr;
    CControlUI* m_pUpdateRev = nullptr;
    CControlUI* m_pStatusText = nullptr;
    CControlUI* m_pOkIcon = nullptr;
    CControlUI* m_pBusy = nullptr;
    CControlUI* m_pProgress = nullptr;
    int m_nUpdateState = 0;
    int m_nProgressValue = 0;
};
