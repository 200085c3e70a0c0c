// The device selector and the function tabs of a device page.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// The tab number is fixed by the row, from 1 for deng_Op_tab to 8 for Virtual7.1_Op_tab, so the
// order of the rows can change without changing which tab opens.
template <int tab>
RouteFlow SelectTab(CMainWnd& window, const RouteArgs&)
{
    window.SelectFunctionTab(tab);
    return RouteFlow::Next;
}

// Names are compared whole, so device_select does not also catch device_select_prev or
// device_select_next. Those two act on a click, while device_select and the tabs act on a
// selection.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"device_select_prev",
     [](CMainWnd& window, const RouteArgs&) { window.SelectPrevDevice(); return RouteFlow::Next; }},
    {RouteStage::ClickName, RouteMatch::Name, L"device_select_next",
     [](CMainWnd& window, const RouteArgs&) { window.SelectNextDevice(); return RouteFlow::Next; }},
    {RouteStage::SelectName, RouteMatch::Name, L"device_select",
     [](CMainWnd& window, const RouteArgs&) { window.UpdateCurrentSelection(); return RouteFlow::Next; }},
    {RouteStage::SelectName, RouteMatch::Name, L"deng_Op_tab", SelectTab<1>},
    {RouteStage::SelectName, RouteMatch::Name, L"key_Op_tab", SelectTab<2>},
    {RouteStage::SelectName, RouteMatch::Name, L"macro_Op_tab", SelectTab<3>},
    {RouteStage::SelectName, RouteMatch::Name, L"system_Op_tab", SelectTab<4>},
    {RouteStage::SelectName, RouteMatch::Name, L"cursor_Op_tab", SelectTab<5>},
    {RouteStage::SelectName, RouteMatch::Name, L"6533_voice_Op_tab", SelectTab<6>},
    {RouteStage::SelectName, RouteMatch::Name, L"magic_Op_tab", SelectTab<7>},
    {RouteStage::SelectName, RouteMatch::Name, L"Virtual7.1_Op_tab", SelectTab<8>},
};

}  // namespace

// Tried second, right after the caption rows.
std::span<const RouteRow> SelectorRoutes() { return kRows; }
