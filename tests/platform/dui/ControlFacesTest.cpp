// What each control draws in each of its states, recorded headless: the shapes a user must see.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MenuElementUI.h"
#include "platform/dui/MenuUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "tests/platform/dui/DuiFixture.h"
#include "tests/platform/dui/SkinPalette.h"

namespace {

using Call = CRecordingRender::Call;
using Kind = CRecordingRender::Kind;

using namespace duitest::palette;

// Fixture for headless drawing tests. A test adds controls to the root, has the manager lay them
// out, puts them in a state by calling them directly, then paints into the recorder and checks the
// kind, colour and rectangle of the calls. Positions and clicks depend on the layout, so
// UpdateLayout has to come before GetPos is read or a point is computed from it.
class ControlFacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        duitest::UseTestSkin();
        manager.SetInitSize(400, 300);
        manager.AttachDialog(root);
    }
    // The attributes go on before the control joins the root, so it is configured by the time the
    // root sees it. Callers pass a freshly allocated control and do not delete it; the pointer
    // returned is the one passed in, and tests stop using it once root->RemoveAll() has run.
    template <class T>
    T* Add(T* control, LPCTSTR attributes) {
        control->ApplyAttributeList(attributes);
        root->Add(control);
        return control;
    }
    // Everything painted again, recorded.
    const std::vector<Call>& Paint() {
        // The recorder is emptied first, or calls of an earlier paint would be counted with the
        // new ones, and the whole window is invalidated so that nothing is left out as unchanged.
        // The result refers to the recorder's own list: the next Paint() replaces its contents, so
        // a test that paints again must first copy what it still needs.
        render.Clear();
        manager.Invalidate();
        manager.Paint(&render);
        return render.Calls();
    }
    // Keeps the order of drawing, so index 0 is the first shape of that kind, and a later shape
    // lies over an earlier one where they overlap. The result is a copy and stays valid after the
    // next Paint().
    static std::vector<Call> Of(const std::vector<Call>& calls, Kind kind) {
        std::vector<Call> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [kind](const Call& c) { return c.kind == kind; });
        return found;
    }
    static TEventUI Event(int type, POINT pt = {}, wchar_t key = 0) {
        TEventUI e;
        e.Type = type;
        e.ptMouse = pt;
        e.chKey = key;
        return e;
    }
    // Hands the event straight to the control, with no hit test by the manager. That is why a
    // hover can be sent with the point left at 0,0, while a press that depends on the place needs
    // a real one.
    static void Send(CControlUI* control, int type, POINT pt = {}) {
        TEventUI e = Event(type, pt);
        control->Event(e);
    }
    static POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    // Shared edges count as inside, so a shape that exactly fills its control passes.
    static bool Inside(const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
    }

    CPaintManagerUI manager;
    // Handed to the manager in SetUp; the fixture itself does not delete it.
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CRecordingRender render;
};

// One colour for each state, so a wrong choice of state shows up as a wrong colour. There is no
// border colour for the pressed state; the pressed case expects the hover one. The 8,8 is the full
// width and height of the corner ellipse, hence a radius of 4.
constexpr const wchar_t* kButtonFace =
    L"height='32' text='Save' align='center' textcolor='#FFE6E8EC' disabledtextcolor='#FF8A8F99' bkcolor='#FF33363F' "
    L"hotbkcolor='#FF40444F' pushedbkcolor='#FF1B1D22' disabledbkcolor='#FF2B2E35' bordercolor='#FF737987' "
    L"hotbordercolor='#FFA3A8B2' bordersize='1' borderround='8,8'";

// The button Enter stands for: filled in the accent, dark text on it, while it can be pressed.
constexpr const wchar_t* kDefaultButton =
    L"bkcolor='#FFFF7A2E' textcolor='#FF1B1D22' bordercolor='#FFFF7A2E' disabledbordercolor='#FF737987'";

