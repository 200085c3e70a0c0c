// A list scrolls by whole rows: ten rows of 30 in a list 100 high show three whole rows, from
// the top of a row, and row 7 is the last that can be at the top.
#include <string>
#include <vector>

#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/Messages.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

constexpr int kRow = 30;

class ListScrollTest : public ::testing::Test {
protected:
    // The rows need 300 px and the list has 100, so it must scroll. The layout runs once, after
    // all the rows are in.
    void SetUp() override {
        manager.SetInitSize(300, 400);
        manager.AttachDialog(root);
        list->SetFixedHeight(100);
        root->Add(list);
        for (int i = 0; i < 10; ++i) {
            auto* row = new CListLabelElementUI;
            row->SetResourceText(false);
            row->SetText((L"row " + std::to_wstring(i)).c_str());
            row->SetFixedHeight(kRow);
            list->Add(row);
        }
        manager.UpdateLayout();
    }
    // The row at the top of the list, once laid out; -1 when none starts there.
    int TopRow() {
        // Lays out first, so that the positions take in the scrolling just done. Only an exact
        // match with the list's top counts, so a list stopped partway through a row gives -1 and
        // fails the test.
        manager.UpdateLayout();
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetPos().top == list->GetPos().top) return i;
        return -1;
    }
    // The rows whose text is drawn.
    std::vector<std::wstring> DrawnTexts() {
        // Invalidates the whole window before painting, so the result holds all the rows drawn now
        // and not just those that changed. The fresh recording keeps out the calls of earlier
        // paints.
        manager.UpdateLayout();
        CRecordingRender render;
        manager.Invalidate();
        manager.Paint(&render);
        std::vector<std::wstring> texts;
        for (const CRecordingRender::Call& call : render.Calls())
            if (call.kind == CRecordingRender::Kind::DrawText) texts.push_back(call.text.str());
        return texts;
    }

    CPaintManagerUI manager;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CListUI* list = new CListUI;
};

TEST_F(ListScrollTest, EnsureVisibleShowsTheRowWholeFromTheNearestRowTop) {
    // The rows take 300 px and a view holds 90 px of whole rows, so the range is 300 - 90 = 210.
    // Counting the list's full 100 px would give 200, which is not the top of a row.
    EXPECT_EQ(list->GetScrollRange().cy, 7 * kRow) << "rows 7 to 9 fill the last view";
    list->EnsureVisible(5);   // rows 3 to 5 are the first three that hold it
    EXPECT_EQ(TopRow(), 3);
    list->EnsureVisible(4);
    EXPECT_EQ(TopRow(), 3) << "a row shown whole stays where it is";
    // Row 1 lies above the view, so it becomes the top row itself; a row below the view, like row
    // 5 above, comes in as the last whole one.
    list->EnsureVisible(1);
    EXPECT_EQ(TopRow(), 1);
    list->EndDown();
    EXPECT_EQ(TopRow(), 7);
    list->HomeUp();
    EXPECT_EQ(TopRow(), 0);
    EXPECT_EQ(list->GetItemAt(1)->GetPos().top, list->GetPos().top + kRow);
}

TEST_F(ListScrollTest, ALineIsARowAndAnyPositionIsTheRowThatHoldsIt) {
    list->LineDown();
    EXPECT_EQ(TopRow(), 1);
    list->LineUp();
    // The first call goes back to row 0 and the second finds nothing above it, so the list must
    // stay there.
    list->LineUp();
    EXPECT_EQ(TopRow(), 0);
    // Row 3 covers 90 to 120 and so holds position 100. Position 1000 is beyond the range of 210
    // and ends at row 7.
    list->SetScrollPos(SIZE{0, 100});
    EXPECT_EQ(TopRow(), 3);
    list->SetScrollPos(SIZE{0, 1000});
    EXPECT_EQ(TopRow(), 7);
}

TEST_F(ListScrollTest, OnlyWholeRowsAreDrawnAndTheCutRowTakesNoClick) {
    EXPECT_EQ(DrawnTexts(), (std::vector<std::wstring>{L"row 0", L"row 1", L"row 2"}));
    EXPECT_EQ(list->GetChildArea().bottom, list->GetPos().top + 3 * kRow);
    // The point is 95 px down: inside the list's 100 px and inside row 3's rectangle, but below
    // the three whole rows.
    const POINT belowTheRows{list->GetPos().left + 20, list->GetPos().top + 3 * kRow + 5};
    ASSERT_EQ(list->GetItemAt(3)->GetPos().top, list->GetPos().top + 3 * kRow) << "row 3 lies under the point";
    EXPECT_EQ(manager.FindControl(belowTheRows), list) << "the point is the list's, not row 3's";

    list->LineDown();
    EXPECT_EQ(DrawnTexts(), (std::vector<std::wstring>{L"row 1", L"row 2", L"row 3"}));
}

TEST_F(ListScrollTest, OverflowingRowsLeaveTheScrollBarItsRoom) {
    EXPECT_EQ(list->GetItemAt(0)->GetPos().right, list->GetPos().right - 10) << "a bar 6 wide, 2 from each side";
    while (list->GetCount() > 3) list->RemoveAt(list->GetCount() - 1);
    // Three rows need 90 of the 100 px, so the bar goes. Its room returns to the rows only with a
    // new layout.
    manager.UpdateLayout();
    EXPECT_EQ(list->GetItemAt(0)->GetPos().right, list->GetPos().right) << "rows that fit take the whole width";
}

struct WheelCase {
    const char* name;
    int fromRow;
    int delta;   // as the wheel message carries it: positive rolls away from the user
    int toRow;
};

// Takes the ten-row list from the fixture above and adds the wheel case as the test's parameter.
class ListWheelTest : public ListScrollTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ListWheelTest, ANotchMovesThreeRowsWithinTheRowsThatCanBeAtTheTop) {
    const WheelCase& c = GetParam();
    list->SetScrollPos(SIZE{0, c.fromRow * kRow});
    ASSERT_EQ(TopRow(), c.fromRow);
    // Over a row, which hands the wheel to its list.
    TEventUI wheel;
    wheel.Type = UIEVENT_SCROLLWHEEL;
    // The wheel's delta is a signed 16-bit number in the high word of wParam. Going through SHORT
    // and WORD keeps the sign bits of a downward roll inside that word.
    wheel.wParam = MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(c.delta)));
    list->GetItemAt(c.fromRow)->Event(wheel);
    EXPECT_EQ(TopRow(), c.toRow);
}

// A third of a notch still moves the full three rows, and two notches in one message move six. At
// the ends the move is cut short: from row 6 down, 9 becomes 7, and from row 2 up, -1 becomes 0.
// The names become parts of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Notches, ListWheelTest,
                         ::testing::Values(WheelCase{"OneDown", 0, -WHEEL_DELTA, 3},
                                           WheelCase{"TwoDownInOneMessage", 0, -2 * WHEEL_DELTA, 6},
                                           WheelCase{"PartOfANotchDown", 0, -WHEEL_DELTA / 3, 3},
                                           WheelCase{"DownPastTheEnd", 6, -WHEEL_DELTA, 7},
                                           WheelCase{"OneUp", 7, WHEEL_DELTA, 4},
                                           WheelCase{"UpPastTheTop", 2, WHEEL_DELTA, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
