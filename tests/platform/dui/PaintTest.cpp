/*
 * Checks what a window paints by drawing small control trees into a recording and reading back the
 * calls, not pixels. Controls hang under a root attached to a paint manager; a paint draws the
 * controls that meet the invalid area, and the manager keeps the painted rectangles until they are
 * taken. The recording keeps its calls until it is cleared, so tests that paint twice clear it in
 * between. Other tests cover paints that are stopped or give way to a message, and the parsing and
 * drawing of image strings.
 */
#include <utility>
#include <vector>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

using Kind = CRecordingRender::Kind;

class PaintTest : public ::testing::Test {
protected:
    // The skin is loaded before any control names one of its images. The root fills the 200 by 100
    // window, which is where the rectangles expected below come from.
    void SetUp() override {
        duitest::UseTestSkin();
        manager.SetInitSize(200, 100);
        manager.AttachDialog(root);
    }
    CPaintManagerUI manager;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CRecordingRender render;
};

// Its images are its face: the colour a face would be filled with is left out.
TEST_F(PaintTest, AButtonPaintsItsImageAndTextInItsRectangle) {
    auto* button = new CButtonUI;
    button->SetBkColor(0xFF202020);
    button->SetNormalImage(L"file='ICON_OK' dest='2,2,12,12'");
    button->SetText(L"go");
    button->SetTextColor(0xFFFFFFFF);
    button->SetFixedHeight(40);
    root->Add(button);
    manager.Paint(&render);

    const auto& calls = render.Calls();
    // The count is asserted before the calls are indexed. Two calls also mean that no background
    // fill was recorded, and the image comes first so that the text lies over it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::DrawImage);
    EXPECT_EQ(calls[0].rc.left, 2);
    EXPECT_EQ(calls[0].rc.right, 12);
    EXPECT_EQ(calls[0].image.rcSource.right, 16);   // an empty source is the whole image
    EXPECT_EQ(calls[1].kind, Kind::DrawText);
    EXPECT_EQ(calls[1].text, L"go");
    EXPECT_EQ(calls[1].rc.bottom, 40);
}

TEST_F(PaintTest, ABorderWithRoundCornersIsDrawnRoundAtTheDisplayScale) {
    auto* square = new CControlUI;
    square->ApplyAttributeList(L"bordersize=\"2\" bordercolor=\"#FF00FF00\" height=\"30\"");
    auto* round = new CControlUI;
    round->ApplyAttributeList(L"bordersize=\"2\" bordercolor=\"#FF00FF00\" borderround=\"8,6\" height=\"30\"");
    root->Add(square);
    root->Add(round);
    // The scale is set after the attributes were read, so sizes given earlier must follow it too.
    // 144 DPI is 1.5 times 96: the border of 2 becomes 3, and the corners of 8 by 6 become 12 by
    // 9.
    manager.SetDPI(144);
    manager.Paint(&render);
    const auto& calls = render.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::DrawRect);
    EXPECT_EQ(calls[1].kind, Kind::DrawRoundRect);
    EXPECT_EQ(calls[1].size, 3);
    EXPECT_EQ(calls[1].round.cx, 12);
    EXPECT_EQ(calls[1].round.cy, 9);
    EXPECT_EQ(calls[1].color, 0xFF00FF00u);
}

TEST_F(PaintTest, OnlyTheInvalidAreaIsPaintedAgain) {
    auto* a = new CControlUI;
    a->SetBkColor(0xFF0000FF);
    a->SetFixedHeight(50);
    auto* b = new CControlUI;
    b->SetBkColor(0xFF00FF00);
    root->Add(a);
    root->Add(b);
    manager.Paint(&render);
    EXPECT_EQ(render.Calls().size(), 2u);
    render.Clear();
    // The first paint used up the invalid area, so this one has nothing to draw.
    manager.Paint(&render);
    EXPECT_TRUE(render.Calls().empty());
    // A new colour makes the control invalid by itself, with no call to Invalidate, and only this
    // control is drawn again.
    b->SetBkColor(0xFFFF0000);
    manager.Paint(&render);
    ASSERT_EQ(render.Calls().size(), 1u);
    EXPECT_EQ(render.Calls()[0].color, 0xFFFF0000u);
}

