// The mouse's DPI stages and the mouse's and keyboard's system settings on their pages.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// A numbered row compares the whole prefix, so DPI_slider_2 runs OnDpiSliderChanged(2), while
// tavix_DPI_slider_2 has the prefix tavix_DPI_slider_ and cannot fall into the DPI_slider_ row.
// DPI_slider_ stands in two stages, one for the changed value and one for the drag, and only the
// stage tells the two handlers apart. The four sliders with plain names have no drag row here, so
// in this table they act on the value change alone. Each operation returns Next, so the later
// stages of the same notification still run.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"reset_repeat_btn", RunCommand<&CMainWnd::ClearRepeatInput>},

    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"DPI_enable_check_", RunNumberedCommand<&CMainWnd::OnDpiStageEnable>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"DPI_select_check_", RunNumberedCommand<&CMainWnd::OnDpiStageSelect>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"polling_rate_option_", RunNumberedCommand<&CMainWnd::OnPollingRateSelect>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"repeat_delay_check_", RunNumberedCommand<&CMainWnd::OnRepeatDelaySelect>},
    {RouteStage::SelectSetting, RouteMatch::Name, L"pointer_precision_check", RunCommand<&CMainWnd::OnPointerPrecisionCheck>},
    {RouteStage::SelectSetting, RouteMatch::Name, L"scrolls_page_check", RunCommand<&CMainWnd::OnScrollPageCheck>},
    {RouteStage::SelectSetting, RouteMatch::Name, L"winlockflag_option", RunCommand<&CMainWnd::OnWinLockOption>},
    {RouteStage::SelectSetting, RouteMatch::Name, L"wflag_option", RunCommand<&CMainWnd::OnWFlagOption>},
    {RouteStage::SelectSetting, RouteMatch::Name, L"6flag_option", RunCommand<&CMainWnd::On6KeyFlagOption>},

    {RouteStage::ValueNumbered, RouteMatch::Prefix, L"DPI_slider_", RunNumberedCommand<&CMainWnd::OnDpiSliderChanged>},
    {RouteStage::ValueName, RouteMatch::Name, L"pointer_speed_slider", RunCommand<&CMainWnd::OnPointerSpeedChanged>},
    {RouteStage::ValueName, RouteMatch::Name, L"scroll_speed_slider", RunCommand<&CMainWnd::OnScrollSpeedChanged>},
    {RouteStage::ValueName, RouteMatch::Name, L"double_click_slider", RunCommand<&CMainWnd::OnDoubleClickChanged>},
    {RouteStage::ValueName, RouteMatch::Name, L"repeat_rate_slider", RunCommand<&CMainWnd::OnRepeatRateChanged>},

    // While a slider is dragged only the page follows; nothing is saved.
    {RouteStage::MoveValueNumbered, RouteMatch::Prefix, L"tavix_DPI_slider_", RunNumberedCommand<&CMainWnd::OnTavixDpiSliderMoved>},
    {RouteStage::MoveValueNumbered, RouteMatch::Prefix, L"DPI_slider_", RunNumberedCommand<&CMainWnd::OnDpiSliderMoved>},

    {RouteStage::KillFocusNumbered, RouteMatch::Prefix, L"tavix_DPI_edit_", RunNumberedCommand<&CMainWnd::OnTavixDpiEditCommit>},
    {RouteStage::KillFocusNumbered, RouteMatch::Prefix, L"DPI_edit_", RunNumberedCommand<&CMainWnd::OnDpiEditCommit>},
};

}  // namespace

// The span points into kRows, which has static storage, so it stays valid for the whole run. This
// table is tried last: an equal row of the same stage in another feature's table wins.
std::span<const RouteRow> DeviceSettingsRoutes() { return kRows; }
