/*
 * Points the paint manager at the source tree's res folder and reloads the shared resource manager
 * from there. Control registration happens once per process, while the paths and resources are set
 * again on every call.
 */
#include "tests/support/SourceSkin.h"

#include <mutex>

#include "panels/PanelControls.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

void UseSourceSkin() {
    static std::once_flag registered;
    std::call_once(registered, RegisterPanelControls);
    CPaintManagerUI::SetInstancePath(win::Utf8ToWide(SourcePath("res") + "/").c_str());
    CPaintManagerUI::SetResourcePath(win::Utf8ToWide(SourcePath("res/skin")).c_str());
    CResourceManager::GetInstance()->Release();
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
}

}  // namespace testsupport
