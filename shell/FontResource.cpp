/*
 * Accepts a font file when its first four bytes match a known signature, and keeps only the path
 * and the result.
 */
#include "shell/FontResource.h"

#include <array>
#include <cstring>
#include <fstream>

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"

namespace {

// TrueType, OpenType (CFF), TrueType collections and Apple's 'true'.
bool HasFontSignature(const std::array<char, 4>& head)
{
    static constexpr const char* kSignatures[] = {"\x00\x01\x00\x00", "OTTO", "ttcf", "true"};
    // Compares by length, as the first signature contains zero bytes that would end a string
    // comparison.
    for (const char* signature : kSignatures)
        if (std::memcmp(head.data(), signature, head.size()) == 0)
            return true;
    return false;
}

}  // namespace

CFontResource::CFontResource() : path_(CPaintManagerUI::GetInstancePath().str()) {}

bool CFontResource::LoadFontFile(const std::wstring& relativePath)
{
    // Appends to the stored path, so a second call on the same object would extend the first
    // file's path.
    path_ += relativePath;
    std::ifstream file(win::WideToUtf8(path_), std::ios::binary);
    std::array<char, 4> head{};
    loaded_ = file.read(head.data(), head.size()) && HasFontSignature(head);
    return loaded_;
}

void CFontResource::RemoveFont() { loaded_ = false; }
