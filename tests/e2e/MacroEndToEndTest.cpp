// End to end: macros recorded from keys typed on the display: one assigned to a key with real
// clicks and written to the virtual keyboard, one whose delays are checked against the times
// played and edited by hand.
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListUI.h"
#include "tests/support/ScriptedMsgBox.h"
// The fixture last: it brings in Xlib.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;

constexpr unsigned kKeycodeA = 38;
constexpr unsigned kKeycodeS = 39;
constexpr unsigned kKeycodeD = 40;
constexpr unsigned kKeycodeF = 41;
constexpr unsigned kKeycodeReturn = 36;

// A key event to play, at milliseconds after the first; and when it was sent and when the
// round trip after it came back.
struct PlayedKey {
    unsigned keycode;
    bool press;
    int at;
};
struct PlayedSpan {
    std::chrono::steady_clock::time_point sent;
    std::chrono::steady_clock::time_point confirmed;
};

class MacroEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // Plays the keys on a connection of its own, on the calling thread, at their times.
    std::vector<PlayedSpan> Play(const std::vector<PlayedKey>& keys) const
    {
        std::vector<PlayedSpan> spans;
        Display* player = XOpenDisplay(server->Display().c_str());
        if (player == nullptr)
            return spans;
        const auto start = std::chrono::steady_clock::now();
        for (const PlayedKey& key : keys) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(key.at));
            PlayedSpan span;
            span.sent = std::chrono::steady_clock::now();
            XTestFakeKeyEvent(player, key.keycode, key.press ? True : False, 0);
            XSync(player, False);
            span.confirmed = std::chrono::steady_clock::now();
            spans.push_back(span);
        }
        XCloseDisplay(player);
        return spans;
    }

    // The keyboard's macro tab with one new macro, recording from the display once A typed
    // there has reached the editor.
    void StartRecordingANewMacro()
    {
        // The question before a macro is added is answered yes (the program installed its own
        // message box when it started).
        box.emplace();
        box->QueueAnswer(1);
        ASSERT_NO_FATAL_FAILURE(OpenTheKeyboardsMacros());
        Click(pm->FindSubControlByName(editor, L"macro_btn_name_add"));
        ASSERT_TRUE(PumpUntil([&] { return names->GetCount() == 1 && names->GetCurSel() == 0; })) << "a click adds a macro";

        Click(pm->FindSubControlByName(editor, L"macro_btn_starredio"));
        ASSERT_TRUE(PumpUntil([&] { return window->IsMacroRecording(); })) << "a click starts the recording";
        ASSERT_NO_FATAL_FAILURE(TypeUntilRecorded(actions, kKeycodeA));
    }
    // The keyboard's macro tab, shown with real clicks once the program has started.
    void OpenTheKeyboardsMacros()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
        pm = window->GetPaintManager();
        Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
        Click(pm->FindSubControlByName(device->GetProfilePanel(), L"macro_Op_tab"));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 3; }));

        editor = device->GetMacroPanel();
        names = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_name_list"));
        actions = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_action_list"));
    }
    void StopRecording()
    {
        Click(pm->FindSubControlByName(editor, L"macro_btn_stopredio"));
        ASSERT_TRUE(PumpUntil([&] { return !window->IsMacroRecording(); }));
    }
    Json::Value RowEvent(int row) const { return macrorow::ParseEvent(actions->GetItemAt(row)->GetUserData()); }
    // The first row of the key's press or release.
    int RowOf(int usage, const char* action) const
    {
        for (int row = 0; row < actions->GetCount(); ++row)
            if (RowEvent(row)["Button"] == usage && RowEvent(row)["Action"] == action)
                return row;
        return -1;
    }
    Json::Value MacroFile() const
    {
        return CJsonFile::ReadJson(editor->GetMacroFolder() + names->GetItemAt(0)->GetUserData() + L".mac");
    }
    void Type(std::initializer_list<unsigned> keycodes)
    {
        for (unsigned keycode : keycodes) {
            XTestFakeKeyEvent(input, keycode, True, 0);
            XTestFakeKeyEvent(input, keycode, False, 0);
        }
        XFlush(input);
    }

    // The action rows drawn, whole or cut: those within the area where the list draws its rows.
    std::vector<int> RowsDrawn() const
    {
        const RECT area = actions->GetChildArea();
        std::vector<int> drawn;
        for (int row = 0; row < actions->GetCount(); ++row) {
            const RECT rc = actions->GetItemAt(row)->GetPos();
            if (rc.top < area.bottom && rc.bottom > area.top)
                drawn.push_back(row);
        }
        return drawn;
    }
    bool DrawnWhole(int row) const
    {
        const RECT area = actions->GetChildArea();
        const RECT rc = actions->GetItemAt(row)->GetPos();
        return rc.top >= area.top && rc.bottom <= area.bottom;
    }

    std::optional<testsupport::ScriptedMsgBox> box;
    CZelvaronKeyboardDevice* device = nullptr;
    CPaintManagerUI* pm = nullptr;
    CMacroControlUI* editor = nullptr;
    CListUI* names = nullptr;
    CListUI* actions = nullptr;
};

