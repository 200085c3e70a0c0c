/*
 * Turns one macro event, kept as JSON, into what its row in the action list shows, and back.
 * CreateRow builds the row with its children in a fixed order, and the accessors find them again
 * by that position alone. ShowEvent then fills the labels and the delay edit, taking names from
 * the mouse table here or from the shared key tables. It does not store the event: the caller puts
 * EventText of it into the row's user data, and ParseEvent reads it from there.
 */
#include "panels/MacroActionRow.h"

#include <string>

#include "panels/KeyTables.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/win/Messages.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

// The order counts: MouseButtonName searches rows 0-9 and ShowEvent rows 10-13, so a new row must
// not shift these ranges. The two X buttons share their messages and differ only by the button
// bit, 0x10 or 0x08.
const std::array<MouseActionRow, 15> MouseActionTable = {{
    {WM_LBUTTONDOWN, 0x10, 0x01, 0x81, 0, L"mouse_key_left"},
    {WM_LBUTTONUP, 0x10, 0x01, 0x01, 0, L"mouse_key_left"},
    {WM_RBUTTONDOWN, 0x10, 0x02, 0x81, 0, L"mouse_key_right"},
    {WM_RBUTTONUP, 0x10, 0x02, 0x01, 0, L"mouse_key_right"},
    {WM_MBUTTONDOWN, 0x10, 0x04, 0x81, 0, L"mouse_key_middle"},
    {WM_MBUTTONUP, 0x10, 0x04, 0x01, 0, L"mouse_key_middle"},
    {WM_XBUTTONDOWN, 0x10, 0x10, 0x81, 0, L"mouse_key_forward"},
    {WM_XBUTTONUP, 0x10, 0x10, 0x01, 0, L"mouse_key_forward"},
    {WM_XBUTTONDOWN, 0x10, 0x08, 0x81, 0, L"mouse_key_back"},
    {WM_XBUTTONUP, 0x10, 0x08, 0x01, 0, L"mouse_key_back"},
    {4, 0x15, 0, 0x84, 0, L"mouse_move_to_left_text"},
    {4, 0x15, 0, 0x04, 0, L"mouse_move_to_right_text"},
    {5, 0x15, 0, 0x85, 0, L"mouse_move_to_up_text"},
    {5, 0x15, 0, 0x05, 0, L"mouse_move_to_down_text"},
    {WM_MOUSEWHEEL, 0x12, 0, 0, 0, L"mouse_cursor_text"},
}};

