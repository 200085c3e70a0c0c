/*
 * Checks a message port that takes datagrams over a Unix socket and turns them into window
 * messages, from the byte layout up to a separate command line tool. The fixture opens the port
 * inside the test process, then feeds it through raw sockets, the sending calls, forked children
 * or the tool. The port reads on a thread of its own, so a test sends its traffic first, then a
 * marker, and judges the recorded messages once the marker has come out of the queue. The
 * ownership and sender tests do without that fixture, because they need the port's path free or
 * held by a socket of their own.
 */
#include "platform/win/MessagePort.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/win/DebugLog.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The structure starts zeroed and at most one byte less than the field is copied, so the path
// stays terminated although copy() writes no terminator. A path longer than that is cut without an
// error and would name a different socket.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    return address;
}

// Sends from a socket that is never bound, so the receiver sees no address it could answer to. The
// socket is blocking: a full receive queue delays the call instead of failing it. A failed
// socket() also ends as false, since sendto then returns -1, which never equals the size.
bool SendRaw(const std::string& path, const Bytes& bytes) {
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    const sockaddr_un address = AddressOf(path);
    const ssize_t sent = ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                                  sizeof(address));
    ::close(socket);
    return sent == static_cast<ssize_t>(bytes.size());
}

// Gives an empty vector when the encoder refuses the name, so callers that go on to index into the
// bytes must pass a name that can be encoded.
Bytes Encoded(const wchar_t* name, WPARAM wParam = 0, LPARAM lParam = 0) {
    const auto datagram = win::EncodePortMessage({name, wParam, lParam});
    return datagram ? Bytes(datagram->begin(), datagram->end()) : Bytes();
}

// A socket bound at the port's path by someone else than the port.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_DGRAM, 0)) {
        const sockaddr_un address = AddressOf(path);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~BoundSocket() { Close(); }
    // Can be called early and again by the destructor, because the descriptor is set to -1 after
    // the first close. Closing does not unlink the path: the socket file stays on disk, which the
    // test of a stale port depends on.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool Bound() const { return bound_; }
    // One datagram, waiting at most 10 s.
    Bytes Receive() const {
        pollfd watched{fd_, POLLIN, 0};
        if (::poll(&watched, 1, 10000) != 1) return {};
        // The buffer is 16 bytes larger than a proper datagram. With an exact fit, recv would cut
        // an overlong datagram down to the right size and it would pass for a valid one.
        Bytes bytes(win::kPortDatagramSize + 16);
        const ssize_t size = ::recv(fd_, bytes.data(), bytes.size(), 0);
        // A failed recv gives -1 and becomes an empty result, the same as a timeout. The decoder
        // refuses empty input, so callers notice either case when they decode.
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        return bytes;
    }

private:
    int fd_;
    bool bound_ = false;
};

TEST(PortDatagram, EncodesAndDecodesNameAndParameters) {
    const Bytes bytes = Encoded(L"Game_Start", 0x0102030405060708u, -2);
    ASSERT_EQ(bytes.size(), win::kPortDatagramSize);
    // The header is the four letters, then the version 1 as four bytes, then wParam from byte 8
    // with the low byte first: 0x0102030405060708 is stored as 08 07 06 05 04 03 02 01. The
    // comparison is by length because the header holds zero bytes. lParam and the name are checked
    // only by the round trip below.
    EXPECT_EQ(std::memcmp(bytes.data(), "SLMP\x01\x00\x00\x00\x08\x07\x06\x05\x04\x03\x02\x01", 16), 0);
    const auto decoded = win::DecodePortMessage(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, L"Game_Start");
    EXPECT_EQ(decoded->wParam, 0x0102030405060708u);
    EXPECT_EQ(decoded->lParam, -2);
}

TEST(PortDatagram, NamesThatCannotCrossAreNotEncoded) {
    EXPECT_FALSE(win::EncodePortMessage({L"", 0, 0}));
    // The name field holds 256 bytes including its terminator, so 255 characters are the longest
    // name that fits and 256 are refused rather than cut.
    EXPECT_FALSE(win::EncodePortMessage({std::wstring(256, L'x'), 0, 0}));
    EXPECT_FALSE(win::EncodePortMessage({L"tab\there", 0, 0}));
    EXPECT_TRUE(win::EncodePortMessage({std::wstring(255, L'x'), 0, 0}));
    EXPECT_FALSE(win::AllowCrossProcess(L""));
}

