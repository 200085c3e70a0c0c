#pragma once
// The notification routing of the main window as tables: each feature lists its rows, each row a
// control name (or name prefix) of one routing stage and the operation it runs. Within a stage
// the first matching row wins; a row may end the routing of its notification. A name with no row
// does nothing.
#include <span>

#include "platform/dui/DuiString.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/UINotify.h"

class CMainWnd;

// The stages of every router, in the order each router runs its own.
enum class RouteStage {
    ClickCaption,
    ClickNumbered,
    ClickName,
    ItemSelectFirst,
    ItemSelectSecond,
    SelectNumbered,
    SelectSetting,
    SelectName,
    ValueNumbered,
    ValueName,
    MoveValueNumbered,
    KillFocusNumbered,
    KillFocusFirst,
    KillFocusSecond,
    SetFocus,
    ItemActivate,
    ColorChanged,
    WindowSize,
    ClickSelectEnd,
    Return,
};

enum class RouteMatch {
    Name,        // the whole name, without regard to case
    ExactName,   // the whole name, case and all
    Prefix,      // the prefix of a numbered name ("color_option_" of "color_option_3"), without regard to case
};

enum class RouteFlow { Next, Stop };

// What a row's operation gets: the notification, its sender and the sender's name split into
// prefix and number (split is false for a name without an underscore).
struct RouteArgs {
    TNotifyUI& msg;
    CControlUI* sender = nullptr;
    CDuiString name;
    CDuiString prefix;
    int number = 0;
    bool split = false;
};

using RouteAction = RouteFlow (*)(CMainWnd& window, const RouteArgs& args);

struct RouteRow {
    RouteStage stage;
    RouteMatch match;
    const wchar_t* name;
    RouteAction action;
};

// Rows whose operation is one main-window command, without an argument or with the name's number.
template <void (CMainWnd::*command)()>
RouteFlow RunCommand(CMainWnd& window, const RouteArgs&)
{
    (window.*command)();
    return RouteFlow::Next;
}
template <void (CMainWnd::*command)(int)>
RouteFlow RunNumberedCommand(CMainWnd& window, const RouteArgs& args)
{
    (window.*command)(args.number);
    return RouteFlow::Next;
}

// Rows of an edit's leaving that take its value: an edit left as it was found changes nothing.
template <RouteAction action>
RouteFlow WhenEditChanged(CMainWnd& window, const RouteArgs& args)
{
    const auto* edit = dynamic_cast<const CEditUI*>(args.sender);
    return edit != nullptr && !edit->IsChangedSinceFocus() ? RouteFlow::Next : action(window, args);
}

// The features' tables, one file each.
std::span<const RouteRow> CaptionRoutes();
std::span<const RouteRow> SelectorRoutes();
std::span<const RouteRow> LightingRoutes();
std::span<const RouteRow> MusicRoutes();
std::span<const RouteRow> KeysRoutes();
std::span<const RouteRow> ShootRoutes();
std::span<const RouteRow> HeadsetRoutes();
std::span<const RouteRow> MacroRoutes();
std::span<const RouteRow> DesktopRoutes();
std::span<const RouteRow> WindowRoutes();
std::span<const RouteRow> ProfileRoutes();
std::span<const RouteRow> DeviceSettingsRoutes();

// Runs the stages in order over every feature's rows, until a row ends the routing.
void RouteNotification(CMainWnd& window, TNotifyUI& msg, std::span<const RouteStage> stages);
