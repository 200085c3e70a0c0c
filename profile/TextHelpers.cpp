/*
 * Converts text between UTF-8, wide characters and GBK, and offers small helpers for names,
 * numbers and buffers. Utf8ToDuiString builds on Utf8ToCString, WideToAnsi on ToGbk, and
 * SplitNameIndex on LeadingDecimal, which shares its white-space test with IsBlank. Nothing is
 * kept between calls, and the functions that take a pointer accept null.
 */
#include "profile/TextHelpers.h"

#include <climits>
#include <cstring>
#include <iconv.h>

#include "platform/win/Utf8.h"

namespace {

// The fixed set does not depend on the locale, as iswspace would. The no-break space 0xA0 counts,
// the zero-width space 0x200B does not.
bool IsWhiteSpace(wchar_t ch) {
    return (ch >= 0x09 && ch <= 0x0D) || ch == 0x20 || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// GBK bytes of the text; a character the code page lacks becomes '?'.
std::string ToGbk(std::wstring_view wide) {
    std::string out;
    iconv_t converter = ::iconv_open("GBK", "WCHAR_T");
    // Without a GBK converter in iconv, ASCII is kept and every other character becomes '?'.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (wchar_t ch : wide) out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
        return out;
    }
    char buffer[8];
    for (wchar_t ch : wide) {
        // Characters are converted one at a time, so a failure costs a single '?'. The reset after
        // it puts the converter back in its initial state for the next character.
        char* in = reinterpret_cast<char*>(&ch);
        size_t inLeft = sizeof ch;
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (::iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
            out.push_back('?');
        } else {
            out.append(buffer, outPtr);
        }
    }
    ::iconv_close(converter);
    return out;
}

}  // namespace

// Passing c_str() ends the text at its first zero byte.
CDuiString Utf8ToDuiString(const std::string& utf8) { return CDuiString(Utf8ToCString(utf8.c_str())); }

std::wstring Utf8ToCString(const char* utf8) { return utf8 ? win::Utf8ToWide(utf8) : std::wstring(); }

std::string WideToUtf8(const wchar_t* wide) { return wide ? win::WideToUtf8(wide) : std::string(); }

std::unique_ptr<char[]> WideToAnsi(const wchar_t* wide) {
    if (!wide) return nullptr;
    const std::string gbk = ToGbk(wide);
    // The new array is uninitialised; clearing it leaves two zero bytes behind the copied text.
    // The caller owns the buffer, and empty text gives just those two bytes, while null gives
    // nullptr.
    auto result = std::make_unique_for_overwrite<char[]>(gbk.size() + 2);
    std::memset(result.get(), 0, gbk.size() + 2);
    std::memcpy(result.get(), gbk.data(), gbk.size());
    return result;
}

std::string ToHex8(uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Digits are filled from the right, lowest four bits first: 0x1AF gives "000001AF".
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
    return text;
}

void RemoveChar(char* text, char ch) {
    if (!text) return;
    // Works in place: the write position never passes the read position, so no unread character is
    // overwritten.
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != ch) *out++ = *in;
    }
    *out = '\0';
}

bool IsBlank(const CDuiString& text) {
    for (wchar_t ch : text.str()) {
        if (!IsWhiteSpace(ch)) return false;
    }
    // Empty text counts as blank.
    return true;
}

bool SplitNameIndex(const CDuiString& name, CDuiString& prefix, int& number) {
    // The last underscore decides and stays in the prefix: "A_1_12" gives "A_1_" and 12, and "A_x"
    // gives "A_" and 0. Without an underscore both outputs are left untouched.
    const int underscore = name.ReverseFind(L'_');
    if (underscore < 0) return false;
    prefix = name.Left(underscore + 1);
    number = LeadingDecimal(std::wstring_view(name.str()).substr(underscore + 1));
    return true;
}

void ZeroBuffer(void* buffer, size_t length) {
    if (buffer) std::memset(buffer, 0, length);
}

int LeadingDecimal(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Stopping here keeps long digit runs from overflowing value. The limit is one above
        // INT_MAX so that "-2147483648" is still read exactly; larger numbers are clamped below.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