// Stops its window's painting once it has painted itself, as the thread told of the program's
// end does while a paint is under way.
class StoppingControl : public CControlUI {
public:
    // Paints itself first, so its own fill is recorded before the stop. It returns what the base
    // returned, so the stop reaches the rest of the paint through the manager and not through this
    // result.
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override {
        const bool go = CControlUI::DoPaint(hDC, rcPaint, pStopControl);
        GetManager()->StopPainting();
        return go;
    }
};

TEST_F(PaintTest, AStoppedPaintDrawsNoFurtherControlAndNoLaterPaintDrawsAnything) {
    auto* first = new StoppingControl;
    first->SetBkColor(0xFF0000FF);
    first->SetFixedHeight(50);
    auto* second = new CControlUI;
    second->SetBkColor(0xFF00FF00);
    root->Add(first);
    root->Add(second);
    manager.Paint(&render);
    ASSERT_EQ(render.Calls().size(), 1u);
    EXPECT_EQ(render.Calls()[0].color, 0xFF0000FFu);
    render.Clear();
    // Makes the whole window due again, so an empty recording can only mean that the stop still
    // holds.
    manager.Invalidate();
    manager.Paint(&render);
    EXPECT_TRUE(render.Calls().empty());
}

// Posts a message to its window the first time it paints, as the window manager's close that
// comes in the middle of a long paint.
class PostingControl : public CControlUI {
public:
    explicit PostingControl(UINT message) : message_(message) {}
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override {
        const bool go = CControlUI::DoPaint(hDC, rcPaint, pStopControl);
        // Clears the message as it reads it, so that the second paint in the test posts nothing
        // and can run to its end. Posting only queues the message; nothing handles it during the
        // paint.
        if (const UINT message = std::exchange(message_, 0); message != 0)
            ::PostMessage(GetManager()->GetPaintWindow(), message, 0, 0);
        return go;
    }

private:
    UINT message_;
};

// The colours filled, in order.
std::vector<DWORD> Filled(const CRecordingRender& render) {
    std::vector<DWORD> filled;
    for (const auto& call : render.Calls())
        if (call.kind == Kind::FillRect) filled.push_back(call.color);
    return filled;
}

