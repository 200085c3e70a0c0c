/*
 * Converts between the toolkit's file dialog data and the forms a desktop chooser uses: filter
 * patterns become case-blind globs, and a returned file URI becomes a local path.
 */
#include "platform/dui/FileChooser.h"

#include <cctype>

#include "platform/win/Utf8.h"

namespace dui {

std::vector<std::string> CaseInsensitivePatterns(const FileDialogFilter& filter) {
    std::vector<std::string> patterns;
    std::string current;
    // The added ';' closes the last pattern like the others; empty ones are dropped.
    const std::string text = win::WideToUtf8(filter.patterns.str()) + ";";
    for (char c : text) {
        // Letters become pairs and other characters stay: "*.a1" gives "*.[aA]1".
        if (c == ';') {
            if (!current.empty()) patterns.push_back(current);
            current.clear();
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            current += '[';
            current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            current += ']';
        } else if (c != ' ') {
            current += c;
        }
    }
    return patterns;
}

std::string PathFromFileUri(const std::string& uri) {
    constexpr const char* kScheme = "file://";
    if (uri.rfind(kScheme, 0) != 0) return {};
    std::string path;
    for (std::size_t i = 7; i < uri.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    // Only local paths ("file:///..."): a host part would name another machine.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
    // A decoded null character is refused too, as it would cut the path short in C calls.
    return path;
}

}  // namespace dui
