#pragma once
// The colour picker: one colour from the palette, from typed red, green and blue values, from
// twenty presets or from twenty favourite slots kept across runs in "color_option_info.config"
// (copied from the one in the defaults folder). The opener reads the colour after result 1.
#include <cstdint>

#include "platform/win/Types.h"
#include "shell/windows/PopupWnd.h"

class CColorPaletteUI;
class COptionUI;

// A stored colour ("FFFF0000") as an opaque ARGB value, bounded as a typed one is: digits beyond
// 32 bits saturate and the alpha is always full. Nothing for a text that is not hexadecimal.
bool ParseStoredColor(const std::string& text, DWORD& colour);

class CColorSelectWnd : public CPopupWnd {
public:
    static constexpr int kSlots = 20;

    void SetColor(DWORD colour);
    DWORD GetColor() const { return m_color; }
    DWORD GetPreviewColor();
    void Set7ColorMode(bool on);
    void Enable7Color(bool enable);

    void LoadPresetColors();
    void SavePresetColors();
    void LoadCollectColors();
    void SaveCollectColors();
    void StoreColorInCollectSlot();

    int GetSelectedPreset() const { return m_selectedPreset; }
    int GetSelectedFavourite() const { return m_selectedFavourite; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnClick(TNotifyUI& msg) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"ColorSelectWnd"; }
    CDuiString GetSkinFile() override { return L"PalletDialog.xml"; }
    DuiMessageMap GetMessageMap() override;

    void OnWindowInit(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnCheckClick(TNotifyUI& msg);
    void OnKillFocusNotify(TNotifyUI& msg);

private:
    // The user's file, copied from the defaults when it does not read; an unreadable one is kept
    // beside it as ".bak" first.
    void PrepareUserFile();
    COptionUI* Slot(const wchar_t* prefix, int number);
    // A favourite that holds a colour: drawn in it, without the empty slot's frame.
    static void FillSlot(COptionUI* slot, DWORD colour);
    void ShowInEdits(DWORD colour);
    void ShowInPreview(DWORD colour);
    void SelectInPalette(DWORD colour);

    CColorPaletteUI* m_pPalette = nullptr;
    DWORD m_color = 0;
    int m_selectedPreset = 4;
    int m_selectedFavourite = 0;
    bool m_b7Color = false;
};