// A message the paint gives way to stops it at the next control; the paint after the message
// was handled paints everything. Any other message waits for the paint.
TEST_F(PaintTest, APaintGivesWayOnlyToTheMessagesItIsToldOf) {
    const struct {
        UINT posted;
        bool givesWay;
    } cases[] = {{WM_CLOSE, true}, {WM_ENDSESSION, true}, {WM_TIMER, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        // Each case has a manager of its own, tied to a real window, because the posted message
        // needs a window to go to. The fixture's manager is never given one.
        CPaintManagerUI pm;
        auto* top = new CVerticalLayoutUI;
        pm.SetInitSize(200, 100);
        pm.AttachDialog(top);
        const HWND window = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        ASSERT_NE(window, nullptr);
        pm.Init(window);
        pm.SetPaintGivesWayTo({WM_CLOSE, WM_ENDSESSION});
        auto* first = new PostingControl(c.posted);
        first->SetBkColor(0xFF0000FF);
        first->SetFixedHeight(50);
        auto* second = new CControlUI;
        second->SetBkColor(0xFF00FF00);
        top->Add(first);
        top->Add(second);
        CRecordingRender paint;

        // The first control fills its half and posts its message. With WM_CLOSE or WM_ENDSESSION
        // the second control is left out; with WM_TIMER both are drawn.
        pm.Paint(&paint);
        const std::vector<DWORD> whole{0xFF0000FF, 0xFF00FF00};
        EXPECT_EQ(Filled(paint), c.givesWay ? std::vector<DWORD>{0xFF0000FF} : whole);
        EXPECT_EQ(pm.TakePaintedRects().empty(), c.givesWay) << "only a whole area reaches the screen";
        MSG msg;
        // The paint may look at the message but must not take it from the queue. Removing it here
        // stands for its handling, after which the next paint is expected to finish.
        ASSERT_TRUE(PeekMessage(&msg, window, c.posted, c.posted, PM_REMOVE)) << "the message still waits";
        paint.Clear();
        // Nothing is invalidated in between. A paint that gave way must therefore have left its
        // area invalid, so both controls are drawn now, while a finished one leaves nothing to
        // draw.
        pm.Paint(&paint);
        EXPECT_EQ(Filled(paint), c.givesWay ? whole : std::vector<DWORD>{}) << "the paint after it";
        DestroyWindow(window);
    }
}

// The controls cover 0 to 50, 50 to 70 and, for the one without a height, the remaining 70 to 100.
// Painting the last two in turn gives areas that meet at 70 and are returned as the single strip
// from 50 to 100.
TEST_F(PaintTest, ThePaintedAreaIsKeptUntilTakenSoTheScreenCopiesOnlyThat) {
    auto* a = new CControlUI;
    a->SetFixedHeight(50);
    auto* b = new CControlUI;
    b->SetFixedHeight(20);
    auto* c = new CControlUI;
    root->Add(a);
    root->Add(b);
    root->Add(c);
    manager.Paint(&render);
    const std::vector<RECT> all = manager.TakePaintedRects();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].right, 200);
    EXPECT_EQ(all[0].bottom, 100);
    EXPECT_TRUE(manager.TakePaintedRects().empty());
    // Two paints before the screen copies: it copies both areas, which touch, as one.
    b->Invalidate();
    manager.Paint(&render);
    c->Invalidate();
    manager.Paint(&render);
    const std::vector<RECT> both = manager.TakePaintedRects();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].top, 50);
    EXPECT_EQ(both[0].bottom, 100);
    // Nothing to paint is nothing painted.
    manager.Paint(&render);
    EXPECT_TRUE(manager.TakePaintedRects().empty());
}

// Two small changes far apart: each is painted and copied alone, and what lies between is not
// painted at all.
TEST_F(PaintTest, ChangesFarApartArePaintedAndCopiedApart) {
    root->SetBkColor(0xFF101010);
    auto* top = new CControlUI;
    top->SetBkColor(0xFF0000FF);
    top->SetFixedHeight(10);
    auto* between = new CControlUI;
    between->SetBkColor(0xFF00FF00);
    auto* bottom = new CControlUI;
    bottom->SetBkColor(0xFFFF0000);
    bottom->SetFixedHeight(10);
    root->Add(top);
    root->Add(between);
    root->Add(bottom);
    manager.Paint(&render);
    // Drops the rectangles of the first, full paint, so that those taken later belong only to the
    // two changes.
    manager.TakePaintedRects();
    render.Clear();

    top->Invalidate();
    bottom->Invalidate();
    manager.Paint(&render);
    // The root's background under each, then each: never the control between them.
    EXPECT_EQ(Filled(render), (std::vector<DWORD>{0xFF101010, 0xFF0000FF, 0xFF101010, 0xFFFF0000}));
    const std::vector<RECT> painted = manager.TakePaintedRects();
    ASSERT_EQ(painted.size(), 2u);
    for (const RECT& rc : painted) {
        EXPECT_EQ(rc.bottom - rc.top, 10);
        EXPECT_EQ(rc.right - rc.left, 200);
    }
    // The strips have the same size, so their differing tops show that they are two places and not
    // one reported twice.
    EXPECT_NE(painted[0].top, painted[1].top);
}

