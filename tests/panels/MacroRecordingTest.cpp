// Recording into the macro editor from hook events: the repeat filters, the key and button
// codes, the three delay rules, the placements and the row limit.
#include <chrono>
#include <optional>

#include "platform/input/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Tick.h"
#include "tests/panels/MacroPanelFixture.h"

namespace {

using macrotest::Event;
using macrotest::Events;
using macrotest::MacroPanelFixture;
using namespace std::chrono_literals;

// Keyboard scan codes as the hook reports them. The rows hold other numbers: A comes out as usage
// 4, B as 5, and left Ctrl as the modifier bit 0x01.
constexpr DWORD kScanA = 0x1E;
constexpr DWORD kScanB = 0x30;
constexpr DWORD kScanLCtrl = 0x1D;

using Recorder = void (*)(CMacroControlUI&, WPARAM, LPARAM);
// Wraps a recorder method in a plain function. All seven wrappers then share the type Recorder, so
// Key and Mouse can take append, insert or replace as an argument with a default.
template <void (CMacroControlUI::*recorder)(WPARAM, LPARAM)>
void Run(CMacroControlUI& panel, WPARAM wParam, LPARAM lParam) {
    (panel.*recorder)(wParam, lParam);
}
constexpr Recorder kKeyAppend = Run<&CMacroControlUI::RecordKeyboardEvent>;
constexpr Recorder kKeyBefore = Run<&CMacroControlUI::InsertKeyboardEventBefore>;
constexpr Recorder kKeyAfter = Run<&CMacroControlUI::InsertKeyboardEventAfter>;
constexpr Recorder kKeyReplace = Run<&CMacroControlUI::ReplaceKeyboardEvent>;
constexpr Recorder kMouseAppend = Run<&CMacroControlUI::RecordMouseEvent>;
constexpr Recorder kMouseAfter = Run<&CMacroControlUI::InsertMouseEventAfter>;
constexpr Recorder kMouseReplace = Run<&CMacroControlUI::ReplaceMouseEvent>;

// Feeds hand-made hook structures straight to the panel's recorder methods and reads the outcome
// back from the rows. No real hook is involved, so a test decides the order, position and time
// stamp of each event.
class MacroRecording : public MacroPanelFixture {
protected:
    // The base set-up comes first because the macro goes into the panel. The macro is empty, so
    // row 0 is the first recorded event unless a test loads rows of its own.
    void SetUp() override {
        MacroPanelFixture::SetUp();
        MacroWithEvents(Json::Value(Json::arrayValue));
    }
    // An event handled as it happens, unless its time is given.
    void Key(bool down, DWORD scan, Recorder recorder = kKeyAppend, bool extended = false,
             std::optional<DWORD> time = std::nullopt) {
        KBDLLHOOKSTRUCT key;
        key.scanCode = scan;
        // The up flag is set to agree with the message passed below, as a real hook does: a
        // release carries both LLKHF_UP and WM_KEYUP.
        key.flags = (extended ? LLKHF_EXTENDED : 0) | (down ? 0 : LLKHF_UP);
        key.time = time.value_or(GetTickCount());
        recorder(*panel, down ? WM_KEYDOWN : WM_KEYUP, reinterpret_cast<LPARAM>(&key));
    }
    // The default point lies far outside the rectangle that the stop button test uses, so a plain
    // call is a click elsewhere.
    void Mouse(UINT message, DWORD xButton = 0, Recorder recorder = kMouseAppend,
               POINT at = POINT{5000, 5000}, std::optional<DWORD> time = std::nullopt) {
        MOUSEHOOKSTRUCTEX mouse;
        mouse.pt = at;
        // The high word names the X button, so xButton 2 is passed as 0x00020000. For the other
        // buttons it stays 0.
        mouse.mouseData = xButton << 16;
        mouse.time = time.value_or(GetTickCount());
        recorder(*panel, message, reinterpret_cast<LPARAM>(&mouse));
    }
    // "Action" and "Button" of every row, as "down 4".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < Actions().GetCount(); ++i)
            rows.push_back(RowEvent(i)["Action"].asString() + " " + std::to_string(RowEvent(i)["Button"].asInt()));
        return rows;
    }
    // The delays as the rows show them, which can differ from the stored "Delay": a row still
    // waiting for its delay shows 10 and stores 0.
    std::vector<std::wstring> Delays() {
        std::vector<std::wstring> delays;
        for (int i = 0; i < Actions().GetCount(); ++i)
            delays.push_back(RowDelay(i));
        return delays;
    }
};

