#pragma once
// The identifying numbers written into a HID interface path such as
// "hid#vid_320f&pid_505b&mi_01&col04#...". Markers are found without regard to case; each
// parser returns the low 16 bits of the hexadecimal number right after its marker, 0 when the
// marker is absent or no hexadecimal digit follows it.
#include <cstdint>

std::uint16_t ParseVid(const wchar_t* path);
std::uint16_t ParsePid(const wchar_t* path);
std::uint16_t ParseInterface(const wchar_t* path);
std::uint16_t ParseCollection(const wchar_t* path);
