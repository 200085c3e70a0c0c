// Recording: key and mouse-button events from the hooks become action rows, appended, inserted
// before or after the selected row, or written over the selected row's key or button.
#include <array>

#include "panels/KeyTables.h"
#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/input/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Tick.h"
#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

// Milliseconds from placing a row until kScrollTimer fires.
constexpr UINT kScrollDelay = 50;
constexpr int kTypeMouseButton = 1;
// ReadKeyEvent gives this type to a key whose table row has no Param2, and kTypeKey to the others.
constexpr int kTypeModifier = 9;
constexpr int kTypeKey = 10;

// The recorders' memories, one per recorder (append, before, after, replace), shared by every
// editor of the process: the last key pressed, and the last mouse message taken.
struct KeyMemory {
    // Scan code 0 without the extended flag stands for no key held.
    DWORD scanCode = 0;
    // Needed because two keys can share a scan code: left and right Ctrl differ only in this flag.
    bool extended = false;
    bool operator==(const KeyMemory&) const = default;
};
std::array<KeyMemory, 4> keyMemories;
// 0 means that no message has been taken yet.
std::array<UINT, 4> mouseMemories{};

// The values index keyMemories and mouseMemories, so their count must match the size of both
// arrays.
enum Recorder { kAppend, kBefore, kAfter, kReplace };

// The down message of a button's double click: the second click is a press like the first.
UINT WithoutDoubleClick(UINT message) {
    // ReadMouseEvent maps the message before it tests for the X buttons, since that test knows
    // only the plain down and up messages.
    switch (message) {
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    case WM_XBUTTONDBLCLK: return WM_XBUTTONDOWN;
    default: return message;
    }
}

}  // namespace

// Readies the shared state before events arrive: delay rule, reference time, empty memories, fixed
// delay, and last the lock on the editor.
void CMacroControlUI::StartRecord(int delayMode) {
    m_nDelayMode = delayMode;
    // With recorded delays the first event is measured from this moment, and each later one from
    // the event placed before it.
    m_dwReferenceTime = GetTickCount();
    // A key or button still held from an earlier recording must not hide this one's first press.
    keyMemories.fill(KeyMemory{});
    mouseMemories.fill(0);
    // Takes over a delay that has so far only been typed into the edit.
    if (delayMode == kDelayFixed)
        ApplyFixedDelay();
    EnableMacroEditing(false);
}

// Fills event and returns true when the key should be recorded. An auto-repeat or a key missing
// from the device table gives false.
bool CMacroControlUI::ReadKeyEvent(WPARAM wParam, LPARAM lParam, int memory, RecordedEvent& event) {
    const auto* hooked = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (hooked == nullptr)
        return false;
    // The WM_SYS messages arrive for keys pressed with Alt held, and for F10.
    event.down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    const KeyMemory key{hooked->scanCode, (hooked->flags & LLKHF_EXTENDED) != 0};
    KeyMemory& remembered = keyMemories[memory];
    if (event.down) {
        // A held key sends its down message again and again. One remembered key is enough, because
        // Windows repeats only the key pressed last.
        if (key == remembered)
            return false;
        remembered = key;
    } else if (key == remembered) {
        // Forgetting the released key lets its next press through. The release of another key
        // leaves the memory alone, so the key still held stays filtered.
        remembered = KeyMemory{};
    }
    const int row = FindScanCodeRow(key.scanCode, key.extended);
    if (row < 0)
        return false;
    const KeyAssignCode& code = DeviceKeyTable[row];
    // A nonzero Param2 wins: Param1 2 with Param2 0 gives "Button" 2 and type 9, while Param2 4
    // gives "Button" 4 and type 10.
    event.button = code.Param2 != 0 ? code.Param2 : code.Param1;
    event.type = code.Param2 != 0 ? kTypeKey : kTypeModifier;
    // The text ids run parallel to DeviceKeyTable from this base, so a row added to one table
    // needs its match in the other.
    event.name = KeyTextIdTable[kDeviceKeyTextIdBase + row];
    event.time = hooked->time;
    return true;
}

