#pragma once
// The rows of the macro editor's action list: each shows one macro event (name, press or
// release, delay edit) and keeps the event as JSON text in its user data.
#include <array>
#include <cstdint>

#include <json/value.h>

#include "platform/dui/DuiString.h"

class CControlUI;
class CEditUI;
class CLabelUI;
class CListContainerElementUI;
class CPaintManagerUI;

// The macro editor's names of the mouse actions and their device codes.
struct MouseActionRow {
    uint16_t message;       // mouse message, or 4 / 5 for a horizontal / vertical move
    uint8_t functionType;
    uint8_t button;         // the button's bit
    uint8_t code;           // the step's type byte: 0x80 for "down" plus the event's "Type"
    uint8_t zero;
    const wchar_t* textId;
};
extern const std::array<MouseActionRow, 15> MouseActionTable;

namespace macrorow {

inline constexpr int kRowHeight = 30;
inline constexpr int kShortestDelay = 10;
inline constexpr int kLongestDelay = 65535;

// An empty row named "macro_action" attached to the manager; with children it holds the name
// label, the action label and the delay edit "macro_delay".
CListContainerElementUI* CreateRow(CPaintManagerUI* manager, bool withChildren);
CLabelUI* NameLabel(CControlUI* row);
CLabelUI* ActionLabel(CControlUI* row);
CEditUI* DelayEdit(CControlUI* row);

// The event display rule: labels and delay edit after the event.
void ShowEvent(CControlUI* row, const Json::Value& event);
// A "Delay" value as the edit shows it: its leading number clamped to 10-65535 (nullptr: missing).
int DisplayDelay(const Json::Value* delay);

CDuiString Decimal(int value);

// The event as the row keeps it, and back; text that is no object reads as an empty event.
CDuiString EventText(const Json::Value& event);
Json::Value ParseEvent(const CDuiString& text);

// The text id naming a key's or a button's event; null when nothing names it.
const wchar_t* KeyName(int button, int type);
const wchar_t* MouseButtonName(int button);

}  // namespace macrorow