TEST_F(ControlFacesTest, AButtonIsAFramedRoundedFaceWithCentredTextInEveryState) {
    // The setup is a plain function pointer, so the lambdas in the table cannot capture and are
    // given the button as an argument.
    struct Case {
        const char* state;
        void (*enter)(CButtonUI&);
        DWORD fill;
        DWORD frame;
        DWORD text;
    };
    // The pressed case sends a button down with no mouse enter before it, and still expects the
    // hover frame around the pushed fill. The default look is applied over the ordinary one and
    // replaces just the attributes it names.
    const Case cases[] = {
        {"normal", [](CButtonUI&) {}, kFill, kLine, kText},
        {"hover", [](CButtonUI& b) { Send(&b, UIEVENT_MOUSEENTER); }, kHotFill, kHotLine, kText},
        {"pressed", [](CButtonUI& b) { Send(&b, UIEVENT_BUTTONDOWN, Centre(b.GetPos())); }, kPushed, kHotLine, kText},
        {"disabled", [](CButtonUI& b) { b.SetEnabled(false); }, kDisabledFill, kLine, 0xFF8A8F99},
        {"default", [](CButtonUI& b) { b.ApplyAttributeList(kDefaultButton); }, kAccent, kAccent, kPushed},
        {"default, disabled",
         [](CButtonUI& b) {
             // The default look brings no disabled fill or text colour, so those of the ordinary
             // face must show through. It does name a disabled border colour, because its normal
             // border is the accent and the disabled frame is expected in the plain line colour.
             b.ApplyAttributeList(kDefaultButton);
             b.SetEnabled(false);
         },
         kDisabledFill, kLine, 0xFF8A8F99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new button for each case keeps hover, press or disabled state from leaking into the
        // next one, and keeps the counts below at one shape of each kind.
        root->RemoveAll();
        auto* button = Add(new CButtonUI, kButtonFace);
        manager.UpdateLayout();
        // Has to follow the layout: the pressed case aims at the centre of the button's position.
        c.enter(*button);
        const std::vector<Call>& calls = Paint();
        const std::vector<Call> fills = Of(calls, Kind::FillRoundRect);
        // The size is asserted, not just expected, because the next lines index the vector. A
        // failure here ends the test, so the cases after it do not run.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, c.fill);
        EXPECT_TRUE(EqualRect(&fills[0].rc, &button->GetPos()));
        EXPECT_EQ(fills[0].round.cx, 8) << "4 px corners";
        const std::vector<Call> frames = Of(calls, Kind::DrawRoundRect);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].color, c.frame);
        const std::vector<Call> texts = Of(calls, Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].color, c.text);
        EXPECT_TRUE(texts[0].style & DT_CENTER) << "centred";
    }
}

TEST_F(ControlFacesTest, AButtonWithImagesIsDrawnByThemAloneAndAColourSwatchKeepsItsColourWhenHovered) {
    // Both buttons start from the same face, with a hover fill and a one pixel border. The image
    // is therefore the reason one of them must draw neither.
    auto* image = Add(new CButtonUI, kButtonFace);
    image->SetNormalImage(L"file='ICON_OK'");
    auto* swatch = Add(new CButtonUI, kButtonFace);
    // A hover or pushed colour of zero stands for no colour of that state, so the fill falls back
    // to the background colour. Without this the hover fill of the shared face would cover the
    // swatch.
    swatch->ApplyAttributeList(L"text='' hotbkcolor='#00000000' pushedbkcolor='#00000000'");
    // Comes after the attributes, since the shared face sets a background colour of its own.
    swatch->SetBkColor(0xFF00FF00);
    manager.UpdateLayout();
    Send(image, UIEVENT_MOUSEENTER);
    Send(swatch, UIEVENT_MOUSEENTER);
    const std::vector<Call>& calls = Paint();
    const std::vector<Call> fills = Of(calls, Kind::FillRoundRect);
    ASSERT_EQ(fills.size(), 1u) << "the image button draws no face";
    EXPECT_TRUE(EqualRect(&fills[0].rc, &swatch->GetPos()));
    EXPECT_EQ(fills[0].color, 0xFF00FF00u) << "the swatch's own colour under the pointer";
    EXPECT_EQ(Of(calls, Kind::DrawRoundRect).size(), 1u) << "the swatch's frame only";
    EXPECT_EQ(Of(calls, Kind::DrawImage).size(), 1u);
}

// The 14 px thumb keeps its centre 7 px from either end, which leaves 200 - 14 = 186 px of track
// for the four steps from 0 to 4.
constexpr const wchar_t* kSliderLook =
    L"width='200' height='20' min='0' max='4' trackcolor='#FF737987' trackfillcolor='#FFFF7A2E' tracksize='4' "
    L"thumbcolor='#FFE6E8EC' thumbhotcolor='#FFFFFFFF' thumbsize='14,14'";