TEST(PortReply, CarriesTheKindAndTheBlockAndRefusesWhatIsNotOne) {
    const Bytes block = {1, 2, 3, 4, 5};
    const auto bytes = win::EncodePortReply({5, block});
    ASSERT_TRUE(bytes);
    // A reply opens with other letters than a message, so the two cannot be mistaken for each
    // other. The kind 5 follows the version at byte 8, low byte first.
    EXPECT_EQ(std::memcmp(bytes->data(), "SLMR\x01\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00", 16), 0);
    const auto decoded = win::DecodePortReply(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, 5u);
    EXPECT_EQ(decoded->data, block);
    EXPECT_FALSE(win::EncodePortReply({5, Bytes(win::kPortReplyBytes + 1)}));
    Bytes spoiled = *bytes;
    spoiled[0] = 'X';
    EXPECT_FALSE(win::DecodePortReply(spoiled.data(), spoiled.size()));
    // The bytes are those of a good reply, but the stated length is one short of the header, so
    // the decoder has to judge by the length it is given.
    EXPECT_FALSE(win::DecodePortReply(bytes->data(), win::kPortReplyHeader - 1));
}

// One way to break a datagram that was valid before. The table of these drives both the decoder
// test and the test against an open port, so a new entry is checked in both places. The name
// becomes part of a test name and must therefore be unique, non-empty and made of letters and
// digits.
struct Malformed {
    const char* name;
    std::function<void(Bytes&)> spoil;
};

// The offsets follow the datagram layout: letters at 0, version at 4, name field from 24 for 256
// bytes. "Game_Start" fills bytes 24 to 33, so "unterminated" removes the last zero in the field,
// "bytesAfterName" puts a letter behind a name that has already ended, and "controlCharacter"
// replaces the second letter. 0xFF can occur nowhere in UTF-8.
const Malformed kMalformed[] = {
    {"short", [](Bytes& b) { b.pop_back(); }},
    {"long", [](Bytes& b) { b.push_back(0); }},
    {"empty", [](Bytes& b) { b.clear(); }},
    {"magic", [](Bytes& b) { b[0] = 'X'; }},
    {"version", [](Bytes& b) { b[4] = 2; }},
    {"unterminated", [](Bytes& b) { std::memset(b.data() + 24, 'A', 256); }},
    {"bytesAfterName", [](Bytes& b) { b.back() = 'A'; }},
    {"emptyName", [](Bytes& b) { std::memset(b.data() + 24, 0, 256); }},
    {"notUtf8", [](Bytes& b) { b[24] = 0xFF; }},
    {"controlCharacter", [](Bytes& b) { b[25] = '\n'; }},
};

