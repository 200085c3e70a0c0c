#pragma once
// Tells of hidraw nodes coming, going or changing their access (udev grants the user's access
// after the node appears) in a device folder, through NotifyInterfaceChange, so that a scan
// sleeps until a device is plugged or unplugged instead of polling.
#include <atomic>
#include <string>
#include <thread>

namespace hid {

class HidrawNodeWatch {
public:
    explicit HidrawNodeWatch(const std::string& folder);
    ~HidrawNodeWatch();
    HidrawNodeWatch(const HidrawNodeWatch&) = delete;
    HidrawNodeWatch& operator=(const HidrawNodeWatch&) = delete;

    // False when the folder could not be watched, or is no longer there to watch.
    bool Watching() const { return watching_.load(); }

private:
    void Run();

    int inotify_ = -1;
    int stop_ = -1;
    std::atomic<bool> watching_{false};
    std::thread thread_;
};

}  // namespace hid
