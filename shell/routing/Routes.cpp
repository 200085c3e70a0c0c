/*
 * Turns one notification into calls on the main window by searching the feature tables once for
 * each stage the caller passes. The sender's name is split a single time, and the same arguments
 * then serve all the stages. At most one row acts per stage, and a Stop result drops the stages
 * that remain.
 */
#include "shell/routing/RouteTable.h"

#include <array>

#include "platform/dui/ControlUI.h"
#include "profile/TextHelpers.h"

namespace {

// Every feature's table, in the order their rows are tried within a stage.
const auto& Tables()
{
    static const auto tables = std::to_array<std::span<const RouteRow>>({
        CaptionRoutes(),
        SelectorRoutes(),
        LightingRoutes(),
        MusicRoutes(),
        KeysRoutes(),
        ShootRoutes(),
        HeadsetRoutes(),
        MacroRoutes(),
        DesktopRoutes(),
        WindowRoutes(),
        ProfileRoutes(),
        DeviceSettingsRoutes(),
    });
    return tables;
}

bool Matches(const RouteRow& row, const RouteArgs& args)
{
    switch (row.match) {
    case RouteMatch::Name:
        return args.name.CompareNoCase(row.name) == 0;
    case RouteMatch::ExactName:
        return args.name == row.name;
    case RouteMatch::Prefix:
        // The split flag comes first, because without it the prefix and number mean nothing.
        return args.split && args.prefix.CompareNoCase(row.name) == 0;
    }
    return false;
}

// The first matching row of the stage, or null.
const RouteRow* FindRow(RouteStage stage, const RouteArgs& args)
{
    // The stage is part of the match, so a name listed under two stages is found once in each.
    for (std::span<const RouteRow> table : Tables())
        for (const RouteRow& row : table)
            if (row.stage == stage && Matches(row, args))
                return &row;
    return nullptr;
}

}  // namespace

void RouteNotification(CMainWnd& window, TNotifyUI& msg, std::span<const RouteStage> stages)
{
    RouteArgs args{msg, msg.pSender, {}, {}, 0, false};
    if (args.sender != nullptr)
        args.name = args.sender->GetName();
    args.split = SplitNameIndex(args.name, args.prefix, args.number);
    for (RouteStage stage : stages) {
        const RouteRow* row = FindRow(stage, args);
        if (row != nullptr && row->action(window, args) == RouteFlow::Stop)
            return;
    }
}