TEST_F(ControlFacesTest, ASliderDrawsTrackFillAndWholeThumbAtEveryValueAndAfterDrags) {
    auto* slider = Add(new CSliderUI, kSliderLook);
    manager.UpdateLayout();
    const RECT pos = slider->GetPos();
    struct Case {
        const char* how;
        // Takes the slider's rectangle as well, because these lambdas cannot capture and the drags
        // need points beyond its ends.
        void (*set)(CSliderUI&, const RECT&);
        int value;
    };
    // One slider goes through the cases in order, so a case starts from the value the one before
    // it left. Both drags start at 4: the first must stay there, the second must run down to 0.
    const Case cases[] = {
        {"lowest", [](CSliderUI& s, const RECT&) { s.SetValue(0); }, 0},
        {"middle", [](CSliderUI& s, const RECT&) { s.SetValue(2); }, 2},
        {"highest", [](CSliderUI& s, const RECT&) { s.SetValue(4); }, 4},
        {"dragged past the right end", [](CSliderUI& s, const RECT& p) {
             // The press lands on the thumb wherever it is at that moment, so the moves that
             // follow drag it. The pointer then goes 50 px past the end, and the value must stop
             // at the limit.
             Send(&s, UIEVENT_BUTTONDOWN, Centre(s.GetThumbRect()));
             Send(&s, UIEVENT_MOUSEMOVE, POINT{p.right + 50, (p.top + p.bottom) / 2});
             Send(&s, UIEVENT_BUTTONUP, POINT{p.right + 50, (p.top + p.bottom) / 2});
         }, 4},
        {"dragged past the left end", [](CSliderUI& s, const RECT& p) {
             Send(&s, UIEVENT_BUTTONDOWN, Centre(s.GetThumbRect()));
             Send(&s, UIEVENT_MOUSEMOVE, POINT{p.left - 50, (p.top + p.bottom) / 2});
             Send(&s, UIEVENT_BUTTONUP, POINT{p.left - 50, (p.top + p.bottom) / 2});
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.set(*slider, pos);
        ASSERT_EQ(slider->GetValue(), c.value);
        const std::vector<Call>& calls = Paint();
        const std::vector<Call> thumbs = Of(calls, Kind::FillEllipse);
        ASSERT_EQ(thumbs.size(), 1u) << "one thumb";
        EXPECT_TRUE(Inside(thumbs[0].rc, pos)) << "the thumb whole inside the slider";
        EXPECT_EQ(thumbs[0].rc.right - thumbs[0].rc.left, 14);
        const std::vector<Call> bars = Of(calls, Kind::FillRoundRect);
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(bars[0].color, kLine) << "the track first";
        EXPECT_EQ(bars[0].rc.bottom - bars[0].rc.top, 4);
        // Half the thumb width is left free at both ends. With the thumb at the lowest value its
        // centre is then exactly on the start of the track.
        EXPECT_EQ(bars[0].rc.left, pos.left + 7);
        EXPECT_EQ(bars[0].rc.right, pos.right - 7) << "between the thumb's centres at the ends";
        // Exact despite the integer division: the thumb is 14 px wide, so its centre is left + 7.
        const int thumbCentre = (thumbs[0].rc.left + thumbs[0].rc.right) / 2;
        // At the lowest value the filled part would have no width, and no second bar may be
        // recorded at all, not even an empty one.
        if (c.value == 0) {
            EXPECT_EQ(bars.size(), 1u) << "nothing filled at the lowest value";
        } else {
            ASSERT_EQ(bars.size(), 2u);
            EXPECT_EQ(bars[1].color, kAccent);
            EXPECT_EQ(bars[1].rc.right, thumbCentre) << "filled up to the thumb";
        }
    }
}

// A fore image (the DPI stages set one) covers the filled part of the track, no more of the control.
TEST_F(ControlFacesTest, ASlidersForeImageStaysInItsTrack) {
    auto* slider = Add(new CSliderUI, kSliderLook);
    slider->SetForeImage(L"ICON_OK");
    slider->SetValue(2);
    manager.UpdateLayout();
    const RECT pos = slider->GetPos();
    const std::vector<Call> images = Of(Paint(), Kind::DrawImage);
    ASSERT_EQ(images.size(), 1u);
    // The image is measured against the whole control, from edge to edge, unlike the drawn track,
    // which starts and ends 7 px further in. Across, the slider is 20 px high, so the middle is
    // top + 10 and the 4 px band starts at top + 8.
    const RECT& drawn = images[0].rc;
    const int middle = (pos.top + pos.bottom) / 2;
    EXPECT_EQ(drawn.bottom - drawn.top, 4) << "as thick as the track";
    EXPECT_EQ(drawn.top, middle - 2);
    EXPECT_EQ(drawn.left, pos.left);
    EXPECT_EQ(drawn.right, pos.right) << "stretched along the whole track, shown up to the value";
}

// A slider with a value text shows it at its end, beside the bar, and the thumb stays on the bar.
TEST_F(ControlFacesTest, ASliderShowsItsValueBesideItsBar) {
    struct Case {
        const wchar_t* look;
        int value;
        const wchar_t* shown;
    };
    // A plain {} shows the number as it is. With {+} a positive value gets a plus, a negative one
    // the true minus sign U+2212 in place of the ASCII hyphen, and zero no sign.
    const Case cases[] = {
        {L"valuetext='{}ms' valuesize='60' textcolor='#FFE6E8EC'", 4, L"4ms"},
        {L"valuetext='{+}dB' valuesize='60' textcolor='#FFE6E8EC'", 3, L"+3dB"},
        {L"valuetext='{+}dB' valuesize='60' textcolor='#FFE6E8EC'", -2, L"\u22122dB"},
        {L"valuetext='{+}dB' valuesize='60' textcolor='#FFE6E8EC'", 0, L"0dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.shown)));
        root->RemoveAll();
        auto* slider = Add(new CSliderUI, kSliderLook);
        // Widens the range of the shared look before the value is set, so that -2 lies inside it.
        slider->ApplyAttributeList(L"min='-4'");
        slider->ApplyAttributeList(c.look);
        slider->SetValue(c.value);
        manager.UpdateLayout();
        const RECT pos = slider->GetPos();
        const std::vector<Call>& calls = Paint();
        const std::vector<Call> texts = Of(calls, Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, CDuiString(c.shown));
        EXPECT_EQ(texts[0].color, kText);
        // The value takes the last 60 of the 200 px, which leaves 140 for the bar. The track then
        // ends half a thumb earlier, at 133 px from the left, and the thumb may reach 140 at most.
        EXPECT_EQ(texts[0].rc.left, pos.right - 60) << "in the room kept at the end";
        const std::vector<Call> thumbs = Of(calls, Kind::FillEllipse);
        ASSERT_EQ(thumbs.size(), 1u);
        EXPECT_LE(thumbs[0].rc.right, pos.right - 60) << "the thumb on the bar, clear of the value";
        // Here at(0) is used without a size check before it: with no bar drawn it throws, which
        // fails the test in place of reading past the end.
        EXPECT_EQ(Of(calls, Kind::FillRoundRect).at(0).rc.right, pos.right - 60 - 7);
    }
    root->RemoveAll();
    auto* upright = Add(new CSliderUI, kSliderLook);
    // Replaces the size and direction of the shared look. The value size is now taken from the
    // height: the top 20 of the 120 px hold the text and the bar must stay below them.
    upright->ApplyAttributeList(L"hor='false' width='40' height='120' valuetext='{}' valuesize='20' min='-4'");
    upright->SetValue(-4);
    manager.UpdateLayout();
    const std::vector<Call>& calls = Paint();
    ASSERT_EQ(Of(calls, Kind::DrawText).size(), 1u);
    EXPECT_EQ(Of(calls, Kind::DrawText)[0].rc.bottom, upright->GetPos().top + 20) << "an upright slider's value on top";
    EXPECT_GE(Of(calls, Kind::FillEllipse).at(0).rc.top, upright->GetPos().top + 20);
}

TEST_F(ControlFacesTest, ADisabledSliderShowsNoAccentAndAHoveredThumbLightsUp) {
    auto* slider = Add(new CSliderUI, kSliderLook);
    // A value above the lowest, so that an enabled slider would have an accent part to lose.
    slider->SetValue(2);
    manager.UpdateLayout();
    Send(slider, UIEVENT_MOUSEENTER);
    EXPECT_EQ(Of(Paint(), Kind::FillEllipse).at(0).color, 0xFFFFFFFFu);
    // No mouse leave is sent first: disabling alone has to bring the thumb back from its hover
    // colour to the normal one.
    slider->SetEnabled(false);
    const std::vector<Call>& calls = Paint();
    EXPECT_EQ(Of(calls, Kind::FillEllipse).at(0).color, kText);
    for (const Call& bar : Of(calls, Kind::FillRoundRect)) EXPECT_EQ(bar.color, kLine);
}

TEST_F(ControlFacesTest, AProgressBarDrawsItsTrackAndTheFilledShare) {
    auto* progress = Add(new CProgressUI, L"width='200' height='10' trackcolor='#FF737987' trackfillcolor='#FFFF7A2E'");
    // No range is set, so this also fixes the default one: 25 of 0 to 100 is a quarter, and a
    // quarter of 200 px is the 50 checked below.
    progress->SetValue(25);
    manager.UpdateLayout();
    const std::vector<Call> bars = Of(Paint(), Kind::FillRoundRect);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].rc.right - bars[0].rc.left, 200);
    EXPECT_EQ(bars[1].rc.right - bars[1].rc.left, 50);
    EXPECT_EQ(bars[1].color, kAccent);
}

// Shared by the tab and the check box tests. It holds the colours of both looks, so what is drawn
// depends on the group and the text given to the option.
constexpr const wchar_t* kOptionLook =
    L"height='30' textcolor='#FFA3A8B2' selectedtextcolor='#FFFF7A2E' selectedlinecolor='#FFFF7A2E' "
    L"linecolor='#FF737987' checkboxcolor='#FFA3A8B2' checkcolor='#FFFF7A2E'";

TEST_F(ControlFacesTest, ATabIsUnderlinedInTheAccentOnlyWhileSelectedFromItsFirstPaint) {
    auto* first = Add(new COptionUI, kOptionLook);
    // Selected through the attribute, before there has been a layout or a paint, so the line must
    // not depend on a later change of selection.
    first->ApplyAttributeList(L"text='Lighting' group='tabs' selected='true'");
    auto* second = Add(new COptionUI, kOptionLook);
    second->ApplyAttributeList(L"text='Keys' group='tabs'");
    manager.UpdateLayout();
    // Paints afresh at each call, then keeps the filled rectangles in the accent. The colour
    // filter is needed because a tab that is not selected draws a filled line too.
    const auto underlines = [&] {
        std::vector<Call> lines;
        for (const Call& c : Of(Paint(), Kind::FillRect))
            if (c.color == kAccent) lines.push_back(c);
        return lines;
    };
    std::vector<Call> lines = underlines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rc.bottom, first->GetPos().bottom);
    EXPECT_EQ(lines[0].rc.bottom - lines[0].rc.top, 2);
    // Just the second tab is told. The first must drop its mark because the two share a group;
    // otherwise two accent lines would be found.
    second->Selected(true, false);
    lines = underlines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rc.bottom, second->GetPos().bottom) << "the mark moves with the selection";
    std::vector<Call> baselines;
    for (const Call& c : Of(Paint(), Kind::FillRect))
        if (c.color == kLine) baselines.push_back(c);
    // The line under a tab that is not selected is 1 px high against 2 px for the accent, and both
    // sit on the bottom edge.
    ASSERT_EQ(baselines.size(), 1u) << "the tab not selected keeps a thin line";
    EXPECT_EQ(baselines[0].rc.bottom, first->GetPos().bottom);
    EXPECT_EQ(baselines[0].rc.bottom - baselines[0].rc.top, 1);
}