TEST_F(MacroEndToEndTest, AMacroTypedOnTheDisplayIsAssignedToAKeyAndWrittenToTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordingANewMacro());
    XTestFakeKeyEvent(input, kKeycodeS, True, 0);
    XTestFakeKeyEvent(input, kKeycodeS, False, 0);
    XFlush(input);
    // S's release is the last event typed; its press alone may come while the release is on its way.
    ASSERT_TRUE(PumpUntil([&] {
        const int count = actions->GetCount();
        if (count < 4)
            return false;
        const Json::Value last = macrorow::ParseEvent(actions->GetItemAt(count - 1)->GetUserData());
        return last["Button"] == 0x16 && last["Action"] == "up";
    }));
    const int recorded = actions->GetCount();
    // The click on the stop button ends the recording and is not part of it.
    ASSERT_NO_FATAL_FAILURE(StopRecording());
    EXPECT_EQ(actions->GetCount(), recorded);
    const Json::Value file = MacroFile();
    ASSERT_EQ(file["Events"].size(), static_cast<Json::ArrayIndex>(recorded));
    EXPECT_EQ(file["Events"][0]["Button"], Json::Value(0x04));
    EXPECT_EQ(file["Events"][0]["Action"], Json::Value("down"));

    // Key 10 plays the macro.
    constexpr int kKey = 10;
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"key_Op_tab"));
    ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 2; }));
    Click(device->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == kKey; }));
    CKeySetControlUI* panel = device->GetKeySetPanel();
    panel->SelectFunctionRow(panel->FindFunctionRow(CKeySetControlUI::kFunctionMacro));
    pm->SendNotify(pm->FindSubControlByName(panel, L"keyset_function_combo"), DUI_MSGTYPE_ITEMSELECT);
    panel->SelectMacroRow(0);
    pm->SendNotify(pm->FindSubControlByName(panel, L"keyset_macro_combo"), DUI_MSGTYPE_ITEMSELECT);
    ASSERT_TRUE(PumpUntil([&] { return device->GetKeyList()[kKey].Current.FunctionType == 0x70; }));
    Click(pm->FindSubControlByName(panel, L"key_butt_prosave"));

    // The macro image holds the recorded steps: A down (type 10 with the down bit, usage 0x04),
    // and S up (type 10, usage 0x16).
    const std::vector<uint8_t> down = {0x8A, 0x04};
    const std::vector<uint8_t> up = {0x0A, 0x16};
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> image = keyboard->Memory(sim::Region::MacroImage, 0, 512);
        return std::search(image.begin(), image.end(), down.begin(), down.end()) != image.end() &&
               std::search(image.begin(), image.end(), up.begin(), up.end()) != image.end();
    })) << "the device holds the macro";
}


