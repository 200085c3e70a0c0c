#pragma once
// Scenarios on the device pages: the program started with every device attached, a device's page
// shown and its function tabs opened with real clicks.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/PaintManagerUI.h"
// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace e2etest {

class DevicePageFixture : public EndToEndFixture {
protected:
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        pm = window->GetPaintManager();
    }
    CPaintManagerUI* pm = nullptr;
};

}  // namespace e2etest
