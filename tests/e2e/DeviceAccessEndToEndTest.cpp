// A supported device that is there but whose node the system will not open, end to end: the
// window names it, with the reason and the fix, until the user closes the bar.
#include <cerrno>
#include <string>

#include "devicelink/UdevRule.h"
#include "tests/support/RefusingHidrawKernel.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;

class DeviceAccessEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // A machine without the udev rule, whatever this one has: the program is run from its source tree.
    void SetUp() override
    {
        SetUdevSystemRoot(folders.Root() + "/system");
        EndToEndFixture::SetUp();
    }
    void TearDown() override
    {
        EndToEndFixture::TearDown();
        SetUdevSystemRoot("");
    }

    CControlUI* Bar() const { return window->FindControl(L"device_access_bar"); }
    std::wstring BarText() const { return window->FindControl(L"device_access_text")->GetText().GetData(); }
};

TEST_F(DeviceAccessEndToEndTest, TheWindowNamesARefusedDeviceWithItsFixUntilTheBarIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NE(Bar(), nullptr);
    EXPECT_FALSE(Bar()->IsVisible()) << "no bar while every device opens";

    testsupport::InstallRefusingHidraw(EACCES);
    ASSERT_TRUE(PumpUntil([&] { return Bar()->IsVisible() && BarText().find(L"/dev/hidraw10") != std::wstring::npos; }))
        << win::WideToUtf8(BarText());
    const std::wstring text = BarText();
    for (const std::wstring part :
         {L"Keyboard (/dev/hidraw1) cannot be opened: Permission denied. Install the udev rule from the source tree "
          L"(sudo cmake --install build, or sudo tools/install-udev-rule), then replug the device.",
          L"Mouse (/dev/hidraw10) cannot be opened: Permission denied."})
        EXPECT_NE(text.find(part), std::wstring::npos) << win::WideToUtf8(part) << "\nin: " << win::WideToUtf8(text);
    EXPECT_TRUE(PumpUntil([&] { return window->FindControl(L"No_device_Link")->IsVisible(); }))
        << "the virtual devices have gone: no device is shown";
    const auto page = [&] { return std::wstring(window->FindControl(L"no_device_text")->GetText().GetData()); };
    EXPECT_EQ(page(), L"A KARVO device is plugged in but cannot be opened.");
    EXPECT_EQ(ShownOutsideTheWindow(Bar()), std::vector<std::string>{}) << "the bar is in the window";

    Click(window->FindControl(L"device_access_close"));
    EXPECT_TRUE(PumpUntil([&] { return !Bar()->IsVisible(); })) << "the bar goes when closed";
    EXPECT_EQ(page(), L"A KARVO device is plugged in but cannot be opened.") << "the devices are still there";
}

TEST_F(DeviceAccessEndToEndTest, ADeviceThatComesInLeavesTheBarAndAHeldOneIsSaidToBeHeld)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    testsupport::InstallRefusingHidraw(EBUSY);
    ASSERT_TRUE(PumpUntil([&] { return Bar()->IsVisible() && BarText().find(L"/dev/hidraw10") != std::wstring::npos; }))
        << win::WideToUtf8(BarText());
    EXPECT_NE(BarText().find(L"Keyboard (/dev/hidraw1) cannot be opened: Device or resource busy. Another program holds "
                             L"it; it is taken as soon as that program lets it go."),
              std::wstring::npos)
        << win::WideToUtf8(BarText());

    // The keyboard and the mouse's receiver come in (here on the virtual bus): nothing is left to tell.
    hid::UseVirtualBackend();
    EXPECT_TRUE(PumpUntil([&] { return !Bar()->IsVisible(); })) << win::WideToUtf8(BarText());
}

}  // namespace
