/*
 * Drives a real music style window with mouse, key and system messages, then compares what its
 * controls show and the AudioLightInfo it hands back. A test chooses a skin and perhaps a
 * language, calls Open with a record, acts through the click helpers and reads the result. The
 * fixture holds one owner and one style window, so a test that opens several times must close both
 * in between. Most input is sent and takes effect at once; input for the modal loop is posted
 * before ShowModal, which blocks until the window closes.
 */
#include "shell/windows/MusicWnd.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The main window's place: owns the style window while it is open.
class OwnerWindow : public CWindowWnd {
protected:
    LPCTSTR GetWindowClassName() const override { return L"OwnerWindow"; }
};

class TestMusicWnd : public MusicWnd {
public:
    // Opens the base class's paint manager to the tests. The helpers below use the result without
    // a null check, so the names they are given must exist in the loaded skin.
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }
};

// Style i gets the levels i+1, i+2 and i+3, so style 2 has 3, 4, 5. The channels and the styles
// all differ, which exposes a mixed-up channel or style. The tests also use it to build the
// expected record.
AudioLightInfo Styles(uint8_t style) {
    AudioLightInfo info;
    info.style = style;
    const wchar_t* names[4] = {L"Rock", L"Pop", L"Jazz", L"Folk"};
    for (int i = 0; i < 4; ++i) {
        info.names[i] = names[i];
        info.colours[i] = {static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2), static_cast<uint8_t>(i + 3)};
    }
    return info;
}

class MusicWndTest : public ::testing::Test {
protected:
    void SetUp() override { UseSkin(testsupport::SourcePath("res/skin")); }
    // Also called in the middle of a test that opens the window repeatedly, so it has to cope with
    // windows that are already gone. The style window goes before its owner, because destroying an
    // owner takes its owned windows with it.
    void TearDown() override {
        if (window.GetHWND()) ::DestroyWindow(window.GetHWND());
        if (owner.GetHWND()) ::DestroyWindow(owner.GetHWND());
        win::PumpPendingMessages();
    }

    // SetUp calls this with the program's skin; a test may call it again before Open to replace
    // that skin. Release clears the old entries so that they do not mix with the new ones.
    static void UseSkin(const std::string& folder) {
        CPaintManagerUI::SetResourcePath(CDuiString(win::Utf8ToWide(folder)));
        CResourceManager::GetInstance()->Release();
        CResourceManager::GetInstance()->LoadResource(L"res.xml");
    }

