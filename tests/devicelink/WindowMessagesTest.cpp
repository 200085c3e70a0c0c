#include "devicelink/WindowMessages.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/win/RegisteredMessage.h"

namespace {

TEST(WindowMessages, SharedListYieldsOneIdPerNameWithTheRepeatedEntryShared)
{
    std::set<UINT> ids;
    UINT entry15 = 0;
    UINT entry19 = 0;
    for (int entry = 1; entry <= msgname::kSharedListCount; ++entry) {
        const UINT id = RegisterWindowMessage(msgname::kSharedList[entry - 1]);
        EXPECT_GE(id, 0xC000u);
        ids.insert(id);
        entry15 = entry == 15 ? id : entry15;
        entry19 = entry == 19 ? id : entry19;
    }
    EXPECT_EQ(entry15, entry19);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(msgname::kSharedListCount - 1));
    EXPECT_EQ(RegisterWindowMessage(msgname::Game_Death), RegisterWindowMessage(msgname::kSharedList[23]));
}

TEST(WindowMessages, FixedNumbersStayBelowTheRegisteredRange)
{
    for (UINT number : {WM_HOOK_CONTROL, WM_SHOW_SETTING_PROGRESS, WM_LANGUAGE_CHANGED, WM_DEVICE_ARRIVED,
                        WM_DEVICE_REMOVED, WM_OPEN_SETTINGS, WM_UPDATE_CHECKED, WM_DEVICE_SYNC_NOTIFY,
                        WM_DEVICE_POWER_NOTIFY, WM_REFRESH_LINK_STATE, WM_PAIRED_DEVICE_CHANGED, WM_CAPTURE_STATUS,
                        WM_CAPTURE_FORMAT, WM_CAPTURE_DATA, WM_TRAY_NOTIFY, WM_MENUCLICK})
        EXPECT_LT(number, 0xC000u);
    EXPECT_EQ(WM_TRAY_NOTIFY, 0x401u);
    EXPECT_EQ(WM_MENUCLICK, 0x479u);
    EXPECT_EQ(WM_CAPTURE_STATUS, 0x464u);
}

TEST(WindowMessages, GuidNamesAreDistinct)
{
    const std::set<UINT> ids = {
        RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG), RegisterWindowMessage(msgname::WM_UPDATE_PROGRESS_MSG),
        RegisterWindowMessage(msgname::WM_LIGHT_OWNER_MSG), RegisterWindowMessage(msgname::WM_LIGHT_CONTROL_MSG),
        RegisterWindowMessage(msgname::WM_TOOLWND_QUERY_MSG), RegisterWindowMessage(msgname::WM_RGB_SLIDER_MSG)};
    EXPECT_EQ(ids.size(), 6u);
}

}  // namespace
