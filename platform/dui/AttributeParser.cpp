/*
 * Turns the strings of skin attributes into numbers, rectangles, sizes, colours, flags and
 * name/value pairs. The parsers report no errors: null or unreadable input gives zero, false or a
 * shorter list, so callers cannot tell a bad value from a zero one. Rectangles and sizes share one
 * comma-separated reader, which leaves the slots it does not reach at their preset zeros.
 */
#include "platform/dui/AttributeParser.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace dui {

namespace {

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
    return p;
}

LONG Length(long value) { return static_cast<LONG>(std::clamp<long>(value, -kLongestSkinLength, kLongestSkinLength)); }

// Reads up to count lengths separated by commas.
int ParseLengths(LPCTSTR value, LONG* out, int count) {
    if (!value) return 0;
    const wchar_t* p = value;
    int n = 0;
    while (n < count && *p) {
        wchar_t* end = nullptr;
        const long v = std::wcstol(p, &end, 10);
        // No digits were consumed, so the rest is given up. "5,,7" stores 5, stops at the empty
        // second part and returns 1.
        if (end == p) break;
        out[n++] = Length(v);
        p = SkipBlanks(end);
        if (*p != L',') break;
        ++p;
    }
    return n;
}

}  // namespace

RECT ParseRect(LPCTSTR value) {
    LONG v[4] = {0, 0, 0, 0};
    ParseLengths(value, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(LPCTSTR value) {
    LONG v[2] = {0, 0};
    ParseLengths(value, v, 2);
    return SIZE{v[0], v[1]};
}

DWORD ParseColor(LPCTSTR value) {
    if (!value) return 0;
    const wchar_t* p = SkipBlanks(value);
    if (*p == L'#') {
        ++p;
    } else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        p += 2;
    }
    const wchar_t* start = p;
    unsigned long v = 0;
    int digits = 0;
    for (; std::iswxdigit(static_cast<wint_t>(*p)) && digits < 8; ++p, ++digits) {
        const wchar_t c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p)));
        v = v * 16 + static_cast<unsigned long>(c <= L'9' ? c - L'0' : c - L'a' + 10);
    }
    // A value without a hex digit gives 0, not the opaque black that the alpha step below would
    // make of it.
    if (p == start) return 0;
    // Up to six digits carry no alpha, so it is filled in: "#FF" becomes 0xFF0000FF. Seven or
    // eight digits keep the top byte they spell.
    if (digits <= 6) v |= 0xFF000000ul;
    return static_cast<DWORD>(v);
}

int ParseInt(LPCTSTR value) {
    if (!value) return 0;
    wchar_t* end = nullptr;
    const long v = std::wcstol(value, &end, 10);
    return static_cast<int>(v);
}

int ParseLength(LPCTSTR value) { return value ? Length(std::wcstol(value, nullptr, 10)) : 0; }

bool ParseBool(LPCTSTR value) { return EqualsNoCase(value, L"true") || EqualsNoCase(value, L"1"); }

bool EqualsNoCase(LPCTSTR a, LPCTSTR b) { return CompareNoCase(a, b) == 0; }

std::vector<std::pair<CDuiString, CDuiString>> ParseAttributeList(std::wstring_view list) {
    std::vector<std::pair<CDuiString, CDuiString>> out;
    size_t i = 0;
    const auto blank = [&](size_t at) { return at < list.size() && std::iswspace(static_cast<wint_t>(list[at])); };
    while (i < list.size()) {
        while (blank(i)) ++i;
        const size_t nameStart = i;
        while (i < list.size() && list[i] != L'=' && !std::iswspace(static_cast<wint_t>(list[i]))) ++i;
        const std::wstring_view name = list.substr(nameStart, i - nameStart);
        while (blank(i)) ++i;
        // Also the normal way out after trailing blanks, where the name is empty. Pairs already
        // read are kept.
        if (name.empty() || i >= list.size() || list[i] != L'=') break;
        ++i;
        while (blank(i)) ++i;
        if (i >= list.size() || (list[i] != L'"' && list[i] != L'\'')) break;
        const wchar_t quote = list[i++];
        const size_t valueStart = i;
        while (i < list.size() && list[i] != quote) ++i;
        if (i >= list.size()) break;
        out.emplace_back(CDuiString(name), CDuiString(list.substr(valueStart, i - valueStart)));
        ++i;
    }
    return out;
}

}  // namespace dui