    // As the main window opens it, up to the modal loop; the first paint brings "windowinit".
    void Open(const AudioLightInfo& info) {
        ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 572));
        ASSERT_TRUE(window.Create(owner.GetHWND(), L"music", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276));
        window.SetDPI(96);
        // The record must be set before the pump below, which delivers the first paint and with it
        // the filling of the controls.
        window.SetAudioLightInfo(info);
        window.CenterWindow();
        win::PumpPendingMessages();
    }

    // Gives client coordinates from the last layout, so Open must have run.
    POINT Centre(const wchar_t* name) {
        const RECT rc = window.Find(name)->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void Click(POINT pt) {
        const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        ::SendMessage(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(window.GetHWND(), WM_LBUTTONUP, 0, at);
    }
    void Click(const wchar_t* name) { Click(Centre(name)); }
    // Clicks the slider's track where its thumb stands at the value.
    void SlideTo(const wchar_t* name, int value) {
        // Aims at the thumb's centre. With a bar 100 wide, a thumb of 10 and a range of 9, the
        // thumb can travel 90; the value 7 gives 5 + 7 * 90 / 9 = 75 from the left. Multiplying
        // before dividing keeps the rounding loss under one pixel.
        auto* slider = static_cast<CSliderUI*>(window.Find(name));
        const RECT rc = slider->GetBarPos();
        const int thumb = slider->GetThumbRect().right - slider->GetThumbRect().left;
        const int track = (rc.right - rc.left) - thumb;
        const int range = slider->GetMaxValue() - slider->GetMinValue();
        Click(POINT{rc.left + thumb / 2 + value * track / range, (rc.top + rc.bottom) / 2});
    }
    bool Selected(const wchar_t* name) { return static_cast<COptionUI*>(window.Find(name))->IsSelected(); }
    int Value(const wchar_t* name) { return static_cast<CSliderUI*>(window.Find(name))->GetValue(); }
    std::vector<int> Sliders() { return {Value(L"audio_r_slider"), Value(L"audio_g_slider"), Value(L"audio_b_slider")}; }
    // Posts a click to be handled inside the modal loop.
    void PostClick(const wchar_t* name) {
        // The position is worked out now, while the window is laid out. The two messages then wait
        // in the queue until ShowModal runs its loop, so nothing may pump messages in between.
        const POINT pt = Centre(name);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        ::PostMessage(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessage(window.GetHWND(), WM_LBUTTONUP, 0, at);
    }

    wintest::InstalledFakeClock fake;
    // Declared before the style window so that it is destroyed after it.
    OwnerWindow owner;
    TestMusicWnd window;
};

TEST_F(MusicWndTest, OpensOnTheRecordsStyleWithItsColourAndTheNames) {
    // Styles count from 0 and the controls from 1: style 2 is audio_select_tab3, with the levels
    // 3, 4, 5.
    Open(Styles(2));
    RECT rc;
    ASSERT_TRUE(::GetClientRect(window.GetHWND(), &rc));
    EXPECT_EQ(rc.right, 369);
    EXPECT_EQ(rc.bottom, 276);
    EXPECT_TRUE(Selected(L"audio_select_tab3"));
    EXPECT_FALSE(Selected(L"audio_select_tab1"));
    EXPECT_EQ(Sliders(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(static_cast<CSliderUI*>(window.Find(L"audio_b_slider"))->GetMaxValue(), 9);
    EXPECT_EQ(window.Find(L"audio_edit_name1")->GetText(), L"Rock");
    EXPECT_EQ(window.Find(L"audio_edit_name4")->GetText(), L"Folk");
    // Filling the controls must not write anything back: the record comes out as it went in.
    EXPECT_EQ(window.GetAudioLightInfo(), Styles(2));
}

TEST_F(MusicWndTest, AStyleAboveThreeSelectsNoOptionAndLeavesTheSliders) {
    // Four styles exist, 0 to 3, so 4 is the first value out of range. The names do not depend on
    // the chosen style and still appear.
    Open(Styles(4));
    for (const wchar_t* option : {L"audio_select_tab1", L"audio_select_tab2", L"audio_select_tab3", L"audio_select_tab4"})
        EXPECT_FALSE(Selected(option)) << option;
    EXPECT_EQ(Sliders(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(window.Find(L"audio_edit_name2")->GetText(), L"Pop");
}

TEST_F(MusicWndTest, ChoosingAStyleShowsItsColourAndASliderSetsOnlyThatStyle) {
    Open(Styles(0));
    Click(L"audio_select_tab4");
    EXPECT_EQ(window.GetAudioLightInfo().style, 3);
    EXPECT_EQ(Sliders(), (std::vector<int>{4, 5, 6}));
    SlideTo(L"audio_g_slider", 7);
    EXPECT_EQ(Value(L"audio_g_slider"), 7);
    // Styles(3) differs from the opened Styles(0) in the style number alone, so it serves as the
    // expected record after the choice, with the one slider change added.
    AudioLightInfo expected = Styles(3);
    expected.colours[3].green = 7;
    EXPECT_EQ(window.GetAudioLightInfo(), expected);
    // Choosing another style loads its own 2, 3, 4, which shows that the 7 set before went to
    // style 3 and not to the sliders' next owner.
    Click(L"audio_select_tab2");
    EXPECT_EQ(Sliders(), (std::vector<int>{2, 3, 4}));
    SlideTo(L"audio_r_slider", 9);
    SlideTo(L"audio_b_slider", 0);
    expected.style = 1;
    expected.colours[1].red = 9;
    expected.colours[1].blue = 0;
    EXPECT_EQ(window.GetAudioLightInfo(), expected);
}

// Each style's swatch shows its colour, a level of 9 as full light, and follows the sliders of
// the chosen style only.
TEST_F(MusicWndTest, EveryStyleShowsItsColourAndTheChosenOnesFollowsTheSliders) {
    AudioLightInfo info = Styles(0);
    // Both ends of the scale in one colour: 9 must become FF and 0 must become 00.
    info.colours[2] = {9, 0, 3};
    Open(info);
    const auto swatch = [&](int style) {
        return window.Find((L"audio_style_colour" + std::to_wstring(style + 1)).c_str())->GetBkColor();
    };
    // A level becomes level * 255 / 9 with the fraction dropped: 1 gives 28 (1C), 2 gives 56 (38)
    // and 3 gives 85 (55). The leading FF is the opaque alpha.
    EXPECT_EQ(swatch(0), 0xFF1C3855u) << "levels 1, 2, 3";
    EXPECT_EQ(swatch(2), 0xFFFF0055u) << "levels 9, 0, 3";
    EXPECT_EQ(swatch(3), 0xFF718DAAu) << "levels 4, 5, 6";
    SlideTo(L"audio_r_slider", 9);
    EXPECT_EQ(swatch(0), 0xFFFF3855u);
    EXPECT_EQ(swatch(3), 0xFF718DAAu) << "another style's swatch stays";
}

// The file keeps a default name as "第三组" whatever the language; the edit shows it in the
// window's language, and a default name shown is kept as the file's form.
TEST_F(MusicWndTest, DefaultNamesAreShownInTheLanguageAndStoredAsTheFileHasThem) {
    struct Case {
        const wchar_t* language;
        const wchar_t* shown;
    };
    for (const Case& c : {Case{L"lang/en.xml", L"Group 3"}, Case{L"lang/lan_cn.xml", L"\u7b2c\u4e09\u7ec4"}}) {
        SCOPED_TRACE(win::WideToUtf8(c.language));
        // Loaded before Open, since the names are put into the edits in the language current at
        // that time.
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(c.language));
        AudioLightInfo styles = Styles(0);
        styles.names[2] = L"\u7b2c\u4e09\u7ec4";
        Open(styles);
        EXPECT_EQ(window.Find(L"audio_edit_name3")->GetText(), c.shown);
        // Clicking into the edit and then into another one makes it lose the focus, which is when
        // a name is stored. The shown English "Group 3" must turn back into the file's form here,
        // not be saved as typed text.
        Click(L"audio_edit_name3");
        Click(L"audio_edit_name1");
        EXPECT_EQ(window.GetAudioLightInfo().names[2], L"\u7b2c\u4e09\u7ec4") << "left as shown";
        Click(L"audio_edit_name3");
        window.Find(L"audio_edit_name3")->SetText(L"");
        Click(L"audio_edit_name1");
        EXPECT_EQ(window.Find(L"audio_edit_name3")->GetText(), c.shown) << "emptied";
        EXPECT_EQ(window.GetAudioLightInfo().names[2], L"\u7b2c\u4e09\u7ec4");
        // Closes both windows so that Open can create them again for the next language.
        TearDown();
    }
}

TEST_F(MusicWndTest, ALeftNameEditStoresItsTextOrTheStylesDefaultName) {
    Open(Styles(0));
    Click(L"audio_edit_name3");
    window.Find(L"audio_edit_name3")->SetText(L"");
    // Moves the focus to the first edit, which stores the emptied third one and makes the first
    // edit the target of the character sent below.
    Click(L"audio_edit_name1");
    EXPECT_EQ(window.GetAudioLightInfo().names[2], L"\u7b2c\u4e09\u7ec4");
    ::SendMessage(window.GetHWND(), WM_CHAR, L'!', 0);
    // Choosing a style also takes the focus from the edit. The name must land in style 0, whose
    // edit was left, and not in style 1, which has just been chosen.
    Click(L"audio_select_tab2");
    EXPECT_EQ(window.GetAudioLightInfo().names[0], L"Rock!");
    EXPECT_EQ(window.GetAudioLightInfo().names[1], L"Pop");
}

TEST_F(MusicWndTest, TheModalResultIsOneForOkAndZeroForEitherCloseAndTheSystemClose) {
    struct Case {
        const char* what;
        std::function<void()> act;
        UINT result;
    };
    // The rows post their input instead of sending it, because ShowModal has not started when act
    // is called. The Alt+F4 row posts SC_CLOSE, the system command that the key leads to.
    const Case cases[] = {
        {"okbtn", [this] { PostClick(L"okbtn"); }, 1},
        {"closebtn", [this] { PostClick(L"closebtn"); }, 0},
        {"captionclosebtn", [this] { PostClick(L"captionclosebtn"); }, 0},
        {"Alt+F4", [this] { ::PostMessage(window.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
    };
    for (const Case& c : cases) {
        // Each row needs fresh windows, as the one before ended with the style window destroyed.
        Open(Styles(1));
        c.act();
        EXPECT_EQ(window.ShowModal(), c.result) << c.what;
        EXPECT_FALSE(::IsWindow(window.GetHWND())) << c.what;
        // Only the style window closed: the owner goes on, enabled, and nothing asked to quit.
        EXPECT_TRUE(::IsWindow(owner.GetHWND())) << c.what;
        EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND())) << c.what;
        // A WM_QUIT left in the queue would end the program's main loop, so closing the style
        // window must not post one.
        MSG msg;
        EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << c.what;
        ::DestroyWindow(owner.GetHWND());
        win::PumpPendingMessages();
    }
}

TEST_F(MusicWndTest, TheDpiIsOneOfTheSupportedOnesAndFollowsTheSystem) {
    Open(Styles(0));
    const struct {
        int asked;
        int taken;
    } cases[] = {{144, 144}, {100, 96}, {48, 48}, {192, 192}, {0, 96}, {96, 96}};
    for (const auto& c : cases) {
        window.SetDPI(c.asked);
        EXPECT_EQ(window.GetPaintManager()->GetDPIObj()->GetDPI(), c.taken) << c.asked;
    }
    // 461 by 345 is the window's 369 by 276 at 120/96 = 1.25, with 461.25 cut to 461. The window
    // must take both this size and the position 40,30.
    RECT suggested{40, 30, 40 + 461, 30 + 345};
    ::SendMessage(window.GetHWND(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window.GetPaintManager()->GetDPIObj()->GetDPI(), 120);
    RECT rc;
    ASSERT_TRUE(::GetWindowRect(window.GetHWND(), &rc));
    EXPECT_EQ(rc.left, 40);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.right - rc.left, 461);
    EXPECT_EQ(rc.bottom - rc.top, 345);
    window.SetDPI(96);
    EXPECT_EQ(window.GetPaintManager()->GetDPIObj()->GetDPI(), 96);
}

// The skin's own window is a fixed-size dialog without them: a skin that has them.
TEST_F(MusicWndTest, MaximiseAndRestoreSwapTheirButtons) {
    UseSkin(testsupport::TestDataPath("shell/windows/caption-skin"));
    Open(Styles(0));
    EXPECT_TRUE(window.Find(L"maxbtn")->IsVisible());
    EXPECT_FALSE(window.Find(L"restorebtn")->IsVisible());
    Click(L"maxbtn");
    EXPECT_TRUE(::IsZoomed(window.GetHWND()));
    EXPECT_FALSE(window.Find(L"maxbtn")->IsVisible());
    EXPECT_TRUE(window.Find(L"restorebtn")->IsVisible());
    ::SendMessage(window.GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
    // The restore came as a system command and not from a click on restorebtn, so the buttons must
    // follow the window's state and not just their own clicks.
    EXPECT_FALSE(::IsZoomed(window.GetHWND()));
    EXPECT_TRUE(window.Find(L"maxbtn")->IsVisible());
    EXPECT_FALSE(window.Find(L"restorebtn")->IsVisible());
}

TEST_F(MusicWndTest, WithoutAllStyleControlsTheSlidersAreLeftAndStyleZeroIsEdited) {
    UseSkin(testsupport::TestDataPath("shell/windows/skin"));
    // The record asks for style 2, whose levels are 3, 4, 5. Its option is selected, yet the
    // sliders stay at 0.
    Open(Styles(2));
    EXPECT_TRUE(Selected(L"audio_select_tab3"));
    EXPECT_EQ(Value(L"audio_r_slider"), 0);
    EXPECT_EQ(Value(L"audio_g_slider"), 0);
    SlideTo(L"audio_g_slider", 6);
    AudioLightInfo expected = Styles(2);
    // The slider writes to style 0 although the record's style stays 2, and the other levels keep
    // their values.
    expected.colours[0].green = 6;
    EXPECT_EQ(window.GetAudioLightInfo(), expected);
}

}  // namespace