TEST_F(ControlFacesTest, AnOptionOutsideAGroupWithATextIsACheckBoxTickedWhenSelected) {
    auto* check = Add(new COptionUI, kOptionLook);
    check->ApplyAttributeList(L"text='Multicolour'");
    auto* swatch = Add(new COptionUI, kOptionLook);
    // Given neither a text nor a group, so the missing text is what sets it apart from the check
    // box.
    swatch->SetBkColor(0xFFFF0000);
    manager.UpdateLayout();
    std::vector<Call> calls = Paint();
    const std::vector<Call> boxes = Of(calls, Kind::DrawRoundRect);
    ASSERT_EQ(boxes.size(), 1u) << "an empty box for the check, none for the text-less swatch";
    EXPECT_TRUE(Inside(boxes[0].rc, check->GetPos()));
    const std::vector<Call> texts = Of(calls, Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].rc.left, boxes[0].rc.right) << "the text after the box";

    TEventUI click = Event(UIEVENT_BUTTONDOWN, Centre(check->GetPos()));
    check->Event(click);
    TEventUI release = Event(UIEVENT_BUTTONUP, Centre(check->GetPos()));
    check->Event(release);
    ASSERT_TRUE(check->IsSelected());
    // Overwrites the first recording. The boxes and texts taken from it are copies, so the label's
    // earlier colour can still be compared below.
    calls = Paint();
    // The ticked box is a filled shape in place of the outline, not one drawn over it.
    EXPECT_TRUE(Of(calls, Kind::DrawRoundRect).empty());
    const std::vector<Call> filled = Of(calls, Kind::FillRoundRect);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].color, kAccent);
    EXPECT_EQ(Of(calls, Kind::DrawLine).size(), 2u) << "the tick";
    for (const Call& c : Of(calls, Kind::FillRect)) EXPECT_NE(c.color, kAccent) << "no tab underline on a check";
    const std::vector<Call> ticked = Of(calls, Kind::DrawText);
    ASSERT_EQ(ticked.size(), 1u);
    // The look does set a selected text colour, the accent. It is meant for tabs, and a check box
    // must not take it up.
    EXPECT_EQ(ticked[0].color, texts[0].color) << "the box shows the tick: the label keeps its colour";
}

