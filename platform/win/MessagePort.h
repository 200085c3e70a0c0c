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
// Anything else is dropped.
#include <array>
#include <optional>
#include <string>

#include "platform/win/Types.h"

namespace win {

// Lets other processes send the registered message of this name; false for an empty name or one
// too long to cross.
bool AllowCrossProcess(const wchar_t* name);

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

std::optional<PortDatagram> EncodePortMessage(const PortMessage& message);
// Nothing for a datagram that is not exactly of the form above, or whose name is empty, not UTF-8
// or holds control characters.
std::optional<PortMessage> DecodePortMessage(const unsigned char* data, size_t size);

}  // namespace win
