// The lighting panel's music-light controls and the music-style window's button.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// The channel is 0 for red, 1 for green and 2 for blue, fixed by the row, so one command serves
// the three edits.
template <int channel>
RouteFlow RunAudioRgbEdit(CMainWnd& window, const RouteArgs&)
{
    window.OnAudioRgbEdit(channel);
    return RouteFlow::Next;
}

// The seven-colour check runs the same command as the mode combo, and the background and
// foreground checks share another. None of these passes the sender, so the commands must read the
// controls' state themselves. Leaving deng_audioedit_G after a change runs OnAudioRgbEdit(1);
// leaving it unchanged runs nothing.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"audiocolor_option_", RunNumberedCommand<&CMainWnd::OnAudioColorOption>},
    {RouteStage::ClickName, RouteMatch::Name, L"Close_bkColor_btn", RunCommand<&CMainWnd::ClearAudioBackgroundColor>},
    {RouteStage::ClickName, RouteMatch::Name, L"music_setting_btn", RunCommand<&CMainWnd::OpenMusicSettings>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"light_combo_audiomodeSelect",
     RunCommand<&CMainWnd::OnAudioLightModeSelect>},
    {RouteStage::SelectName, RouteMatch::Name, L"deng_7audiocolor_check", RunCommand<&CMainWnd::OnAudioLightModeSelect>},
    {RouteStage::SelectName, RouteMatch::Name, L"audio_BkColor_check", RunCommand<&CMainWnd::OnAudioColorLayerCheck>},
    {RouteStage::SelectName, RouteMatch::Name, L"audio_FgColor_check", RunCommand<&CMainWnd::OnAudioColorLayerCheck>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_audioedit_R", WhenEditChanged<RunAudioRgbEdit<0>>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_audioedit_G", WhenEditChanged<RunAudioRgbEdit<1>>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"deng_audioedit_B", WhenEditChanged<RunAudioRgbEdit<2>>},
    {RouteStage::ColorChanged, RouteMatch::Name, L"deng_audioColor_Pallet", RunCommand<&CMainWnd::OnAudioPaletteColor>},
};

}  // namespace

// The rows are searched after the lighting panel's, so the two tables should keep their names
// distinct within a stage.
std::span<const RouteRow> MusicRoutes() { return kRows; }