TEST_F(ControlFacesTest, AComboIsAFrameWithAChevronAndItsTextInTheItemColour) {
    // The right padding of 28 px is the room for the chevron: the strokes must start inside it and
    // the text must end before it. No plain text colour is set, so the text has to take the item
    // colour.
    auto* combo = Add(new CComboUI, L"width='200' height='30' bkcolor='#FF33363F' bordercolor='#FF737987' "
                                    L"hotbordercolor='#FFA3A8B2' bordersize='1' borderround='8,8' arrowcolor='#FFE6E8EC' "
                                    L"textpadding='8,0,28,0' itemtextcolor='#FFE6E8EC'");
    auto* row = new CListLabelElementUI;
    row->SetResourceText(false);
    row->SetText(L"Wave");
    // The row has to be in the combo before index 0 can be selected.
    combo->Add(row);
    combo->SelectItem(0, false, false);
    manager.UpdateLayout();
    std::vector<Call> calls = Paint();
    const std::vector<Call> strokes = Of(calls, Kind::DrawLine);
    ASSERT_EQ(strokes.size(), 2u) << "a chevron of two strokes";
    const RECT pos = combo->GetPos();
    for (const Call& s : strokes) {
        EXPECT_GT(s.rc.left, pos.right - 28) << "in the right end, clear of the text";
        EXPECT_EQ(s.color, kText);
    }
    const std::vector<Call> texts = Of(calls, Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"Wave");
    EXPECT_EQ(texts[0].color, kText) << "light on the dark face";
    EXPECT_LE(texts[0].rc.right, pos.right - 28);
    EXPECT_EQ(Of(calls, Kind::DrawRoundRect).at(0).color, kLine);
    Send(combo, UIEVENT_MOUSEENTER);
    // No hover fill is set for this combo, so the frame is where the pointer shows.
    EXPECT_EQ(Of(Paint(), Kind::DrawRoundRect).at(0).color, kHotLine);
}

