/*
 * Formats numbers as wide text and copies text into a fixed-size property buffer, cutting what
 * does not fit.
 */
#include "platform/cmedia/PropertyText.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "platform/cmedia/ConfLib.h"

namespace cmedia {

void WritePropertyText(void* buffer, std::wstring_view text) {
    const std::size_t capacity = kConfPropertyBufferSize / sizeof(wchar_t);
    // One element is held back for the terminator, so a text of exactly capacity characters loses
    // its last.
    const std::size_t length = std::min(text.size(), capacity - 1);
    auto* out = static_cast<wchar_t*>(buffer);
    std::wmemcpy(out, text.data(), length);
    out[length] = L'\0';
}

std::wstring PropertyFloatText(float number) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%f", static_cast<double>(number));
    return text;
}

}  // namespace cmedia
