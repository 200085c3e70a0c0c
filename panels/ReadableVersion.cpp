/*
 * Turns a "V" and four hex digits into a dotted version.
 */
#include "panels/ReadableVersion.h"

#include <string>

CDuiString ReadableVersion(const CDuiString& code) {
    const std::wstring& text = code.str();
    if (text.size() != 5 || text[0] != L'V' ||
        text.find_first_not_of(L"0123456789abcdefABCDEF", 1) != std::wstring::npos)
        return CDuiString();
    const std::wstring major = text.substr(1, 2);
    // Only one leading zero goes: "V0005" gives "0.05" and "V1203" gives "12.03".
    return CDuiString((major[0] == L'0' ? major.substr(1) : major) + L"." + text.substr(3));
}
