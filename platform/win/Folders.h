#pragma once
// The platform's known folders, as they stand here: local application data is $XDG_DATA_HOME
// (default ~/.local/share), temp is $TMPDIR or /tmp, the program folder is the executable's.
// Paths are UTF-8 for the win:: helpers and wide for the Win32 calls; no trailing '/' unless said.
#include <functional>
#include <string>

#include "platform/win/Types.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr DWORD MAX_PATH = 260;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// CSIDL_LOCAL_APPDATA (CSIDL_APPDATA is the same folder here) into a MAX_PATH buffer; E_FAIL when
// the path does not fit, E_INVALIDARG for another folder.
HRESULT SHGetFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, wchar_t* path);
// The temp folder with a trailing '/', as the platform gives it; returns its length, or the size
// needed (with the terminator) when the buffer is too small.
DWORD GetTempPath(DWORD bufferLength, wchar_t* buffer);
// The executable's path (module must be nullptr); truncated to the buffer as on the platform.
DWORD GetModuleFileName(HMODULE module, wchar_t* buffer, DWORD size);

namespace win {

// The product's folder name under the per-user folders.
inline constexpr const char* kProductName = "KARVO Sela V2";

// $HOME, else the user's entry in the password file.
std::string HomeFolder();
std::string LocalAppDataFolder();
// $XDG_CONFIG_HOME (default ~/.config).
std::string ConfigFolder();
// $XDG_STATE_HOME (default ~/.local/state).
std::string StateFolder();
std::string TempFolder();
std::string ProgramFolder();
std::string ProgramPath();

// The product's private per-user folder for the message port and the instance lock:
// $XDG_RUNTIME_DIR/KARVO Sela V2, or $TMPDIR/sela-<uid> without XDG_RUNTIME_DIR. Created with
// mode 0700 unless `create` is false; refused (empty, with the reason in *error) unless it is a
// real folder owned by this user that no one else may enter.
std::string PrivateRuntimeFolder(std::string* error = nullptr, bool create = true);

// Creates the folder and every missing folder above it (0700, this user's) unless they exist.
// False when it cannot be made or this user cannot write in it; the first folder of the path that
// failed then goes to the folder-problem handler.
bool EnsureFolder(const std::string& path);

// Told the folder that could not be made or written (see EnsureFolder), on the calling thread;
// nullptr: none again.
using FolderProblemHandler = std::function<void(const std::string& folder)>;
void SetFolderProblemHandler(FolderProblemHandler handler);

}  // namespace win
