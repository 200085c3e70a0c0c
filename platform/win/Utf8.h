#pragma once
// UTF-8 <-> wide conversion of our own, independent of the C locale.
#include <string>
#include <string_view>

namespace win {

// Invalid or truncated sequences become U+FFFD, as the platform's lenient conversion does.
std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired or out-of-range code points become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace win