// Holding a key makes the keyboard send its down message again and again. Only the first of the
// three downs gives a row; the release differs and gives the second, which is then the selected
// row.
TEST_F(MacroRecording, AHeldKeyRecordsOneDownAndOneUp) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA);
    Key(true, kScanA);
    Key(true, kScanA);
    Key(false, kScanA);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 4", "up 4"}));
    EXPECT_EQ(Actions().GetCurSel(), 1);
}

// The filter has to remember the last key pressed, not just the last event. The final B down
// follows the release of A, yet B is still held, so it is dropped like the direct repeat before
// it.
TEST_F(MacroRecording, TheRepeatsOfTheLastKeyPressedAreDropped) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA);
    Key(true, kScanB);
    Key(true, kScanB);
    Key(false, kScanA);
    Key(true, kScanB);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 4", "down 5", "up 4"}));
}

TEST_F(MacroRecording, KeysRecordTheirUsageOrTheirModifierBit) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanLCtrl);
    Key(true, kScanA);
    Key(true, 0x7F);  // no key the tables know
    // The unknown scan code adds no row, so three events leave two. The check is fatal because the
    // lines below read both rows.
    ASSERT_EQ(Actions().GetCount(), 2);
    // Type 9 marks a modifier, whose Button is a bit; type 10 below marks an ordinary key, whose
    // Button is its usage. The same number therefore means different keys under the two types.
    EXPECT_EQ(RowEvent(0)["Type"], Json::Value(9));
    EXPECT_EQ(RowEvent(0)["Button"], Json::Value(0x01));
    EXPECT_EQ(RowName(0), L"keyboard_key_LCtrl");
    EXPECT_EQ(RowEvent(1)["Type"], Json::Value(10));
    EXPECT_EQ(RowEvent(1)["Button"], Json::Value(0x04));
    EXPECT_EQ(RowName(1), L"keyboard_key_A");
}

// An event's delay is the wait after it, so it is known only when the next event arrives. In
// recorded mode the release 250 ms later fills row 0, B 500 ms after that fills row 1, and row 2
// still shows 10 and stores 0. Fixed mode gives the last row its 200 at once.
TEST_F(MacroRecording, EachDelayModeFillsTheRowBeforeTheNewOne) {
    struct Case {
        int mode;
        std::vector<std::wstring> shown;
        std::vector<Json::Value> stored;
    };
    const Case cases[] = {
        {CMacroControlUI::kDelayRecorded, {L"250", L"500", L"10"}, {"250", "500", "0"}},
        {CMacroControlUI::kDelayFixed, {L"200", L"200", L"200"}, {"200", "200", "200"}},
        {CMacroControlUI::kDelayNone, {L"0", L"0", L"10"}, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        Build();
        MacroWithEvents(Json::Value(Json::arrayValue));
        Control(L"macro_fixed_time_edit").SetText(L"200");
        panel->StartRecord(c.mode);
        // The time between the start and the first key must appear in no row, as there is no
        // earlier row it could fill. None of the expected delays contains these 125 ms.
        clocks.clock.Advance(125ms);
        Key(true, kScanA);
        // The first row of an empty list waits for its delay.
        EXPECT_EQ(RowDelay(0), L"10");
        // The waiting first row stores the number 0, while the stored delays in the table are
        // strings. Json::Value compares the type too, so 0 and "0" are not equal.
        EXPECT_EQ(RowEvent(0)["Delay"], Json::Value(0));
        clocks.clock.Advance(250ms);
        Key(false, kScanA);
        clocks.clock.Advance(500ms);
        Key(true, kScanB);
        EXPECT_EQ(Delays(), c.shown) << c.mode;
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(RowEvent(row)["Delay"], c.stored[row]) << c.mode << " row " << row;
    }
}

TEST_F(MacroRecording, RecordedWaitsAreTheTimesBetweenTheEventsNotBetweenTheirHandling) {
    // Handled in one burst long after they happened: keys and buttons alike keep their own
    // times, and an event stamped a little before the start waited nothing.
    panel->StartRecord(CMacroControlUI::kDelayRecorded);
    const DWORD start = GetTickCount();
    // All five events are handled at start + 2000, so waits taken from the handling times would be
    // 0. From the stamps they are 27 - (-3) = 30, 527 - 27 = 500, 566 - 527 = 39 and 1066 - 566 =
    // 500; the last row is still waiting and shows 10.
    clocks.clock.Advance(2s);
    Key(true, kScanA, kKeyAppend, false, start - 3);
    Key(false, kScanA, kKeyAppend, false, start + 27);
    Mouse(WM_LBUTTONDOWN, 0, kMouseAppend, POINT{5000, 5000}, start + 527);
    Mouse(WM_LBUTTONUP, 0, kMouseAppend, POINT{5000, 5000}, start + 566);
    Key(true, kScanB, kKeyAppend, false, start + 1066);
    EXPECT_EQ(Delays(), (std::vector<std::wstring>{L"30", L"500", L"39", L"500", L"10"}));
}

// Waits are held to a range at both ends. 70 s is 70000 ms and shows as 65535, and the 0 ms
// between the release of A and the press of B shows as 10.
TEST_F(MacroRecording, RecordedWaitsAreClampedForTheEdit) {
    panel->StartRecord(CMacroControlUI::kDelayRecorded);
    Key(true, kScanA);
    clocks.clock.Advance(70s);
    Key(false, kScanA);
    Key(true, kScanB);
    EXPECT_EQ(Delays(), (std::vector<std::wstring>{L"65535", L"10", L"10"}));
}

// The repeat filter must not outlive a recording. No release of A is seen between the two presses,
// so a remembered key would make the second recording lose its first event.
TEST_F(MacroRecording, AKeyHeldAcrossRecordingsIsRecordedAgain) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA);
    panel->StopRecord();
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 4", "down 4"}));
}