TEST_F(ControlFacesTest, AListOfRowsIsLightOnDarkInEveryStateAndShowsAScrollBarOnlyWhenItOverflows) {
    auto* list = Add(new CListUI, L"height='100' scrolltrackcolor='#FF33363F' scrollthumbcolor='#FFA3A8B2'");
    // Three rows of 30 px make 90, which fits in the 100 px of the list, so no scroll bar is due
    // yet.
    for (int i = 0; i < 3; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetResourceText(false);
        row->SetText(L"row");
        row->SetFixedHeight(30);
        list->Add(row);
    }
    manager.UpdateLayout();
    std::vector<Call> calls = Paint();
    for (const Call& c : Of(calls, Kind::DrawText)) EXPECT_EQ(c.color, kText);
    // Rows are filled with plain rectangles and the scroll bar with rounded ones, so the kind of
    // call tells them apart here and below.
    EXPECT_TRUE(Of(calls, Kind::FillRoundRect).empty()) << "no scroll bar while everything fits";

    list->SelectItem(0);
    // Another row than the selected one, so both states appear in one paint. The fills come in row
    // order: the selection first, then the hover.
    Send(list->GetItemAt(1), UIEVENT_MOUSEENTER);
    calls = Paint();
    const std::vector<Call> fills = Of(calls, Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, 0xFF5A2E16u) << "the selection in a deep accent";
    EXPECT_EQ(fills[1].color, kHotFill);
    const std::vector<Call> texts = Of(calls, Kind::DrawText);
    EXPECT_EQ(texts.at(0).color, 0xFFFFFFFFu);
    EXPECT_EQ(texts.at(1).color, 0xFFFFFFFFu);

    for (int i = 0; i < 3; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(30);
        list->Add(row);
    }
    manager.UpdateLayout();
    const std::vector<Call> bars = Of(Paint(), Kind::FillRoundRect);
    // The rows now need 180 px against a view of 100.
    ASSERT_EQ(bars.size(), 2u) << "six rows of 30 in 100: a scroll bar's track and thumb";
    const RECT pos = list->GetPos();
    const Call& track = bars[0];
    EXPECT_EQ(track.color, kFill);
    // The bar is 6 px wide and stands 2 px off the edge, so it covers right - 8 to right - 2.
    EXPECT_EQ(track.rc.right, pos.right - 2);
    EXPECT_EQ(track.rc.right - track.rc.left, 6);
    EXPECT_EQ(track.rc.top, pos.top);
    EXPECT_EQ(track.rc.bottom, pos.bottom) << "the track is as high as the view";
    const Call& thumb = bars[1];
    EXPECT_EQ(thumb.color, kHotLine);
    EXPECT_EQ(thumb.rc.left, track.rc.left);
    EXPECT_EQ(thumb.rc.right, track.rc.right);
    EXPECT_EQ(thumb.rc.top, pos.top);
    // View times view over content, in whole pixels: 10000 / 180 gives 55.
    EXPECT_EQ(thumb.rc.bottom - thumb.rc.top, 100 * 100 / 180) << "as long as the share shown";
    // The first two rows were left selected and hovered, so there are row fills to measure against
    // the bar.
    for (const Call& row : Of(Paint(), Kind::FillRect)) EXPECT_LE(row.rc.right, track.rc.left) << "no row under the bar";
    list->EndDown();
    // The layout is run again after the scroll, before the thumb is looked up as the second
    // rounded shape, behind the track.
    manager.UpdateLayout();
    EXPECT_EQ(Of(Paint(), Kind::FillRoundRect).at(1).rc.bottom, pos.bottom) << "at the end when scrolled down";
}

