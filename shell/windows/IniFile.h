#pragma once
// The few INI files the program writes: one key's value set in a section, the rest of the file
// kept, the whole file replaced at once.
#include <string>

// False when the file could not be written; it is then as it was.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
