#pragma once
// Scenarios on the device pages: the program started with every device attached, a device's page
// shown and its function tabs opened with real clicks.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/PaintManagerUI.h"
// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"
#include <X11/keysym.h>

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
    // The edit clicked, its text selected with Ctrl+A and replaced by the text (digits and small
    // letters) typed key by key, each key once the program has read the one before; the scenario
    // waits for what the edit makes of it.
    void TypeInto(CEditUI* edit, const std::string& text)
    {
        ASSERT_NE(edit, nullptr);
        Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); })) << win::WideToUtf8(edit->GetName().GetData());
        TypeKey(XK_a, {XK_Control_L});
        ASSERT_TRUE(PumpUntil([&] { return edit->IsAllSelected() || edit->GetText().IsEmpty(); }));
        for (char ch : text)
            TypeKey(static_cast<KeySym>(static_cast<unsigned char>(ch)));
        if (text.empty())
            TypeKey(XK_BackSpace);
    }

    CPaintManagerUI* pm = nullptr;
};

}  // namespace e2etest
