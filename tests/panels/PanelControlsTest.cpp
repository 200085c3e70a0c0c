// The panels' classes as skins name them: factory registrations and the builder callback's tags.
#include "panels/PanelControls.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/dui/ControlFactory.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

TEST(PanelControls, EveryPanelClassIsRegisteredUnderItsName) {
    // Called in each test that needs the factory, because tests can be run singly or in another
    // order. Registering again in the same process must therefore do no harm.
    RegisterPanelControls();
    // The registered name and the name from GetClass are separate things. CChartViewUI has no
    // class name of its own and answers with that of its base, ControlUI.
    const struct {
        const wchar_t* name;
        const wchar_t* className;
    } cases[] = {
        {L"CCircleProgressUI", L"CircleProgress"},
        {L"CChartViewUI", L"ControlUI"},
        {L"CWndUI", L"Wnd"},
        {L"CSelectPanelUI", L"SelectPanel"},
        {L"CDeviceKeyButtonUI", L"DeviceKeyButton"},
        {L"CCloudShareListItemUI", L"CloudShareListItemUI"},
        {L"CUpdateInfoListItemUI", L"UpdateInfoListItemUI"},
        {L"CComboEditContainerElementUI", L"ComboEditContainerElement"},
        {L"CNumberedRowUI", L"NumberedRowUI"},
        {L"CHandImgButtonUI", L"HandImgButton"},
        {L"CHandImgSelectButtonUI", L"HandImgSelectButton"},
        {L"CRedioMacroButtonUI", L"RedioMacroButton"},
        {L"CAudioRecordUI", L"AudioRecord"},
    };
    for (const auto& c : cases) {
        // The caller owns what the factory creates, so the pointer frees each control at the end
        // of its round.
        std::unique_ptr<CControlUI> control(CControlFactory::GetInstance()->CreateControl(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_STREQ(control->GetClass(), c.className) << c.name;
    }
    // For the larger panels only creation under the name is checked, not the class name they
    // report.
    for (const wchar_t* name : {L"CDeviceOptionUI", L"CMpDevicePowerUI", L"CLightControlUI", L"CMacroControlUI",
                                L"CKeySetControlUI", L"CDeviceProfileUI", L"CShootControlUI", L"CMagicControlUI",
                                L"CVoice6533ControlUI"}) {
        std::unique_ptr<CControlUI> control(CControlFactory::GetInstance()->CreateControl(name));
        EXPECT_NE(control, nullptr) << name;
    }
}

// The callback compares whole tags without regard to case. A tag need not equal the class name:
// numberedrow gives NumberedRowUI.
TEST(PanelControls, TheSmallControlsTagsAnswerInAnyCase) {
    const struct {
        const wchar_t* tag;
        const wchar_t* className;
    } cases[] = {
        {L"CircleProgress", L"CircleProgress"},   {L"handimgbutton", L"HandImgButton"},
        {L"AUDIORECORD", L"AudioRecord"},         {L"HandImgSelectButton", L"HandImgSelectButton"},
        {L"RedioMacroButton", L"RedioMacroButton"}, {L"ComboEditContainerElement", L"ComboEditContainerElement"},
        {L"numberedrow", L"NumberedRowUI"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CControlUI> control(CreatePanelControl(c.tag));
        ASSERT_NE(control, nullptr) << c.tag;
        EXPECT_STREQ(control->GetClass(), c.className) << c.tag;
    }
    // Null tells the builder that the callback does not know the tag. That holds for Wnd,
    // ChartView and SelectPanel too, although their classes are registered, and for a tag that
    // merely begins with a known one.
    for (const wchar_t* tag : {L"Wnd", L"ChartView", L"SelectPanel", L"Button", L"", L"HandImgButtonX"})
        EXPECT_EQ(CreatePanelControl(tag), nullptr) << tag;
}

// A skin built without the callback finds the classes through their registrations.
TEST(PanelControls, SkinsWithoutTheCallbackUseTheRegistrations) {
    RegisterPanelControls();
    CPaintManagerUI manager;
    // The null callback leaves only the factory to resolve the tags. The builder looks up a tag
    // with C before it and UI after it, so Wnd is found as CWndUI. Text that begins with an angle
    // bracket is parsed as the skin itself and not taken as a file name.
    CControlUI* root = CDialogBuilder().Create(
        L"<HorizontalLayout><CircleProgress name='c'/><ChartView name='v' view='histpgram'/><Wnd name='w'/>"
        L"<HandImgButton name='h' handimage='hand.png'/><AudioRecord name='a'/></HorizontalLayout>",
        nullptr, nullptr, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    // The controls can be looked up by name on the manager only once the tree is attached to it.
    manager.AttachDialog(root);
    EXPECT_STREQ(manager.FindControl(L"c")->GetClass(), L"CircleProgress");
    // Its class name is just ControlUI and would prove little, so only its presence is checked.
    EXPECT_NE(manager.FindControl(L"v"), nullptr);
    EXPECT_STREQ(manager.FindControl(L"w")->GetClass(), L"Wnd");
    EXPECT_STREQ(manager.FindControl(L"h")->GetClass(), L"HandImgButton");
    EXPECT_STREQ(manager.FindControl(L"a")->GetClass(), L"AudioRecord");
}

}  // namespace