TEST_F(ControlFacesTest, AListWithoutAShownRowSaysWhatGoesThere) {
    auto* list = Add(new CListUI, L"height='100' emptytext='No macros yet' emptytextcolor='#FFA3A8B2'");
    manager.UpdateLayout();
    std::vector<Call> texts = Of(Paint(), Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CDuiString(L"No macros yet"));
    EXPECT_EQ(texts[0].color, kHotLine) << "in the muted text colour";
    EXPECT_TRUE(Inside(texts[0].rc, list->GetPos()));

    auto* row = new CListLabelElementUI;
    row->SetResourceText(false);
    row->SetText(L"Macro 1");
    row->SetFixedHeight(30);
    list->Add(row);
    manager.UpdateLayout();
    texts = Of(Paint(), Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u) << "the row alone";
    EXPECT_EQ(texts[0].text, CDuiString(L"Macro 1"));
    // The row stays in the list and is merely hidden, so a count of the rows would still be one.
    // The hint has to go by rows that are visible.
    row->SetVisible(false);
    manager.UpdateLayout();
    EXPECT_EQ(list->GetEmptyText(), CDuiString(L"No macros yet")) << "a hidden row is not shown";
}

TEST_F(ControlFacesTest, AMenuItemUsesItsOwnTextAndHoverColours) {
    // The menu sets other colours for its items, black text and a light hover fill, so the test
    // fails if they win over the item's own when it joins the menu.
    auto* menu = Add(new CMenuUI, L"height='100' itemtextcolor='#FF000000' itemhotbkcolor='#FFC0C0C0'");
    auto* item = new CMenuElementUI;
    item->ApplyAttributeList(L"text='Exit' resourcetext='false' textcolor='#FFE6E8EC' hotbkcolor='#FF40444F'");
    menu->Add(item);
    manager.UpdateLayout();
    EXPECT_EQ(Of(Paint(), Kind::DrawText).at(0).color, kText);
    Send(item, UIEVENT_MOUSEENTER);
    const std::vector<Call> calls = Paint();
    EXPECT_EQ(Of(calls, Kind::FillRect).at(0).color, kHotFill);
    EXPECT_EQ(Of(calls, Kind::DrawText).at(0).color, kText);
}

TEST_F(ControlFacesTest, AnEditShowsItsWholeTextSelectedAfterCtrlA) {
    auto* edit = Add(new CEditUI, L"width='120' height='28' textpadding='8,0,8,0' selectedbkcolor='#FF5A2E16'");
    edit->SetText(L"12800");
    manager.UpdateLayout();
    EXPECT_TRUE(Of(Paint(), Kind::FillRect).empty());
    // Ctrl+A reaches a window as the character code 1, so the edit gets it as a character event
    // and not as a key press.
    TEventUI selectAll = Event(UIEVENT_CHAR, {}, 0x01);
    edit->Event(selectAll);
    const std::vector<Call>& calls = Paint();
    const std::vector<Call> marks = Of(calls, Kind::FillRect);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].color, 0xFF5A2E16u);
    // The mark starts where the text does, after the 8 px of left padding. Its end depends on the
    // width of the font, so the next check asks just for some width.
    EXPECT_EQ(marks[0].rc.left, edit->GetPos().left + 8);
    EXPECT_GT(marks[0].rc.right, marks[0].rc.left);
    // Position of the first call of a kind in the whole recording. The filtered lists keep the
    // order within one kind but lose the order between two.
    const auto at = [&](Kind kind) {
        return std::find_if(calls.begin(), calls.end(), [kind](const Call& c) { return c.kind == kind; }) - calls.begin();
    };
    EXPECT_LT(at(Kind::FillRect), at(Kind::DrawText)) << "the mark behind the text";
}

