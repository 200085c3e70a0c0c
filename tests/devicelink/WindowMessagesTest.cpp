/*
 * Pins the window message names and numbers: the shared list of registered names in its order, the
 * fixed numbers, and the other registered names with their exact text. The expected texts are
 * written out here and registered as well, because RegisterWindowMessage gives equal names the
 * same id. The tests share no state and can run in any order.
 */
#include "devicelink/WindowMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/win/RegisteredMessage.h"

namespace {

TEST(WindowMessages, SharedListHoldsTheTwentyFourNamesInOrder)
{
    const wchar_t* names[] = {L"WM_HOOK_KEY_SINGLEKEY_MSG",       L"WM_HOOK_KEY_HITKEY_MSG",
                              L"WM_HOOK_KEY_KBMACRO_MSG",         L"WM_HOOK_KEY_MSMACRO_MSG",
                              L"WM_HOOK_KEY_KBMACROSINGLE_MSG",   L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
                              L"WM_HOOK_KEY_KBMACROLATER_MSG",    L"WM_HOOK_MOU_SINGLEKEY_MSG",
                              L"WM_HOOK_MOU_HITKEY_MSG",          L"WM_HOOK_MOU_KBMACRO_MSG",
                              L"WM_HOOK_MOU_MSMACRO_MSG",         L"WM_HOOK_KEY_MSMACROSINGLE_MSG",
                              L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG", L"WM_HOOK_KEY_MSMACROLATER_MSG",
                              L"UWM_MOUSERBUTTONDOWN_USER_MSG",   L"UWM_MOUSELBUTTONUP_USER_MSG",
                              L"UWM_MOUSELBUTTONDOWN_USER_MSG",   L"UWM_MOUSERBUTTONUP_USER_MSG",
                              L"UWM_MOUSERBUTTONDOWN_USER_MSG",   L"UWM_MOUSEMOVE_USER_MSG",
                              L"Game_Start",                      L"Game_End",
                              L"Game_Kill",                       L"Game_Death"};
    // Stops the test on a mismatch, since the loop below indexes names, which holds 24 entries,
    // with this count.
    ASSERT_EQ(msgname::kSharedListCount, 24);
    std::set<UINT> ids;
    for (int i = 0; i < msgname::kSharedListCount; ++i) {
        EXPECT_EQ(std::wstring(msgname::kSharedList[i]), std::wstring(names[i])) << "entry " << i + 1;
        const UINT id = RegisterWindowMessage(msgname::kSharedList[i]);
        // Registered ids run from 0xC000 to 0xFFFF, so this also catches the 0 of a failed
        // registration.
        EXPECT_GE(id, 0xC000u);
        EXPECT_EQ(id, RegisterWindowMessage(names[i])) << "entry " << i + 1;
        ids.insert(id);
    }
    // Entries 15 and 19 are one name: 23 ids.
    EXPECT_EQ(RegisterWindowMessage(msgname::kSharedList[14]), RegisterWindowMessage(msgname::kSharedList[18]));
    EXPECT_EQ(ids.size(), 23u);
    // The first 20 entries, index 0 to 19, end with UWM_MOUSEMOVE_USER_MSG; the four Game_ names
    // follow them.
    EXPECT_EQ(msgname::kSharedListHookAndMouseCount, 20);
}

TEST(WindowMessages, FixedNumbersStayBelowTheRegisteredRange)
{
    // A fixed number of 0xC000 or more could equal an id the system hands out for a registered
    // name, and one window could not tell the two apart.
    for (UINT number : {WM_HOOK_CONTROL, WM_SHOW_SETTING_PROGRESS, WM_LANGUAGE_CHANGED, WM_DEVICE_ARRIVED,
                        WM_DEVICE_REMOVED, WM_OPEN_SETTINGS, WM_UPDATE_CHECKED, WM_DEVICE_SYNC_NOTIFY,
                        WM_DEVICE_POWER_NOTIFY, WM_REFRESH_LINK_STATE, WM_PAIRED_DEVICE_CHANGED, WM_CAPTURE_STATUS,
                        WM_CAPTURE_FORMAT, WM_CAPTURE_DATA, WM_TRAY_NOTIFY, WM_MENUCLICK})
        EXPECT_LT(number, 0xC000u);
    // WM_USER is 0x400, so these three are WM_USER plus 1, plus 0x79 and plus 0x64.
    EXPECT_EQ(WM_TRAY_NOTIFY, 0x401u);
    EXPECT_EQ(WM_MENUCLICK, 0x479u);
    EXPECT_EQ(WM_CAPTURE_STATUS, 0x464u);
}

TEST(WindowMessages, OtherRegisteredNamesAreTheProductAndItsGuids)
{
    // The GUID texts differ only near their ends, and the last one ends in EBE19 while the four
    // before it end in EBF15 to EBF18.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {msgname::WM_PRODUCT_ACTIVATE_MSG, L"KARVO Sela V2"},
        {msgname::WM_UPDATE_PROGRESS_MSG, L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"},
        {msgname::WM_LIGHT_OWNER_MSG, L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}"},
        {msgname::WM_LIGHT_CONTROL_MSG, L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}"},
        {msgname::WM_TOOLWND_QUERY_MSG, L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}"},
        {msgname::WM_RGB_SLIDER_MSG, L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"}};
    std::set<UINT> ids;
    for (const auto& [name, text] : names) {
        EXPECT_EQ(std::wstring(name), std::wstring(text));
        ids.insert(RegisterWindowMessage(name));
    }
    // Two constants with the same text would share an id and leave fewer than six.
    EXPECT_EQ(ids.size(), 6u);
}

}  // namespace
