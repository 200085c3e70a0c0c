// Notifications of the main window's controls, dispatched by type to the routing stages.
#include <array>
#include <span>

#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// Finds the first row of kTypes whose string equals the message type, hands that row's stages to
// RouteNotification, and passes the message on to the base class unless the row says End. The
// windowinit type is handled apart, before the table is searched. UpdateCaptureUse follows each
// routed message, also for the rows that end there. A type without a row goes straight to the base
// handling.
enum class AfterRouting { BaseHandling, End };

// One row of the dispatch table. The span does not own its stages: it views the constexpr arrays
// below, which live as long as the program. A row with an empty span still matches, so its type is
// routed with no stages and its after value still counts.
struct NotifyType {
    const wchar_t* type;
    std::span<const RouteStage> stages;
    AfterRouting after;
};

constexpr RouteStage kClick[] = {RouteStage::ClickCaption, RouteStage::ClickNumbered, RouteStage::ClickName};
constexpr RouteStage kWindowSize[] = {RouteStage::WindowSize};
constexpr RouteStage kColorChanged[] = {RouteStage::ColorChanged};
constexpr RouteStage kSelectChanged[] = {RouteStage::SelectNumbered, RouteStage::SelectSetting, RouteStage::SelectName};
constexpr RouteStage kValueChanged[] = {RouteStage::ValueNumbered, RouteStage::ValueName};
constexpr RouteStage kMoveValueChanged[] = {RouteStage::MoveValueNumbered};
constexpr RouteStage kItemSelect[] = {RouteStage::ItemSelectFirst, RouteStage::ItemSelectSecond};
constexpr RouteStage kKillFocus[] = {RouteStage::KillFocusNumbered, RouteStage::KillFocusFirst,
                                     RouteStage::KillFocusSecond};
constexpr RouteStage kClickSelectEnd[] = {RouteStage::ClickSelectEnd};
constexpr RouteStage kReturn[] = {RouteStage::Return};

// In the order the types are compared. Mouse enter and leave, item clicks and text changes only
// name their sender; the skin does the rest.
const std::array<NotifyType, 18> kTypes = {{
    {L"windowsize", kWindowSize, AfterRouting::BaseHandling},
    {L"colorchanged", kColorChanged, AfterRouting::BaseHandling},
    {L"click", kClick, AfterRouting::BaseHandling},
    {L"msleave", {}, AfterRouting::BaseHandling},
    {L"msenter", {}, AfterRouting::BaseHandling},
    {L"selectchanged", kSelectChanged, AfterRouting::BaseHandling},
    {L"valuechanged", kValueChanged, AfterRouting::BaseHandling},
    {L"movevaluechanged", kMoveValueChanged, AfterRouting::BaseHandling},
    {L"itemselect", kItemSelect, AfterRouting::BaseHandling},
    {L"itemclick", {}, AfterRouting::BaseHandling},
    {L"textchanged", {}, AfterRouting::BaseHandling},
    {L"click_wpremove", {}, AfterRouting::End},
    {L"click_wpadd", {}, AfterRouting::BaseHandling},
    {L"click_wpedit", {}, AfterRouting::End},
    {L"click_wpselect", {}, AfterRouting::BaseHandling},
    {L"killfocus", kKillFocus, AfterRouting::BaseHandling},
    {L"click_select_end", kClickSelectEnd, AfterRouting::BaseHandling},
    {L"return", kReturn, AfterRouting::BaseHandling},
}};

}  // namespace

void CMainWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        OnWindowInit();
    } else {
        for (const NotifyType& type : kTypes) {
            // The whole strings are compared, so "click" does not catch "click_wpadd".
            if (msg.sType != type.type)
                continue;
            RouteNotification(*this, msg, type.stages);
            // The action may have changed a light mode the producers serve.
            UpdateCaptureUse();
            // Tested after routing, so click_wpremove and click_wpedit get their action but not
            // the base handling.
            if (type.after == AfterRouting::End)
                return;
            // Leaves the loop for the base call below; a message is routed once at most.
            break;
        }
    }
    WindowImplBase::Notify(msg);
}
