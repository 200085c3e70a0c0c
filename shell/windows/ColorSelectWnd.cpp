/*
 * Lets the user pick a colour in several ways and keeps presets and favourites in one JSON file.
 * The palette, the typed values and the presets set m_color first and then call
 * StoreColorInCollectSlot, which writes it to the selected favourite, shows it in the preview and
 * ends seven-colour mode. Picking a filled favourite only shows its colour. The ok button takes
 * the colour back from the preview, so whatever changes the choice must update the preview too.
 * When the window opens, the user's file is prepared before the loaders read it.
 */
#include "shell/windows/ColorSelectWnd.h"

#include <algorithm>
#include <cwctype>
#include <json/value.h>
#include <string>

#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/FileAside.h"
#include "platform/win/Utf8.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/windows/DataFolders.h"

namespace {

constexpr const wchar_t* kFileName = L"color_option_info.config";
constexpr const wchar_t* kPresetPrefix = L"color_option_";
constexpr const wchar_t* kFavouritePrefix = L"collect_color_option_";
constexpr const wchar_t* kSevenColorImage = L"common/base1.png";
constexpr const wchar_t* kEdits[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
constexpr DWORD kOpaque = 0xFF000000u;
// Opaque white, which a real favourite may hold as well: only the user data "1" marks a slot as
// filled.
constexpr DWORD kEmptySlot = 0xFFFFFFFFu;
// Drawn over an empty favourite's white, which the file keeps for it.
constexpr const wchar_t* kEmptySlotImage = L"file='image/common/favourite_empty.svg'";

CDuiString UserFile() { return GetUserDataFolder() + kFileName; }

CDuiString SenderName(const TNotifyUI& msg) { return msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString(); }

// A typed component: above 255 is 255; empty, negative or not a number is 0.
int TypedComponent(const CDuiString& text, bool& rewrite)
{
    long value = 0;
    bool digits = !text.IsEmpty();
    for (wchar_t ch : text.str()) {
        if (!std::iswdigit(ch)) {
            digits = false;
            break;
        }
        // Stopping at 256 keeps a long row of digits from overflowing and still shows that the
        // value was too large: "300" goes 3, 30, 256 and ends as 255.
        value = std::min(value * 10 + (ch - L'0'), 256L);
    }
    const int bounded = digits ? static_cast<int>(std::min(value, 255L)) : 0;
    // Only a text that was replaced by another value is written back; "007" counts as 7 and stays
    // as typed.
    rewrite = !digits || value > 255;
    return bounded;
}

}  // namespace

// On false the colour is left untouched, so the caller's earlier value stands.
bool ParseStoredColor(const std::string& text, DWORD& colour)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (char ch : text) {
        int digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else
            return false;
        // Saturates rather than wraps: the nine digits "100000000" give 0xFFFFFFFF, which ends as
        // white and not as black.
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), 0xFFFFFFFFull);
    }
    // The text's own alpha is dropped, so "00FF0000" and "FF0000" both give 0xFFFF0000.
    colour = kOpaque | static_cast<DWORD>(value & 0x00FFFFFFu);
    return true;
}

void CColorSelectWnd::InitWindow()
{
    CPopupWnd::InitWindow();
    // Null when the skin has no such control or it is of another type; the uses of m_pPalette test
    // for that.
    m_pPalette = dynamic_cast<CColorPaletteUI*>(m_pm.FindControl(L"Pallet"));
}

DuiMessageMap CColorSelectWnd::GetMessageMap()
{
    DuiMessageMap map{
        {DUI_MSGTYPE_ITEMSELECT, L"", [](TNotifyUI&) {}},
        {DUI_MSGTYPE_SELECTCHANGED, L"", [this](TNotifyUI& msg) { OnSelectChanged(msg); }},
        {DUI_MSGTYPE_WINDOWINIT, L"", [this](TNotifyUI& msg) { OnWindowInit(msg); }},
        {DUI_MSGTYPE_KILLFOCUS, L"", [this](TNotifyUI& msg) { OnKillFocusNotify(msg); }},
        {L"checkclick", L"", [this](TNotifyUI& msg) { OnCheckClick(msg); }},
    };
    for (DUI_MSGMAP_ENTRY& entry : WindowImplBase::GetMessageMap())
        map.push_back(std::move(entry));
    return map;
}

