/*
 * Resolves skin file names against the resource path and parses skin XML from a file or from text
 * given directly, converting between wide strings and UTF-8 on the way.
 */
#include "platform/dui/SkinFile.h"

#include <sys/stat.h>

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"

namespace dui {
namespace {

constexpr off_t kMaxSkinFileBytes = 16 << 20;

}  // namespace

CDuiString SkinFilePath(LPCTSTR file) {
    CDuiString path(file);
    path.Replace(L"\\", L"/");
    // Tested after the backslashes are turned, so a leading backslash counts as absolute too. No
    // separator is put between the resource path and the name.
    if (path.IsEmpty() || path[0] == L'/') return path;
    return CPaintManagerUI::GetResourcePath() + path;
}

bool LoadSkinXml(pugi::xml_document& doc, LPCTSTR fileOrText) {
    if (!fileOrText || !*fileOrText) return false;
    if (fileOrText[0] == L'<') {
        const std::string text = win::WideToUtf8(fileOrText);
        return doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    // Skin files name other skin files: a device, a pipe or a huge file among them is no skin.
    const std::string path = win::WideToUtf8(SkinFilePath(fileOrText).str());
    struct stat info {};
    // Checked before the file is opened, since opening a pipe could block. A file of exactly the
    // limit still passes.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSkinFileBytes) return false;
    return doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf8);
}

CDuiString Wide(const char* utf8) { return CDuiString(win::Utf8ToWide(utf8 ? utf8 : "")); }

}  // namespace dui
