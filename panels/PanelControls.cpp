#include "panels/PanelControls.h"

#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/ShootControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/ControlFactory.h"

void RegisterPanelControls()
{
    CControlFactory* factory = CControlFactory::GetInstance();
    factory->RegistControl(L"CSelectPanelUI", &CSelectPanelUI::CreateControl);
    factory->RegistControl(L"CDeviceKeyButtonUI", &CDeviceKeyButtonUI::CreateControl);
    factory->RegistControl(L"CDeviceOptionUI", &CDeviceOptionUI::CreateControl);
    factory->RegistControl(L"CMpDevicePowerUI", &CMpDevicePowerUI::CreateControl);
    factory->RegistControl(L"CLightControlUI", &CLightControlUI::CreateControl);
    factory->RegistControl(L"CMacroControlUI", &CMacroControlUI::CreateControl);
    factory->RegistControl(L"CKeySetControlUI", &CKeySetControlUI::CreateControl);
    factory->RegistControl(L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl);
    factory->RegistControl(L"CShootControlUI", &CShootControlUI::CreateControl);
    factory->RegistControl(L"CMagicControlUI", &CMagicControlUI::CreateControl);
    factory->RegistControl(L"CVoice6533ControlUI", &CVoice6533ControlUI::CreateControl);
}
