#pragma once
// The discovery thread against a message window of the test thread, on the system clock and the
// virtual bus; whatever backend a test installs is taken away after it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "devicelink/DeviceDiscovery.h"
#include "platform/hid/Backend.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Sync.h"
#include "platform/win/Window.h"
#include "tests/support/HangDeadline.h"

namespace devicelinktest {

class DiscoveryThreadFixture : public testing::Test {
protected:
    void SetUp() override
    {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            OnMessage(message, wParam, lParam);
            return 0;
        });
        ASSERT_NE(window_, nullptr);
        discovery_.InitDeviceSlots();
        discovery_.SetDeviceNotifyWindow(window_);
        stop_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override
    {
        discovery_.StopDeviceScan();
        DestroyWindow(window_);
        CloseHandle(stop_);
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
    }

    // A message the thread sent or posted to the window, handled on the test thread.
    virtual void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Handles the thread's messages until the condition holds; false after the time limit, by
    // default once the wait is taken for hung.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = testsupport::kHangDeadline)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            win::PumpPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void PumpFor(std::chrono::milliseconds span)
    {
        PumpUntil([] { return false; }, span);
    }

    CDeviceDiscovery discovery_;
    HWND window_ = nullptr;
    HANDLE stop_ = nullptr;
};

}  // namespace devicelinktest
