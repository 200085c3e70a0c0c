/*
 * Edits a copy of the music-light record through the skin's controls, writing each change into
 * m_info as it happens. OnWindowInit fills the controls from that record, so it has to be set
 * before the window is built. From then on a selection change loads the sliders from the chosen
 * style, a slider change writes one channel of the selected style and recolours its swatch, and a
 * name is taken when its edit loses the focus. Controls are tied to styles and channels by their
 * index in the name tables below, so the order of those tables matters.
 */
#include "shell/windows/MusicWnd.h"

#include <algorithm>
#include <string>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "shell/windows/CaptionSysCommand.h"

namespace {

// The highest level, not a count: the sliders run from 0 to it, and it stands for full light, 255,
// in a swatch.
constexpr int kLevels = 9;
// The index is the channel number that Channel() and Slider() take: 0 red, 1 green, 2 blue.
const wchar_t* const kSliders[3] = {L"audio_r_slider", L"audio_g_slider", L"audio_b_slider"};
// In this table and the other style tables the index is the style, 0 for the first; a reordered
// table would tie controls to the wrong style.
const wchar_t* const kNameEdits[AudioLightInfo::kStyles] = {L"audio_edit_name1", L"audio_edit_name2",
                                                            L"audio_edit_name3", L"audio_edit_name4"};
const wchar_t* const kStyleOptions[AudioLightInfo::kStyles] = {L"audio_select_tab1", L"audio_select_tab2",
                                                               L"audio_select_tab3", L"audio_select_tab4"};
const wchar_t* const kStyleSwatches[AudioLightInfo::kStyles] = {L"audio_style_colour1", L"audio_style_colour2",
                                                                L"audio_style_colour3", L"audio_style_colour4"};
// What an emptied name edit falls back to: "第一组" .. "第四组" (group one .. four).
const wchar_t* const kDefaultNames[AudioLightInfo::kStyles] = {L"\u7b2c\u4e00\u7ec4", L"\u7b2c\u4e8c\u7ec4",
                                                               L"\u7b2c\u4e09\u7ec4", L"\u7b2c\u56db\u7ec4"};
// How the window's language names a style's default name.
const wchar_t* const kDefaultNameTexts[AudioLightInfo::kStyles] = {L"Audio_Style_Name_1", L"Audio_Style_Name_2",
                                                                   L"Audio_Style_Name_3", L"Audio_Style_Name_4"};

CDuiString DefaultNameShown(int style) {
    const CDuiString id(kDefaultNameTexts[style]);
    const CDuiString text = CResourceManager::GetInstance()->GetText(id);
    // An empty text, or one equal to its own id, counts as no translation, and the built-in
    // Chinese name is shown.
    return text.IsEmpty() || text == id ? CDuiString(kDefaultNames[style]) : text;
}

// The file keeps a style's default name as it always did; the edit shows it in the language.
CDuiString ShownName(int style, const CDuiString& stored) {
    return stored == CDuiString(kDefaultNames[style]) ? DefaultNameShown(style) : stored;
}

// The reverse of ShownName: a name left at the translated default goes back to the built-in one,
// so the record does not depend on the language it was edited in. An emptied first edit, too, is
// stored as "第一组".
CDuiString StoredName(int style, const CDuiString& shown) {
    return shown.IsEmpty() || shown == DefaultNameShown(style) ? CDuiString(kDefaultNames[style]) : shown;
}

// The index of the name in the list, compared without regard to case; -1 when absent.
template <std::size_t N>
int IndexOf(const wchar_t* const (&names)[N], const CDuiString& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (dui::EqualsNoCase(names[i], name))
            return static_cast<int>(i);
    return -1;
}

// A notification without a sender gets an empty name, which is in none of the tables; once IndexOf
// has found a name, the handlers may use msg.pSender without a test.
CDuiString SenderName(const TNotifyUI& msg) { return msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString(); }

// Returns a reference, so the same call reads a level for a slider and stores one from it. A
// channel other than 0 and 1 means blue.
uint8_t& Channel(AudioLightInfo::Rgb& colour, int channel) {
    return channel == 0 ? colour.red : channel == 1 ? colour.green : colour.blue;
}

// A level's share of full light in one channel of the swatch's colour.
DWORD Shown(uint8_t level) { return static_cast<DWORD>(std::min<int>(level, kLevels) * 255 / kLevels); }

// Opaque ARGB. Levels 9, 4 and 0 become 255, 4 * 255 / 9 = 113 (0x71) and 0, so the swatch gets
// 0xFFFF7100; a level above 9 counts as 9.
DWORD SwatchColour(const AudioLightInfo::Rgb& colour) {
    return 0xFF000000u | Shown(colour.red) << 16 | Shown(colour.green) << 8 | Shown(colour.blue);
}

}  // namespace

