#pragma once
// The tray icon's picture from an image file of the skin.
#include <string>

#include "platform/dui/TrayIconImage.h"

namespace sdl {

// Empty when the file is missing or not an image.
TrayIconImage LoadTrayIconImage(const std::string& path);

}  // namespace sdl