class MalformedDatagram : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedDatagram, DoesNotDecode) {
    Bytes bytes = Encoded(L"Game_Start", 1, 2);
    GetParam().spoil(bytes);
    EXPECT_FALSE(win::DecodePortMessage(bytes.data(), bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Spoiled, MalformedDatagram, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// An open port and a window on the test thread that let the allowed messages in.
class MessagePortTest : public testing::Test {
protected:
    struct Received {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Compares all four fields, the window included, so comparing whole vectors also shows
        // which window got a message and that nothing else arrived.
        bool operator==(const Received&) const = default;
    };

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(win::OpenMessagePort(&error)) << error;
        ASSERT_TRUE(win::AllowCrossProcess(L"Game_Start"));
        ASSERT_TRUE(win::AllowCrossProcess(kMarker));
        admitting = MakeWindow();
        other = MakeWindow();
        // A message has two gates to pass: the port must allow its name, and the window's filter
        // must let its number in. Game_Kill is opened here but not at the port, so when it fails
        // to arrive the port has stopped it. The second window gets no filter entry, so whatever
        // it records counts as an error.
        for (const UINT message : {gameStart, gameKill, marker}) {
            ChangeWindowMessageFilterEx(admitting, message, MSGFLT_ALLOW, nullptr);
        }
    }

    // The port closes before the windows it delivers to are destroyed. One test closes the port
    // itself, so this may be the second close in a row.
    void TearDown() override {
        win::CloseMessagePort();
        DestroyWindow(admitting);
        DestroyWindow(other);
    }

    // The procedure runs on the test thread, inside DispatchMessage, so it can write the fixture's
    // members without a lock. It keeps a pointer to the fixture, which is why TearDown destroys
    // both windows.
    HWND MakeWindow() {
        return CreateMessageWindow([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The marker has to be tested first, since its number also lies in the range for
            // registered messages, 0xC000 and up. Messages below that range, such as those of
            // creating a window, are left out of the record.
            if (message == marker) {
                markerSeen = true;
            } else if (message == WM_TIMER) {
                timedOut = true;
            } else if (message >= 0xC000) {
                received.push_back({hwnd, message, wParam, lParam});
            }
            return 0;
        });
    }

    // Sends the marker last and handles messages until it arrives: whatever was sent before it
    // has then been taken or dropped (at most 10 s).
    // With `readWholeFirst`, the window takes nothing until the port has queued the marker, so
    // a flood the port's thread is still reading cannot flow into a queue the window drains.
    bool ReceiveUpToMarker(bool readWholeFirst = false) {
        // Resetting both flags allows several rounds in one test. The recorded messages are kept
        // from round to round, so a test that wants only the new ones clears them itself.
        markerSeen = timedOut = false;
        // Waiting while the port's queue is full: a flood sent just before may still fill it.
        EXPECT_TRUE(SendRaw(win::MessagePortPath(), Encoded(kMarker)));
        const UINT markers[] = {marker};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kHangDeadlineMs);
        // This only looks for the marker and takes nothing. If the deadline passes, the loop
        // simply ends and the timed wait below decides the result.
        while (readWholeFirst && !IsMessagePosted(admitting, markers) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // GetMessage blocks while the queue is empty, so a lost marker would hang the test. The
        // timer puts a message of its own into the queue after 10 s, which wakes the loop and ends
        // it with false.
        SetTimer(admitting, 1, 10000, nullptr);
        MSG msg;
        while (!markerSeen && !timedOut && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        KillTimer(admitting, 1);
        return markerSeen;
    }

    static constexpr const wchar_t* kMarker = L"{5E1A0000-7E57-4D0C-8A2B-000000000001}";
    // As a member it is in place before SetUp opens the port and lasts until after TearDown has
    // closed it.
    testsupport::ScopedUserFolders folders;
    const UINT gameStart = RegisterWindowMessage(L"Game_Start");
    const UINT gameKill = RegisterWindowMessage(L"Game_Kill");  // never allowed
    const UINT marker = RegisterWindowMessage(kMarker);
    HWND admitting = nullptr;
    HWND other = nullptr;
    std::vector<Received> received;
    bool markerSeen = false;
    bool timedOut = false;
};

TEST_F(MessagePortTest, AllowedMessageReachesOnlyTheWindowsThatLetItIn) {
    // The name is sent in lower case but arrives under the number of "Game_Start", so case does
    // not count. The one expected entry also shows that the window without a filter entry received
    // nothing.
    ASSERT_TRUE(win::SendCrossProcess(L"game_start", 3, -7));
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_EQ(received, (std::vector<Received>{{admitting, gameStart, 3, -7}}));
}

TEST_F(MessagePortTest, NameNotAllowedIsDroppedEvenForAWindowThatLetsItIn) {
    ASSERT_TRUE(win::SendCrossProcess(L"Game_Kill", 1, 1));
    ASSERT_TRUE(win::SendCrossProcess(L"Never_Registered", 1, 1));
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_TRUE(received.empty());
}

TEST_F(MessagePortTest, ThePortChannelTellsEachRequestAndRefusal) {
    win::SetDebugChannels(static_cast<unsigned>(win::DebugChannel::Port));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(win::SendCrossProcess(L"Game_Start", 3, -7));
    ASSERT_TRUE(win::SendCrossProcess(L"Game_Kill", 1, 1));
    ASSERT_TRUE(SendRaw(win::MessagePortPath(), Bytes(10, 0)));
    ASSERT_TRUE(ReceiveUpToMarker());
    // Switching off must wait for the first marker, or the port's thread might not yet have
    // reported the three requests. The second marker serves the opposite check: by then (4, 4) has
    // been handled, so its absence from the text means something.
    win::SetDebugChannels(0);
    ASSERT_TRUE(win::SendCrossProcess(L"Game_Start", 4, 4));
    ASSERT_TRUE(ReceiveUpToMarker());
    const std::string text = testing::internal::GetCapturedStderr();
    // The test process sends to its own port, so the sender named in the report is this very
    // process.
    const std::string pid = std::to_string(::getpid());
    for (const std::string& line : {"sela port: request Game_Start (3, -7) from process " + pid + ": taken\n",
                                   "sela port: request Game_Kill (1, 1) from process " + pid +
                                       ": refused, not a message this program takes\n",
                                   std::string("sela port: refused a malformed datagram of 10 bytes\n")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    EXPECT_EQ(text.find("(4, 4)"), std::string::npos) << "the channel off says nothing:\n" << text;
}

TEST_F(MessagePortTest, MalformedDatagramsAreDropped) {
    for (const auto& malformed : kMalformed) {
        Bytes bytes = Encoded(L"Game_Start", 1, 2);
        malformed.spoil(bytes);
        if (!bytes.empty()) {
            EXPECT_TRUE(SendRaw(win::MessagePortPath(), bytes)) << malformed.name;
        }
    }
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_TRUE(received.empty());
}

TEST_F(MessagePortTest, DatagramOfAnotherUserIsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
    const Bytes bytes = Encoded(L"Game_Start", 1, 2);
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    const sockaddr_un address = AddressOf(win::MessagePortPath());
    // Connecting happens before the fork, while the process is still root. The child can then send
    // over the connected socket without needing access to the port's path as the other user.
    ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the credentials the kernel attaches are the sender's at the time it sends
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. The child leaves through _exit so that it runs neither the remaining tests
        // nor the parent's exit handlers.
        const bool sent = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                          ::send(socket, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(socket);
    // Without this check a child that failed to send would also leave the record empty, and the
    // test would pass for the wrong reason.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_TRUE(received.empty());
}

TEST_F(MessagePortTest, QueuedEventsOfOneKindGiveWayToTheLatest) {
    // Each send waits while the port's queue is full, as a flooding peer's would.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SendRaw(win::MessagePortPath(), Encoded(L"Game_Start", 1, i)));
    // Nothing is taken from the queue until the port has posted all of them.
    ASSERT_TRUE(SendRaw(win::MessagePortPath(), Encoded(kMarker)));
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    MSG queued;
    // PM_NOREMOVE with the marker as both ends of the range tests for the marker and leaves the
    // queue untouched. The marker was sent after the 200 events, so once it is there they have
    // been handled by the port. They ran from lParam 0 to 199, and only the last remains.
    while (!PeekMessage(&queued, admitting, marker, marker, PM_NOREMOVE) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_EQ(received, (std::vector<Received>{{admitting, gameStart, 1, 199}}));
}

// A socket with an address of its own (the kernel picks an abstract name), as a tool that waits
// for its answer has.
class AnsweringSocket {
public:
    AnsweringSocket() : fd_(::socket(AF_UNIX, SOCK_DGRAM, 0)) {
        // Binding with the family alone and no path bytes is how Linux is asked to choose the
        // address. Such a name has no file, so nothing needs unlinking afterwards.
        const sa_family_t family = AF_UNIX;
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&family), sizeof(family)) == 0;
    }
    ~AnsweringSocket() { ::close(fd_); }
    bool Bound() const { return bound_; }
    // Sends from the bound descriptor itself, so the port learns an address and an answer comes
    // back to this same socket. That is the difference from SendRaw.
    bool Send(const Bytes& bytes) const {
        const sockaddr_un address = AddressOf(win::MessagePortPath());
        return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                        sizeof(address)) == static_cast<ssize_t>(bytes.size());
    }
    // Whether a datagram is waiting, without waiting for one.
    bool HasDatagram() const {
        // A zero timeout makes this a snapshot. A false result proves something only once the port
        // is known to have dealt with the request, for example after the marker has arrived.
        pollfd watched{fd_, POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1;
    }

private:
    int fd_;
    bool bound_ = false;
};

class MessagePortQueryTest : public MessagePortTest {
protected:
    void SetUp() override {
        // The base must run first: it opens the port on which the query is allowed and creates the
        // window whose filter is widened.
        MessagePortTest::SetUp();
        ASSERT_TRUE(win::AllowCrossProcessQuery(kQuery));
        ChangeWindowMessageFilterEx(admitting, query, MSGFLT_ALLOW, nullptr);
    }
    static constexpr const wchar_t* kQuery = L"{5E1A0000-7E57-4D0C-8A2B-000000000002}";
    const UINT query = RegisterWindowMessage(kQuery);
};

// A query the program cannot answer never reaches it: its own lParam, taken for a ticket, could
// point the answer at another tool that waits.
TEST_F(MessagePortQueryTest, AQueryFromASocketWithoutAnAddressIsDropped) {
    AnsweringSocket waiting;
    ASSERT_TRUE(waiting.Bound());
    ASSERT_TRUE(waiting.Send(Encoded(kQuery, 0, 0)));
    ASSERT_TRUE(ReceiveUpToMarker());
    ASSERT_EQ(received.size(), 1u);
    // The query was sent with lParam 0, yet a positive value arrives: the port has put its own
    // ticket in place of the sender's number, and the reply is addressed by it.
    const LPARAM ticket = received[0].lParam;
    EXPECT_GT(ticket, 0);

    received.clear();
    // Repeats the live ticket as the lParam of a query that has no return address. It must not
    // reach the window, and the reply below shows that the first asker's ticket still works
    // afterwards.
    ASSERT_TRUE(SendRaw(win::MessagePortPath(), Encoded(kQuery, 0, ticket)));
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_TRUE(received.empty());
    const unsigned char block[] = {1, 2, 3};
    EXPECT_TRUE(win::ReplyToQuery(ticket, 5, block, sizeof(block)));
    EXPECT_TRUE(waiting.HasDatagram()) << "the answer goes to the tool that asked";
}

// Queries do not give way to each other (each waits for its own answer): the port bounds how
// many of one process a window holds.
TEST_F(MessagePortQueryTest, OneProcessQueuesNoMoreThanTheBound) {
    // The flood comes from a child because the bound counts per process. The marker is sent by the
    // parent and so does not compete for the child's share.
    const Bytes bytes = Encoded(kQuery, 0, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AnsweringSocket flooding;
        bool sent = flooding.Bound();
        // The test says something only while the limit is below 100: with a higher one, 100
        // queries could not reach it and the expected count would fail.
        for (int i = 0; sent && i < 100; ++i) sent = flooding.Send(bytes);
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(ReceiveUpToMarker(true)) << "another process's messages still come in";
    EXPECT_EQ(received.size(), win::detail::kPeerQueueLimit);
    for (const Received& message : received) EXPECT_EQ(message.message, query);
}

TEST_F(MessagePortTest, ToolSendsOneMessage) {
    // The hexadecimal 0x10 arrives as wParam 16, and a negative number is accepted for lParam. The
    // quotes keep a tool path with spaces in one piece for the shell.
    const std::string command = std::string("'") + SELA_SEND_TOOL + "' Game_Start 0x10 -1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_EQ(received, (std::vector<Received>{{admitting, gameStart, 16, -1}}));
}

// What the tool says, and its exit status, as a user runs it.
struct ToolRun {
    // Stays -1 when the temporary file could not be made, and is set to -1 when the tool did not
    // exit normally, so it cannot be confused with a real exit status.
    int code = -1;
    std::string errors;
};

// The shell opens the temporary file by name and writes the tool's errors into it, while this
// process reads the same file through its own descriptor, whose position is still at the start.
// The arguments go in unquoted, so the shell splits them into words.
ToolRun RunTool(const std::string& arguments) {
    char errors[] = "/tmp/sela-send-errors-XXXXXX";
    const int descriptor = ::mkstemp(errors);
    ToolRun run;
    if (descriptor < 0) return run;
    const std::string command = std::string("'") + SELA_SEND_TOOL + "' " + arguments + " 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char buffer[512];
    for (ssize_t n; (n = ::read(descriptor, buffer, sizeof(buffer))) > 0;) run.errors.append(buffer, static_cast<size_t>(n));
    ::close(descriptor);
    ::unlink(errors);
    return run;
}

TEST_F(MessagePortTest, ToolSaysInOneLineWhyTheProgramRefusedAMessage) {
    ASSERT_TRUE(win::AllowCrossProcess(L"Game_End"));   // allowed, but no window lets it in
    // The two texts match the two gates. Game_Kill fails at the port although a window would let
    // it in, whereas Game_End passes the port and finds no window. A refusal gives exit status 1,
    // a message that was taken gives 0.
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"WM_COPYDATA 1 2", "sela-send: WM_COPYDATA: the program refused it: it takes no message of that name\n"},
        {"Game_Strat 0 9", "sela-send: Game_Strat: the program refused it: it takes no message of that name\n"},
        {"Game_Kill", "sela-send: Game_Kill: the program refused it: it takes no message of that name\n"},
        {"WM_HOOK_KEY_SINGLEKEY_MSG", "sela-send: WM_HOOK_KEY_SINGLEKEY_MSG: the program refused it: it takes no message of that name\n"},
        {"Game_End 0 1", "sela-send: Game_End: the program refused it: none of its windows takes the message now\n"},
        {"--reply Game_Kill", "sela-send: Game_Kill: the program refused it: it takes no message of that name\n"},
    };
    for (const auto& refused : cases) {
        const ToolRun run = RunTool(refused.arguments);
        EXPECT_EQ(run.code, 1) << refused.arguments;
        EXPECT_EQ(run.errors, refused.said) << refused.arguments;
    }
    const ToolRun taken = RunTool("Game_Start 1 2");
    EXPECT_EQ(taken.code, 0);
    EXPECT_EQ(taken.errors, "");
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_EQ(received, (std::vector<Received>{{admitting, gameStart, 1, 2}})) << "only the taken one arrives";
}

TEST_F(MessagePortTest, ASenderThatAsksIsToldWhetherItsMessageWasTaken) {
    std::string error;
    // The test thread waits in this call and handles no messages meanwhile, so "taken" means
    // queued for a window, not yet handled by it. The message itself is recorded later, in
    // ReceiveUpToMarker.
    EXPECT_TRUE(win::DeliverCrossProcess(L"Game_Start", 5, 6, std::chrono::seconds(10), &error)) << error;
    EXPECT_FALSE(win::DeliverCrossProcess(L"Game_Kill", 1, 1, std::chrono::seconds(10), &error));
    EXPECT_EQ(error, "the program refused it: it takes no message of that name");
    std::atomic<int> handled{0};
    ASSERT_TRUE(win::HandleCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000009}",
                                        [&](WPARAM wParam, LPARAM) { handled = static_cast<int>(wParam); }));
    EXPECT_TRUE(win::DeliverCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000009}", 7, 0, std::chrono::seconds(10), &error))
        << error;
    // For a name with a handler the confirmation comes after the handler has run, so the value can
    // be read at once, without handling messages first.
    EXPECT_EQ(handled, 7) << "handled before the word is given";
    // A sender that does not ask is told nothing, whatever became of its message.
    AnsweringSocket silent;
    ASSERT_TRUE(silent.Bound());
    ASSERT_TRUE(silent.Send(Encoded(L"Game_Kill", 1, 1)));
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_FALSE(silent.HasDatagram());
    EXPECT_EQ(received, (std::vector<Received>{{admitting, gameStart, 5, 6}}));

    win::CloseMessagePort();
    EXPECT_FALSE(win::DeliverCrossProcess(L"Game_Start", 5, 6, std::chrono::seconds(10), &error));
    EXPECT_EQ(error, "no running copy receives messages");
}

TEST_F(MessagePortTest, ToolRefusesBadArguments) {
    // Status 2 marks a usage error, apart from the 1 of a refusal. A negative number is refused
    // here as wParam though it is valid as lParam, and a listening count must be at least 1.
    for (const char* arguments : {"", "Game_Start x", "Game_Start -1", "Game_Start 1 2 3", "--listen", "--listen X 0",
                                  "--listen X -1", "--virtual plug trackball", "--virtual fault mouse", "--virtual",
                                  "--no-such-option", "-x Game_Start"}) {
        const std::string command = std::string("'") + SELA_SEND_TOOL + "' " + arguments + " 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << arguments;
    }
    for (const char* asked : {"--help", "-h"}) {
        // The status of a pipeline is that of its last command, so this checks the printed text
        // and not the tool's own exit status. The pattern starts with dashes and needs -e, or grep
        // would read it as an option.
        const std::string command = std::string("'") + SELA_SEND_TOOL + "' " + asked + " | grep -q -e '--virtual plug'";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << asked << " prints every form of the usage";
    }
}

TEST_F(MessagePortTest, AHandledNameRunsItsHandlerInPlaceOfAPost) {
    std::atomic<int> handled{0};
    ASSERT_TRUE(win::HandleCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000005}",
                                        [&](WPARAM wParam, LPARAM lParam) { handled = static_cast<int>(wParam + lParam); }));
    // The window lets the message in on purpose: if the port posted it besides calling the
    // handler, it would show up in the record.
    ChangeWindowMessageFilterEx(admitting, RegisterWindowMessage(L"{5E1A0000-7E57-4D0C-8A2B-000000000005}"), MSGFLT_ALLOW,
                                nullptr);
    ASSERT_TRUE(win::SendCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000005}", 4, 5));
    ASSERT_TRUE(ReceiveUpToMarker());
    EXPECT_EQ(handled, 9);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(win::HandleCrossProcess(L"WM_HOOK_KEY_SINGLEKEY_MSG", [](WPARAM, LPARAM) {}));
}

