/*
 * Turns the hidraw backend's requests on a node into an open call and ioctls. It keeps no state,
 * so one object can serve many descriptors; failures come back as false or -1, with errno left for
 * the caller.
 */
#include "platform/hid/HidrawIo.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

namespace hid {
namespace {

class KernelIo final : public HidrawIo {
public:
    int Open(const std::string& node) override { return ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

    bool RawInfo(int fd, uint32_t& bus, uint16_t& vendorId, uint16_t& productId) override {
        hidraw_devinfo info{};
        if (::ioctl(fd, HIDIOCGRAWINFO, &info) < 0) return false;
        bus = info.bustype;
        vendorId = static_cast<uint16_t>(info.vendor);
        productId = static_cast<uint16_t>(info.product);
        return true;
    }

    bool ReportDescriptor(int fd, std::vector<uint8_t>& descriptor) override {
        int size = 0;
        // The fixed array in the kernel's structure holds HID_MAX_DESCRIPTOR_SIZE bytes, so a
        // larger size could not be copied.
        if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size < 0 || size > HID_MAX_DESCRIPTOR_SIZE) return false;
        hidraw_report_descriptor raw{};
        // The kernel reads this field to know how many bytes to copy, so it must be set before the
        // call.
        raw.size = static_cast<uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &raw) < 0) return false;
        descriptor.assign(raw.value, raw.value + raw.size);
        return true;
    }

    bool SetOutputReport(int fd, const uint8_t* report, size_t length) override {
        return ::ioctl(fd, HIDIOCSOUTPUT(length), report) >= 0;
    }
};

}  // namespace

std::shared_ptr<HidrawIo> KernelHidrawIo() { return std::make_shared<KernelIo>(); }

}  // namespace hid