void MusicWnd::SetDPI(int dpi) {
    if (!CDPI::IsSupportedDPI(static_cast<UINT>(dpi)))
        dpi = 96;
    // Tested after the correction, so an unsupported value on a window already at 96 changes
    // nothing.
    if (dpi == m_nDPI)
        return;
    m_nDPI = dpi;
    m_pm.SetDPI(dpi);
}

void MusicWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(L"closebtn");
    m_pCaptionCloseBtn = m_pm.FindControl(L"captionclosebtn");
    // A new control tree: what was cached belongs to an earlier one.
    for (COptionUI*& option : m_pStyleOptions)
        option = nullptr;
    m_pGreenSlider = nullptr;
    m_pBlueSlider = nullptr;
}

DuiMessageMap MusicWnd::GetMessageMap() {
    DuiMessageMap map{
        {DUI_MSGTYPE_CLICK, L"", [this](TNotifyUI& msg) { OnClick(msg); }},
        // Choosing in a list of this window changes nothing.
        {DUI_MSGTYPE_ITEMSELECT, L"", [](TNotifyUI&) {}},
        {DUI_MSGTYPE_SELECTCHANGED, L"", [this](TNotifyUI& msg) { OnSelectChanged(msg); }},
        {DUI_MSGTYPE_WINDOWINIT, L"", [this](TNotifyUI& msg) { OnWindowInit(msg); }},
        {DUI_MSGTYPE_VALUECHANGED, L"", [this](TNotifyUI& msg) { OnValueChanged(msg); }},
    };
    // The base map comes back by value and lives until the loop ends, so its entries can be moved
    // out.
    for (DUI_MSGMAP_ENTRY& entry : WindowImplBase::GetMessageMap())
        map.push_back(std::move(entry));
    return map;
}

// The loss of focus is taken here and not through the message map; the base class still gets the
// notification afterwards.
void MusicWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS)
        OnNameKillFocus(msg);
    WindowImplBase::Notify(msg);
}

void MusicWnd::OnClick(TNotifyUI& msg) {
    // The test for null keeps a notification without a sender from matching a close button that
    // the skin does not have.
    if (msg.pSender != nullptr && (msg.pSender == m_pCloseBtn || msg.pSender == m_pCaptionCloseBtn)) {
        Close(0);
        return;
    }
    if (SenderName(msg) == L"okbtn") {
        Close(1);
        return;
    }
    WindowImplBase::OnClick(msg);
}

LRESULT MusicWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    // The base class is not asked about other keys, so Enter does not confirm here.
    if (wParam != VK_ESCAPE)
        return FALSE;
    Close(0);
    return TRUE;
}

LRESULT MusicWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    // The lambda is the plain window handling, for RunCaptionSysCommand to use; it goes straight
    // to CWindowWnd and passes over WindowImplBase. The two buttons are looked up on each call
    // because this window keeps no pointers to them.
    return RunCaptionSysCommand(*this, wParam, [&] { return CWindowWnd::HandleMessage(uMsg, wParam, lParam); },
                                m_pm.FindControl(L"maxbtn"), m_pm.FindControl(L"restorebtn"));
}

LRESULT MusicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_TIMER) {
        OnTimer(wParam);
    } else if (uMsg == WM_DPICHANGED) {
        // The low word of wParam is the new DPI, for example 144 at 150 percent, and lParam points
        // to the window rectangle the system suggests for it.
        m_nDPI = LOWORD(wParam);
        m_pm.SetDPI(m_nDPI);
        m_pm.ResetDPIAssets();
        if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
            ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (CControlUI* root = m_pm.GetRoot())
            root->NeedUpdate();
    }
    // Left unhandled even after the work above, so the message still goes on to the usual
    // handling.
    bHandled = FALSE;
    return 0;
}

void MusicWnd::OnTimer(UINT_PTR id) {
    // Timer 1 runs once: its first tick stops it. Other ids are left alone.
    if (id == 1)
        ::KillTimer(m_hWnd, 1);
}

COptionUI* MusicWnd::StyleOption(int style) {
    // A reference into the cache, so the assignment below fills the slot. A control that was not
    // found leaves it null and is looked up again next time.
    COptionUI*& option = m_pStyleOptions[style];
    if (option == nullptr)
        if (CControlUI* control = m_pm.FindControl(kStyleOptions[style]))
            option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
    return option;
}

