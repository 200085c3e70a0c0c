/*
 * Maps the names used by the skin to the functions that make the panels' controls, through two
 * separate tables. RegisterPanelControls hands its whole table to the shared control factory in
 * one pass, while CreatePanelControl searches its own smaller table at each call and makes the
 * control itself. Both tables point to the same CreateControl functions, and each class in the
 * second table is also in the first.
 */
#include "panels/PanelControls.h"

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
#include "panels/NumberedRowUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/ShootControlUI.h"
#include "panels/UpdateInfoListItemUI.h"
#include "panels/Voice6533ControlUI.h"
#include "panels/WndUI.h"
#include "platform/dui/AttributeParser.h"
#include "platform/dui/ControlFactory.h"

void RegisterPanelControls() {
    // The names here are the full class names, unlike the tags below: CNumberedRowUI in this table
    // is NumberedRow in the other. A new class needs its header included above and a static
    // CreateControl that fits CreateClass.
    static constexpr struct {
        LPCTSTR name;
        CreateClass create;
    } kClasses[] = {
        {L"CCircleProgressUI", &CCircleProgressUI::CreateControl},
        {L"CChartViewUI", &CChartViewUI::CreateControl},
        {L"CWndUI", &CWndUI::CreateControl},
        {L"CSelectPanelUI", &CSelectPanelUI::CreateControl},
        {L"CDeviceKeyButtonUI", &CDeviceKeyButtonUI::CreateControl},
        {L"CCloudShareListItemUI", &CCloudShareListItemUI::CreateControl},
        {L"CUpdateInfoListItemUI", &CUpdateInfoListItemUI::CreateControl},
        {L"CDeviceOptionUI", &CDeviceOptionUI::CreateControl},
        {L"CMpDevicePowerUI", &CMpDevicePowerUI::CreateControl},
        {L"CComboEditContainerElementUI", &CComboEditContainerElementUI::CreateControl},
        {L"CNumberedRowUI", &CNumberedRowUI::CreateControl},
        {L"CHandImgButtonUI", &CHandImgButtonUI::CreateControl},
        {L"CHandImgSelectButtonUI", &CHandImgSelectButtonUI::CreateControl},
        {L"CRedioMacroButtonUI", &CRedioMacroButtonUI::CreateControl},
        {L"CAudioRecordUI", &CAudioRecordUI::CreateControl},
        {L"CLightControlUI", &CLightControlUI::CreateControl},
        {L"CMacroControlUI", &CMacroControlUI::CreateControl},
        {L"CKeySetControlUI", &CKeySetControlUI::CreateControl},
        {L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl},
        {L"CShootControlUI", &CShootControlUI::CreateControl},
        {L"CMagicControlUI", &CMagicControlUI::CreateControl},
        {L"CVoice6533ControlUI", &CVoice6533ControlUI::CreateControl},
    };
    // The rows are registered from top to bottom, so the table's order is the order in which the
    // factory receives them.
    CControlFactory* factory = CControlFactory::GetInstance();
    for (const auto& entry : kClasses)
        factory->RegistControl(entry.name, entry.create);
}

// Being registered with the factory does not make a class known here: "LightControl" gives null
// although CLightControlUI is in the first table. NumberedRow is among the tags answered.
CControlUI* CreatePanelControl(LPCTSTR tag) {
    static constexpr struct {
        LPCTSTR tag;
        CreateClass create;
    } kTags[] = {
        {L"CircleProgress", &CCircleProgressUI::CreateControl},
        {L"HandImgButton", &CHandImgButtonUI::CreateControl},
        {L"AudioRecord", &CAudioRecordUI::CreateControl},
        {L"HandImgSelectButton", &CHandImgSelectButtonUI::CreateControl},
        {L"RedioMacroButton", &CRedioMacroButtonUI::CreateControl},
        {L"ComboEditContainerElement", &CComboEditContainerElementUI::CreateControl},
        {L"NumberedRow", &CNumberedRowUI::CreateControl},
    };
    // No two tags are alike even without regard to case, so the order of the rows does not change
    // the result. Each match makes a new control and no pointer to it is kept here, so the caller
    // has to take it over.
    for (const auto& entry : kTags)
        if (dui::EqualsNoCase(tag, entry.tag))
            return entry.create();
    return nullptr;
}
