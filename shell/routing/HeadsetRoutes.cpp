// The headset page's equaliser, custom equalisers, microphone, monitor and voice changer.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// The named rows call their command without an argument, so a handler such as OnHeadsetMicInMute
// has to find out the new state itself. The numbered rows pass the index from the control's name:
// 6533_eq_hz_slider_4 runs OnHeadsetEqBand(4). Renumbering those controls therefore changes which
// band or preset is meant.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"hs_EQ_btn_save", RunCommand<&CMainWnd::SaveHeadsetCustomEq>},
    {RouteStage::ClickName, RouteMatch::Name, L"hs_EQ_btn_delete", RunCommand<&CMainWnd::DeleteHeadsetCustomEq>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"custom_eq_name_combo", RunCommand<&CMainWnd::OnHeadsetCustomEqSelect>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"magic_option_", RunNumberedCommand<&CMainWnd::OnMagicVoiceSelect>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"6533_eq_option_", RunNumberedCommand<&CMainWnd::OnHeadsetEqPreset>},
    {RouteStage::SelectName, RouteMatch::Name, L"magic_enable_option", RunCommand<&CMainWnd::OnMagicVoiceEnable>},
    {RouteStage::SelectName, RouteMatch::Name, L"6533_MicIn_option", RunCommand<&CMainWnd::OnHeadsetMicInMute>},
    {RouteStage::SelectName, RouteMatch::Name, L"6533_MicMoniter_option", RunCommand<&CMainWnd::OnHeadsetMicMonitorMute>},
    {RouteStage::ValueNumbered, RouteMatch::Prefix, L"6533_eq_hz_slider_", RunNumberedCommand<&CMainWnd::OnHeadsetEqBand>},
    {RouteStage::ValueName, RouteMatch::Name, L"6533_MicIn_slider", RunCommand<&CMainWnd::OnHeadsetMicInVolume>},
    {RouteStage::ValueName, RouteMatch::Name, L"6533_MicMoniter_slider", RunCommand<&CMainWnd::OnHeadsetMicMonitorVolume>},
};

}  // namespace

// Only this view leaves the file; the rows are constant and outlive each search through them.
std::span<const RouteRow> HeadsetRoutes() { return kRows; }
