// Keyboard focus without a display: the order Tab and Shift+Tab go in, what they pass over, the
// keys a focused button, check and slider take, and the focus frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabOrder.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/KeyState.h"
#include "platform/win/Messages.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

// Given to the slider alone in SetUp, so FramesOf can tell its focus frame from other outlines.
constexpr DWORD kFocusColour = 0xFFFF7A2E;

// Two rows of controls under a button floated above them, on a window-less manager.
class TabOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.SetInitSize(400, 200);
        manager.AttachDialog(root);
        manager.AddNotifier(&recorder);
        auto* first = Row();
        // The 40 above the first row leave room for the floated button, 30 high at the very top.
        // It therefore comes first in reading order although it is added last.
        first->SetPadding(RECT{0, 40, 0, 0});
        button = Add<CButtonUI>(first, L"button");
        hidden = Add<CButtonUI>(first, L"hidden");
        check = Add<COptionUI>(first, L"check");
        slider = Add<CSliderUI>(first, L"slider");
        auto* second = Row();
        combo = Add<CComboUI>(second, L"combo");
        disabled = Add<CEditUI>(second, L"disabled");
        edit = Add<CEditUI>(second, L"edit");
        label = Add<CLabelUI>(second, L"label");
        top = Add<CButtonUI>(root, L"top");
        top->SetFloat(true);
        top->SetFixedXY(SIZE{300, 0});
        top->SetFixedWidth(50);
        top->SetFixedHeight(30);
        hidden->SetVisible(false);
        disabled->SetEnabled(false);
        // Some text is needed for the later check that Tab selects all of it.
        edit->SetText(L"42");
        slider->SetMaxValue(10);
        // The middle of the range leaves the arrow keys room to move both up and down.
        slider->SetValue(5);
        slider->SetFocusBorderColor(kFocusColour);
        // Positions exist only after a layout pass, and both the reading order and the frame
        // comparison depend on them.
        manager.UpdateLayout();
    }
    void TearDown() override { win::SetModifierKeys(false, false, false); }

    CHorizontalLayoutUI* Row() {
        auto* row = new CHorizontalLayoutUI;
        row->SetFixedHeight(50);
        root->Add(row);
        return row;
    }
    template <class Control>
    Control* Add(CContainerUI* parent, const wchar_t* name) {
        auto* control = new Control;
        control->SetName(name);
        parent->Add(control);
        return control;
    }
    // Sends a key press straight to the focused control, so something must have the focus already.
    // Shift is not passed in the event but through the shared key state, which is released again
    // afterwards to keep it out of the next key.
    void Key(wchar_t vk, bool shift = false) {
        win::SetModifierKeys(shift, false, false);
        TEventUI e;
        e.Type = UIEVENT_KEYDOWN;
        e.chKey = vk;
        e.pSender = manager.GetFocus();
        manager.GetFocus()->Event(e);
        win::SetModifierKeys(false, false, false);
    }
    std::wstring Focused() const { return manager.GetFocus() ? manager.GetFocus()->GetName().str() : L"(none)"; }
    // Paints everything into a recording and counts the outlines, square or rounded, that have the
    // focus colour and exactly the control's bounds. Each match adds one, so 1 means framed once.
    int FramesOf(CControlUI* control) {
        CRecordingRender render;
        manager.Invalidate();
        manager.Paint(&render);
        int frames = 0;
        for (const CRecordingRender::Call& call : render.Calls())
            frames += (call.kind == CRecordingRender::Kind::DrawRect || call.kind == CRecordingRender::Kind::DrawRoundRect) &&
                      call.color == kFocusColour && EqualRect(&call.rc, &control->GetPos());
        return frames;
    }

    CPaintManagerUI manager;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    duitest::NotifyRecorder recorder;
    CButtonUI* button = nullptr;
    CButtonUI* hidden = nullptr;
    COptionUI* check = nullptr;
    CSliderUI* slider = nullptr;
    CComboUI* combo = nullptr;
    CEditUI* disabled = nullptr;
    CEditUI* edit = nullptr;
    CLabelUI* label = nullptr;
    CButtonUI* top = nullptr;
};