// Finds the button's table row, drops a repeated message, then drops a left click on the stop
// button. What is left fills event.
bool CMacroControlUI::ReadMouseEvent(WPARAM wParam, LPARAM lParam, int memory, RecordedEvent& event) {
    const auto* hooked = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
    if (hooked == nullptr)
        return false;
    const UINT message = WithoutDoubleClick(static_cast<UINT>(wParam));
    const MouseActionRow* action = nullptr;
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) {
        // The high word of mouseData names the X button: 1 for XBUTTON1, 2 for XBUTTON2.
        const int index = HIWORD(hooked->mouseData);
        if (index != 1 && index != 2)
            return false;
        // The same rows as for actions inserted by hand: 6 and 7 for the forward button, 8 and 9
        // for back. A release of XBUTTON1 is 8 + 1 = 9.
        action = &MouseActionTable[(index == 2 ? 6 : 8) + (message == WM_XBUTTONUP ? 1 : 0)];
    } else {
        for (int row = 0; row < 6; ++row)
            if (MouseActionTable[row].message == message)
                action = &MouseActionTable[row];
    }
    // A message found in no row is dropped here, before it can replace the remembered one.
    if (action == nullptr || mouseMemories[memory] == message)
        return false;
    mouseMemories[memory] = message;
    // The click that ends the recording is not part of it.
    if (CControlUI* stop = Find(L"macro_btn_stopredio"); stop != nullptr && m_pManager != nullptr &&
                                                        (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
        RECT window{0, 0, 0, 0};
        GetWindowRect(m_pManager->GetPaintWindow(), &window);
        // The button's position is relative to the window, while the hook reports screen
        // coordinates. With the window at (300, 200), a button at (20, 10) is tested at (320,
        // 210).
        RECT button = stop->GetPos();
        ::OffsetRect(&button, window.left, window.top);
        if (PtInRect(&button, hooked->pt))
            return false;
    }
    event.down = (action->code & 0x80) != 0;
    event.button = action->button;
    event.type = kTypeMouseButton;
    event.name = action->textId;
    event.time = hooked->time;
    return true;
}

// True tells the caller to stop, as its event gets no row. With 249 rows the event still goes in
// as the 250th; from 250 on only empty rows are added.
bool CMacroControlUI::AddOverflowRowWhenFull(CListUI& list) {
    if (list.GetCount() < kMaxActions)
        return false;
    // The rows past the limit are dropped, with a notice, when the macro is saved.
    list.Add(macrorow::CreateRow(m_pManager, false));
    return true;
}

