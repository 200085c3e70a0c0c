// The bar that names a device the system will not open, and the page behind it, as the skin's
// device area shows them in each language.
#include "manager/DeviceAccessBar.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "devicelink/DeviceTables.h"
#include "manager/DeviceManager.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"
#include "tests/support/SourceSkin.h"

namespace {

// Members are destroyed from the bottom up, so the bar and the manager go before the paint manager
// whose address both of them are given.
class DeviceAccessBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skin source is chosen before the dialog is built, because the builder looks up
        // XML/DeviceArea.xml through it. The manager is passed as the builder's callback.
        testsupport::UseSourceSkin();
        manager.SetDevicePaintManager(&paint);
        CControlUI* area = CDialogBuilder().Create(L"XML/DeviceArea.xml", nullptr, &manager, &paint, nullptr);
        ASSERT_NE(area, nullptr);
        paint.AttachDialog(area);
    }
    // The language belongs to the resource manager's single instance and would otherwise carry
    // over from a Chinese case into the next test.
    void TearDown() override { CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"); }

    std::wstring Text(const wchar_t* control) { return paint.FindControl(control)->GetText().GetData(); }
    bool BarShown() { return paint.FindControl(L"device_access_bar")->IsVisible(); }

    CPaintManagerUI paint;
    CDeviceManager manager;
    CDeviceAccessBar bar;
};

// Keeps the refused open the same for both tests, so that only the rule state varies. EACCES is
// the source of "Permission denied", which stays in English even in the Chinese lines.
DeviceAccessProblem Refused(UdevRuleState rule)
{
    return {0x320F, 0x505B, 1, kKindKeyboard, "/dev/hidraw1", EACCES, std::move(rule)};
}

TEST_F(DeviceAccessBarTest, NamesTheFixForTheRuleFoundAndTheInstallInEachLanguage)
{
    struct Case {
        const wchar_t* language;
        UdevRuleState rule;
        std::wstring line;
    };
    // The two cases with a rule path carry opposite flags, true in English and false in Chinese,
    // yet both expect the advice to reload, so a path that was found outweighs the flag. In the
    // other cases the flag decides: true asks for a reinstall of the package, false for an install
    // from the source tree.
    const Case cases[] = {
        {L"lang/en.xml", {"/usr/lib/udev/rules.d/70-karvo-sela.rules", true},
         L"Keyboard (/dev/hidraw1) cannot be opened: Permission denied. The udev rule is installed "
         L"(/usr/lib/udev/rules.d/70-karvo-sela.rules): reload the rules (sudo udevadm control --reload-rules), then "
         L"replug the device. A session without a seat (over ssh, for one) gets no access from the rule."},
        {L"lang/en.xml", {"", true},
         L"Keyboard (/dev/hidraw1) cannot be opened: Permission denied. The package's udev rule is missing: reinstall "
         L"the package (sudo apt install --reinstall karvo-sela-v2), then replug the device."},
        {L"lang/en.xml", {"", false},
         L"Keyboard (/dev/hidraw1) cannot be opened: Permission denied. Install the udev rule from the source tree "
         L"(sudo cmake --install build, or sudo tools/install-udev-rule), then replug the device."},
        {L"lang/lan_cn.xml", {"/etc/udev/rules.d/70-karvo-sela.rules", false},
         L"键盘（/dev/hidraw1）无法打开：Permission denied。udev 规则已安装（/etc/udev/rules.d/70-karvo-sela.rules）：请重新"
         L"加载规则（sudo udevadm control --reload-rules），然后重新插拔设备。没有座席的会话（例如通过 ssh 登录）无法从该规则获得访问权限。"},
        {L"lang/lan_cn.xml", {"", true},
         L"键盘（/dev/hidraw1）无法打开：Permission denied。软件包的 udev 规则缺失：请重新安装软件包（sudo apt install "
         L"--reinstall karvo-sela-v2），然后重新插拔设备。"},
        {L"lang/lan_cn.xml", {"", false},
         L"键盘（/dev/hidraw1）无法打开：Permission denied。请从源代码树安装 udev 规则（sudo cmake --install build，或 sudo "
         L"tools/install-udev-rule），然后重新插拔设备。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.line));
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(c.language));
        // Nothing is forgotten between cases, so a second Add for the same device has to replace
        // the line of the case before, in the language just loaded.
        bar.Add(&paint, Refused(c.rule));
        EXPECT_EQ(Text(L"device_access_text"), c.line);
    }
}

TEST_F(DeviceAccessBarTest, ThePageSaysTheDeviceIsThereUntilItComesInEvenWithTheBarClosed)
{
    CResourceManager* texts = CResourceManager::GetInstance();
    for (const wchar_t* language : {L"lang/en.xml", L"lang/lan_cn.xml"}) {
        SCOPED_TRACE(win::WideToUtf8(language));
        ASSERT_TRUE(texts->LoadLanguage(language));
        const std::wstring none = texts->GetText(L"main_no_device").GetData();
        const std::wstring unopened = texts->GetText(L"main_device_unopened").GetData();
        // If the two texts were equal, the comparisons below could not tell the page's states
        // apart.
        EXPECT_NE(unopened, none);
        // On the second pass this also needs the text that Forget put back to follow the newly
        // loaded language, as nothing has been called on the bar since.
        EXPECT_EQ(Text(L"no_device_text"), none);

        bar.Add(&paint, Refused({"", false}));
        EXPECT_TRUE(BarShown());
        EXPECT_EQ(Text(L"no_device_text"), unopened);
        bar.Close(&paint);
        EXPECT_FALSE(BarShown());
        EXPECT_EQ(Text(L"no_device_text"), unopened) << "the device is still there";
        // The bar is already closed here, so closing must hide it without dropping its record of
        // the device; Forget is what ends the refusal.
        bar.Forget(&paint, HidInterfaceTable[0]);   // the keyboard comes in
        EXPECT_EQ(Text(L"no_device_text"), none);
    }
}

}  // namespace
