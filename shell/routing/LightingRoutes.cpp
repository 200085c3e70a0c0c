// The lighting panel's controls, the same light on all devices and the light-control switch.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

template <void (CMainWnd::*command)()>
RouteFlow Run(CMainWnd& window, const RouteArgs&)
{
    (window.*command)();
    return RouteFlow::Next;
}

// Binds a fixed argument at compile time, so two controls can share one command:
// custom_bright_color_btn runs FillCustomKeyColors(1) and custom_off_color_btn runs
// FillCustomKeyColors(0).
template <void (CMainWnd::*command)(int), int argument>
RouteFlow RunWith(CMainWnd& window, const RouteArgs&)
{
    (window.*command)(argument);
    return RouteFlow::Next;
}

// The number comes from the sender's name: color_option_3 runs OnLightColorOption(3). It is passed
// on without a range check, so the command must cope with the index it gets.
template <void (CMainWnd::*command)(int)>
RouteFlow RunNumbered(CMainWnd& window, const RouteArgs& args)
{
    (window.*command)(args.number);
    return RouteFlow::Next;
}

// Hands over the sender itself, because two controls share this operation and their names carry no
// number to tell them apart.
RouteFlow KeyArea(CMainWnd& window, const RouteArgs& args)
{
    window.ApplyKeyAreaLight(args.sender);
    return RouteFlow::Next;
}

// The red, green and blue edits are wrapped in WhenEditChanged, so tabbing through them without
// typing does not reapply a colour; if the sender is not an edit at all, the command still runs.
// The two direction checks share one command, 1 for deng_FXL_check and 0 for deng_FXR_check. The
// area controls sit in ClickSelectEnd, apart from the ordinary clicks, and mouse_device_key_light
// goes to its own command. The music panel's audiocolor_option_ is a different whole prefix and
// never lands in the color_option_ row.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickCaption, RouteMatch::Name, L"control_light_status", Run<&CMainWnd::ToggleLightControl>},
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"color_option_", RunNumbered<&CMainWnd::OnLightColorOption>},
    {RouteStage::ClickName, RouteMatch::Name, L"custom_bright_color_btn", RunWith<&CMainWnd::FillCustomKeyColors, 1>},
    {RouteStage::ClickName, RouteMatch::Name, L"custom_off_color_btn", RunWith<&CMainWnd::FillCustomKeyColors, 0>},
    {RouteStage::ClickName, RouteMatch::Name, L"deng_same_mode",
     [](CMainWnd& window, const RouteArgs& args) { window.OnSameModeClick(args.sender); return RouteFlow::Next; }},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"light_combo_modeSelect", Run<&CMainWnd::OnLightModeSelect>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"light_combo_custommodeSelect",
     Run<&CMainWnd::OnLightCustomModeSelect>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"light_combo_ZZCCmodeSelect", Run<&CMainWnd::OnZZCCModeSelect>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"mouse_device_seting_option_",
     RunNumbered<&CMainWnd::SelectMouseSettingsTab>},
    {RouteStage::SelectName, RouteMatch::Name, L"deng_FXL_check", RunWith<&CMainWnd::OnLightDirectionCheck, 1>},
    {RouteStage::SelectName, RouteMatch::Name, L"deng_FXR_check", RunWith<&CMainWnd::OnLightDirectionCheck, 0>},
    {RouteStage::SelectName, RouteMatch::Name, L"deng_7color_check", Run<&CMainWnd::OnLight7ColorCheck>},
    {RouteStage::ValueName, RouteMatch::Name, L"deng_light_slider", Run<&CMainWnd::OnLightBrightnessChanged>},
    {RouteStage::ValueName, RouteMatch::Name, L"deng_speed_slider", Run<&CMainWnd::OnLightSpeedChanged>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_edit_R", WhenEditChanged<Run<&CMainWnd::OnLightRedEdit>>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_edit_G", WhenEditChanged<Run<&CMainWnd::OnLightGreenEdit>>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_edit_B", WhenEditChanged<Run<&CMainWnd::OnLightBlueEdit>>},
    {RouteStage::ColorChanged, RouteMatch::Name, L"deng_Color_Pallet", Run<&CMainWnd::OnLightPaletteColor>},
    {RouteStage::ClickSelectEnd, RouteMatch::Name, L"device_key_light", KeyArea},
    {RouteStage::ClickSelectEnd, RouteMatch::Name, L"keyboard_device_key_light", KeyArea},
    {RouteStage::ClickSelectEnd, RouteMatch::Name, L"mouse_device_key_light",
     [](CMainWnd& window, const RouteArgs& args) { window.ApplyMouseKeyAreaLight(args.sender); return RouteFlow::Next; }},
};

}  // namespace

// This table is tried before the music and key tables, which matters only if one of them gets a
// row with the same stage and name.
std::span<const RouteRow> LightingRoutes() { return kRows; }
