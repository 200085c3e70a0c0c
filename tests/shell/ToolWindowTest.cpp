// A companion tool asks the running program which device tabs it supports; the answer goes back
// to the tool that asked, over the per-user message port.
#include <gtest/gtest.h>

#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/MessagePort.h"
#include "platform/win/RegisteredMessage.h"
#include "shell/ToolWindowPayload.h"
#include "tests/shell/MainWindowFixture.h"

namespace shelltest {
namespace {

std::vector<int32_t> Integers(const unsigned char* bytes, size_t size)
{
    std::vector<int32_t> values;
    for (size_t at = 0; at + 4 <= size; at += 4)
        values.push_back(static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                              static_cast<uint32_t>(bytes[at + 3]) << 24));
    return values;
}

const std::vector<int32_t> kTabs = {2,      3,      0, 2, 4,      0x320F, 0x50EF, 2, 0x320F,
                                    0x505B, 1,      0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};

TEST(ToolWindowPayloadTest, CarriesTheDeviceTabsInTableOrderThenZeros)
{
    const ToolWindowPayload payload = BuildToolWindowPayload();
    ASSERT_EQ(payload.size(), 1024u);
    const std::vector<int32_t> values = Integers(payload.data(), payload.size());
    EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + 17), kTabs);
    EXPECT_EQ(std::count(values.begin() + 17, values.end(), 0), 256 - 17);
}

class ToolWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(win::OpenMessagePort());
        PlugAll();
        Open();
        // The devices' commands wait on this thread while they attach.
        clocks.clock.SetAutoAdvance(true);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        win::CloseMessagePort();
    }
    // Handles the UI thread's messages until the asking side is done.
    template <class T>
    T Await(std::future<T>& asked)
    {
        EXPECT_TRUE(PumpUntil([&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
        return asked.get();
    }
};

TEST_F(ToolWindowTest, TheToolThatAsksGetsTheBlockOfKindFive)
{
    std::future<std::optional<win::PortReply>> asked = std::async(std::launch::async, [] {
        return win::AskCrossProcess(msgname::WM_TOOLWND_QUERY_MSG, 7, 9, std::chrono::seconds(10));
    });
    const std::optional<win::PortReply> reply = Await(asked);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, COPYDATA_TOOL_WINDOW);
    ASSERT_EQ(reply->data.size(), 1024u);
    const std::vector<int32_t> values = Integers(reply->data.data(), reply->data.size());
    EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + 17), kTabs);
}

TEST_F(ToolWindowTest, AQueryFromInsideTheProgramOrWithAForgedTicketSendsNothing)
{
    // The port's tickets are its own: a query that did not come through it names no peer.
    Send(RegisterWindowMessage(msgname::WM_TOOLWND_QUERY_MSG), 0, 1);
    EXPECT_FALSE(win::ReplyToQuery(1, COPYDATA_TOOL_WINDOW, "x", 1));
    EXPECT_TRUE(IsWindow(window->GetHWND()));
}

TEST_F(ToolWindowTest, AnotherUsersQueryGetsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to ask as another user";
    const auto query = win::EncodePortMessage({msgname::WM_TOOLWND_QUERY_MSG, 0, 0});
    ASSERT_TRUE(query);
    // Bound and connected while still this user; the kernel stamps the sender's user at sending.
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    const sa_family_t family = AF_UNIX;
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&family), sizeof(family)), 0);
    sockaddr_un port{};
    port.sun_family = AF_UNIX;
    win::MessagePortPath().copy(port.sun_path, sizeof(port.sun_path) - 1);
    ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&port), sizeof(port)), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 ||
            ::send(socket, query->data(), query->size(), 0) != static_cast<ssize_t>(query->size()))
            ::_exit(2);
        pollfd watched{socket, POLLIN, 0};
        ::_exit(::poll(&watched, 1, 2000) == 1 ? 1 : 0);
    }
    // The window handles the port's messages meanwhile.
    int status = 0;
    EXPECT_TRUE(PumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a reply reached another user; 2: the query was not sent";
    ::close(socket);
}

}  // namespace
}  // namespace shelltest