CSliderUI* MusicWnd::Slider(int channel) {
    auto find = [this](const wchar_t* name) -> CSliderUI* {
        CControlUI* control = m_pm.FindControl(name);
        return control != nullptr ? static_cast<CSliderUI*>(control->GetInterface(L"Slider")) : nullptr;
    };
    // Red has no cached pointer and is looked up on each call; green and blue are kept until
    // InitWindow clears them.
    if (channel == 0)
        return find(kSliders[0]);
    CSliderUI*& cached = channel == 1 ? m_pGreenSlider : m_pBlueSlider;
    if (cached == nullptr)
        cached = find(kSliders[channel]);
    return cached;
}

// Once this has returned true, StyleOption and Slider give non-null pointers for every valid
// index, and the callers below use them unchecked.
bool MusicWnd::HasStyleControls() {
    for (int style = 0; style < AudioLightInfo::kStyles; ++style)
        if (StyleOption(style) == nullptr)
            return false;
    for (int channel = 0; channel < 3; ++channel)
        if (Slider(channel) == nullptr)
            return false;
    return true;
}

int MusicWnd::GetSelectedStyle() {
    if (!HasStyleControls())
        return 0;
    for (int style = 0; style < AudioLightInfo::kStyles; ++style)
        if (StyleOption(style)->IsSelected())
            return style;
    return 0;
}

// The style indexes m_info.colours without a check. OnWindowInit tests it first, and
// OnSelectChanged passes an index found in the table.
void MusicWnd::SetStyleSliders(int style) {
    if (!HasStyleControls())
        return;
    CSliderUI* sliders[3] = {Slider(0), Slider(1), Slider(2)};
    for (int channel = 0; channel < 3; ++channel)
        sliders[channel]->SetValue(Channel(m_info.colours[style], channel));
}

void MusicWnd::OnWindowInit(TNotifyUI&) {
    // The range goes in before SetStyleSliders sets the levels, so that these meet 0 to 9 and not
    // whatever range the skin gave.
    for (int channel = 0; channel < 3; ++channel) {
        if (CSliderUI* slider = Slider(channel)) {
            slider->SetMinValue(0);
            slider->SetMaxValue(kLevels);
        }
    }
    // A record with a style out of range selects no option and leaves the sliders as they are; the
    // names and swatches are still filled.
    if (m_info.style < AudioLightInfo::kStyles) {
        if (COptionUI* option = StyleOption(m_info.style))
            option->Selected(true, true);
        SetStyleSliders(m_info.style);
    }
    for (int style = 0; style < AudioLightInfo::kStyles; ++style) {
        if (CControlUI* edit = m_pm.FindControl(kNameEdits[style]))
            edit->SetText(ShownName(style, m_info.names[style]));
        ShowStyleColour(style);
    }
}

void MusicWnd::ShowStyleColour(int style) {
    if (CControlUI* swatch = m_pm.FindControl(kStyleSwatches[style]))
        swatch->SetBkColor(SwatchColour(m_info.colours[style]));
}

void MusicWnd::OnSelectChanged(TNotifyUI& msg) {
    const int style = IndexOf(kStyleOptions, SenderName(msg));
    if (style < 0)
        return;
    // The option a selection moved away from reports too; only the one now selected counts.
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
    if (option != nullptr && !option->IsSelected())
        return;
    m_info.style = static_cast<uint8_t>(style);
    // The sliders must follow the selection, since the next slider change is written to the style
    // selected then.
    SetStyleSliders(style);
}

void MusicWnd::OnValueChanged(TNotifyUI& msg) {
    const int channel = IndexOf(kSliders, SenderName(msg));
    if (channel < 0)
        return;
    auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface(L"Slider"));
    if (slider == nullptr)
        return;
    // Taken from the options on screen, not from m_info.style; with no option selected the change
    // goes to the first style.
    const int style = GetSelectedStyle();
    Channel(m_info.colours[style], channel) = static_cast<uint8_t>(slider->GetValue());
    ShowStyleColour(style);
}

void MusicWnd::OnNameKillFocus(TNotifyUI& msg) {
    const int style = IndexOf(kNameEdits, SenderName(msg));
    if (style < 0)
        return;
    // An emptied second edit stores "第二组" here, and the edit then shows that default in the
    // window's language instead of staying blank.
    m_info.names[style] = StoredName(style, msg.pSender->GetText());
    if (msg.pSender->GetText().IsEmpty())
        msg.pSender->SetText(DefaultNameShown(style));
}
