/*
 * Collects the string literals of the source tree and lists files by extension, giving the tests
 * both what is named and what is there. StringLiterals walks the folders and hands each source
 * file whole to ScanLiterals, which appends to one common result. SkinXmlFiles narrows what
 * FilesBelow returns. Paths start from testsupport::SourcePath, and nothing is cached, so each
 * call reads the disk again.
 */
#include "tests/res/ResourceScan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TestEnvironment.h"

namespace restest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// so no literals.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small scanner of C++ source: enough to tell string literals from comments and characters.
void ScanLiterals(const std::string& file, const std::string& source, std::vector<SourceLiteral>& out) {
    int line = 1;
    size_t i = 0;
    const size_t n = source.size();
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(source[i] == '*' && source[i + 1] == '/')) {
                if (source[i] == '\n') ++line;
                ++i;
            }
            // Steps over the closing mark. If the comment never closes, this moves past the end
            // and the outer loop stops.
            i += 2;
        } else if (c == '\'' || c == '"') {
            const int startLine = line;
            std::string text;
            ++i;
            while (i < n && source[i] != c && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < n) {
                    const char escaped = source[i + 1];
                    // Only an escaped backslash or quote is decoded; others keep both characters,
                    // so \n stays a backslash and an n.
                    text += (escaped == '\\' || escaped == '"' || escaped == '\'') ? std::string(1, escaped)
                                                                                      : std::string{'\\', escaped};
                    // Taking both characters at once keeps an escaped quote from ending the
                    // literal.
                    i += 2;
                } else {
                    text += source[i++];
                }
            }
            ++i;
            // Character literals go through the same loop but are dropped here; without that, the
            // quote in '"' would open a string.
            if (c == '"') out.push_back({file, startLine, text});
        } else {
            // The L of a wide literal passes here as ordinary code, so wide and narrow literals
            // are read alike.
            ++i;
        }
    }
}

}  // namespace

std::vector<SourceLiteral> StringLiterals(const std::vector<std::string>& folders) {
    std::vector<SourceLiteral> literals;
    for (const std::string& folder : folders) {
        const fs::path root = testsupport::SourcePath(folder);
        // A folder that does not exist is skipped, because the directory iterator would throw on
        // it.
        if (!fs::exists(root)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            const std::string relative = fs::relative(entry.path(), testsupport::SourcePath("")).string();
            ScanLiterals(relative, ReadAll(entry.path()), literals);
        }
    }
    return literals;
}

std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    const fs::path root = testsupport::SourcePath(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(fs::relative(entry.path(), root).string());
    }
    // The iterator's order is unspecified; sorting makes lists and failure messages the same on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SkinXmlFiles() {
    std::vector<std::string> files = FilesBelow("res/skin", ".xml");
    std::erase_if(files, [](const std::string& file) { return file.starts_with("lang/"); });
    return files;
}

}  // namespace restest