// A macro with more actions than its list shows, as the program shows it after a start: the list
// has the tab's height, three notches of the wheel over it move it nine rows down, the top row
// shown is whole, and it shows as many whole rows as fit.
TEST_F(MacroEndToEndTest, TheActionListShowsWholeRowsAndScrollsThreeRowsANotch)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordingANewMacro());
    // The letter rows Q to P and A to L: more actions than the tab shows, by more than nine.
    constexpr unsigned kKeycodeQ = 24, kKeycodeP = 33, kKeycodeL = 46;
    constexpr int kUsageL = 0x0F;
    for (unsigned keycode = kKeycodeQ; keycode <= kKeycodeP; ++keycode)
        Type({keycode});
    for (unsigned keycode = kKeycodeA; keycode <= kKeycodeL; ++keycode)
        Type({keycode});
    ASSERT_TRUE(PumpUntil([&] { return RowOf(kUsageL, "up") >= 0; })) << "the typed keys reach the editor";
    ASSERT_NO_FATAL_FAILURE(StopRecording());
    const int recorded = actions->GetCount();

    box.reset();
    Restart();
    ASSERT_NO_FATAL_FAILURE(OpenTheKeyboardsMacros());
    ASSERT_EQ(names->GetCount(), 1);
    Click(names->GetItemAt(0));
    ASSERT_TRUE(PumpUntil([&] { return actions->GetCount() == recorded && !pm->IsUpdateNeeded(); }))
        << "the macro clicked shows its " << recorded << " actions, not " << actions->GetCount();
    const RECT frame = actions->GetPos();
    const RECT inset = actions->GetInset();
    const int view = (frame.bottom - inset.bottom) - (frame.top + inset.top);
    const int rowHeight = actions->GetItemAt(0)->GetHeight();
    ASSERT_GT(rowHeight, 0);
    const int fit = view / rowHeight;
    // The macro tab gives the list its height, the device picture's too.
    ASSERT_GE(fit, 8) << "the list has room for many rows: " << view << " px for rows of " << rowHeight;
    ASSERT_GE(recorded, 9 + fit) << "more rows than fit below the ninth";
    ASSERT_FALSE(RowsDrawn().empty());
    ASSERT_EQ(RowsDrawn().front(), 0) << "shown from the top";

    MoveTo(actions);
    for (int notch = 0; notch < 3; ++notch) {
        XTestFakeButtonEvent(input, 5, True, 0);
        XTestFakeButtonEvent(input, 5, False, 0);
    }
    XFlush(input);
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<int> drawn = RowsDrawn();
        return !pm->IsUpdateNeeded() && !drawn.empty() && drawn.front() == 9;
    })) << "three notches move nine rows";
    const std::vector<int> drawn = RowsDrawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 9);
    EXPECT_TRUE(DrawnWhole(drawn.front())) << "the top row is not cut";
    EXPECT_TRUE(DrawnWhole(drawn.back())) << "the bottom row is not cut";
    EXPECT_EQ(static_cast<int>(drawn.size()), fit) << "as many rows as fit in " << view << " px";
}

