#pragma once
// What the program's sources and skin files name, for the tests that check that every named
// text and image exists.
#include <string>
#include <vector>

namespace restest {

// The folders whose code names texts and images.
inline const std::vector<std::string> kCodeFolders = {"devices", "panels", "manager", "shell", "app"};

struct SourceLiteral {
    std::string file;   // relative to the source tree
    int line = 0;
    std::string text;   // escapes \\, \" and \' decoded
};

// Every string literal, narrow or wide, of the .h and .cpp files below the folders; comments and
// character literals are skipped.
std::vector<SourceLiteral> StringLiterals(const std::vector<std::string>& folders);

// Every skin XML file below res/skin, language files excepted, relative to res/skin.
std::vector<std::string> SkinXmlFiles();

// Every file below a folder of the source tree with the extension, relative to that folder.
std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension);

}  // namespace restest