// Finds an option by its numbered name, such as "color_option_7". Numbers run from 0 to kSlots -
// 1, and the result is null when the skin lacks that option, so callers must test it.
COptionUI* CColorSelectWnd::Slot(const wchar_t* prefix, int number)
{
    CDuiString name;
    name.Format(L"%s%d", prefix, number);
    return dynamic_cast<COptionUI*>(m_pm.FindControl(name));
}

void CColorSelectWnd::ShowInEdits(DWORD colour)
{
    // The alpha is left out: 0xFFFF8000 is shown as 255, 128 and 0.
    const int components[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                               static_cast<int>(colour & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (CControlUI* edit = m_pm.FindControl(kEdits[i]); edit != nullptr)
            edit->SetText(std::to_wstring(components[i]).c_str());
}

// The background colour set here is more than a display: OnClick reads it back through
// GetPreviewColor as the colour chosen.
void CColorSelectWnd::ShowInPreview(DWORD colour)
{
    if (CControlUI* preview = m_pm.FindControl(L"color_show_btn"); preview != nullptr) {
        preview->SetBkColor(colour);
        preview->NeedUpdate();
    }
}

void CColorSelectWnd::SelectInPalette(DWORD colour)
{
    if (m_pPalette != nullptr)
        m_pPalette->SetSelectColor(colour);
}

// Brings the preview, the palette, m_color and the edits to one colour. It also removes the
// preview's seven-colour image but leaves m_b7Color as it is, so a caller that wants the mode
// shown calls Set7ColorMode afterwards.
void CColorSelectWnd::SetColor(DWORD colour)
{
    if (CControlUI* preview = m_pm.FindControl(L"color_show_btn"); preview != nullptr)
        preview->SetBkImage(L"");
    ShowInPreview(colour);
    SelectInPalette(colour);
    m_color = colour;
    ShowInEdits(colour);
}

DWORD CColorSelectWnd::GetPreviewColor()
{
    CControlUI* preview = m_pm.FindControl(L"color_show_btn");
    return preview != nullptr ? preview->GetBkColor() : 0;
}

// Sets the flag, the option and the preview's image together. The preview's background colour
// stays, so the single colour is still there when the mode ends.
void CColorSelectWnd::Set7ColorMode(bool on)
{
    m_b7Color = on;
    if (auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(L"7color")); option != nullptr)
        option->Selected(on, false);
    if (CControlUI* preview = m_pm.FindControl(L"color_show_btn"); preview != nullptr)
        preview->SetBkImage(on ? kSevenColorImage : L"");
}

void CColorSelectWnd::Enable7Color(bool enable)
{
    auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(L"7color"));
    if (option != nullptr) {
        option->SetEnabled(enable);
        if (!enable)
            option->Selected(false, false);
    }
    if (CControlUI* layout = m_pm.FindControl(L"7color_layout"); layout != nullptr)
        layout->SetVisible(enable);
}

void CColorSelectWnd::PrepareUserFile()
{
    const CDuiString path = UserFile();
    // A file that gives any JSON value but null is left alone, even if it lacks some of the
    // colours.
    if (!CJsonFile::ReadJson(path).isNull())
        return;
    // What cannot be read may still be the user's favourites: it is kept before it is replaced.
    win::KeepFileAside(win::WideToUtf8(path.str()), ".bak", win::Aside::Copy);
    CJsonFile::WriteJson(path, CJsonFile::ReadJson(GetDefaultDataFolder() + kFileName));
}

void CColorSelectWnd::OnWindowInit(TNotifyUI&)
{
    // Must come before the two loaders, which read the file this puts in place.
    PrepareUserFile();
    SetColor(m_color);
    // Follows SetColor, which has just removed the image this may have to show.
    Set7ColorMode(m_b7Color);
    LoadPresetColors();
    LoadCollectColors();
}

void CColorSelectWnd::LoadPresetColors()
{
    Json::Value document = CJsonFile::ReadJson(UserFile());
    if (document.isNull())
        return;
    // Only the number of the selected preset is read back; the colours of the preset options stay
    // as the skin set them. A missing number or one that is not integral keeps the current
    // m_selectedPreset.
    Json::Value* selected = jsonx::Find(jsonx::Find(&document, "coloroptioninfo"), "palletDialogcoloroption_selectitem");
    if (selected != nullptr && selected->isIntegral())
        m_selectedPreset = jsonx::ToInt(selected);
}

