// An edit's caret and selection without a display: the keys and clicks that move them, what
// typing does to a selection, and the caret painted only while the edit has the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dui/EditUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/KeyState.h"
#include "platform/win/Messages.h"

namespace {

constexpr DWORD kTextColor = 0xFFE6E8EC;

// An edit 200 px wide at the window's top left, in a font whose characters the recording drawing
// counts 10 px wide.
class EditCaretTest : public ::testing::Test {
protected:
    // The layout runs before any test asks for the edit's position, since the click points and the
    // caret checks are measured from it. The seven characters of the text span 70 px.
    void SetUp() override {
        manager.SetInitSize(300, 100);
        manager.SetRenderTarget(&render);
        manager.SetDefaultFont(L"Test", 20, false, false, false);
        manager.AttachDialog(root);
        edit->SetFixedWidth(200);
        edit->SetFixedHeight(30);
        edit->SetTextColor(kTextColor);
        root->Add(edit);
        manager.UpdateLayout();
        edit->SetText(L"abc def");
    }
    // The modifier keys are kept outside the fixture, so they are put back for whichever test runs
    // next.
    void TearDown() override { win::SetModifierKeys(false, false, false); }

    // The event that Send builds carries no Shift state, so Shift must be set before the event
    // goes out and released only after the edit has handled it.
    void Key(wchar_t vk, bool shift = false) {
        win::SetModifierKeys(shift, false, false);
        Send(UIEVENT_KEYDOWN, vk);
        win::SetModifierKeys(false, false, false);
    }
    void Char(wchar_t ch) { Send(UIEVENT_CHAR, ch); }
    // Calls the edit's handler directly, so the manager's own choice of a target for a key or
    // click plays no part here.
    void Send(int type, wchar_t key, POINT pt = {}) {
        TEventUI e;
        e.Type = type;
        e.chKey = key;
        e.ptMouse = pt;
        edit->Event(e);
    }
    // A point in the edit's middle row, x px from its left.
    POINT At(int x) const { return POINT{edit->GetPos().left + x, (edit->GetPos().top + edit->GetPos().bottom) / 2}; }
    // Finds the caret as a filled rectangle in the text's colour; the text itself is recorded as
    // another kind of call and is not counted. The window is invalidated first, because a paint
    // with nothing invalid draws nothing and would look like a missing caret.
    std::vector<RECT> FilledInTextColour() {
        render.Clear();
        manager.Invalidate();
        manager.Paint(&render);
        std::vector<RECT> filled;
        for (const CRecordingRender::Call& call : render.Calls())
            if (call.kind == CRecordingRender::Kind::FillRect && call.color == kTextColor) filled.push_back(call.rc);
        return filled;
    }

