#pragma once
// One of the program's font files in the skin's Font folder, made available to the process at
// start-up. The drawing layer opens the Font folder's files by itself, before the installed
// fonts; loading here checks that a file is there and is a font.
#include <string>

class CFontResource {
public:
    // The path starts as the program's folder.
    CFontResource();

    // Appends the relative path and checks the file: false when it cannot be read or is no font.
    bool LoadFontFile(const std::wstring& relativePath);
    void RemoveFont();
    bool IsLoaded() const { return loaded_; }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    bool loaded_ = false;
};
