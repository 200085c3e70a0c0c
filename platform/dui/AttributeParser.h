#pragma once
// Reading attribute values as the skin writes them.
#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

namespace dui {

// Lengths a skin gives (sizes, paddings, positions) are held within what a window can be, so that
// scaling them to the display and adding them up never overflows.
inline constexpr int kLongestSkinLength = 32767;

// "1,2,3,4" (missing parts read 0), each a length.
RECT ParseRect(LPCTSTR value);
// "10,20", each a length.
SIZE ParseSize(LPCTSTR value);
// ParseInt held to -kLongestSkinLength..kLongestSkinLength.
int ParseLength(LPCTSTR value);
// "#FF112233", "0xFF112233" or "FF112233"; a six-digit value is opaque.
DWORD ParseColor(LPCTSTR value);
// Leading decimal digits with an optional sign; anything else reads 0.
int ParseInt(LPCTSTR value);
bool ParseBool(LPCTSTR value);
// name="value" name2='value2' ...; malformed tails are dropped.
std::vector<std::pair<CDuiString, CDuiString>> ParseAttributeList(std::wstring_view list);
bool EqualsNoCase(LPCTSTR a, LPCTSTR b);

// An attribute's name as a control's classes compare it, null read as empty. Every attribute a
// skin sets passes through each class of its control, so it is compared in place, not copied.
class AttributeName {
public:
    explicit AttributeName(LPCTSTR name) : name_(name ? name : L"") {}
    bool operator==(const wchar_t* other) const { return std::wcscmp(name_, other) == 0; }

private:
    LPCTSTR name_;
};

}  // namespace dui
