/*
 * Checks that a window-message name maps to one stable id, that the id maps back to its name, and
 * that a broadcast of such an id reaches the windows of the process. The broadcast test records
 * arrivals through a window procedure shared by two windows and has to pump the queue before it
 * looks, because a posted message is delivered by the pump and not by the broadcast itself.
 */
#include "platform/win/RegisteredMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/win/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(RegisterWindowMessage, SameNameGivesSameIdInTheRegisteredRange) {
    const UINT id = RegisterWindowMessage(L"Game_Start");
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage(L"Game_Start"), id);
    // Names match whatever their case, yet the reverse lookup below still gives the spelling
    // registered first here, not this one.
    EXPECT_EQ(RegisterWindowMessage(L"GAME_START"), id);
    EXPECT_NE(RegisterWindowMessage(L"Game_End"), id);
    EXPECT_EQ(win::RegisteredMessageName(id), L"Game_Start");
}

TEST(RegisterWindowMessage, EmptyNamesAndOtherIdsHaveNoRegistration) {
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
    EXPECT_EQ(win::RegisteredMessageName(WM_APP), L"");
    EXPECT_EQ(win::RegisteredMessageName(0xFFFF), L"");
}

TEST(BroadcastSystemMessage, PostsToEveryWindowOfTheProcess) {
    const testsupport::ScopedUserFolders folders;  // a broadcast also looks for another running copy
    const UINT message = RegisterWindowMessage(L"KARVO Sela V2");
    std::vector<HWND> reached;
    const WindowProc record = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == message && wParam == 0 && lParam == 1) reached.push_back(hwnd);
        return 0;
    };
    const HWND first = CreateMessageWindow(record);
    const HWND second = CreateMessageWindow(record);

    EXPECT_GT(BroadcastSystemMessage(BSF_POSTMESSAGE, nullptr, message, 0, 1), 0);
    win::PumpPendingMessages();
    EXPECT_THAT(reached, testing::UnorderedElementsAre(first, second));

    reached.clear();
    // Both windows belong to the calling process, so leaving out the current task leaves nobody to
    // record the message.
    BroadcastSystemMessage(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, nullptr, message, 0, 1);
    win::PumpPendingMessages();
    EXPECT_TRUE(reached.empty());
    DestroyWindow(first);
    DestroyWindow(second);
}

}  // namespace
