#pragma once
// The window that receives every result of the capture producers, process-wide.
#include "platform/win/Types.h"

HWND GetCaptureTarget();
void SetCaptureTarget(HWND window);

// Sends the target a WM_COPYDATA of this kind (wParam the target's own handle) and waits until it
// is handled; a worker passes its stop event so that stopping it never waits on the receiver.
// False when no target is set or the send was cut short.
bool SendToCaptureTarget(ULONG_PTR kind, DWORD bytes, const void* data, HANDLE stopEvent = nullptr);
