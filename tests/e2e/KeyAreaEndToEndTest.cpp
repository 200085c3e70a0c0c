// The keyboard picture's area selection on the display, under a window manager, with real drags:
// in the per-key colour mode the marked keys take the colour picked next (a swatch or typed RGB),
// saved to the profile and written to the keyboard's colour bank; a click on an empty part of the
// picture or Escape clears the marks; in another mode a drag marks nothing.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "panels/LightControlUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
// Last: they bring Xlib.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

constexpr int kPerKeyColourMode = 20;
constexpr int kStaticMode = 6;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

std::string Text(const Rgb& c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

class KeyAreaEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
        board = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        ASSERT_NE(board, nullptr);
        pm = window->GetPaintManager();
        ASSERT_NO_FATAL_FAILURE(ShowDevice(board));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(board, L"deng_Op_tab", 1));
        picture = dynamic_cast<CContainerUI*>(board->GetKeyLayoutContainer());
        ASSERT_NE(picture, nullptr);
    }
    CControlUI* Lighting(const wchar_t* name) const { return pm->FindSubControlByName(board->GetLightPanel(), name); }
    // The mode chosen in the effect combo as its drop-down chooses it (the drop-down shows its first
    // rows only, and the per-key colour mode is further down).
    void ChooseMode(int mode)
    {
        auto* modes = dynamic_cast<CComboUI*>(Lighting(L"light_combo_modeSelect"));
        ASSERT_NE(modes, nullptr);
        modes->SelectItem(mode);
        ASSERT_TRUE(PumpUntil([&] { return board->GetLightInfo().SelectItem == mode && !pm->IsUpdateNeeded(); }));
    }
    POINT OnScreen(POINT client) const
    {
        RECT window_rc;
        ::GetWindowRect(window->GetHWND(), &window_rc);
        return POINT{window_rc.left + client.x, window_rc.top + client.y};
    }
    bool OnAKey(POINT at) const
    {
        for (int k = 0; k < board->GetKeyCount(); ++k)
            if (CDeviceKeyButtonUI* key = board->GetKeyButton(k); key != nullptr && key->IsVisible()) {
                const RECT rc = key->GetPos();
                if (PtInRect(&rc, at))
                    return true;
            }
        return false;
    }
    // A point of the picture that no key covers, near its top left corner.
    POINT EmptyPoint() const
    {
        const RECT rc = picture->GetPos();
        for (int d = 2; d < (rc.bottom - rc.top) / 2; ++d)
            if (const POINT at{rc.left + d, rc.top + d}; !OnAKey(at))
                return at;
        ADD_FAILURE() << "the picture has no empty corner";
        return POINT{rc.left, rc.top};
    }
    // A drag with the left button from an empty part of the picture to the point given as
    // fractions of the picture's width and height, until the program has read its release.
    void DragTo(double across, double down)
    {
        const RECT rc = picture->GetPos();
        const POINT from = OnScreen(EmptyPoint());
        const POINT to = OnScreen(POINT{rc.left + static_cast<LONG>((rc.right - rc.left) * across),
                                        rc.top + static_cast<LONG>((rc.bottom - rc.top) * down)});
        MoveTo(picture, 0.5, 0.5);
        AwaitRelease();
        ASSERT_TRUE(PointerReaches(from));
        XTestFakeButtonEvent(input, 1, True, 0);
        XFlush(input);
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE(PointerReaches(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}))
                << "move " << step << " of the drag reached the program";
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
        // Read off the display is not yet handled: a move after it is, once the program reads it.
        ASSERT_TRUE(PointerReaches(POINT{to.x + 2, to.y + 2})) << "the release reached the program";
    }
    // Moves the pointer there until the program reads it there: a window manager holding the
    // pointer for a moment on a press may take a motion, so it is sent again now and then (by way
    // of a neighbouring point).
    bool PointerReaches(POINT to)
    {
        auto next = std::chrono::steady_clock::now();
        return PumpUntil([&] {
            POINT at{};
            ::GetCursorPos(&at);
            if (at.x == to.x && at.y == to.y)
                return true;
            if (std::chrono::steady_clock::now() >= next) {
                XTestFakeMotionEvent(input, -1, to.x + 1, to.y, 0);
                XTestFakeMotionEvent(input, -1, to.x, to.y, 0);
                XFlush(input);
                next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            }
            return false;
        });
    }
    // The marked keys that have a light: a key without one (a macro key) takes no colour, as a click
    // on it gives none.
    std::vector<int> MarkedLitKeys() const
    {
        std::vector<int> lit;
        for (int key : MarkedKeys())
            if (key < board->GetLedCount())
                lit.push_back(key);
        return lit;
    }
    std::vector<int> MarkedKeys() const
    {
        std::vector<int> marked;
        for (int k = 0; k < board->GetKeyCount(); ++k)
            if (CDeviceKeyButtonUI* key = board->GetKeyButton(k); key != nullptr && key->IsPanelSelected() != 0)
                marked.push_back(k);
        return marked;
    }
    // The key's colour in the current group, as the keyboard's profile keeps it to save it.
    Rgb Saved(int key) const
    {
        const std::vector<KeyLightColor> colours =
            board->Profile().GetCustomLightColors(board->GetLightInfo().CustomGroup, board->GetLedCount());
        const KeyLightColor& colour = colours.at(static_cast<std::size_t>(key));
        return Rgb{colour.Red, colour.Green, colour.Blue};
    }
    // How many keys the keyboard's bank of the current group holds in the colour.
    int InTheBank(const Rgb& c) const
    {
        const std::vector<uint8_t> bank = keyboard->ColorBank(board->GetLightInfo().CustomGroup);
        int count = 0;
        for (std::size_t i = 0; i + 2 < bank.size(); i += 3)
            count += Rgb{bank[i], bank[i + 1], bank[i + 2]} == c;
        return count;
    }
    // The edit clicked, its text selected and replaced by the digits typed.
    void TypeInto(const wchar_t* name, const std::string& digits)
    {
        auto* edit = dynamic_cast<CEditUI*>(Lighting(name));
        ASSERT_NE(edit, nullptr);
        Click(edit);
        ASSERT_TRUE(PumpUntil([&] { return edit->IsFocused(); }));
        const KeyCode control = XKeysymToKeycode(input, XK_Control_L), a = XKeysymToKeycode(input, XK_a);
        XTestFakeKeyEvent(input, control, True, 0);
        XTestFakeKeyEvent(input, a, True, 0);
        XTestFakeKeyEvent(input, a, False, 0);
        XTestFakeKeyEvent(input, control, False, 0);
        for (char digit : digits) {
            const KeyCode code = XKeysymToKeycode(input, static_cast<KeySym>(digit));
            XTestFakeKeyEvent(input, code, True, 0);
            XTestFakeKeyEvent(input, code, False, 0);
        }
        XFlush(input);
        ASSERT_TRUE(PumpUntil([&] { return edit->GetText() == win::Utf8ToWide(digits); }));
    }
    void TypeEscape()
    {
        const KeyCode escape = XKeysymToKeycode(input, XK_Escape);
        XTestFakeKeyEvent(input, escape, True, 0);
        XTestFakeKeyEvent(input, escape, False, 0);
        XFlush(input);
    }

    CZelvaronKeyboardDevice* board = nullptr;
    CPaintManagerUI* pm = nullptr;
    CContainerUI* picture = nullptr;
};