namespace macrorow {
namespace {

// The first eight rows of DeviceKeyTable are matched by Param1, the rows after them by Param2.
constexpr int kModifierRows = 8;
constexpr int kTypeMouseButton = 1;
constexpr int kTypeHorizontalMove = 4;
constexpr int kTypeVerticalMove = 5;
constexpr int kTypeModifier = 9;
constexpr int kTypeKey = 10;

CControlUI* Child(CControlUI* row, int index) {
    auto* container = row != nullptr ? static_cast<CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
    return container != nullptr ? container->GetItemAt(index) : nullptr;
}

}  // namespace

// The name label, action label and delay edit must be added in this order, as the accessors below
// fetch them as children 0, 1 and 2 and cast without a check.
CListContainerElementUI* CreateRow(CPaintManagerUI* manager, bool withChildren) {
    auto* row = new CListContainerElementUI();
    row->SetName(L"macro_action");
    row->SetChildVAlign(DT_VCENTER);
    row->SetFixedHeight(kRowHeight);
    row->SetManager(manager, nullptr, false);
    if (!withChildren)
        return row;
    row->Add(new CLabelUI());
    row->Add(new CLabelUI());
    auto* delay = new CEditUI();
    delay->SetName(L"macro_delay");
    row->Add(delay);
    delay->SetAttribute(L"style", L"macro_delay_style");
    delay->SetBkColor(0x444444);
    delay->SetFixedHeight(25);
    delay->SetMaxChar(6);
    delay->SetNumberOnly(true);
    delay->SetMaxValue(kLongestDelay);
    return row;
}

CLabelUI* NameLabel(CControlUI* row) { return static_cast<CLabelUI*>(Child(row, 0)); }
CLabelUI* ActionLabel(CControlUI* row) { return static_cast<CLabelUI*>(Child(row, 1)); }
CEditUI* DelayEdit(CControlUI* row) { return static_cast<CEditUI*>(Child(row, 2)); }

// Type 10 searches from row 8 on; any other type searches rows 0-7. The row found, plus
// kDeviceKeyTextIdBase, is the place of its text id in KeyTextIdTable.
const wchar_t* KeyName(int button, int type) {
    const int first = type == kTypeKey ? kModifierRows : 0;
    const int end = type == kTypeKey ? static_cast<int>(DeviceKeyTable.size()) : kModifierRows;
    for (int row = first; row < end; ++row) {
        const KeyAssignCode& code = DeviceKeyTable[row];
        const bool match = type == kTypeKey ? code.Param1 == 0 && code.Param2 == button
                                            : code.Param1 == button && code.Param2 == 0;
        if (code.FunctionType == 0x20 && match)
            return KeyTextIdTable[kDeviceKeyTextIdBase + row];
    }
    return nullptr;
}

// Press and release rows carry the same text, so the first match will do. The search stops before
// the move and wheel rows because their button is 0, which would give button 0 a move's name.
const wchar_t* MouseButtonName(int button) {
    for (int row = 0; row < 10; ++row)
        if (MouseActionTable[row].button == button)
            return MouseActionTable[row].textId;
    return nullptr;
}

int DisplayDelay(const Json::Value* delay) {
    const int value = LeadingDecimal(Utf8ToDuiString(jsonx::ToText(delay)).str());
    // A negative number goes to the upper end, not the lower: -1 shows 65535, while 0 shows 10 and
    // 250 stays 250.
    if (value < 0 || value >= kLongestDelay)
        return kLongestDelay;
    return value <= kShortestDelay ? kShortestDelay : value;
}

void ShowEvent(CControlUI* row, const Json::Value& event) {
    CLabelUI* name = NameLabel(row);
    CLabelUI* action = ActionLabel(row);
    CEditUI* delay = DelayEdit(row);
    // A row made without children is left as it is.
    if (name == nullptr || action == nullptr || delay == nullptr)
        return;
    // Anything but "down", a missing "Action" included, is shown as a release.
    const bool down = jsonx::ToText(jsonx::Get(&event, "Action")) == "down";
    action->SetAttribute(L"style", down ? L"macro_label_down_style" : L"macro_label_up_style");
    const int type = jsonx::ToInt(jsonx::Get(&event, "Type"));
    const int button = jsonx::ToInt(jsonx::Get(&event, "Button"));
    const wchar_t* text = nullptr;
    switch (type) {
    case kTypeKey:
    case kTypeModifier:
        name->SetAttribute(L"style", L"macro_label_keyboard_style");
        text = KeyName(button, type);
        break;
    case kTypeMouseButton:
        name->SetAttribute(L"style", L"macro_label_mouse_style");
        text = MouseButtonName(button);
        break;
    // For a move, "Action" gives the direction and "Button" the number shown in the action label.
    // Type 4 with "down" looks for 0x80 + 4 = 0x84, the left row; type 5 without it looks for
    // 0x05, the down row.
    case kTypeHorizontalMove:
    case kTypeVerticalMove:
        name->SetAttribute(L"style", L"macro_label_mouse_style");
        action->SetAttribute(L"style", L"macro_label_text_style");
        for (int r = 10; r < 14; ++r)
            if (MouseActionTable[r].code == (down ? 0x80 : 0) + type)
                text = MouseActionTable[r].textId;
        action->SetText(Decimal(button));
        break;
    case 2:
    case 3:
        name->SetAttribute(L"style", L"macro_label_mouse_style");
        action->SetAttribute(L"style", L"macro_label_text_style");
        break;
    default:
        break;
    }
    // An event that nothing names leaves the label's text unchanged.
    if (text != nullptr)
        name->SetText(text);
    delay->SetText(Decimal(DisplayDelay(jsonx::Get(&event, "Delay"))));
}

CDuiString Decimal(int value) { return CDuiString(std::to_wstring(value)); }

CDuiString EventText(const Json::Value& event) { return Utf8ToDuiString(CJsonFile::StyledText(event)); }

Json::Value ParseEvent(const CDuiString& text) {
    // Callers may set members on the result, as MoveAction does with "Delay", and that needs a
    // JSON object.
    Json::Value event = CJsonFile::ParseJson(WideToUtf8(text.GetData()));
    return event.isObject() ? event : Json::Value(Json::objectValue);
}

}  // namespace macrorow
