// Device paths as enumeration hands them out: the device link's number parsers and the HID
// layer's path form, which must read back what it forms.
#include <string>

#include "devicelink/DevicePath.h"
#include "fuzz/FuzzSupport.h"
#include "platform/hid/HidPath.h"
#include "platform/win/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring path = win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    // Results are dropped here: arbitrary text has no expected number, so these calls only have to
    // return. They get the text up to its first NUL, while ParsePath below is given the whole
    // string.
    ParseVid(path.c_str());
    ParsePid(path.c_str());
    ParseInterface(path.c_str());
    ParseCollection(path.c_str());

    const auto parsed = hid::ParsePath(path);
    if (!parsed) return 0;
    for (size_t collections = 0; collections < 4; ++collections) hid::CollectionIndex(*parsed, collections);
    const std::wstring formed = hid::FormPath(*parsed);
    const auto again = hid::ParsePath(formed);
    // The comparison is between parsed fields, not with the input text, so an input may be spelled
    // differently from the path formed out of it.
    fuzz::Check(again && again->vendorId == parsed->vendorId && again->productId == parsed->productId &&
                    again->interfaceNumber == parsed->interfaceNumber && again->collection == parsed->collection &&
                    again->backendPath == parsed->backendPath,
                "a formed path reads back as it was formed");
    // These parsers must agree with the HID layer on the formed path; the collection is compared
    // only through ParsePath above.
    fuzz::Check(ParseVid(formed.c_str()) == parsed->vendorId && ParsePid(formed.c_str()) == parsed->productId &&
                    ParseInterface(formed.c_str()) == parsed->interfaceNumber,
                "the device link reads a formed path's numbers");
    return 0;
}
