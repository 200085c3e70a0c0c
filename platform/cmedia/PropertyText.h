#pragma once
// The wide decimal text a property read answers with, written into a property buffer.
#include <string>
#include <string_view>

namespace cmedia {

// Cut to the buffer (kConfPropertyBufferSize bytes) and terminated.
void WritePropertyText(void* buffer, std::wstring_view text);
std::wstring PropertyFloatText(float number);

}  // namespace cmedia
