#pragma once
// A hidraw stand-in for a machine whose nodes the user may not open: the kernel's open of every
// node fails with one errno (EACCES without the udev rule, EBUSY while another program holds it).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/Backend.h"
#include "platform/hid/HidrawIo.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

class RefusingHidrawKernel final : public hid::HidrawIo {
public:
    explicit RefusingHidrawKernel(int error) : error_(error) {}
    int Open(const std::string&) override
    {
        std::lock_guard lock(mutex_);
        ++opens_;
        errno = error_;
        return -1;
    }
    bool RawInfo(int, uint32_t&, uint16_t&, uint16_t&) override { return false; }
    bool ReportDescriptor(int, std::vector<uint8_t>&) override { return false; }
    bool SetOutputReport(int, const uint8_t*, size_t) override { return false; }
    int Opens()
    {
        std::lock_guard lock(mutex_);
        return opens_;
    }

private:
    const int error_;
    std::mutex mutex_;
    int opens_ = 0;
};

// The machine's devices from here on: those of the sysfs tree (by default the fake one, a keyboard
// on hidraw1 and a mouse's receiver on hidraw10), every node refusing with the error.
inline std::shared_ptr<RefusingHidrawKernel> InstallRefusingHidraw(int error,
                                                                   const std::string& sysfs = TestDataPath("hid/sysfs"))
{
    auto kernel = std::make_shared<RefusingHidrawKernel>(error);
    hid::InstallBackend(hid::MakeHidrawBackend(sysfs, "/dev", kernel));
    return kernel;
}

}  // namespace testsupport
