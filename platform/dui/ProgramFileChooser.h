#pragma once
// The file dialog of a program the desktop has (zenity on GNOME-like desktops, kdialog on KDE),
// started with a fixed argument vector (no shell; the filter's text is one argument of it) and
// read from a pipe while the UI keeps running.
#include <string>
#include <vector>

#include "platform/dui/FileChooser.h"

namespace dui {

class ProgramFileChooser {
public:
    // The argument vector for a dialog program ("zenity" or "kdialog"); empty for another.
    // start: as IFileDialogUI has it.
    static std::vector<std::string> Arguments(const std::string& program, ChooserKind kind, const FileDialogFilter& filter,
                                              const std::string& start = {});

    // Tries the programs in order (KDE's first on KDE); Unavailable when none is installed.
    ChooserResult Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter, const std::string& start,
                         std::string& path);

private:
    ChooserResult Run(const std::vector<std::string>& argv, HWND owner, std::string& path);
};

}  // namespace dui