// Windows sends WM_LBUTTONDBLCLK in place of the second down message. It has to count as a down,
// or the macro would hold two releases for one press.
TEST_F(MacroRecording, ADoubleClickRecordsBothClicks) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Mouse(WM_LBUTTONDOWN);
    Mouse(WM_LBUTTONUP);
    Mouse(WM_LBUTTONDBLCLK);
    Mouse(WM_LBUTTONUP);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 1", "up 1", "down 1", "up 1"}));
    EXPECT_EQ(RowName(0), L"mouse_key_left");
}

// Both X buttons use the same messages and differ only in mouseData: 2 is recorded as 16 (forward)
// and 1 as 8 (back). The repeat filter compares messages, so pressing the second while the first
// is held gives no row.
TEST_F(MacroRecording, XButtonsRecordForwardAndBackAndShareTheirMessages) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Mouse(WM_XBUTTONDOWN, 2);
    Mouse(WM_XBUTTONDOWN, 1);  // the same message as the held button's: dropped
    Mouse(WM_XBUTTONUP, 2);
    // An unknown button must also leave the repeat filter alone. If this down message were
    // remembered, the valid one on the next line would be dropped as its repeat.
    Mouse(WM_XBUTTONDOWN, 3);  // no such button
    Mouse(WM_XBUTTONDOWN, 1);
    Mouse(WM_MOUSEMOVE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 16", "up 16", "down 8"}));
    EXPECT_EQ(RowName(2), L"mouse_key_back");
}

// Only the left button is ignored over the stop button, both its down and its up; the right click
// inside is recorded. The rectangle excludes its right edge, so x = 159 is still on the button and
// x = 160 is beside it, which gives the final "down 1".
TEST_F(MacroRecording, TheClickOnTheStopButtonIsNotRecorded) {
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Control(L"macro_btn_stopredio").SetPos(RECT{100, 100, 160, 130});
    Mouse(WM_LBUTTONDOWN, 0, kMouseAppend, POINT{100, 100});
    Mouse(WM_RBUTTONDOWN, 0, kMouseAppend, POINT{120, 110});
    Mouse(WM_LBUTTONUP, 0, kMouseAppend, POINT{159, 129});
    Mouse(WM_LBUTTONDOWN, 0, kMouseAppend, POINT{160, 110});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 2", "down 1"}));
}