// Taps held 39 ms, 492 ms apart, played while the window is busy: each recorded gap is the gap
// played; then delays typed over a double-clicked delay and over the delay Enter opens are saved
// as typed.
TEST_F(MacroEndToEndTest, RecordedDelaysAreTheTimesPlayedAndADelayOpensForTyping)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordingANewMacro());
    constexpr int kHeld = 39;
    constexpr int kApart = 492;
    constexpr int kUsageS = 0x16, kUsageD = 0x07, kUsageF = 0x09;
    const std::vector<PlayedKey> keys = {{kKeycodeS, true, 0},
                                         {kKeycodeS, false, kHeld},
                                         {kKeycodeD, true, kHeld + kApart},
                                         {kKeycodeD, false, 2 * kHeld + kApart},
                                         {kKeycodeF, true, 2 * kHeld + 2 * kApart},
                                         {kKeycodeF, false, 3 * kHeld + 2 * kApart}};
    // The window handles nothing while they are played, as when it is busy: all of them come
    // to it at once afterwards.
    std::vector<PlayedSpan> spans;
    std::thread player([&] { spans = Play(keys); });
    player.join();
    ASSERT_EQ(spans.size(), keys.size());
    ASSERT_TRUE(PumpUntil([&] { return RowOf(kUsageF, "up") >= 0; })) << "the played keys reach the editor";
    const int rows[] = {RowOf(kUsageS, "down"), RowOf(kUsageS, "up"), RowOf(kUsageD, "down"),
                        RowOf(kUsageD, "up"), RowOf(kUsageF, "down")};
    for (size_t i = 0; i < std::size(rows); ++i) {
        ASSERT_GE(rows[i], 0);
        // The server stamped each event between its send and the round trip after it; the
        // recorder holds a wait to its range (a player thread held back on a loaded machine sends
        // two events closer than the shortest delay).
        const auto played = [](std::chrono::steady_clock::duration span) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
            return std::clamp<long long>(ms, macrorow::kShortestDelay, macrorow::kLongestDelay);
        };
        const long long earliest = played(spans[i + 1].sent - spans[i].confirmed);
        const long long latest = played(spans[i + 1].confirmed - spans[i].sent);
        const int recorded = std::stoi(macrorow::DelayEdit(actions->GetItemAt(rows[i]))->GetText().str());
        EXPECT_GE(recorded, earliest - 5) << "row " << rows[i];
        EXPECT_LE(recorded, latest + 5) << "row " << rows[i];
    }
    ASSERT_NO_FATAL_FAILURE(StopRecording());

    const int first = RowOf(kUsageS, "down");
    const int second = RowOf(kUsageD, "down");
    const auto saved = [&](int row) { return MacroFile()["Events"][row]["Delay"].asString(); };
    // A double click opens the delay with its value selected: what is typed takes its place.
    // (The recording left the list scrolled to its end.)
    actions->EnsureVisible(first);
    MoveTo(macrorow::DelayEdit(actions->GetItemAt(first)));
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
    }
    XFlush(input);
    ASSERT_TRUE(PumpUntil([&] { return macrorow::DelayEdit(actions->GetItemAt(first))->IsAllSelected(); }));
    Type({11, 14, 19});   // 2 5 0
    ASSERT_TRUE(PumpUntil([&] { return macrorow::DelayEdit(actions->GetItemAt(first))->GetText() == L"250"; }));
    // Enter on a selected row opens its delay; the click on the other row saved the first.
    actions->EnsureVisible(second);
    Click(macrorow::NameLabel(actions->GetItemAt(second)));
    ASSERT_TRUE(PumpUntil([&] { return actions->GetCurSel() == second && saved(first) == "250"; }));
    Type({kKeycodeReturn});
    ASSERT_TRUE(PumpUntil([&] { return pm->GetFocus() == macrorow::DelayEdit(actions->GetItemAt(second)); }));
    // It shows that it takes the typing: its frame in the accent (orange) at its left edge.
    const RECT cell = macrorow::DelayEdit(actions->GetItemAt(second))->GetPos();
    const auto orange = [](unsigned long rgb) {
        return (rgb >> 16) >= 0xE0 && ((rgb >> 8) & 0xFF) >= 0x50 && ((rgb >> 8) & 0xFF) <= 0xA0 && (rgb & 0xFF) <= 0x60;
    };
    EXPECT_TRUE(PumpUntil([&] {
        return !pm->IsUpdateNeeded() && orange(ScreenPixel(OnScreen(pm, POINT{cell.left, (cell.top + cell.bottom) / 2})));
    })) << "the open delay is framed";
    Type({13, 19});   // 4 0
    ASSERT_TRUE(PumpUntil([&] { return macrorow::DelayEdit(actions->GetItemAt(second))->GetText() == L"40"; }));
    Click(macrorow::NameLabel(actions->GetItemAt(first)));
    EXPECT_TRUE(PumpUntil([&] { return saved(second) == "40"; })) << "leaving the delay saves it";
}

// Remove takes the selected action and leaves the next one selected, so a second Remove takes
// that one; the file then holds what the list shows.
TEST_F(MacroEndToEndTest, RemoveLeavesTheNextActionSelected)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordingANewMacro());
    Type({kKeycodeS, kKeycodeD});
    ASSERT_TRUE(PumpUntil([&] { return RowOf(0x07, "up") >= 0; })) << "the typed keys reach the editor";
    ASSERT_NO_FATAL_FAILURE(StopRecording());
    const int recorded = actions->GetCount();
    ASSERT_GE(recorded, 4);
    const Json::Value third = RowEvent(3);
    // (The recording left the list scrolled to its end.)
    actions->EnsureVisible(1);
    Click(macrorow::NameLabel(actions->GetItemAt(1)));
    ASSERT_TRUE(PumpUntil([&] { return actions->GetCurSel() == 1; }));
    CControlUI* remove = pm->FindSubControlByName(editor, L"macro_btn_delete");
    Click(remove);
    ASSERT_TRUE(PumpUntil([&] { return actions->GetCount() == recorded - 1; }));
    EXPECT_EQ(actions->GetCurSel(), 1) << "the next row is selected";
    Click(remove);
    ASSERT_TRUE(PumpUntil([&] { return actions->GetCount() == recorded - 2; })) << "a second Remove takes it";
    EXPECT_EQ(actions->GetCurSel(), 1);
    const auto same = [](const Json::Value& a, const Json::Value& b) {
        return a["Button"] == b["Button"] && a["Action"] == b["Action"];
    };
    EXPECT_TRUE(same(RowEvent(1), third));
    EXPECT_TRUE(PumpUntil([&] {
        const Json::Value events = MacroFile()["Events"];
        return static_cast<int>(events.size()) == recorded - 2 && same(events[1], third);
    }))
        << "the file holds the list";
}

}  // namespace
