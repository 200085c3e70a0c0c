#pragma once
// The toolkit's wide string, the string type of all UI-facing code.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

using LPCTSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using TCHAR = wchar_t;

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const wchar_t* text);                     // null reads as empty
    CDuiString(const wchar_t* text, int length);         // length < 0: up to the terminator
    CDuiString(wchar_t ch);
    CDuiString(std::wstring text) : text_(std::move(text)) {}
    CDuiString(std::wstring_view text) : text_(text) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    const wchar_t* GetData() const { return text_.c_str(); }
    operator const wchar_t*() const { return text_.c_str(); }
    const std::wstring& str() const { return text_; }

    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }

    void Append(const wchar_t* text);
    void Assign(const wchar_t* text, int length = -1);

    CDuiString& operator=(const wchar_t* text);
    CDuiString& operator=(wchar_t ch);
    CDuiString& operator+=(const CDuiString& other);
    CDuiString& operator+=(const wchar_t* text);
    CDuiString& operator+=(wchar_t ch);

    friend CDuiString operator+(const CDuiString& a, const CDuiString& b) { return CDuiString(a.text_ + b.text_); }
    friend CDuiString operator+(const CDuiString& a, const wchar_t* b) { return a + CDuiString(b); }
    friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return CDuiString(a) + b; }

    friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CDuiString& a, const wchar_t* b) { return a.text_ == std::wstring_view(b ? b : L""); }
    friend auto operator<=>(const CDuiString& a, const CDuiString& b) { return a.text_ <=> b.text_; }

    // Negative, zero or positive, as wcscmp.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int length) const;
    CDuiString Mid(int start, int length = -1) const;
    CDuiString Right(int length) const;

    // Index of the first match at or after start, or -1.
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    // Replaces every occurrence; returns how many were replaced.
    int Replace(const wchar_t* from, const wchar_t* to);

    // printf-style formatting into this string. "%s" takes a wide string here, as on the
    // platform the toolkit comes from; the buffer grows as needed.
    int Format(const wchar_t* format, ...);
    int SmallFormat(const wchar_t* format, ...);

private:
    std::wstring text_;
};

// As wcscmp, letters compared without case; null reads as empty.
int CompareNoCase(const wchar_t* a, const wchar_t* b);

// Formats into a wide string with the toolkit's convention (%s is wide).
std::wstring FormatWide(const wchar_t* format, va_list args);

// A language text that takes a number: its first "%d" becomes the number. Nothing else in it is
// read as a format, so a stray '%' in a translation shows as it stands; a text without "%d" is
// returned unchanged.
CDuiString InsertNumber(const CDuiString& text, int number);
