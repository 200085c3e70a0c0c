/*
 * Maps the session's desktop to the command lines that open its on-screen keyboard or settings,
 * and starts the first that works. LaunchDesktopProgram reads the environment,
 * DesktopProgramCandidates builds the list from the row FindDesktop returns, and LaunchProgram is
 * tried on each vector in turn. The environment's text serves only for the lookup and the error
 * message, so it cannot add an argument to a command.
 */
#include "platform/win/DesktopPrograms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/win/ProgramLauncher.h"

namespace win {
namespace {

// One row serves all the desktops that share the same tools; within a list the order is the order
// of the attempts.
struct DesktopRow {
    std::vector<std::string_view> names;  // XDG_CURRENT_DESKTOP entries, compared without case
    std::vector<ArgumentVector> keyboard;
    std::vector<ArgumentVector> mouse;
    std::vector<ArgumentVector> onScreenKeyboard;  // tried before the generic ones
};

// Programs that run on any X11 desktop.
const std::vector<ArgumentVector> kGenericOnScreenKeyboards = {{"onboard"}, {"florence"}};

const std::vector<DesktopRow>& Desktops()
{
    // Built on the first call and kept until the program exits, which keeps the row pointers
    // FindDesktop hands out valid.
    static const std::vector<DesktopRow> rows = {
        {{"GNOME", "Unity", "Pantheon"},
         {{"gnome-control-center", "keyboard"}},
         {{"gnome-control-center", "mouse"}},
         {{"gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-keyboard-enabled", "true"}}},
        {{"Budgie"},
         {{"budgie-control-center", "keyboard"}, {"gnome-control-center", "keyboard"}},
         {{"budgie-control-center", "mouse"}, {"gnome-control-center", "mouse"}},
         {}},
        {{"KDE"},
         {{"systemsettings", "kcm_keyboard"}, {"kcmshell5", "kcm_keyboard"}},
         {{"systemsettings", "kcm_mouse"}, {"kcmshell5", "kcm_mouse"}},
         {}},
        {{"XFCE"}, {{"xfce4-keyboard-settings"}}, {{"xfce4-mouse-settings"}}, {}},
        {{"MATE"}, {{"mate-keyboard-properties"}}, {{"mate-mouse-properties"}}, {}},
        {{"X-Cinnamon", "Cinnamon"}, {{"cinnamon-settings", "keyboard"}}, {{"cinnamon-settings", "mouse"}}, {}},
        {{"LXQt"}, {{"lxqt-config-input"}}, {{"lxqt-config-input"}}, {}},
        {{"LXDE"}, {{"lxinput"}}, {{"lxinput"}}, {}},
    };
    return rows;
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for a negative char, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Null when no entry has a row. For "ubuntu:GNOME" the first entry matches nothing, seven
// characters are dropped, and "GNOME" finds the first row.
const DesktopRow* FindDesktop(std::string_view desktops)
{
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        const std::string_view entry = desktops.substr(0, colon);
        for (const DesktopRow& row : Desktops())
            for (std::string_view name : row.names)
                if (SameNoCase(entry, name))
                    return &row;
        // The last entry has no colon: npos + 1 would wrap to 0, remove nothing and loop for ever.
        if (colon == std::string_view::npos)
            break;
        desktops.remove_prefix(colon + 1);
    }
    return nullptr;
}

const char* Describe(DesktopProgram program)
{
    switch (program) {
    case DesktopProgram::OnScreenKeyboard:
        return "on-screen keyboard";
    case DesktopProgram::KeyboardSettings:
        return "keyboard settings";
    case DesktopProgram::MouseSettings:
        return "mouse settings";
    }
    return "program";
}

}  // namespace

std::vector<ArgumentVector> DesktopProgramCandidates(DesktopProgram program, std::string_view desktops)
{
    const DesktopRow* row = FindDesktop(desktops);
    switch (program) {
    case DesktopProgram::OnScreenKeyboard: {
        // Without a row only the generic keyboards remain; GNOME gets gsettings, onboard, florence
        // in that order.
        std::vector<ArgumentVector> candidates = row ? row->onScreenKeyboard : std::vector<ArgumentVector>{};
        candidates.insert(candidates.end(), kGenericOnScreenKeyboards.begin(), kGenericOnScreenKeyboards.end());
        return candidates;
    }
    case DesktopProgram::KeyboardSettings:
        // Settings have no generic fallback, so an unknown desktop gives an empty list and nothing
        // is started.
        return row ? row->keyboard : std::vector<ArgumentVector>{};
    case DesktopProgram::MouseSettings:
        return row ? row->mouse : std::vector<ArgumentVector>{};
    }
    return {};
}

bool LaunchDesktopProgram(DesktopProgram program, const ProgramRunning& running)
{
    // Null when the variable is unset, and a string_view must not be built from null.
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    const std::vector<ArgumentVector> candidates = DesktopProgramCandidates(program, desktops ? desktops : "");
    for (const ArgumentVector& argv : candidates)
        if (LaunchProgram(argv, running))
            return true;
    std::fprintf(stderr, "KARVO Sela V2: no %s is installed for the desktop \"%s\"; nothing started\n",
                 Describe(program), desktops ? desktops : "");
    return false;
}

}  // namespace win
