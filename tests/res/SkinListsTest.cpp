// Every list of the skin has a shape: framed and filled in the palette, and, once its rows
// overflow, a scroll bar whose thumb stands out from its track and from the list.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/Utf8.h"
#include "tests/skin/SkinLint.h"
#include "tests/support/SourceSkin.h"

namespace {

using Call = CRecordingRender::Call;
using Kind = CRecordingRender::Kind;

// Compared exactly with the recorded colour, alpha byte included, so a change of the skin's line
// colour has to be made here too.
constexpr DWORD kLine = 0xFF737987;

class SkinLists : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(300, 300);
        manager.AttachDialog(root);
        // The element sets nothing but a height, so the frame, fill and scroll bar under test do
        // not come from attributes given here.
        const std::wstring xml = L"<" + win::Utf8ToWide(GetParam()) + L" height='100'/>";
        // The cast gives null if the build fails or makes something other than a list; the test
        // asserts this before using it.
        list = dynamic_cast<CListUI*>(CDialogBuilder().Create(xml.c_str(), nullptr, nullptr, &manager, root));
    }
    // Each call lays out and paints anew, then returns the calls of one kind in painting order.
    // Clearing the recorder first keeps an earlier painting out of the result.
    std::vector<Call> Painted(Kind kind) {
        manager.UpdateLayout();
        render.Clear();
        manager.Invalidate();
        manager.Paint(&render);
        std::vector<Call> found;
        for (const Call& call : render.Calls())
            if (call.kind == kind) found.push_back(call);
        return found;
    }

    CPaintManagerUI manager;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CListUI* list = nullptr;
    CRecordingRender render;
};

TEST_P(SkinLists, AreFramedAndFilledAndShowAScrollBarInThePaletteOnceTheyOverflow) {
    ASSERT_NE(list, nullptr);
    // The position is known only after a layout, and the fill and frame are recognised by it.
    manager.UpdateLayout();
    const RECT pos = list->GetPos();
    const std::vector<Call> fills = Painted(Kind::FillRect);
    // Matching the full rectangle tells the list's own fill and frame from those of its parts.
    const auto whole = [&](const Call& c) { return EqualRect(&c.rc, &pos); };
    const auto fill = std::find_if(fills.begin(), fills.end(), whole);
    ASSERT_NE(fill, fills.end()) << "filled";
    const DWORD fillColor = fill->color;
    const std::vector<Call> frames = Painted(Kind::DrawRect);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const Call& c) { return whole(c) && c.color == kLine; }))
        << "framed in the line colour";
    EXPECT_TRUE(Painted(Kind::FillRoundRect).empty()) << "no scroll bar while empty";

    // Six rows of 30 need 180, more than the list's height of 100, so it has to scroll.
    for (int i = 0; i < 6; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(30);
        list->Add(row);
    }
    const std::vector<Call> bar = Painted(Kind::FillRoundRect);
    ASSERT_EQ(bar.size(), 2u) << "a track and a thumb";
    // The track is painted before the thumb that lies on it, so the order of the calls tells them
    // apart.
    const Call& track = bar[0];
    const Call& thumb = bar[1];
    // The 2 is one unit of frame at the top and one at the bottom: a list 100 high has a track of
    // 98.
    EXPECT_EQ(track.rc.bottom - track.rc.top, pos.bottom - pos.top - 2) << "the track spans the list within its frame";
    EXPECT_GE(skinlint::ContrastRatio(thumb.color, track.color), 3.0) << "the thumb stands out from its track";
    EXPECT_GE(skinlint::ContrastRatio(thumb.color, fillColor), 3.0) << "and from the list";
}

// Each name is both the XML element that SetUp builds and the suffix of the test's name, which
// googletest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SkinLists, ::testing::Values("List", "ListEx"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
