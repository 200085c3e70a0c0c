#pragma once
// The bar at the foot of the device area that names each supported device the system will not
// open, why, and what to do, in the window's language. It goes when the user closes it (until
// another device is refused), and a device's line goes once that device comes in. While any is
// refused, the page behind it says a device is there but cannot be opened, not that none is.
#include <vector>

#include "devicelink/DeviceAccess.h"
#include "devicelink/DeviceIdInfo.h"
#include "platform/dui/DuiString.h"

class CPaintManagerUI;

class CDeviceAccessBar {
public:
    void Add(CPaintManagerUI* manager, const DeviceAccessProblem& problem);
    void Forget(CPaintManagerUI* manager, const DeviceIdInfo& arrived);
    void Close(CPaintManagerUI* manager);
    // Writes the lines again, in the language now in force.
    void Refresh(CPaintManagerUI* manager);

    // One line of the bar.
    static CDuiString LineOf(const DeviceAccessProblem& problem);

private:
    std::vector<DeviceAccessProblem> problems_;
    bool closed_ = false;
};
