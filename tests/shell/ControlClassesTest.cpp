// The program's control classes as skins name them: what start-up registers with the control
// factory and what the main window's builder callback makes of each tag.
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/headset/ZelvaronMousePadDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/HandImgSelectButtonUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/ShootControlUI.h"
#include "panels/UpdateInfoListItemUI.h"
#include "panels/Voice6533ControlUI.h"
#include "panels/WndUI.h"
#include "platform/dui/ControlFactory.h"
#include "platform/win/Utf8.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

// Asks for controls by name and checks that each answer is an object of exactly the expected
// class. There are two sources: the control factory, which knows full class names and is asked
// without opening the window, and the main window's CreateControl, which knows skin tags and is
// asked after Open(). Each table row pairs a name with its type, and ExpectMadeAs judges one row
// and frees the control. Names that must give nothing are checked for null beside the tables.
struct Made {
    const wchar_t* name;
    // std::type_index can be copied and stored in an array, which std::type_info itself can't.
    std::type_index type;
};

// Takes ownership of `made`, so the control is freed even when a check fails. A failed ASSERT
// leaves only this helper, and the caller's loop goes on with the next row.
void ExpectMadeAs(CControlUI* made, const Made& expected)
{
    std::unique_ptr<CControlUI> control(made);
    ASSERT_NE(control, nullptr) << win::WideToUtf8(expected.name);
    // typeid on the dereferenced pointer gives the object's dynamic type, so a base or derived
    // class in its place fails too. It would throw on null, which is why the null check comes
    // first.
    EXPECT_EQ(std::type_index(typeid(*control)), expected.type) << win::WideToUtf8(expected.name);
}

using ControlClasses = shelltest::MainWindowFixture;

TEST_F(ControlClasses, StartUpRegistersTheTwentyFourClassesUnderTheirNames)
{
    // The factory's names are the class names in full, with the leading "C" and, where the class
    // has it, the trailing "UI".
    const Made classes[] = {
        {L"CCircleProgressUI", typeid(CCircleProgressUI)},
        {L"CChartViewUI", typeid(CChartViewUI)},
        {L"CWndUI", typeid(CWndUI)},
        {L"CSelectPanelUI", typeid(CSelectPanelUI)},
        {L"CDeviceKeyButtonUI", typeid(CDeviceKeyButtonUI)},
        {L"CCloudShareListItemUI", typeid(CCloudShareListItemUI)},
        {L"CUpdateInfoListItemUI", typeid(CUpdateInfoListItemUI)},
        {L"CDeviceOptionUI", typeid(CDeviceOptionUI)},
        {L"CMpDevicePowerUI", typeid(CMpDevicePowerUI)},
        {L"CComboEditContainerElementUI", typeid(CComboEditContainerElementUI)},
        {L"CHandImgButtonUI", typeid(CHandImgButtonUI)},
        {L"CHandImgSelectButtonUI", typeid(CHandImgSelectButtonUI)},
        {L"CRedioMacroButtonUI", typeid(CRedioMacroButtonUI)},
        {L"CAudioRecordUI", typeid(CAudioRecordUI)},
        {L"CLightControlUI", typeid(CLightControlUI)},
        {L"CMacroControlUI", typeid(CMacroControlUI)},
        {L"CKeySetControlUI", typeid(CKeySetControlUI)},
        {L"CDeviceProfileUI", typeid(CDeviceProfileUI)},
        {L"CShootControlUI", typeid(CShootControlUI)},
        {L"CMagicControlUI", typeid(CMagicControlUI)},
        {L"CVoice6533ControlUI", typeid(CVoice6533ControlUI)},
        {L"CZelvaronUSBDevice", typeid(CZelvaronUSBDevice)},
        {L"CZelvaronMousePadDevice", typeid(CZelvaronMousePadDevice)},
        {L"CZelvaronHS6533Device", typeid(CZelvaronHS6533Device)},
    };
    for (const Made& made : classes)
        ExpectMadeAs(CControlFactory::GetInstance()->CreateControl(made.name), made);
    // The keyboard and the mouse come only from the main window's tags.
    for (const wchar_t* name : {L"CZelvaronKeyboardDevice", L"CZelvaronMouseDevice"})
        EXPECT_EQ(CControlFactory::GetInstance()->CreateControl(name), nullptr) << win::WideToUtf8(name);
}

