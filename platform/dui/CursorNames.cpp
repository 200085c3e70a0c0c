/*
 * Turns a skin's cursor name into its IDC_ value by a linear search of a fixed table, where case
 * counts: "hand" gives IDC_HAND, "Hand" gives 0.
 */
#include "platform/dui/CursorNames.h"

#include <string_view>

#include "platform/dui/ControlUI.h"

namespace dui {

int CursorFromName(LPCTSTR name) {
    static constexpr struct {
        std::wstring_view name;
        int cursor;
    } kCursors[] = {{L"arrow", IDC_ARROW},       {L"ibeam", IDC_IBEAM},       {L"wait", IDC_WAIT},
                    {L"cross", IDC_CROSS},       {L"uparrow", IDC_UPARROW},   {L"size", IDC_SIZE},
                    {L"icon", IDC_ICON},         {L"sizenwse", IDC_SIZENWSE}, {L"sizenesw", IDC_SIZENESW},
                    {L"sizewe", IDC_SIZEWE},     {L"sizens", IDC_SIZENS},     {L"sizeall", IDC_SIZEALL},
                    {L"no", IDC_NO},             {L"hand", IDC_HAND}};
    // Must come before the loop, since comparing a wstring_view with a null pointer would read
    // through it.
    if (name == nullptr)
        return 0;
    for (const auto& entry : kCursors)
        if (entry.name == name)
            return entry.cursor;
    return 0;
}

}  // namespace dui