TEST_F(MessagePortTest, ListenersGetTheBroadcastsOfTheNameTheyAskedFor) {
    constexpr const wchar_t* kOwner = L"{5E1A0000-7E57-4D0C-8A2B-000000000006}";
    constexpr const wchar_t* kClosed = L"{5E1A0000-7E57-4D0C-8A2B-000000000007}";
    ASSERT_TRUE(win::AllowCrossProcessListen(kOwner));
    std::string error;
    win::CrossProcessListener listener(kOwner, &error);
    ASSERT_TRUE(listener.IsListening()) << error;
    win::CrossProcessListener refused(kClosed, &error);
    auto gone = std::make_unique<win::CrossProcessListener>(kOwner, &error);
    // The requests are taken before the marker that follows them.
    ASSERT_TRUE(ReceiveUpToMarker());
    // This listener was accepted and then goes away, so the broadcasts below run with one
    // recipient missing and must still reach the other one in order.
    gone.reset();
    BroadcastSystemMessage(BSF_POSTMESSAGE, nullptr, RegisterWindowMessage(kClosed), 3, 3);
    BroadcastSystemMessage(BSF_POSTMESSAGE, nullptr, RegisterWindowMessage(kOwner), 1, 0);
    BroadcastSystemMessage(BSF_POSTMESSAGE, nullptr, RegisterWindowMessage(kOwner), 1, -1);
    for (const LPARAM expected : {0, -1}) {
        const auto message = listener.Next(std::chrono::seconds(10));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->name, kOwner);
        EXPECT_EQ(message->wParam, 1u);
        EXPECT_EQ(message->lParam, expected);
    }
    // The broadcast of this name went out before the two that have already been received, so a
    // short wait is enough to show that it was not passed on.
    EXPECT_FALSE(refused.Next(std::chrono::milliseconds(200))) << "nobody may listen to that name";
}

