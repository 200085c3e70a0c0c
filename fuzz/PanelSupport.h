#pragma once
// What the targets that drive panels share: the source skin, and message boxes answered at once
// without a line on the error stream.
namespace fuzz {

// Once per process; later calls do nothing.
void UsePanelSkin();

}  // namespace fuzz
