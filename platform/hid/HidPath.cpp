/*
 * Converts between the fields of a HidPath and the text form of a device path. FormPath writes
 * lower-case hexadecimal fields of fixed width, and ParsePath reads them back in the same order,
 * moving one position through the text and giving up at the first mismatch. CollectionIndex then
 * turns the 1-based collection number into an index, given how many collections the interface has.
 */
#include "platform/hid/HidPath.h"

#include <cwctype>

namespace hid {
namespace {

// Keeps just the lowest digits: 0x1A2 with two digits gives "a2".
std::wstring Hex(unsigned value, int digits) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text(static_cast<size_t>(digits), L'0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

// Reads exactly `digits` hexadecimal digits after `marker` at `pos`.
bool Field(const std::wstring& text, size_t& pos, const wchar_t* marker, int digits, unsigned& value) {
    // The text is lower-cased but the marker is not, so markers must be written in lower case.
    for (; *marker; ++marker, ++pos)
        if (pos >= text.size() || std::towlower(text[pos]) != static_cast<wint_t>(*marker)) return false;
    value = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size() || !std::iswxdigit(text[pos])) return false;
        const wchar_t c = static_cast<wchar_t>(std::towlower(text[pos]));
        value = value * 16 + static_cast<unsigned>(c <= L'9' ? c - L'0' : c - L'a' + 10);
    }
    return true;
}

}  // namespace

std::wstring FormPath(const HidPath& path) {
    std::wstring text = L"hid#vid_" + Hex(path.vendorId, 4) + L"&pid_" + Hex(path.productId, 4) + L"&mi_" +
                        Hex(path.interfaceNumber, 2);
    if (path.collection > 0) text += L"&col" + Hex(static_cast<unsigned>(path.collection), 2);
    text += L'#';
    text.append(path.backendPath.begin(), path.backendPath.end());
    return text;
}

std::optional<HidPath> ParsePath(const std::wstring& text) {
    HidPath path;
    size_t pos = 0;
    unsigned vendor = 0, product = 0, interface = 0, collection = 0;
    if (!Field(text, pos, L"hid#vid_", 4, vendor) || !Field(text, pos, L"&pid_", 4, product) ||
        !Field(text, pos, L"&mi_", 2, interface))
        return std::nullopt;
    if (pos < text.size() && text[pos] == L'&') {
        // Zero is refused because FormPath leaves the part out for it.
        if (!Field(text, pos, L"&col", 2, collection) || collection == 0) return std::nullopt;
    }
    // At least one character must follow the separator.
    if (pos >= text.size() || text[pos] != L'#' || pos + 1 == text.size()) return std::nullopt;
    for (++pos; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        // Allows printable ASCII without the space, so the narrowing to char loses nothing.
        if (c < 0x21 || c > 0x7E || c == L'#') return std::nullopt;
        path.backendPath.push_back(static_cast<char>(c));
    }
    path.vendorId = static_cast<uint16_t>(vendor);
    path.productId = static_cast<uint16_t>(product);
    path.interfaceNumber = static_cast<uint8_t>(interface);
    path.collection = static_cast<int>(collection);
    return path;
}

int CollectionIndex(const HidPath& path, size_t collections) {
    // A lone collection must be named without "&col".
    if (collections == 1) return path.collection == 0 ? 0 : -1;
    if (path.collection < 1 || static_cast<size_t>(path.collection) > collections) return -1;
    return path.collection - 1;
}

}  // namespace hid
