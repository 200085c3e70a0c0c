/*
 * Keeps text in a std::wstring behind an interface of int lengths and indexes, and formats wide
 * text printf-style. Null text pointers are accepted, and positions outside the text give an empty
 * string, L'\0' or -1 where std::wstring could throw. Both formatting methods go through
 * FormatWide, which has the format rewritten for glibc and then prints into a growing buffer.
 * InsertNumber stays off that path, so its text is never read as a format.
 */
#include "platform/dui/DuiString.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// glibc's wide printf reads %s as a narrow string; the toolkit's callers pass wide ones.
std::wstring RewriteWideFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        out.push_back(*p);
        if (*p != L'%') continue;
        ++p;
        // A "%%" is copied as a pair, so the s in "100%%s" is not taken for a conversion.
        if (*p == L'%') {
            out.push_back(*p);
            continue;
        }
        // Flags, width, precision, then the length modifier and the conversion.
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out.push_back(*p++);
        // The format ended inside a conversion; going on would let the loop's ++p step past the
        // terminator.
        if (!*p) break;
        // The l goes in after flags and width: "%5s" becomes "%5ls", while "%S" becomes "%s".
        if (*p == L's' || *p == L'c') {
            out.push_back(L'l');
        } else if (*p == L'S' || *p == L'C') {
            // Upper-case forms are the narrow ones on the original platform.
            out.push_back(*p == L'S' ? L's' : L'c');
            continue;
        }
        // The l of "%ls" is copied here and its s by the next round, so such a format gets no
        // second l.
        out.push_back(*p);
    }
    return out;
}

}  // namespace

std::wstring FormatWide(const wchar_t* format, va_list args) {
    if (!format) return {};
    const std::wstring rewritten = RewriteWideFormat(format);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // vswprintf uses up the list it is given, so each try needs its own copy.
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), rewritten.c_str(), copy);
        va_end(copy);
        if (n >= 0) return std::wstring(buffer.data(), static_cast<size_t>(n));
        // A negative result can mean a short buffer or text that cannot be converted. The size
        // doubles from 256 up to 2^24 characters, and this limit ends the loop with an empty
        // string when no size helps.
        if (buffer.size() >= (1u << 24)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

int CompareNoCase(const wchar_t* a, const wchar_t* b) {
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; ++a, ++b) {
        const auto ca = std::towlower(static_cast<wint_t>(*a));
        const auto cb = std::towlower(static_cast<wint_t>(*b));
        // The terminator is lower than any other character here, so "ab" sorts before "abc".
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

CDuiString::CDuiString(const wchar_t* text) : text_(text ? text : L"") {}

CDuiString::CDuiString(const wchar_t* text, int length) {
    if (!text) return;
    if (length < 0) {
        text_ = text;
    } else {
        // wcsnlen stops at the terminator, so a length greater than the text does not read beyond
        // it.
        text_.assign(text, ::wcsnlen(text, static_cast<size_t>(length)));
    }
}

CDuiString::CDuiString(wchar_t ch) : text_(1, ch) {}

wchar_t CDuiString::GetAt(int index) const {
    return index >= 0 && index < GetLength() ? text_[static_cast<size_t>(index)] : L'\0';
}

void CDuiString::SetAt(int index, wchar_t ch) {
    if (index >= 0 && index < GetLength()) text_[static_cast<size_t>(index)] = ch;
}

void CDuiString::Append(const wchar_t* text) {
    if (text) text_ += text;
}

// The new string is built before the old one is replaced, so text may point into this string.
void CDuiString::Assign(const wchar_t* text, int length) { *this = CDuiString(text, length); }

CDuiString& CDuiString::operator=(const wchar_t* text) {
    text_ = text ? text : L"";
    return *this;
}

CDuiString& CDuiString::operator=(wchar_t ch) {
    text_.assign(1, ch);
    return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& other) {
    text_ += other.text_;
    return *this;
}

CDuiString& CDuiString::operator+=(const wchar_t* text) {
    Append(text);
    return *this;
}

CDuiString& CDuiString::operator+=(wchar_t ch) {
    text_.push_back(ch);
    return *this;
}

int CDuiString::Compare(const wchar_t* text) const { return std::wcscmp(text_.c_str(), text ? text : L""); }

int CDuiString::CompareNoCase(const wchar_t* text) const { return ::CompareNoCase(text_.c_str(), text); }

void CDuiString::MakeUpper() {
    for (auto& ch : text_) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
}

void CDuiString::MakeLower() {
    for (auto& ch : text_) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
}

CDuiString CDuiString::Left(int length) const {
    if (length <= 0) return {};
    return CDuiString(text_.substr(0, static_cast<size_t>(length)));
}

CDuiString CDuiString::Mid(int start, int length) const {
    if (start < 0) start = 0;
    // substr throws when the start lies past the end. Mid(1, 2) of "abcd" is "bc", and Mid(9) of
    // it is empty.
    if (start >= GetLength()) return {};
    const size_t count = length < 0 ? std::wstring::npos : static_cast<size_t>(length);
    return CDuiString(text_.substr(static_cast<size_t>(start), count));
}

CDuiString CDuiString::Right(int length) const {
    if (length <= 0) return {};
    // Keeps the subtraction below from wrapping around when more is asked for than there is.
    if (length >= GetLength()) return *this;
    return CDuiString(text_.substr(text_.size() - static_cast<size_t>(length)));
}

int CDuiString::Find(wchar_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const auto at = text_.find(ch, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Find(const wchar_t* text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    const auto at = text_.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(wchar_t ch) const {
    const auto at = text_.rfind(ch);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
    // An empty pattern would match at every position and the loop would not end.
    if (!from || !*from) return 0;
    const std::wstring pattern(from);
    const std::wstring replacement(to ? to : L"");
    int count = 0;
    // The search resumes after the inserted text, so replacing "a" with "aa" ends: "aba" becomes
    // "aabaa" with a count of 2.
    for (size_t at = text_.find(pattern); at != std::wstring::npos;
         at = text_.find(pattern, at + replacement.size())) {
        text_.replace(at, pattern.size(), replacement);
        ++count;
    }
    return count;
}

int CDuiString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is complete before it is assigned, so an argument may point into this string's
    // own text.
    text_ = FormatWide(format, args);
    va_end(args);
    return GetLength();
}

int CDuiString::SmallFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    text_ = FormatWide(format, args);
    va_end(args);
    return GetLength();
}

CDuiString InsertNumber(const CDuiString& text, int number) {
    std::wstring out = text.str();
    const size_t at = out.find(L"%d");
    // With 3, "%d of %d" becomes "3 of %d".
    if (at != std::wstring::npos) out.replace(at, 2, std::to_wstring(number));
    return CDuiString(std::move(out));
}
