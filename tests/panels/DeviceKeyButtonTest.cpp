/*
 * Drives three key buttons inside a selection panel with made-up mouse events and attribute
 * strings, then checks which buttons end up marked, where they are placed and what gets reported.
 * Events go either to the panel, which marks the buttons under a band, or straight to one button.
 * Notifications come back through the manager to a recorder that the tests count from. The fixture
 * gives the buttons fixed rectangles, and the placement tests replace them with attributes and a
 * call to PlaceKeys.
 */
#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"

#include <gtest/gtest.h>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UINotify.h"

namespace {

// Copies just the type text out of each message, in order of arrival, so a test can count
// notifications after the events have returned.
struct Recorder : INotifyUI {
    void Notify(TNotifyUI& msg) override { types.push_back(msg.sType.str()); }
    std::vector<std::wstring> types;
};

// Sets only the type and the point; every other field stays as a fresh TEventUI has it.
TEventUI Event(int type, POINT pt) {
    TEventUI e;
    e.Type = type;
    e.ptMouse = pt;
    return e;
}

class KeyButtons : public ::testing::Test {
protected:
    void SetUp() override {
        manager.SetInitSize(300, 200);
        manager.AttachDialog(panel);
        manager.AddNotifier(&recorder);
        for (int i = 0; i < 3; ++i) {
            auto* button = new CDeviceKeyButtonUI();
            button->SetFloat(true);
            panel->Add(button);
            buttons.push_back(button);
        }
        // Layout runs before the rectangles are set by hand, so that this pass does not replace
        // them.
        manager.UpdateLayout();
        // The points used in the tests rely on these rectangles: two keys side by side with a gap
        // of 10, and a third far off at the lower right. For instance, (60, 30) lies in the second
        // key and (120, 100) in none.
        buttons[0]->SetPos(RECT{10, 10, 40, 40});
        buttons[1]->SetPos(RECT{50, 10, 80, 40});
        buttons[2]->SetPos(RECT{200, 150, 230, 180});
    }
    // A rubber band dragged over the panel from one point to another.
    void Band(POINT from, POINT to) {
        // The panel gets the whole press, move and release. The move matters: a press and release
        // on the same spot of a key selects nothing.
        TEventUI down = Event(UIEVENT_BUTTONDOWN, from);
        panel->DoEvent(down);
        TEventUI move = Event(UIEVENT_MOUSEMOVE, to);
        panel->DoEvent(move);
        TEventUI up = Event(UIEVENT_BUTTONUP, to);
        panel->DoEvent(up);
    }

    CPaintManagerUI manager;
    CSelectPanelUI* panel = new CSelectPanelUI();
    std::vector<CDeviceKeyButtonUI*> buttons;
    Recorder recorder;
};

TEST_F(KeyButtons, StartStateAndHideFlagsRepaintOnlyOnChange) {
    CDeviceKeyButtonUI* button = buttons[0];
    EXPECT_TRUE(button->IsKeySetImageHidden());
    EXPECT_TRUE(button->IsKeyUnsetImageHidden());
    EXPECT_EQ(button->GetLightColor(), 255u);
    EXPECT_EQ(button->GetLightStrength(), 200);
    // Painting empties the pending invalid area, so a right edge of 0 afterwards means that
    // nothing has asked for a repaint since.
    manager.Paint(nullptr);
    button->SetHideKeySetImage(true);
    EXPECT_EQ(manager.GetInvalidRect().right, 0);
    button->SetHideKeySetImage(false);
    EXPECT_FALSE(button->IsKeySetImageHidden());
    EXPECT_GT(manager.GetInvalidRect().right, 0);
}

TEST_F(KeyButtons, SetLightDoesNotRepaint) {
    manager.Paint(nullptr);
    // Colour and strength both differ from the starting 255 and 200, so this is a real change and
    // the absent repaint is not due to equal values.
    EXPECT_TRUE(buttons[0]->SetLight(0x123456, 90, true));
    EXPECT_EQ(manager.GetInvalidRect().right, 0);
    EXPECT_EQ(buttons[0]->GetLightColor(), 0x123456u);
    EXPECT_TRUE(buttons[0]->IsLightShown());
}

TEST_F(KeyButtons, SetLightSaysWhetherTheLightChanged) {
    struct Case {
        DWORD colour;
        int strength;
        bool shown;
        bool changed;
    };
    // The rows run in order on one button, and each is compared with the state the row before left
    // behind. Row 2 repeats row 1 and reports no change; the next three alter only colour,
    // strength or visibility; the last is a repeat again. Reordering them changes the expected
    // results.
    const Case cases[] = {
        {0x123456, 90, true, true},  {0x123456, 90, true, false}, {0x123457, 90, true, true},
        {0x123457, 91, true, true},  {0x123457, 91, false, true}, {0x123457, 91, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttons[0]->SetLight(c.colour, c.strength, c.shown), c.changed) << std::hex << c.colour;
}

TEST_F(KeyButtons, DoubleClickInsideNotifies) {
    // Three double clicks, one notification: (20, 20) is inside the first key, (100, 100) is
    // outside it, and (60, 20) is inside the second key, which is disabled by then.
    TEventUI inside = Event(UIEVENT_DBLCLICK, {20, 20});
    buttons[0]->DoEvent(inside);
    TEventUI outside = Event(UIEVENT_DBLCLICK, {100, 100});
    buttons[0]->DoEvent(outside);
    buttons[1]->SetEnabled(false);
    TEventUI disabled = Event(UIEVENT_DBLCLICK, {60, 20});
    buttons[1]->DoEvent(disabled);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"dbclick"), 1);
}