void CColorSelectWnd::SavePresetColors()
{
    // The file is read again and changed in place, because it also holds the favourites, which a
    // fresh document would lose.
    Json::Value document = CJsonFile::ReadJson(UserFile());
    Json::Value* info = jsonx::Slot(&document, "coloroptioninfo");
    Json::Value* entries = jsonx::Slot(info, "palletDialogcoloroption");
    for (int n = 0; n < kSlots; ++n)
        if (COptionUI* option = Slot(kPresetPrefix, n); option != nullptr)
            jsonx::Store(jsonx::Slot(jsonx::Slot(entries, n), "color"), ToHex8(option->GetBkColor()));
    jsonx::Store(jsonx::Slot(info, "palletDialogcoloroption_selectitem"), m_selectedPreset);
    CJsonFile::WriteJson(UserFile(), document);
}

void CColorSelectWnd::LoadCollectColors()
{
    Json::Value document = CJsonFile::ReadJson(UserFile());
    if (document.isNull())
        return;
    Json::Value* entries = jsonx::Find(jsonx::Find(&document, "coloroptioninfo"), "palletDialogcollectcoloroption");
    for (int n = 0; n < kSlots; ++n) {
        Json::Value* entry = jsonx::Find(entries, n);
        Json::Value* stored = jsonx::Find(entry, "color");
        COptionUI* slot = Slot(kFavouritePrefix, n);
        // A slot without a stored colour keeps the look the skin gave it.
        if (jsonx::IsNull(stored) || slot == nullptr)
            continue;
        // Each slot is first drawn as empty and then filled if its entry allows. With "UserData"
        // "1" and "color" "FFFF0000" it turns red; with any other user data it stays white under
        // the empty slot's image.
        slot->SetBkColor(kEmptySlot);
        slot->SetSelectedBkColor(kEmptySlot);
        slot->SetBkImage(kEmptySlotImage);
        const CDuiString userData = Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "UserData")));
        slot->SetUserData(userData);
        DWORD colour = 0;
        if (userData.CompareNoCase(L"1") == 0 && ParseStoredColor(jsonx::ToText(stored), colour))
            FillSlot(slot, colour);
    }
    for (int n = 0; n < kSlots; ++n)
        if (COptionUI* slot = Slot(kFavouritePrefix, n); slot != nullptr)
            slot->Selected(false, false);
    // No favourite is the target after loading, so a colour picked now overwrites none until the
    // user selects a slot.
    m_selectedFavourite = -1;
}

void CColorSelectWnd::FillSlot(COptionUI* slot, DWORD colour)
{
    slot->SetBkColor(colour);
    // The selected state gets the same colour, so that selecting the slot does not change what it
    // shows.
    slot->SetSelectedBkColor(colour);
    slot->SetBkImage(L"");
    slot->SetBorderSize(0);
}

void CColorSelectWnd::SaveCollectColors()
{
    // Reads the file first for the same reason as SavePresetColors: the presets in it must
    // survive.
    Json::Value document = CJsonFile::ReadJson(UserFile());
    Json::Value* info = jsonx::Slot(&document, "coloroptioninfo");
    Json::Value* entries = jsonx::Slot(info, "palletDialogcollectcoloroption");
    for (int n = 0; n < kSlots; ++n) {
        COptionUI* slot = Slot(kFavouritePrefix, n);
        if (slot == nullptr)
            continue;
        Json::Value* entry = jsonx::Slot(entries, n);
        // An empty slot is written with its white background too; the user data stored beside it
        // keeps it empty at the next load.
        jsonx::Store(jsonx::Slot(entry, "color"), ToHex8(slot->GetBkColor()));
        jsonx::Store(jsonx::Slot(entry, "UserData"), win::WideToUtf8(slot->GetUserData().str()));
    }
    jsonx::Store(jsonx::Slot(info, "palletDialogcollectcoloroption_selectitem"), m_selectedFavourite);
    CJsonFile::WriteJson(UserFile(), document);
}

// The common last step for a newly chosen colour, which the caller must have put in m_color. The
// favourite is written only if one is selected; the preview and the end of seven-colour mode
// follow in either case.
void CColorSelectWnd::StoreColorInCollectSlot()
{
    // The number alone is not enough: the option must still be selected, or a favourite the user
    // has left would be overwritten.
    if (COptionUI* slot = m_selectedFavourite >= 0 ? Slot(kFavouritePrefix, m_selectedFavourite) : nullptr;
        slot != nullptr && slot->IsSelected()) {
        FillSlot(slot, m_color);
        slot->SetUserData(L"1");
        SaveCollectColors();
    }
    ShowInPreview(m_color);
    Set7ColorMode(false);
}