// Attributes from the image string and the modifier end up in one result: the dest comes from the
// second string, the rest from the first. A mask of six digits gets full alpha, so #FF00FF reads
// as 0xFFFF00FF. A string without attributes is the image's name as a whole.
TEST(RenderEngine, ParsesImageStringsAndModifiers) {
    const TDrawInfo info = CRenderEngine::ParseImageString(
        L"file='a.png' source='1,2,3,4' corner='5,5,5,5' mask='#FF00FF' fade='128' hole='true' xtiled='true'",
        L"dest='0,0,8,8'");
    EXPECT_EQ(info.sImageName, L"a.png");
    EXPECT_EQ(info.rcSource.bottom, 4);
    EXPECT_EQ(info.rcCorner.left, 5);
    EXPECT_EQ(info.dwMask, 0xFFFF00FFu);
    EXPECT_EQ(info.uFade, 128);
    EXPECT_TRUE(info.bHole);
    EXPECT_TRUE(info.bTiledX);
    EXPECT_FALSE(info.bTiledY);
    EXPECT_EQ(info.rcDest.right, 8);
    EXPECT_EQ(CRenderEngine::ParseImageString(L"plain.png").sImageName, L"plain.png");
}

TEST_F(PaintTest, ImageStringDrawingPassesTheTintAndFailsForMissingImages) {
    const RECT item{10, 10, 30, 30};
    EXPECT_TRUE(CRenderEngine::DrawImageString(&render, &manager, item, item, L"ICON_OK", nullptr, 0x00FF00, 200, true));
    ASSERT_EQ(render.Calls().size(), 1u);
    EXPECT_EQ(render.Calls()[0].tint.dwColor, 0x00FF00u);
    EXPECT_EQ(render.Calls()[0].tint.iStrength, 200);
    EXPECT_TRUE(render.Calls()[0].tint.bEnabled);
    EXPECT_FALSE(CRenderEngine::DrawImageString(&render, &manager, item, item, L"nothing.png"));
    // The item is 20 px wide and ends at 30, so a dest from 30 to 40 lies wholly outside it. The
    // drawing reports failure although the image exists.
    EXPECT_FALSE(CRenderEngine::DrawImageString(&render, &manager, item, item, L"file='ICON_OK' dest='30,30,40,40'"));
}

// A parsed image string is kept by its image and its modifier both: a drawing that differs in
// either draws as freshly parsed.
TEST_F(PaintTest, AKeptImageStringIsNotTakenForOneOfAnotherImageOrModifier) {
    const RECT item{10, 10, 30, 30};
    // Neighbouring entries differ in the image string, the modifier or both, and the last repeats
    // the first after the others have been drawn. A result kept under only one of the two strings
    // would return a wrong fade or dest.
    const std::pair<LPCTSTR, LPCTSTR> drawn[] = {
        {L"file='ICON_OK'", nullptr},
        {L"file='ICON_OK'", L"fade='100'"},
        {L"file='ICON_OK'", L"fade='50'"},
        {L"file='ICON_OK' fade='50'", L"dest='2,2,8,8'"},
        {L"file='ICON_OK' fade='20'", L""},
        {L"file='ICON_OK'", L"dest='4,4,12,12'"},
        {L"file='ICON_OK'", nullptr},
    };
    for (const auto& [image, modify] : drawn) {
        render.Clear();
        ASSERT_TRUE(CRenderEngine::DrawImageString(&render, &manager, item, item, image, modify));
        ASSERT_EQ(render.Calls().size(), 1u);
        // The expected values come from parsing the same pair afresh, so an added entry needs no
        // numbers of its own.
        const TDrawInfo fresh = CRenderEngine::ParseImageString(image, modify);
        const CRecordingRender::Call& call = render.Calls()[0];
        EXPECT_EQ(call.image.uFade, fresh.uFade) << image;
        // Without a dest the image fills the item's 20 px; otherwise its width is the dest's, such
        // as 6 for '2,2,8,8'.
        EXPECT_EQ(call.rc.right - call.rc.left, IsRectEmpty(&fresh.rcDest) ? 20 : fresh.rcDest.right - fresh.rcDest.left)
            << image;
    }
}

}  // namespace
