// End to end: an edit's caret under a real window manager, with the keys and clicks a user gives
// it and the pixels the X server shows.
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/EditUI.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

constexpr unsigned long kTextColour = 0xE6E8EC;

class EditCaretEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The keyboard's green edit, on its lighting tab opened with clicks.
    CEditUI* Green()
    {
        CZelvaronUSBDevice* board = window->Keyboards().front();
        ShowDevice(board);
        OpenFunctionTab(board, L"deng_Op_tab", 1);
        if (HasFatalFailure())
            return nullptr;
        return dynamic_cast<CEditUI*>(window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), L"deng_edit_G"));
    }
    // The caret's line lights up in the text colour once the edit has painted it where it is.
    bool CaretShown(CEditUI* edit)
    {
        return e2etest::PumpUntil([&] {
            const RECT caret = edit->GetCaretRect();
            return !edit->GetManager()->IsUpdateNeeded() &&
                   ScreenPixel(OnScreen(edit->GetManager(), POINT{caret.left, (caret.top + caret.bottom) / 2})) == kTextColour;
        });
    }
    ::testing::AssertionResult TextIs(CEditUI* edit, const wchar_t* text)
    {
        if (e2etest::PumpUntil([&] { return edit->GetText() == CDuiString(text); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the edit reads \"" << win::WideToUtf8(edit->GetText().GetData())
                                             << "\", its caret at " << edit->GetCaret();
    }
};

TEST_F(EditCaretEndToEndTest, AFocusedEditShowsItsCaretWhichKeysAndClicksMove)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CEditUI* green = Green();
    ASSERT_NE(green, nullptr);
    Click(green);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return green->IsFocused(); }));
    TypeKey(XK_a, {XK_Control_L});
    TypeKey(XK_1);
    TypeKey(XK_2);
    ASSERT_TRUE(TextIs(green, L"12"));
    EXPECT_EQ(green->GetCaret(), 2);
    EXPECT_TRUE(CaretShown(green)) << "the caret after what was typed";

    TypeKey(XK_Home);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return green->GetCaret() == 0; })) << "Home";
    EXPECT_TRUE(CaretShown(green)) << "the caret at the start";
    TypeKey(XK_Right);
    TypeKey(XK_0);
    EXPECT_TRUE(TextIs(green, L"102")) << "typed where the caret is";
    TypeKey(XK_End, {XK_Shift_L});
    TypeKey(XK_5);
    EXPECT_TRUE(TextIs(green, L"105")) << "Shift+End selected the rest, typing replaced it";

    // Each press on the edit below comes after one on the blue edit, far enough away that the
    // platform does not take the two for a double click.
    auto* blue = dynamic_cast<CEditUI*>(
        window->GetPaintManager()->FindSubControlByName(window->Keyboards().front()->GetLightPanel(), L"deng_edit_B"));
    ASSERT_NE(blue, nullptr);
    Click(blue);
    // A click on the edit's left end puts the caret before the first digit.
    Click(green, 0.02);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return green->IsFocused() && green->GetCaret() == 0; }))
        << "the click placed the caret";
    TypeKey(XK_2);
    EXPECT_TRUE(TextIs(green, L"2105"));

    // Two clicks straight after each other select the number.
    Click(blue);
    MoveTo(green);
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
    }
    XFlush(input);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return green->IsAllSelected(); })) << "a double click selects the number";
}

}  // namespace
