#pragma once
// Helpers for tests that talk to HID interfaces through the functions of Hid.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/Hid.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"

namespace hidtest {

// Every present interface path, read the way the device link enumerates.
inline std::vector<std::wstring> EnumeratePaths() {
    GUID guid{};
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, nullptr);
    std::vector<std::wstring> paths;
    if (!set) return paths;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
        DWORD needed = 0;
        EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        std::wstring path(needed, L'\0');
        EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, path.data(), needed, &needed, nullptr));
        path.resize(needed - 1);
        paths.push_back(path);
    }
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    SetupDiDestroyDeviceInfoList(set);
    return paths;
}

// Opens a path read-write, shared, overlapped, as the device link's channels do.
inline HANDLE OpenShared(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

// The first enumerated path that contains the text.
inline std::wstring PathWith(const std::wstring& text) {
    for (const auto& path : EnumeratePaths())
        if (path.find(text) != std::wstring::npos) return path;
    return L"";
}

// A fake clock in auto-advance mode for one test; uninstalled before it goes.
struct ScopedFakeClock {
    win::FakeClock clock;
    ScopedFakeClock() {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
    }
    ~ScopedFakeClock() { win::InstallClock(nullptr); }
};

// Reads one report the way the device link does: overlapped, waiting on abort and completion.
struct OverlappedRead {
    HANDLE file;
    HANDLE abort;
    std::vector<uint8_t> buffer;
    DWORD bytes = 0;

    bool Run(DWORD timeout) {
        HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        OVERLAPPED overlapped{};
        overlapped.hEvent = done;
        bytes = 0;
        bool ok = false;
        if (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped) ||
            GetLastError() == ERROR_IO_PENDING) {
            HANDLE handles[] = {abort, done};
            if (WaitForMultipleObjects(2, handles, FALSE, timeout) == WAIT_OBJECT_0 + 1) {
                ok = GetOverlappedResult(file, &overlapped, &bytes, TRUE) != FALSE;
            } else {
                CancelIo(file);
                GetOverlappedResult(file, &overlapped, &bytes, TRUE);
                bytes = 0;
            }
        }
        CloseHandle(done);
        return ok;
    }
};

}  // namespace hidtest
