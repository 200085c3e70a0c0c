#pragma once
// Messages registered by name: the same name (compared without regard to ASCII case, as on the
// platform) always gives the same id within the process, in 0xC000-0xFFFF.
#include <string>

#include "platform/win/Types.h"

// 0 for an empty name or when all ids are taken.
UINT RegisterWindowMessage(const wchar_t* name);

constexpr DWORD BSF_POSTMESSAGE = 0x00000010;
constexpr DWORD BSF_IGNORECURRENTTASK = 0x00000002;
constexpr DWORD BSM_APPLICATIONS = 0x00000008;
constexpr DWORD BSM_ALLCOMPONENTS = 0x00000000;

// Posts the message to every window of the process (BSF_IGNORECURRENTTASK: to none of them) and
// sends a registered message on to the process holding the message port (MessagePort.h), unless
// that is this one; returns a positive value. The recipients mask is not consulted.
long BroadcastSystemMessage(DWORD flags, DWORD* recipients, UINT message, WPARAM wParam, LPARAM lParam);

namespace win {

// The name a registered message id was registered with; empty for any other id.
std::wstring RegisteredMessageName(UINT message);
// The id of a name already registered, without registering it; 0 when it is not.
UINT FindRegisteredMessage(const wchar_t* name);

}  // namespace win