TEST_F(ControlClasses, TheMainWindowAnswersItsTagsInAnyCase)
{
    Open();
    // Tags drop the leading "C" and trailing "UI" of the class: CCircleProgressUI answers to
    // "CircleProgress". Three rows change the case ("selectpanel", "HANDIMGBUTTON",
    // "zelvaronhs6533device") to show that it does not count.
    const Made tags[] = {
        {L"CircleProgress", typeid(CCircleProgressUI)},
        {L"selectpanel", typeid(CSelectPanelUI)},
        {L"DeviceKeyButton", typeid(CDeviceKeyButtonUI)},
        {L"HANDIMGBUTTON", typeid(CHandImgButtonUI)},
        {L"AudioRecord", typeid(CAudioRecordUI)},
        {L"HandImgSelectButton", typeid(CHandImgSelectButtonUI)},
        {L"RedioMacroButton", typeid(CRedioMacroButtonUI)},
        {L"ComboEditContainerElement", typeid(CComboEditContainerElementUI)},
        {L"ZelvaronMousePadDevice", typeid(CZelvaronMousePadDevice)},
        {L"zelvaronhs6533device", typeid(CZelvaronHS6533Device)},
        {L"ZelvaronMouseDevice", typeid(CZelvaronMouseDevice)},
        {L"ZelvaronKeyboardDevice", typeid(CZelvaronKeyboardDevice)},
        {L"DeviceProfile", typeid(CDeviceProfileUI)},
        {L"LightControl", typeid(CLightControlUI)},
        {L"MagicControl", typeid(CMagicControlUI)},
        {L"Voice6533Control", typeid(CVoice6533ControlUI)},
        {L"KeySetControl", typeid(CKeySetControlUI)},
        {L"ShootControl", typeid(CShootControlUI)},
    };
    for (const Made& made : tags)
        ExpectMadeAs(window->CreateControl(made.name), made);
    // The panels that are skin files of their own come as built trees.
    for (const wchar_t* tag : {L"DeviceProfileUI", L"LightSetControlUI", L"Voice6533SetControlUI", L"MagicSetControlUI",
                               L"KeySetControlUI", L"MacroSetControlUI", L"ShootKeySetControlUI",
                               L"VirtualSetControlUI"}) {
        // The suffix decides what comes back: "DeviceProfile" above gives the bare control,
        // "DeviceProfileUI" a panel built from its skin. The caller owns the result, so each tree
        // is held and freed within its round.
        std::unique_ptr<CControlUI> tree(window->CreateControl(tag));
        EXPECT_NE(tree, nullptr) << win::WideToUtf8(tag);
    }
    // Looks inside one of the trees: finding a named button shows that the children were built,
    // not just a root.
    std::unique_ptr<CControlUI> shoot(window->CreateControl(L"ShootKeySetControlUI"));
    // Must stop the test here, since the search below starts from this pointer.
    ASSERT_NE(shoot, nullptr);
    // The tree is not attached to the window, so the search is given its root instead of going
    // through the window's own controls.
    EXPECT_NE(window->GetPaintManager()->FindSubControlByName(shoot.get(), L"shootdate_save_btn"), nullptr);
    // "ChartView" and "Wnd" have classes in the factory, yet the window does not answer these
    // tags. "ShootControlX" shows that the whole tag must match, not just its beginning, and an
    // empty tag gives null as well.
    for (const wchar_t* tag : {L"Button", L"ChartView", L"Wnd", L"ShootControlX", L""})
        EXPECT_EQ(window->CreateControl(tag), nullptr) << win::WideToUtf8(tag);
}

}  // namespace