TEST_F(ControlFacesTest, APaletteFieldAndBarShowTheColoursAClickPicks) {
    auto* palette = Add(new CColorPaletteUI, L"width='200' height='64' barheight='10'");
    manager.UpdateLayout();
    palette->SetSelectColor(0xFF808080);
    // Paints again at each call, so it shows the palette as it is after the latest pick.
    const auto drawn = [&] { return Of(Paint(), Kind::DrawPixels); };
    std::vector<Call> images = drawn();
    ASSERT_EQ(images.size(), 2u) << "the field and the bar";
    // A copy from this one paint serves for all the clicks in the field below. Picking there must
    // therefore leave the colours of the field as they are.
    const Call field = images[0];
    const int width = field.rc.right - field.rc.left;
    const int height = field.rc.bottom - field.rc.top;
    EXPECT_EQ(width, 200) << "the field as wide as the palette";
    EXPECT_EQ(field.rc.top, palette->GetPos().top);
    EXPECT_EQ(images[1].rc.bottom, palette->GetPos().bottom);
    // The bar is set to 10 px but its image is 16 px high, room for a 14 px marker and one pixel
    // above and below it.
    EXPECT_EQ(images[1].rc.bottom - images[1].rc.top, 16) << "the bar as tall as its marker and a pixel either side";
    EXPECT_GT(images[1].rc.top, field.rc.bottom) << "a gap between the two";
    const POINT points[] = {{0, 0}, {width - 1, 0}, {width / 3, height / 2}, {width - 1, height - 1}, {57, 11}};
    for (const POINT& at : points) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        // The points are relative to the field, while events carry window coordinates. The pixels
        // are stored row by row from the top: for 57,11 in a field 200 wide the index is 11 * 200
        // + 57 = 2257.
        const POINT click{field.rc.left + at.x, field.rc.top + at.y};
        Send(palette, UIEVENT_BUTTONDOWN, click);
        // Ends the press, so the next click starts as a new one and not as a drag of the last.
        Send(palette, UIEVENT_BUTTONUP, click);
        EXPECT_EQ(palette->GetSelectColor(), field.pixels[static_cast<size_t>(at.y * width + at.x)])
            << "the colour drawn under the click";
    }
    // Taken again after the clicks in the field, because the colours of the bar may follow the
    // colour picked there.
    const Call bar = drawn().at(1);
    const int barWidth = bar.rc.right - bar.rc.left;
    for (int x : {0, barWidth / 2, barWidth - 1}) {
        SCOPED_TRACE(x);
        const POINT click{bar.rc.left + x, (bar.rc.top + bar.rc.bottom) / 2};
        Send(palette, UIEVENT_BUTTONDOWN, click);
        Send(palette, UIEVENT_BUTTONUP, click);
        // The index is x alone, so it reads the first row of the image, while the click is at half
        // height. The colour must then depend on x and not on the height.
        EXPECT_EQ(palette->GetSelectColor(), bar.pixels[static_cast<size_t>(x)]);
    }
    EXPECT_EQ(bar.pixels.front(), 0xFF000000u) << "the bar runs from black";
    // At the ends of their tracks (hue 0 and 359, no saturation, no brightness) the markers stay
    // whole inside them.
    for (const DWORD colour : {0xFFFF0000u, 0xFFFF0005u, 0xFFFFFFFFu, 0xFF000000u}) {
        SCOPED_TRACE(colour);
        // The second colour is just short of a full turn: red 255 with blue 5 has a hue of 360 -
        // 60 * 5 / 255, about 358.8, which rounds to 359. White has no saturation and black no
        // brightness.
        palette->SetSelectColor(colour);
        const std::vector<Call> markers = Of(Paint(), Kind::FillEllipse);
        ASSERT_EQ(markers.size(), 6u) << "three discs on the field and three on the bar";
        // The discs of the field are drawn before those of the bar, so the first three are held
        // against the field and the rest against the bar.
        for (std::size_t disc = 0; disc < markers.size(); ++disc)
            EXPECT_TRUE(Inside(markers[disc].rc, disc < 3 ? field.rc : bar.rc)) << "disc " << disc;
    }
}

}  // namespace