TEST_F(KeyButtons, RubberBandSelectsTheButtonsItTouches) {
    // The band covers the whole first key but only x 50 to 60 of the second, so touching a key is
    // enough to select it.
    Band({0, 0}, {60, 30});
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[1]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[2]->IsPanelSelected(), 0);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 1);

    // A band over no button clears every selection and still reports the end.
    Band({0, 0}, {5, 100});
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 0);
    EXPECT_EQ(buttons[1]->IsPanelSelected(), 0);
    // The recorder is not emptied between bands, so 2 means one more report from the second band.
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 2);
}

TEST_F(KeyButtons, TheBandPassesOverAHiddenKey) {
    buttons[1]->SetVisible(false);
    // The same band marks the second key when it is visible, so only the hiding makes the
    // difference here.
    Band({0, 0}, {60, 30});
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[1]->IsPanelSelected(), 0);
}

// Key 0 makes room for keys 1 and 2, as Enter does for ISO # beside it and ANSI \ above it: it
// takes the first of its wider places that no shown key's own place overlaps.
TEST_F(KeyButtons, AKeyTakesTheFirstWiderPlaceNoShownKeyCovers) {
    buttons[0]->SetAttribute(L"pos", L"100,50,140,80");
    // Wider places are separated by semicolons and listed in order of preference: first leftwards
    // over key 1, then upwards over key 2.
    buttons[0]->SetAttribute(L"widerpos", L"60,50,140,80;100,10,140,80");
    buttons[1]->SetAttribute(L"pos", L"60,50,96,80");
    buttons[2]->SetAttribute(L"pos", L"92,10,140,40");
    struct Case {
        bool second, third;
        RECT place;
    };
    // With both neighbours hidden both wider places are free and the first wins. With both shown
    // neither is free, so the key, widened by the row before, must return to its own 100,50.
    const Case cases[] = {
        {false, true, {60, 50, 140, 80}},
        {true, false, {100, 10, 140, 80}},
        {false, false, {60, 50, 140, 80}},
        {true, true, {100, 50, 140, 80}},
    };
    for (const Case& c : cases) {
        buttons[1]->SetVisible(c.second);
        buttons[2]->SetVisible(c.third);
        // Visibility has to be set before this call, since the choice of place depends on which
        // keys are shown.
        panel->PlaceKeys();
        const SIZE at = buttons[0]->GetFixedXY();
        EXPECT_EQ(at.cx, c.place.left) << c.second << c.third;
        EXPECT_EQ(at.cy, c.place.top) << c.second << c.third;
        EXPECT_EQ(buttons[0]->GetFixedWidth(), c.place.right - c.place.left) << c.second << c.third;
        EXPECT_EQ(buttons[0]->GetFixedHeight(), c.place.bottom - c.place.top) << c.second << c.third;
        EXPECT_EQ(buttons[1]->GetFixedXY().cx, 60) << "a key without wider places keeps its own";
    }
}

