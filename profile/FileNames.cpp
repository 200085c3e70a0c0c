/*
 * Accepts a name only if all of it fits a fixed pattern or character set, so path separators and
 * dots are refused.
 */
#include "profile/FileNames.h"

#include <regex>

bool IsTimeStampName(const CDuiString& name) {
    // Checks digit counts, not ranges: "1_99_99_99_99_99_999" passes. Static, so the pattern is
    // compiled once.
    static const std::wregex kTimeStamp(LR"([0-9]{1,9}(_[0-9]{2}){5}_[0-9]{3})");
    return std::regex_match(name.str(), kTimeStamp);
}

bool IsCustomEffectName(const CDuiString& name) {
    if (name.IsEmpty() || name.GetLength() > 64) return false;
    for (wchar_t ch : name.str()) {
        const bool allowed = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') ||
                             ch == L'_' || ch == L'-' || ch == L'{' || ch == L'}';
        if (!allowed) return false;
    }
    return true;
}