TEST_F(MessagePortTest, ToolPrintsTheBroadcastsItListensTo) {
    constexpr const wchar_t* kOwner = L"{5E1A0000-7E57-4D0C-8A2B-000000000008}";
    ASSERT_TRUE(win::AllowCrossProcessListen(kOwner));
    const std::string command = std::string("'") + SELA_SEND_TOOL + "' --listen '" + win::WideToUtf8(kOwner) + "' 2";
    FILE* tool = ::popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    // The tool asks at some time after it starts: the broadcast goes on until it has printed.
    std::atomic<bool> done{false};
    std::thread broadcaster([&] {
        // At 10 ms a round the broadcasts go on for about 10 s at most, or until both lines have
        // been read.
        for (int i = 0; i < 1000 && !done; ++i) {
            BroadcastSystemMessage(BSF_POSTMESSAGE, nullptr, RegisterWindowMessage(kOwner), 1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    char first[64] = {};
    char second[64] = {};
    const bool read = std::fgets(first, sizeof(first), tool) != nullptr && std::fgets(second, sizeof(second), tool) != nullptr;
    // The thread is stopped and joined before the assertions. A failing ASSERT returns at once,
    // and destroying a thread that is still joinable would end the whole test program.
    done = true;
    broadcaster.join();
    const int status = ::pclose(tool);
    ASSERT_TRUE(read);
    EXPECT_STREQ(first, "1 0\n");
    EXPECT_STREQ(second, "1 0\n");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "it ends after the count";
}

class MessagePortOwnership : public testing::Test {
protected:
    // These tests bind the port's path before a port has been opened, so the folder that holds it
    // must exist by then.
    void SetUp() override { ASSERT_FALSE(win::PrivateRuntimeFolder().empty()); }
    testsupport::ScopedUserFolders folders;
};

TEST_F(MessagePortOwnership, LivePortOfAnotherProcessIsLeftAloneAndAStaleOneReplaced) {
    BoundSocket live(win::MessagePortPath());
    ASSERT_TRUE(live.Bound());
    std::string error;
    EXPECT_FALSE(win::OpenMessagePort(&error));
    EXPECT_NE(error.find("another process holds"), std::string::npos) << error;
    live.Close();  // its file stays behind, as after a crash
    // A socket file left on disk makes a plain bind fail even when nobody listens on it, so
    // opening has to tell the dead file from a live holder and replace it.
    EXPECT_TRUE(win::OpenMessagePort(&error)) << error;
    EXPECT_TRUE(win::MessagePortIsOpen());
    win::CloseMessagePort();
    EXPECT_FALSE(win::MessagePortIsOpen());
}

TEST_F(MessagePortOwnership, BroadcastOfARegisteredMessageGoesToTheProcessHoldingThePort) {
    BoundSocket running(win::MessagePortPath());
    ASSERT_TRUE(running.Bound());
    const UINT activate = RegisterWindowMessage(L"KARVO Sela V2");
    BroadcastSystemMessage(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, nullptr, activate, 0, 1);
    // The bound socket plays the running copy and reads what the broadcast put on the wire. If
    // nothing comes within the wait, the bytes are empty and decoding them fails the assertion
    // below.
    const Bytes bytes = running.Receive();
    const auto message = win::DecodePortMessage(bytes.data(), bytes.size());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, L"KARVO Sela V2");
    EXPECT_EQ(message->wParam, 0u);
    EXPECT_EQ(message->lParam, 1);
}

TEST(MessagePortSender, SendingWithNoPortSaysSoAndCreatesNothing) {
    const testsupport::ScopedUserFolders folders;
    std::string error;
    EXPECT_FALSE(win::SendCrossProcess(L"Game_Start", 0, 0, &error));
    // Searching backwards from position 0 tests for a prefix, so further text may follow here.
    // Once the folder exists and only the socket is missing, the message has to match exactly.
    EXPECT_EQ(error.rfind("no running copy receives messages", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(folders.RuntimeDir() + "/KARVO Sela V2"));
    ASSERT_FALSE(win::PrivateRuntimeFolder().empty());
    EXPECT_FALSE(win::SendCrossProcess(L"Game_Start", 0, 0, &error));
    EXPECT_EQ(error, "no running copy receives messages");
}

}  // namespace