// An ISO Enter: an L whose tall place leaves its lower left corner to the key beside it, drawn by
// the images of its cut style there and by its own in any other place.
TEST_F(KeyButtons, AnLShapedKeyLeavesItsCutToItsNeighbourAndDrawsInItsCutShape) {
    manager.AddStyle(L"cut_key", L"normalimage=\"cut.svg\" lightimage=\"cut_light.svg\"", false);
    buttons[0]->SetAttribute(L"normalimage", L"whole.svg");
    buttons[0]->SetAttribute(L"lightimage", L"whole_light.svg");
    buttons[0]->SetAttribute(L"pos", L"104,40,140,70");
    buttons[0]->SetAttribute(L"widerpos", L"70,40,140,70;96,10,140,70");
    // The tall place spans x 96 to 140 and the ISO key ends at x 100, so the two overlap by 4. The
    // cut takes x 96 to 104 out of the lower part, which lets the tall place be used while that
    // key is shown.
    buttons[0]->SetAttribute(L"cut", L"96,36,104,70");
    buttons[0]->SetAttribute(L"cutstyle", L"cut_key");
    buttons[1]->SetAttribute(L"pos", L"70,40,100,70");  // the ISO key, in the Enter's cut
    buttons[2]->SetAttribute(L"pos", L"96,10,140,36");  // the ANSI key over it
    struct Case {
        bool iso, ansi;
        int left, top;
        bool cut;
    };
    // The second row comes again at the end to show that the cut shape and its images return after
    // an uncut place. It also leaves the ISO key shown and the tall place in use, which the band
    // after the loop needs.
    const Case cases[] = {
        {false, true, 70, 40, false}, {true, false, 96, 10, true}, {true, true, 104, 40, false}, {true, false, 96, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iso) + std::to_string(c.ansi));
        buttons[1]->SetVisible(c.iso);
        buttons[2]->SetVisible(c.ansi);
        panel->PlaceKeys();
        EXPECT_EQ(buttons[0]->GetFixedXY().cx, c.left);
        EXPECT_EQ(buttons[0]->GetFixedXY().cy, c.top);
        EXPECT_EQ(buttons[0]->IsCutShape(), c.cut);
        EXPECT_EQ(buttons[0]->GetNormalImage(), c.cut ? L"cut.svg" : L"whole.svg");
        EXPECT_EQ(buttons[0]->GetLightImage(), c.cut ? L"cut_light.svg" : L"whole_light.svg");
        // As drawn, the L's two rectangles stay clear of the key in its corner.
        panel->SetPos(RECT{0, 0, 300, 200});
        const std::vector<RECT> shape = buttons[0]->GetShape();
        EXPECT_EQ(shape.size(), c.cut ? 2u : 1u);
        // Checked only while the ISO key is shown: when it is hidden, the wide place from x 70
        // covers its spot on purpose.
        for (const RECT& part : shape) EXPECT_FALSE(c.iso && Overlap(part, buttons[1]->GetPos()));
    }
    // A band in the corner picks the key standing there, not the L around it.
    Band({97, 45}, {99, 65});
    // The band, x 97 to 99 and y 45 to 65, also lies within the outer bounds of the L, so a test
    // against those bounds alone would mark both keys.
    EXPECT_EQ(buttons[1]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 0);
}

TEST_F(KeyButtons, ClickWithoutMoveSelectsNothing) {
    // Marked beforehand, so the test shows that a plain click on a key, sent to the panel, leaves
    // an existing mark alone.
    buttons[2]->SetPanelSelected(1);
    TEventUI down = Event(UIEVENT_BUTTONDOWN, {210, 160});
    panel->DoEvent(down);
    TEventUI up = Event(UIEVENT_BUTTONUP, {210, 160});
    panel->DoEvent(up);
    EXPECT_EQ(buttons[2]->IsPanelSelected(), 1);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 0);
}

TEST_F(KeyButtons, AClickBesideTheButtonsClearsTheMarks) {
    buttons[0]->SetPanelSelected(1);
    buttons[2]->SetPanelSelected(1);
    // The first click finds two marks and clears them with a single report; the second finds none
    // and stays silent.
    for (int clicks = 1; clicks <= 2; ++clicks) {
        TEventUI down = Event(UIEVENT_BUTTONDOWN, {120, 100});
        panel->DoEvent(down);
        TEventUI up = Event(UIEVENT_BUTTONUP, {120, 100});
        panel->DoEvent(up);
    }
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 0);
    EXPECT_EQ(buttons[2]->IsPanelSelected(), 0);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 1)
        << "reported once, by the click that cleared a mark";
}

// Pressed on the key, moved and released: the events the key sees while it holds the pointer.
void Drag(CDeviceKeyButtonUI* key, POINT from, POINT to) {
    for (TEventUI event : {Event(UIEVENT_BUTTONDOWN, from), Event(UIEVENT_MOUSEMOVE, to), Event(UIEVENT_BUTTONUP, to)})
        key->DoEvent(event);
}

TEST_F(KeyButtons, ABandMayStartOnAKey) {
    // All three events go to the first key and none to the panel, yet the second key is marked
    // too: a drag begun on a key has to act as a band of the panel.
    Drag(buttons[0], {20, 20}, {60, 30});
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[1]->IsPanelSelected(), 1);
    EXPECT_EQ(buttons[2]->IsPanelSelected(), 0);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 1);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click"), 0) << "released off the pressed key";
}

TEST_F(KeyButtons, AClickThatWobblesIsStillAClick) {
    // A move of 2 across and 1 down still counts as a click, while the 40 by 10 drag in the test
    // above makes a band.
    Drag(buttons[0], {20, 20}, {22, 21});
    EXPECT_EQ(buttons[0]->IsPanelSelected(), 0);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click_select_end"), 0);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), L"click"), 1);
}

}  // namespace