TEST_F(KeyAreaEndToEndTest, APickedColourGoesToEveryMarkedKeySavedAndSent)
{
    ASSERT_NO_FATAL_FAILURE(ChooseMode(kPerKeyColourMode));
    // The colours go to the group chosen beside the mode.
    constexpr int kGroup = 1;
    ChooseComboRow(dynamic_cast<CComboUI*>(Lighting(L"light_combo_custommodeSelect")), kGroup);
    ASSERT_TRUE(PumpUntil([&] { return board->GetLightInfo().CustomGroup == kGroup; }));
    ASSERT_NO_FATAL_FAILURE(DragTo(0.3, 0.6));
    const std::vector<int> marked = MarkedLitKeys();
    ASSERT_GE(marked.size(), 4u) << "the drag marks the keys it spans";
    int unmarked = board->GetLedCount() - 1;
    while (unmarked >= 0 && std::count(marked.begin(), marked.end(), unmarked) != 0)
        --unmarked;
    ASSERT_GE(unmarked, 0);
    const Rgb untouched = Saved(unmarked);

    Click(Lighting(L"color_option_0"));
    const Rgb red{255, 0, 0};
    EXPECT_TRUE(PumpUntil([&] {
        return std::all_of(marked.begin(), marked.end(), [&](int key) { return Saved(key) == red; });
    })) << "the swatch's red is saved for every marked key: key " << marked.front() << " has "
        << Text(Saved(marked.front()));
    EXPECT_EQ(Saved(unmarked), untouched) << "a key not marked keeps its colour: " << Text(Saved(unmarked));

    // A colour typed channel by channel; each edit takes its value when the next one is clicked.
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"deng_edit_R", "12"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"deng_edit_G", "34"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(L"deng_edit_B", "56"));
    Click(Lighting(L"deng_edit_R"));
    const Rgb typed{12, 34, 56};
    EXPECT_TRUE(PumpUntil([&] {
        return std::all_of(marked.begin(), marked.end(), [&](int key) { return Saved(key) == typed; });
    })) << "the typed colour is saved for every marked key";
    EXPECT_TRUE(PumpUntil([&] { return InTheBank(typed) == static_cast<int>(marked.size()); }))
        << "the keyboard's bank holds it for the marked keys: " << InTheBank(typed) << " of " << marked.size();
    EXPECT_EQ(MarkedLitKeys(), marked) << "the marks stay for the next colour";
}

TEST_F(KeyAreaEndToEndTest, AClickOnAnEmptyPartOfThePictureOrEscapeClearsTheMarks)
{
    ASSERT_NO_FATAL_FAILURE(ChooseMode(kPerKeyColourMode));
    ASSERT_NO_FATAL_FAILURE(DragTo(0.3, 0.6));
    ASSERT_FALSE(MarkedKeys().empty());
    const POINT empty = OnScreen(EmptyPoint());
    ClickAt(empty);
    EXPECT_TRUE(PumpUntil([&] { return MarkedKeys().empty(); })) << "a click beside the keys clears the marks";

    ASSERT_NO_FATAL_FAILURE(DragTo(0.3, 0.6));
    ASSERT_FALSE(MarkedKeys().empty());
    TypeEscape();
    EXPECT_TRUE(PumpUntil([&] { return MarkedKeys().empty(); })) << "Escape clears the marks";
}

TEST_F(KeyAreaEndToEndTest, OutsideThePerKeyColourModeADragMarksNothing)
{
    ASSERT_NO_FATAL_FAILURE(ChooseMode(kStaticMode));
    const LightInfoRecord before = board->GetLightInfo();
    ASSERT_NO_FATAL_FAILURE(DragTo(0.3, 0.6));
    EXPECT_TRUE(PumpUntil([&] { return MarkedKeys().empty(); })) << "no key stays marked";
    EXPECT_EQ(board->GetLightInfo().SelectItem, before.SelectItem);
}

}  // namespace