// Puts in the new row, then writes the measured delay to the row above it, since the wait before
// this event belongs to the one before. The selection moves so that the next event follows in
// order.
void CMacroControlUI::PlaceRecordedEvent(const RecordedEvent& event, Placement placement, const wchar_t* nameStyle) {
    CListUI* list = ActionList();
    if (list == nullptr || AddOverflowRowWhenFull(*list))
        return;
    // Read before the insertion shifts any rows; the indexes for Before and After below are all
    // counted from this value.
    const int s = list->GetCurSel();
    if (placement != Placement::Append && s == -1)
        return;
    CListContainerElementUI* row = macrorow::CreateRow(m_pManager, true);
    bool first = false;
    int before = -1;
    switch (placement) {
    case Placement::Append:
        list->Add(row);
        first = list->GetCount() == 1;
        // The row above the new one: with 4 rows after the append, the new row is 3 and the one
        // before it is 2.
        before = list->GetCount() - 2;
        break;
    case Placement::Before:
        list->AddAt(row, s);
        // Keeps the row that was selected, now one lower, as the selection. With row 2 selected
        // the first event goes to 2 and the next to 3, so a press stays ahead of its release.
        list->SelectItem(s + 1, true);
        first = s == 0;
        before = s - 1;
        break;
    case Placement::After:
        list->AddAt(row, s + 1);
        before = s;
        break;
    }
    macrorow::ActionLabel(row)->SetAttribute(L"style", event.down ? L"macro_label_down_style" : L"macro_label_up_style");
    // Stays 0 in the mode without delays; saving raises it to the shortest delay allowed.
    int delay = 0;
    if (m_nDelayMode == kDelayRecorded) {
        // Measured between the events themselves: the window may handle them late or in a burst.
        // The start is a tick count of its own, which an event's time can precede by a tick.
        const DWORD elapsed = event.time - m_dwReferenceTime;
        // The unsigned difference survives the wrap of the tick counter: from 4294967290 to 4 is
        // 10. Read as signed, an event at 990 against a reference of 1000 gives -10 and counts as
        // 0.
        const DWORD waited = static_cast<int32_t>(elapsed) < 0 ? 0 : elapsed;
        m_dwReferenceTime = event.time;
        // The limits are checked on the unsigned value, so the cast to int cannot overflow.
        delay = waited >= static_cast<DWORD>(macrorow::kLongestDelay) ? macrorow::kLongestDelay
                : waited <= static_cast<DWORD>(macrorow::kShortestDelay) ? macrorow::kShortestDelay
                                                                         : static_cast<int>(waited);
    } else if (m_nDelayMode == kDelayFixed) {
        delay = m_nFixedDelay;
    }
    CLabelUI* name = macrorow::NameLabel(row);
    name->SetAttribute(L"style", nameStyle);
    name->SetText(event.name);

    Json::Value recorded(Json::objectValue);
    recorded["Action"] = event.down ? "down" : "up";
    recorded["Button"] = event.button;
    recorded["Type"] = event.type;
    CEditUI* delayEdit = macrorow::DelayEdit(row);
    // A row's delay is the wait after it, known only once the next event comes.
    if (first) {
        // Saving replaces this value with the one in the edit, so a row that no further event
        // follows is saved from the 10 shown there.
        recorded["Delay"] = 0;
        delayEdit->SetText(L"10");
    } else if (m_nDelayMode == kDelayFixed) {
        // A fixed delay is known in advance, so the last row of a recording has it too.
        recorded["Delay"] = WideToUtf8(macrorow::Decimal(m_nFixedDelay).GetData());
        delayEdit->SetText(macrorow::Decimal(m_nFixedDelay));
    } else {
        recorded["Delay"] = "0";
        delayEdit->SetText(L"10");
    }
    row->SetUserData(macrorow::EventText(recorded));

    // While m_nRecordedBefore is still 0, the row above keeps the delay it has.
    if (!first && m_nRecordedBefore == 1) {
        if (CControlUI* previous = list->GetItemAt(before); previous != nullptr) {
            Json::Value earlier = macrorow::ParseEvent(previous->GetUserData());
            earlier["Delay"] = WideToUtf8(macrorow::Decimal(delay).GetData());
            // The event text and the edit are changed together, so that the row shows what it
            // holds.
            previous->SetUserData(macrorow::EventText(earlier));
            if (CEditUI* edit = macrorow::DelayEdit(previous); edit != nullptr)
                edit->SetText(macrorow::Decimal(delay));
        }
    }
    m_nRecordedBefore = 1;
    // Selecting without activating: an activated row would open the action menu at every event.
    if (placement == Placement::Append)
        list->SelectItem(list->GetCount() - 1, true);
    else if (placement == Placement::After)
        list->SelectItem(s + 1, true);
    if (m_pManager != nullptr)
        m_pManager->SetTimer(this, kScrollTimer, kScrollDelay);
}

