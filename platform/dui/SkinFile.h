#pragma once
// Finding and reading the files of the skin folder.
#include <pugixml.hpp>

#include "platform/dui/DuiString.h"

namespace dui {

// The path of a skin file: absolute paths stay, others are taken under the resource path;
// backslashes become '/'.
CDuiString SkinFilePath(LPCTSTR file);
// Parses a skin XML file (a path under the skin folder; only a regular file of at most 16 MiB) or,
// when text starts with '<', the text itself.
bool LoadSkinXml(pugi::xml_document& doc, LPCTSTR fileOrText);
CDuiString Wide(const char* utf8);

}  // namespace dui
