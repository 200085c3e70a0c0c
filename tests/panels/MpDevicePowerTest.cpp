/*
 * Checks how a device's power report becomes the battery label, bar and pictures of the power
 * panel. Each test first sets the device type with SetDeviceInfo, because the same bytes are read
 * differently per type, then sends a report and looks at the named controls. In these reports byte
 * 0 is the level and byte 1 the charge state. Byte 3 tells the receiver, and byte 5 the phone on a
 * mouse pad.
 */
#include "panels/MpDevicePowerUI.h"

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ProgressUI.h"
#include "tests/support/SourceSkin.h"

namespace {

class PowerPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(400, 100);
        panel = static_cast<CMpDevicePowerUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/MpDevicePower.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        // Shown up front, so that the visibility the tests see comes from the reports.
        panel->ShowPowerLayout(true);
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    CProgressUI* Bar() { return static_cast<CProgressUI*>(Find(L"device_Power_progress")); }
    // The bytes live only for the duration of the call, and the panel gets their true count, so a
    // test can send a report that is too short.
    void Report(std::initializer_list<uint8_t> bytes) {
        const std::vector<uint8_t> report(bytes);
        panel->UpdatePowerStatus(report.data(), static_cast<int>(report.size()));
    }

    CPaintManagerUI manager;
    CMpDevicePowerUI* panel = nullptr;
};

// The bar covers the empty part of the battery, so its value is 100 minus the level: a full
// battery gives 0 and an empty one 100.
TEST_F(PowerPanel, LevelGivesLabelAndInvertedBar) {
    panel->SetDeviceInfo(1, 0);
    Report({100, 0, 0, 0, 0, 0});
    EXPECT_EQ(Find(L"device_power_value")->GetText(), L"100%");
    EXPECT_EQ(Bar()->GetValue(), 0);
    Report({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Find(L"device_power_value")->GetText(), L"0%");
    EXPECT_EQ(Bar()->GetValue(), 100);
}

// A level above 100 (a device's out-of-range report) shows full, in the label as in the bar.
TEST_F(PowerPanel, LevelsAboveAHundredShowFull) {
    panel->SetDeviceInfo(2, 0);
    // The level has to be limited before it is inverted; 200 would otherwise give the bar 100 -
    // 200 = -100.
    for (const uint8_t level : {101, 200, 255}) {
        Report({level, 0, 0, 0, 0, 0});
        EXPECT_EQ(Find(L"device_power_value")->GetText(), L"100%") << int{level};
        EXPECT_EQ(Bar()->GetValue(), 0) << int{level};
    }
}

// Both reports say charging at 50 and differ only in byte 3. With 1 the bar gives way to the
// charging picture and the wireless sign shows; with 0 the bar stays visible over the outline.
TEST_F(PowerPanel, ChargingHidesTheBarOnlyThroughTheReceiver) {
    panel->SetDeviceInfo(1, 0);
    Report({50, 1, 0, 1, 0, 0});
    EXPECT_FALSE(Bar()->IsVisible());
    EXPECT_TRUE(Find(L"device_wuxian_logo")->IsVisible());
    EXPECT_EQ(Find(L"device_power_status")->GetBkImage(), L"file='power/powering.png'");
    EXPECT_EQ(Find(L"device_power_battery")->GetBkImage(), L"file='power/battery_charging.png'")
        << "the battery shows the charge, not an empty outline";
    Report({50, 1, 0, 0, 0, 0});
    EXPECT_TRUE(Bar()->IsVisible());
    EXPECT_FALSE(Find(L"device_wuxian_logo")->IsVisible());
    EXPECT_EQ(Find(L"device_power_battery")->GetBkImage(), L"file='power/battery_outline.png'") << "the bar fills it";
}

// Charge states 2 and 7 are not known to the panel, so the status picture stays at the one for a
// device that is not charging.
TEST_F(PowerPanel, UnknownChargeStateChangesNothing) {
    panel->SetDeviceInfo(2, 0);
    Report({50, 2, 0, 0, 0, 0});
    Report({50, 7, 0, 0, 0, 0});
    EXPECT_EQ(Find(L"device_power_status")->GetBkImage(), L"file='power/power.png'");
}

TEST_F(PowerPanel, MousePadShowsThePhoneAndNeverTheWirelessSign) {
    panel->SetDeviceInfo(3, 0);
    // The sign is switched on by hand first. It is still visible after the report, which shows
    // that a mouse pad report leaves the sign alone instead of hiding it.
    Find(L"device_wuxian_logo")->SetVisible(true);
    Report({50, 0, 0});  // a short report reads as zeros: no phone
    EXPECT_EQ(Find(L"device_phone_type")->GetToolTip(), L"Phone_type_no_device");
    EXPECT_TRUE(Find(L"device_wuxian_logo")->IsVisible());
    Report({50, 0, 0, 1, 0, 2});
    EXPECT_EQ(Find(L"device_phone_type")->GetBkImage(), L"file='power/Phone_type_samsung.png'");
}

// Byte 5 is a phone only for the mouse pad, device type 3. For type 1 the same byte is ignored and
// the picture stays empty.
TEST_F(PowerPanel, KeyboardReportLeavesThePhonePicture) {
    panel->SetDeviceInfo(1, 0);
    Report({50, 0, 0, 0, 0, 1});
    EXPECT_EQ(Find(L"device_phone_type")->GetBkImage(), L"");
}

TEST_F(PowerPanel, ShowPowerLayout) {
    panel->ShowPowerLayout(true);
    EXPECT_TRUE(Find(L"device_power_Layout")->IsVisible());
    panel->ShowPowerLayout(false);
    EXPECT_FALSE(Find(L"device_power_Layout")->IsVisible());
}

}  // namespace
