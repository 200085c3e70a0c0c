#pragma once
// The settings window: the interface language, chosen from the language list, and the versions
// of the connected devices and of the program, one update-list row each. It also keeps the date
// of "updatetime.config". Nothing is downloaded: the rows show versions and keep their states.
#include <vector>

#include "devicelink/DeviceTables.h"
#include "shell/windows/PopupWnd.h"

class CComboUI;
class CListUI;

// The values one update-list row is built from.
struct UpdateListEntry {
    int state = 7;
    CDuiString name;
    CDuiString currentVersion;
    CDuiString newVersion;
};

// The program's installed version as a number: the version the build carries, its dots removed
// (1.0.5 gives 105); 0 when it cannot be read.
int GetInstalledVersion();
int ParseInstalledVersion(const CDuiString& text);

class CSetWnd : public CPopupWnd {
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 500;

    void GetWindowSize(int& width, int& height) const;
    void SetParentAndLanguage(HWND parent, int languageIndex);
    void SetUpdateEntries(const std::vector<DeviceModelInfo>& entries) { m_entries = entries; }
    // 1 when the row was built and added, 0 when its layout could not be built.
    int AddUpdateListItem(const UpdateListEntry& entry);
    // Rows in state 1 or 2: checked ones go to state 3, the others lose their check option.
    void StartCheckedUpdates();
    void LoadLanguageList();

    int GetLanguageIndex() const { return m_languageIndex; }
    int GetRowCount() const { return m_rowCount; }
    const CDuiString& GetLastUpdateDate() const { return m_lastUpdateDate; }

    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"SetWnd"; }
    CDuiString GetSkinFile() override { return L"setwnd.xml"; }
    DuiMessageMap GetMessageMap() override;
    // A close is refused while a row is busy (any state but 1, 2, 7 or 8).
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void OnWindowInit(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnItemSelect(TNotifyUI& msg);

private:
    // The date of "updatetime.config"; written as today's when the file holds none.
    void ReadOrWriteUpdateTime();
    bool AnyRowBusy() const;

    CListUI* m_pUpdateList = nullptr;
    CComboUI* m_pLanguageCombo = nullptr;
    HWND m_hParent = nullptr;
    int m_languageIndex = -1;
    int m_rowCount = 0;
    CDuiString m_lastUpdateDate;
    std::vector<DeviceModelInfo> m_entries;
};
