#pragma once
// One run of the gallery at one scale: the program's main window opened on the four virtual
// devices, and in each language its pages, the states they do not show at rest and the secondary
// windows drawn and handed on. Shared by the gallery's own files only.
#include <chrono>
#include <functional>
#include <string>

#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "tests/gallery/Gallery.h"
#include "tests/shell/MainWindowFixture.h"

namespace gallery {

// The desktop's size picks the window's scale, as on a user's monitor.
struct Scale {
    int percent;
    SIZE screen;
};

class Session {
public:
    Session(const ShotTaker& take, std::string& error, const Scale& scale);
    // False, with the reason in the error, when a window or a control the gallery needs is missing.
    bool Run();

private:
    // The program's main window on the four virtual devices, as the shell tests open it.
    struct Rig : shelltest::MainWindowFixture {
        void TestBody() override {}
    };

    // What a page's light preview takes to show its device's first frames once the page is chosen.
    static constexpr std::chrono::milliseconds kFirstFrames{300};

    HWND Main() const { return rig_.window->GetHWND(); }
    void Shoot(const char* window, const std::string& page, CPaintManagerUI& manager, bool popup = false);
    // What a click on the control does, and what it posts.
    void Click(CControlUI* control);

    void ShootDevicePages();
    void ShootModal(const char* name, const std::function<void()>& open, std::function<HWND()> handle);
    void ShootSecondaryWindows();

    // The states, each set back after its picture (GalleryStates.cpp).
    void ShootProfileMenu(CZelvaronUSBDevice& device, const std::string& page);
    void ShootControlStates();
    void ShootFarChoice(CComboUI& combo);
    void ShootFocusedEdit(CZelvaronUSBDevice& keyboard);
    void ShootInState(CButtonUI& button, UINT state, const char* window, const std::string& page,
                      CPaintManagerUI& manager, bool popup = false);
    void ShootKeyStates(CZelvaronUSBDevice& device, const std::string& page);
    void ShootMacroChoices();
    void ShootKeyboardBoards();
    void ShootFullLists(CZelvaronUSBDevice& device, const std::string& page);
    void ShootLightsSide(CZelvaronUSBDevice& device, const std::string& page);
    void ShootLightModes(CZelvaronUSBDevice& device, const std::string& page);

    const ShotTaker& take_;
    std::string& error_;
    const Scale& scale_;
    sdl::DrawingResources drawing_;
    Rig rig_;
    std::string language_;
};

}  // namespace gallery