void CColorSelectWnd::OnSelectChanged(TNotifyUI& msg)
{
    CDuiString name = SenderName(msg);
    name.MakeLower();
    CDuiString prefix;
    int number = 0;
    // Splits "color_option_7" into the prefix "color_option_" and 7. Names that do not split
    // belong to other controls and are ignored.
    if (!SplitNameIndex(name, prefix, number))
        return;
    auto* option = dynamic_cast<COptionUI*>(msg.pSender);
    // The option a selection moved away from reports too; only the one now selected counts.
    if (option == nullptr || !option->IsSelected())
        return;
    if (prefix.CompareNoCase(kPresetPrefix) == 0) {
        m_selectedPreset = number;
        SavePresetColors();
        // Set before StoreColorInCollectSlot, which puts the preset's colour into the favourite
        // selected at that moment.
        m_color = option->GetBkColor();
        SelectInPalette(m_color);
        StoreColorInCollectSlot();
        ShowInEdits(m_color);
    } else if (prefix.CompareNoCase(kFavouritePrefix) == 0) {
        m_selectedFavourite = number;
        // An empty slot only becomes the target: the colour on show stays, and the next one picked
        // is stored in the slot.
        if (option->GetUserData().CompareNoCase(L"1") != 0)
            return;
        SaveCollectColors();
        const DWORD colour = option->GetBkColor();
        // m_color is not set here; the ok button fetches this colour from the preview.
        ShowInPreview(colour);
        Set7ColorMode(false);
        SelectInPalette(colour);
        ShowInEdits(colour);
    }
}

void CColorSelectWnd::OnKillFocusNotify(TNotifyUI& msg)
{
    const CDuiString name = SenderName(msg);
    if (name != kEdits[0] && name != kEdits[1] && name != kEdits[2])
        return;
    // Leaving one edit reads all three, since the colour is built from them together. An edit the
    // skin lacks counts as 0.
    int components[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        CControlUI* edit = m_pm.FindControl(kEdits[i]);
        if (edit == nullptr)
            continue;
        bool rewrite = false;
        components[i] = TypedComponent(edit->GetText(), rewrite);
        if (rewrite)
            edit->SetText(std::to_wstring(components[i]).c_str());
    }
    // Typed values 255, 128 and 0 give 0xFFFF8000.
    m_color = kOpaque | static_cast<DWORD>(components[0]) << 16 | static_cast<DWORD>(components[1]) << 8 |
              static_cast<DWORD>(components[2]);
    SelectInPalette(m_color);
    StoreColorInCollectSlot();
}

void CColorSelectWnd::OnCheckClick(TNotifyUI& msg)
{
    auto* option = dynamic_cast<COptionUI*>(msg.pSender);
    if (option == nullptr || SenderName(msg) != L"7color")
        return;
    // The option has already changed when this arrives, so its state is taken over rather than
    // toggled. The chosen colour is not touched.
    m_b7Color = option->IsSelected();
    if (CControlUI* preview = m_pm.FindControl(L"color_show_btn"); preview != nullptr)
        preview->SetBkImage(m_b7Color ? kSevenColorImage : L"");
}

void CColorSelectWnd::Notify(TNotifyUI& msg)
{
    // The palette's own change is handled before the base class sees the message, and the message
    // is passed on in every case.
    if (msg.sType == DUI_MSGTYPE_COLORCHANGED && SenderName(msg) == L"Pallet" && m_pPalette != nullptr) {
        m_color = m_pPalette->GetSelectColor();
        StoreColorInCollectSlot();
        ShowInEdits(m_color);
    }
    WindowImplBase::Notify(msg);
}

void CColorSelectWnd::OnClick(TNotifyUI& msg)
{
    if (SenderName(msg) == L"okbtn") {
        // Without a palette the window ends with 2, so the opener does not take it for a choice,
        // which is result 1.
        if (m_pPalette == nullptr) {
            Close(2);
            return;
        }
        // Stored before closing, because the opener reads GetColor once it has result 1.
        m_color = GetPreviewColor();
        Close(1);
        return;
    }
    CPopupWnd::OnClick(msg);
}