TEST_F(TabOrderTest, TabGoesRoundTheShownControlsInReadingOrderAndShiftTabBack) {
    const std::vector<std::wstring> order{L"top", L"button", L"check", L"slider", L"combo", L"edit"};
    std::vector<std::wstring> stops;
    for (CControlUI* stop : dui::TabStops(*root)) stops.push_back(stop->GetName().str());
    EXPECT_EQ(stops, order) << "the floated button above the rows first; hidden, disabled and labels passed over";

    dui::MoveTabFocus(manager, nullptr, true);
    EXPECT_EQ(Focused(), L"top") << "from nothing focused: the first";
    // Starts on top, index 0. Tab 1 expects order[1], button, and Tab 6 expects order[6 % 6], top
    // again, which covers the wrap at the end.
    for (size_t i = 1; i <= order.size(); ++i) {
        Key(VK_TAB);
        EXPECT_EQ(Focused(), order[i % order.size()]) << "Tab " << i;
    }
    // Back from top: the first step wraps to order[5], edit, and the last one returns to order[0].
    for (size_t i = order.size(); i > 0; --i) {
        Key(VK_TAB, true);
        EXPECT_EQ(Focused(), order[i - 1]) << "Shift+Tab " << i;
    }
    // The label can hold the focus without being a stop. It lies after edit, the last stop, so the
    // next one is top.
    label->SetFocus();
    Key(VK_TAB);
    EXPECT_EQ(Focused(), L"top") << "from a control Tab does not stop at, the one after it";
    edit->SetFocus();
    // The disabled edit lies between these two and is passed over going backwards as well.
    Key(VK_TAB, true);
    EXPECT_EQ(Focused(), L"combo");
    Key(VK_TAB);
    EXPECT_TRUE(edit->IsAllSelected()) << "the edit Tab reaches has its text selected";
}

TEST_F(TabOrderTest, SpaceAndEnterPressAFocusedButtonOrToggleACheckAndArrowsMoveASlider) {
    button->SetFocus();
    Key(VK_SPACE);
    Key(VK_RETURN);
    // The whole list is compared: one focus event, then exactly one click for each key.
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"setfocus:button", L"click:button", L"click:button"}));
    check->SetFocus();
    Key(VK_SPACE);
    EXPECT_TRUE(check->IsSelected());
    Key(VK_RETURN);
    EXPECT_FALSE(check->IsSelected());

    slider->SetFocus();
    // Drops the focus events and the clicks so far, so that the count below covers the slider's
    // changes only.
    recorder.records.clear();
    Key(VK_RIGHT);
    EXPECT_EQ(slider->GetValue(), 6);
    Key(VK_UP);
    EXPECT_EQ(slider->GetValue(), 7);
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_DOWN);
    // Right and Up took 5 to 7; two Lefts and a Down take it to 4. Five keys, each a step of one,
    // make five notifications.
    EXPECT_EQ(slider->GetValue(), 4);
    EXPECT_EQ(recorder.Events().size(), 5u);
    EXPECT_EQ(recorder.Events().front(), L"valuechanged:slider");
}

TEST_F(TabOrderTest, TheControlTabReachesCarriesTheFocusFrameUntilTheMouseIsPressed) {
    slider->SetFocus();
    EXPECT_EQ(FramesOf(slider), 0) << "focused by a click: no frame";
    // The check is the stop just before the slider, so a single Tab lands on it.
    check->SetFocus();
    Key(VK_TAB);
    ASSERT_EQ(Focused(), L"slider");
    EXPECT_EQ(FramesOf(slider), 1) << "focused by Tab: framed";
    // The flag is cleared directly; no mouse event is sent here. The slider keeps the focus and
    // loses only its frame.
    manager.SetFocusShown(false);
    EXPECT_EQ(FramesOf(slider), 0) << "a mouse press hides it";
}

}  // namespace