    CRecordingRender render;
    CPaintManagerUI manager;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CEditUI* edit = new CEditUI;
};

TEST_F(EditCaretTest, KeysMoveTheCaretShiftSelectsAndTypingReplacesTheSelection) {
    struct Press {
        wchar_t key;
        bool shift = false;
    };
    // The caret is the moving end and selStart the lower end of the selection; without a selection
    // they are equal. Shift+Home also ends with both at 0, so that case alone can't tell a
    // selection from none. The next one does: Left goes to 6, Shift+Home selects 0 to 6, and
    // typing z leaves "zf".
    struct Case {
        const char* name;
        std::vector<Press> keys;
        std::wstring typed;
        const wchar_t* text;
        int caret;
        int selStart;
    };
    const Case cases[] = {
        {"a text set from code leaves the caret at its end", {}, L"x", L"abc defx", 8, 8},
        {"Home goes to the start", {{VK_HOME}}, L"x", L"xabc def", 1, 1},
        {"Left goes back a character", {{VK_LEFT}, {VK_LEFT}}, L"\b", L"abc ef", 4, 4},
        {"Right stops at the end", {{VK_RIGHT}}, L"", L"abc def", 7, 7},
        {"Left stops at the start", {{VK_HOME}, {VK_LEFT}}, L"", L"abc def", 0, 0},
        {"Shift+Home selects to the start", {{VK_LEFT}, {VK_HOME, true}}, L"", L"abc def", 0, 0},
        {"typing replaces the selection", {{VK_LEFT}, {VK_HOME, true}}, L"z", L"zf", 1, 1},
        {"Backspace clears the selection", {{VK_HOME}, {VK_RIGHT, true}, {VK_RIGHT, true}}, L"\b", L"c def", 0, 0},
        {"Left without Shift ends a selection at its start", {{VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT}}, L"", L"abc def", 5, 5},
        {"Right without Shift ends it at its end", {{VK_HOME}, {VK_RIGHT, true}, {VK_RIGHT}}, L"", L"abc def", 1, 1},
        {"Shift+End from inside selects to the end", {{VK_HOME}, {VK_RIGHT}, {VK_END, true}}, L"", L"abc def", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier case may have left the text as "abc def" with the caret elsewhere. Emptying
        // it first makes the next call a real change, so each case starts with the caret at 7.
        edit->SetText(L"");
        edit->SetText(L"abc def");
        for (const Press& press : c.keys) Key(press.key, press.shift);
        // Typing comes after all the keys, and Backspace arrives as the character \b, not as a key
        // press. After two Lefts the caret is at 5, so \b removes the "d" at index 4 and leaves
        // the caret at 4.
        for (wchar_t ch : c.typed) Char(ch);
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_EQ(edit->GetCaret(), c.caret);
        EXPECT_EQ(edit->GetSelStart(), c.selStart);
    }
}

TEST_F(EditCaretTest, AClickPlacesTheCaretAndADoubleClickSelectsTheWordOrNumber) {
    // At 10 px a character, 31 px is nearest to the boundary at 30, which is position 3. The click
    // must also bring the focus.
    Send(UIEVENT_BUTTONDOWN, 0, At(31));
    EXPECT_EQ(edit->GetCaret(), 3) << "the boundary nearest the click";
    EXPECT_TRUE(edit->IsFocused());
    Char(L'Q');
    EXPECT_EQ(edit->GetText(), L"abcQ def");
    Send(UIEVENT_BUTTONDOWN, 0, At(500));
    EXPECT_EQ(edit->GetCaret(), 8) << "past the text: its end";

    // 62 px falls on character 6, inside "def", which now runs from 5 to 8 because of the inserted
    // Q.
    Send(UIEVENT_DBLCLICK, 0, At(62));
    EXPECT_EQ(edit->GetSelStart(), 5);
    EXPECT_EQ(edit->GetSelEnd(), 8) << "the word under the pointer";
    Char(L'x');
    EXPECT_EQ(edit->GetText(), L"abcQ x");
    edit->SetText(L"12800");
    Send(UIEVENT_DBLCLICK, 0, At(12));
    EXPECT_TRUE(edit->IsAllSelected()) << "the whole number";

    // With no padding, the 50 px of "12800" centred in 200 px start at 75. A click at 100 is 25 px
    // into the text, halfway between positions 2 and 3, and the lower one is taken.
    edit->SetTextPadding(RECT{0, 0, 0, 0});
    edit->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Send(UIEVENT_BUTTONDOWN, 0, At(100));
    EXPECT_EQ(edit->GetCaret(), 2) << "a centred text's middle: 50 px of text from 75 px";
}

TEST_F(EditCaretTest, TheCaretIsDrawnAtTheInsertionPointOnlyWhileFocused) {
    EXPECT_TRUE(FilledInTextColour().empty()) << "no caret without the focus";
    Send(UIEVENT_BUTTONDOWN, 0, At(21));
    const std::vector<RECT> caret = FilledInTextColour();
    ASSERT_EQ(caret.size(), 1u);
    // The click at 21 px goes to position 2, so the caret stands at 20 px. Its 20 px height in an
    // edit 30 high leaves 5 px above it.
    EXPECT_EQ(caret[0].left, edit->GetPos().left + 20) << "after the second character";
    EXPECT_EQ(caret[0].right - caret[0].left, 1);
    EXPECT_EQ(caret[0].bottom - caret[0].top, 20) << "a line of the font";
    EXPECT_EQ(caret[0].top, edit->GetPos().top + 5) << "in the middle";
    manager.SetFocus(nullptr);
    EXPECT_TRUE(FilledInTextColour().empty()) << "gone with the focus";
}

}  // namespace