TEST_F(MacroRecording, InsertsLineUpAroundTheRowThatWasSelected) {
    // Two rows for key 0x1E, which Rows shows as 30, so the recorded A (4) can be told from the
    // rows already there.
    MacroWithEvents(Events({Event("down", 0x1E, 10, "20"), Event("up", 0x1E, 10, "20")}));
    Actions().SelectItem(0, false, false);
    Control(L"macro_fixed_time_edit").SetText(L"200");
    panel->StartRecord(CMacroControlUI::kDelayFixed);
    Key(true, kScanA, kKeyBefore);
    // Before the first row the new row is a first row, in fixed mode too.
    EXPECT_EQ(RowDelay(0), L"10");
    EXPECT_EQ(RowEvent(0)["Delay"], Json::Value(0));
    // The selection moves along with the row that was selected, from 0 to 1. The next insert
    // before it therefore lands between the new row and the old one, and the events stay in the
    // order they were made.
    EXPECT_EQ(Actions().GetCurSel(), 1);
    Key(false, kScanA, kKeyBefore);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 4", "up 4", "down 30", "up 30"}));
    // The second insert makes row 0 a row with a successor, so only now does it get the fixed 200.
    EXPECT_EQ(RowDelay(0), L"200");
    EXPECT_EQ(Actions().GetCurSel(), 2);

    // Inserting after works the other way round: the selection goes to each new row. From row 3
    // the press lands at 4 and the release at 5, again in order.
    Actions().SelectItem(3, false, false);
    Mouse(WM_MBUTTONDOWN, 0, kMouseAfter);
    Mouse(WM_MBUTTONUP, 0, kMouseAfter);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"down 4", "up 4", "down 30", "up 30", "down 4", "up 4"}));
    // The middle button's code is 4, the same as the usage of A, so Rows alone cannot tell the two
    // apart. The name does.
    EXPECT_EQ(RowName(5), L"mouse_key_middle");
    EXPECT_EQ(Actions().GetCurSel(), 5);
    // Without a selection an insert has nowhere to go.
    Actions().SelectItem(-1, false, false);
    Key(true, kScanB, kKeyAfter);
    EXPECT_EQ(Actions().GetCount(), 6);
}

TEST_F(MacroRecording, AReplaceChangesTheKeyAndKeepsActionAndDelay) {
    // The row starts as a mouse event (type 1) with the action "up", so the replacement has to
    // change the type along with the code.
    MacroWithEvents(Events({Event("up", 0x02, 1, "40")}));
    Actions().SelectItem(0, false, false);
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA, kKeyReplace);
    Key(false, kScanA, kKeyReplace);
    ASSERT_EQ(Actions().GetCount(), 1);
    EXPECT_EQ(RowEvent(0)["Button"], Json::Value(0x04));
    EXPECT_EQ(RowEvent(0)["Type"], Json::Value(10));
    // The key that replaced it was pressed, not released, yet the row keeps "up". Replacing takes
    // over which key it is and ignores the direction and time of the event.
    EXPECT_EQ(RowEvent(0)["Action"], Json::Value("up"));
    EXPECT_EQ(RowEvent(0)["Delay"], Json::Value("40"));
    EXPECT_EQ(RowName(0), L"keyboard_key_A");
    Mouse(WM_RBUTTONDOWN, 0, kMouseReplace);
    EXPECT_EQ(RowEvent(0)["Button"], Json::Value(0x02));
    EXPECT_EQ(RowEvent(0)["Type"], Json::Value(1));
}

// At 250 rows the list counts as full. The append, the insert and the keyboard replace then each
// add a row without data at the end, giving 253, and leave the existing rows as they are.
TEST_F(MacroRecording, PastTwoHundredFiftyRowsEachEventAddsAnEmptyRow) {
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < 250; ++i)
        events.append(Event("down", 4, 10, "20"));
    MacroWithEvents(events);
    Actions().SelectItem(10, false, false);
    panel->StartRecord(CMacroControlUI::kDelayNone);
    Key(true, kScanA);
    Key(true, kScanB, kKeyBefore);
    Key(true, kScanA, kKeyReplace);
    ASSERT_EQ(Actions().GetCount(), 253);
    EXPECT_EQ(Actions().GetItemAt(252)->GetUserData(), L"");
    EXPECT_EQ(RowEvent(10)["Button"], Json::Value(4));
    // The mouse replace has no limit.
    Mouse(WM_LBUTTONDOWN, 0, kMouseReplace);
    EXPECT_EQ(Actions().GetCount(), 253);
    EXPECT_EQ(RowEvent(10)["Type"], Json::Value(1));
    panel->StopRecord();
    panel->OnSaveMacro();
    // The three empty rows are not saved, so 253 rows become 250 events. The user sees a single
    // message.
    EXPECT_EQ(SavedEvents().size(), 250u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_17"});
}

}  // namespace
