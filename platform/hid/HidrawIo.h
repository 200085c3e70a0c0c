#pragma once
// The kernel calls of the hidraw backend on an open node: opening it and its ioctls. Reading,
// writing and polling the descriptor are plain system calls. Tests stand in for the kernel here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

class HidrawIo {
public:
    virtual ~HidrawIo() = default;
    // A descriptor opened read-write, non-blocking and close-on-exec; -1 with errno set.
    virtual int Open(const std::string& node) = 0;
    virtual bool RawInfo(int fd, uint32_t& bus, uint16_t& vendorId, uint16_t& productId) = 0;   // HIDIOCGRAWINFO
    virtual bool ReportDescriptor(int fd, std::vector<uint8_t>& descriptor) = 0;                 // HIDIOCGRDESC
    virtual bool SetOutputReport(int fd, const uint8_t* report, size_t length) = 0;              // HIDIOCSOUTPUT
};

std::shared_ptr<HidrawIo> KernelHidrawIo();

}  // namespace hid
