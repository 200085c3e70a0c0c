#pragma once
// The macros a device's keys use: their numbers on the device and the macro image, built from
// the user's "macro.config" and its ".mac" files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dui/DuiString.h"
#include "profile/ProfileRecords.h"

namespace devicemacros {

bool IsMacro(const KeyAssignCode& code);
// Rows of "MacroInfo" in the folder's "macro.config"; 0 without a usable file.
int MacroCount(const CDuiString& userFolder);
// A macro key of a row below macroCount gets the row's position in used (appended when new);
// one of another row takes its default assignment. Other keys are left alone.
void NumberMacroKey(KeyAssignRecord& entry, int macroCount, std::vector<int>& used);

struct MacroImage {
    enum class Outcome { Built, Nothing, TooLarge, NoMemory };
    Outcome outcome = Outcome::Nothing;
    int overflowEvents = 0;         // TooLarge: events beyond the memory, plus one
    std::vector<uint8_t> bytes;     // Built
};
// The image of the macro rows (16-byte header, offsets, one block per macro); Nothing without a
// macro index or rows; TooLarge above limit bytes. Each macro file is read once.
MacroImage BuildMacroImage(const CDuiString& userFolder, const std::vector<int>& rows, std::size_t limit);

}  // namespace devicemacros
