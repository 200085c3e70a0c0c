#pragma once
// Text conversions and small string helpers used by every subsystem. JSON files hold UTF-8,
// the UI holds wide strings; none of these depends on the C locale.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dui/DuiString.h"

// Invalid UTF-8 sequences become U+FFFD; the text ends at its first zero byte.
CDuiString Utf8ToDuiString(const std::string& utf8);
std::wstring Utf8ToCString(const char* utf8);
// Null gives an empty string.
std::string WideToUtf8(const wchar_t* wide);
// The text in the double-byte code page GBK (936), zero-terminated with two spare zero bytes;
// characters GBK lacks become '?'. Null text gives null.
std::unique_ptr<char[]> WideToAnsi(const wchar_t* wide);

// Eight upper-case hexadecimal digits, most significant first.
std::string ToHex8(uint32_t value);
// Removes every occurrence of ch from the zero-terminated text, in place.
void RemoveChar(char* text, char ch);
// True when nothing but white space (Unicode's White_Space set) remains.
bool IsBlank(const CDuiString& text);
// "DPI_slider_3" gives "DPI_slider_" and 3; false, outputs untouched, without an underscore.
bool SplitNameIndex(const CDuiString& name, CDuiString& prefix, int& number);
void ZeroBuffer(void* buffer, size_t length);

// The leading signed decimal number of the text, as the runtime's text-to-integer conversion
// reads it: white space and a sign accepted, stops at the first non-digit, no digits give 0;
// beyond the int range it is clamped.
int LeadingDecimal(std::wstring_view text);
