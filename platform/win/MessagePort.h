#pragma once
// Registered messages between processes of the same user, in place of the platform's
// cross-process window messages: a Unix datagram socket in the private runtime folder
// (Folders.h), each datagram one {registered message name, wParam, lParam}.
//
// It carries plain values only. Never allow a message whose parameters are pointers or data
// blocks (WM_COPYDATA, hook events, menu commands): such messages stay inside the process.
//
// The receiving side checks every datagram: it must come from this user (its SCM_CREDENTIALS),
// have exactly the datagram's size and form, and name a message allowed with AllowCrossProcess.
// The message is then posted to the windows that let it through with ChangeWindowMessageFilterEx.
// Anything else is dropped; a sender that asks for it (DeliverCrossProcess) is told which, and why.
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win {

// Lets other processes send the registered message of this name; false for an empty name or one
// too long to cross.
bool AllowCrossProcess(const wchar_t* name);

// Like AllowCrossProcess, for a query the program answers: each one is posted with the lParam
// replaced by a ticket naming the peer that asked, for ReplyToQuery.
bool AllowCrossProcessQuery(const wchar_t* name);
// Sends the data block to the peer whose query got the ticket, without waiting; the ticket is
// used up. False for a ticket that names no waiting peer (a query from inside this process, an
// answered or a forgotten one) or when the peer cannot take the reply now.
bool ReplyToQuery(LPARAM ticket, ULONG_PTR kind, const void* data, size_t size);

// Lets other processes send the registered message of this name to a handler of its own: it runs
// on the port's thread with the message's wParam and lParam, in place of a post to windows. False
// for a name that cannot cross.
bool HandleCrossProcess(const wchar_t* name, std::function<void(WPARAM, LPARAM)> handler);

// Lets other processes of this user listen to the registered message of this name: a peer that
// asked for it (CrossProcessListener) gets every broadcast of it this process makes while it holds
// the port (BroadcastSystemMessage, PostMessage to HWND_BROADCAST). A peer that does not read
// loses messages, never holds the program up, and is forgotten once its socket is gone.
bool AllowCrossProcessListen(const wchar_t* name);

// Binds this process's port (replacing a socket left by a copy that died) and starts receiving;
// false, with the reason in *error, when the folder is unusable or another live process holds it.
bool OpenMessagePort(std::string* error = nullptr);
void CloseMessagePort();
bool MessagePortIsOpen();
// Where the port is or would be; empty while the private folder does not exist or is refused.
std::string MessagePortPath();

// Sends one message to the process holding the port; false when none does or the name cannot
// cross. Broadcasts (BroadcastSystemMessage, PostMessage to HWND_BROADCAST) of registered messages
// call this unless this process holds the port itself.
bool SendCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam, std::string* error = nullptr);

// The datagram's form: "SLMP", version 1, wParam and lParam as 64-bit little-endian integers, the
// name in UTF-8 padded with zero bytes to 256 (so at most 255 bytes).
inline constexpr size_t kPortDatagramSize = 280;
inline constexpr size_t kPortNameBytes = 256;
using PortDatagram = std::array<unsigned char, kPortDatagramSize>;

struct PortMessage {
    std::wstring name;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A reply to a query: "SLMR", version 1, the block's kind as a 64-bit little-endian integer,
// then the block (at most kPortReplyBytes).
inline constexpr size_t kPortReplyHeader = 16;
inline constexpr size_t kPortReplyBytes = 4096;
struct PortReply {
    ULONG_PTR kind = 0;
    std::vector<unsigned char> data;
};
std::optional<std::vector<unsigned char>> EncodePortReply(const PortReply& reply);
std::optional<PortReply> DecodePortReply(const unsigned char* data, size_t size);

// Sends one message as SendCrossProcess does, from a socket of its own, asking the port for its
// word on it, and waits up to the time given for that word. False, with the reason in *error, when
// the program refused the message (the port's own reason), gave no word, or none runs.
bool DeliverCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam, std::chrono::milliseconds wait,
                         std::string* error = nullptr);

// Sends one message as DeliverCrossProcess does and waits up to the time given for a reply from a
// process of this user. Nothing when none came or the program refused the query (error says why).
std::optional<PortReply> AskCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam,
                                         std::chrono::milliseconds wait, std::string* error = nullptr);

// The peer side of AllowCrossProcessListen: a socket of its own that asks the running copy for
// the broadcasts of one registered message.
class CrossProcessListener {
public:
    // Sends the request; IsListening() is false (error says why) when no running copy took it.
    explicit CrossProcessListener(const wchar_t* name, std::string* error = nullptr);
    ~CrossProcessListener();
    CrossProcessListener(const CrossProcessListener&) = delete;
    CrossProcessListener& operator=(const CrossProcessListener&) = delete;

    bool IsListening() const { return socket_ >= 0; }
    // The next broadcast from a process of this user, waiting up to the time given.
    std::optional<PortMessage> Next(std::chrono::milliseconds wait);

private:
    int socket_ = -1;
};

std::optional<PortDatagram> EncodePortMessage(const PortMessage& message);
// Nothing for a datagram that is not exactly of the form above, or whose name is empty, not UTF-8
// or holds control characters.
std::optional<PortMessage> DecodePortMessage(const unsigned char* data, size_t size);

}  // namespace win