// Changes only the key or button. The row keeps its "Action" and "Delay", and the timing state of
// the recording is untouched.
void CMacroControlUI::ReplaceSelectedEvent(const RecordedEvent& event, const wchar_t* nameStyle) {
    CListUI* list = ActionList();
    CControlUI* row = list != nullptr && list->GetCurSel() >= 0 ? list->GetItemAt(list->GetCurSel()) : nullptr;
    if (row == nullptr)
        return;
    Json::Value replaced = macrorow::ParseEvent(row->GetUserData());
    replaced["Button"] = event.button;
    replaced["Type"] = event.type;
    if (CLabelUI* name = macrorow::NameLabel(row); name != nullptr) {
        name->SetAttribute(L"style", nameStyle);
        name->SetText(event.name);
    }
    // Styled by the stored "Action", not by the new event: pressing a key over an "up" row leaves
    // it a release.
    if (CLabelUI* action = macrorow::ActionLabel(row); action != nullptr)
        action->SetAttribute(L"style", jsonx::ToText(&replaced["Action"]) == "down" ? L"macro_label_down_style"
                                                                                   : L"macro_label_up_style");
    row->SetUserData(macrorow::EventText(replaced));
}

namespace {
constexpr const wchar_t* kKeyStyle = L"macro_label_keyboard_style";
constexpr const wchar_t* kMouseStyle = L"macro_label_mouse_style";
}  // namespace

void CMacroControlUI::RecordKeyboardEvent(WPARAM wParam, LPARAM lParam) {
    // The event is used only after a successful read. kAppend picks this recorder's own memory, so
    // a key remembered by another recorder does not suppress it here.
    if (RecordedEvent event; ReadKeyEvent(wParam, lParam, kAppend, event))
        PlaceRecordedEvent(event, Placement::Append, kKeyStyle);
}

void CMacroControlUI::InsertKeyboardEventBefore(WPARAM wParam, LPARAM lParam) {
    if (RecordedEvent event; ReadKeyEvent(wParam, lParam, kBefore, event))
        PlaceRecordedEvent(event, Placement::Before, kKeyStyle);
}

void CMacroControlUI::InsertKeyboardEventAfter(WPARAM wParam, LPARAM lParam) {
    if (RecordedEvent event; ReadKeyEvent(wParam, lParam, kAfter, event))
        PlaceRecordedEvent(event, Placement::After, kKeyStyle);
}

void CMacroControlUI::ReplaceKeyboardEvent(WPARAM wParam, LPARAM lParam) {
    CListUI* list = ActionList();
    if (list == nullptr || AddOverflowRowWhenFull(*list) || list->GetCurSel() == -1)
        return;
    // Read only once a row is known to be selected, so a key with nothing to replace does not
    // enter the memory.
    if (RecordedEvent event; ReadKeyEvent(wParam, lParam, kReplace, event))
        ReplaceSelectedEvent(event, kKeyStyle);
}

void CMacroControlUI::RecordMouseEvent(WPARAM wParam, LPARAM lParam) {
    // Mouse messages have memories apart from the keys, so a click between two repeats of a held
    // key does not let the second one through.
    if (RecordedEvent event; ReadMouseEvent(wParam, lParam, kAppend, event))
        PlaceRecordedEvent(event, Placement::Append, kMouseStyle);
}

void CMacroControlUI::InsertMouseEventBefore(WPARAM wParam, LPARAM lParam) {
    if (RecordedEvent event; ReadMouseEvent(wParam, lParam, kBefore, event))
        PlaceRecordedEvent(event, Placement::Before, kMouseStyle);
}

void CMacroControlUI::InsertMouseEventAfter(WPARAM wParam, LPARAM lParam) {
    if (RecordedEvent event; ReadMouseEvent(wParam, lParam, kAfter, event))
        PlaceRecordedEvent(event, Placement::After, kMouseStyle);
}

void CMacroControlUI::ReplaceMouseEvent(WPARAM wParam, LPARAM lParam) {
    CListUI* list = ActionList();
    // Without a selection the message is ignored before ReadMouseEvent can remember it.
    if (list == nullptr || list->GetCurSel() == -1)
        return;
    if (RecordedEvent event; ReadMouseEvent(wParam, lParam, kReplace, event))
        ReplaceSelectedEvent(event, kMouseStyle);
}
