// The skin picker under the caption's skin button, the broadcast of its choices and the main
// window's background, and the few lines of "main.ini" it keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/win/Utf8.h"
#include "shell/windows/DataFolders.h"
#include "shell/windows/SkinFrame.h"
#include "shell/windows/SkinObserver.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/ScriptedFileDialog.h"

namespace shelltest {
namespace {

// Gives the whole of "main.ini" in the user data folder as bytes, with its line ends unchanged. A
// file that is not there gives an empty string, so a test can read empty as "nothing was
// remembered".
std::string MainIni()
{
    std::ifstream in(win::WideToUtf8((GetUserDataFolder() + L"main.ini").str()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the main window open for a test and drives the picker by notifications. The picker is a
// window of its own, which the tests reach through the static CSkinFrame::OpenFrame().
class SkinPickerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Open();
        root = window->FindControl(L"root");
        ASSERT_NE(root, nullptr);
    }
    // The picker is closed first, while the main window it belongs to still exists; the base
    // fixture then takes down the rest.
    void TearDown() override
    {
        CSkinFrame::CloseOpenFrame();
        MainWindowFixture::TearDown();
    }
    // Hands the main window the click notification its skin button would send, then runs the
    // waiting messages so that the picker is laid out before a test reads it. The result is null
    // when no picker came up, which is why callers assert on it.
    CSkinFrame* OpenPicker()
    {
        TNotifyUI click;
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = window->CaptionControl(CMainWnd::Caption::Skin);
        EXPECT_NE(click.pSender, nullptr);
        window->Notify(click);
        win::PumpPendingMessages();
        return CSkinFrame::OpenFrame();
    }
    // The picker's n-th button of that name.
    static CControlUI* PickerControl(CSkinFrame* picker, const wchar_t* name, int n = 0)
    {
        CPaintManagerUI* pm = picker->GetPaintManager();
        std::vector<CControlUI*> named;
        for (CControlUI* button : pm->FindSubControlsByClass(pm->GetRoot(), L"ButtonUI"))
            if (button->GetName() == name)
                named.push_back(button);
        // at() throws when there are too few buttons of that name, so a wrong name or index ends
        // the test here instead of passing a null sender on.
        return named.at(static_cast<size_t>(n));
    }
    // Calls the picker's Notify directly. No mouse message is made, so the main window sees no
    // click that could close the picker between picks.
    static void ClickInPicker(CSkinFrame* picker, const wchar_t* name, int n = 0)
    {
        TNotifyUI click;
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = PickerControl(picker, name, n);
        picker->Notify(click);
    }

    // Belongs to the open main window, so it has to be looked up again after Close() and Open().
    CControlUI* root = nullptr;
};

TEST_F(SkinPickerTest, OpensRightUnderTheSkinButton)
{
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    const RECT button = window->CaptionControl(CMainWnd::Caption::Skin)->GetPos();
    // The button's lower right corner, in client coordinates until ClientToScreen rewrites it in
    // place; GetWindowRect below gives screen coordinates, so the two can then be compared.
    POINT corner{button.right, button.bottom};
    ::ClientToScreen(window->GetHWND(), &corner);
    RECT rc{};
    ::GetWindowRect(picker->GetHWND(), &rc);
    // The right edges line up, so the picker extends to the left of the button's right edge.
    EXPECT_EQ(rc.right, corner.x);
    EXPECT_EQ(rc.top, corner.y);
    EXPECT_EQ(rc.right - rc.left, picker->GetPaintManager()->GetInitSize().cx);
}

// Its caption's close button closes it; it takes the main window's scale.
TEST_F(SkinPickerTest, ItsCloseButtonClosesItAndItIsDrawnAtTheMainWindowsScale)
{
    // 144 is one and a half times the usual 96 DPI. It is set before the opening because the
    // picker takes the scale over as it opens.
    window->GetPaintManager()->SetDPI(144);
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetPaintManager()->GetDPIObj()->GetDPI(), 144);
    RECT rc{};
    ::GetWindowRect(picker->GetHWND(), &rc);
    // GetInitSize() is the unscaled size, hence the 3 / 2: a width of 400 would have to measure
    // 600 on the screen.
    EXPECT_EQ(rc.right - rc.left, picker->GetPaintManager()->GetInitSize().cx * 3 / 2);
    ClickInPicker(picker, L"closebtn");
    // The window goes through the message queue, so OpenFrame() is read after the pending messages
    // have run.
    win::PumpPendingMessages();
    EXPECT_EQ(CSkinFrame::OpenFrame(), nullptr);
}

TEST_F(SkinPickerTest, APresetPictureBecomesTheBackgroundAndIsRemembered)
{
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    // The button carries the path of its picture as user data; the background and the file are
    // both checked against that same string.
    const CDuiString picture = PickerControl(picker, L"skin_image_btn", 1)->GetUserData();
    ASSERT_FALSE(picture.IsEmpty());
    ClickInPicker(picker, L"skin_image_btn", 1);
    EXPECT_EQ(root->GetBkImage(), picture);
    // A picture clears the colour to 0, just as a colour clears the picture in the next test.
    EXPECT_EQ(root->GetBkColor(), 0u);
    EXPECT_EQ(MainIni(), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=" + win::WideToUtf8(picture.str()) + "\r\n");
    ClickInPicker(picker, L"skin_reset");
    EXPECT_EQ(root->GetBkImage(), L"common/background.png");
    // The default is written out too, with FLAGS=0 and its own path, rather than the section being
    // removed.
    EXPECT_EQ(MainIni(), "[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=common/background.png\r\n");
    EXPECT_EQ(CSkinFrame::OpenFrame(), picker) << "several picks in one opening";
}

TEST_F(SkinPickerTest, AColourReplacesThePictureAndLeavesMainIniAlone)
{
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    ClickInPicker(picker, L"skin_image_btn", 0);
    // Taken after a picture was picked, so the file has content: the comparison at the end would
    // catch a colour pick that erased the entry as well as one that added to it.
    const std::string remembered = MainIni();
    CControlUI* colour = PickerControl(picker, L"skin_color_btn", 2);
    ClickInPicker(picker, L"skin_color_btn", 2);
    EXPECT_EQ(root->GetBkColor(), colour->GetBkColor());
    EXPECT_TRUE(root->GetBkImage().IsEmpty());
    EXPECT_EQ(MainIni(), remembered);
}

// Three clicks on the same button take the queued answers in turn: a cancel, a file that is no
// picture, and a real PNG.
TEST_F(SkinPickerTest, TheUsersOwnPictureIsUsedOnlyWhenChosenAndItLoads)
{
    testsupport::ScriptedFileDialog dialog;
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    const CDuiString before = root->GetBkImage();
    dialog.QueueCancel();
    ClickInPicker(picker, L"skin_Custom");
    EXPECT_EQ(root->GetBkImage(), before);
    // The name ends in .png and so fits the dialog's pattern; what turns the file down is that its
    // content cannot be loaded.
    const std::string fake = folders.Root() + "/not-a-picture.png";
    std::ofstream(fake) << "text, not a PNG";
    dialog.QueuePath(win::Utf8ToWide(fake));
    ClickInPicker(picker, L"skin_Custom");
    EXPECT_EQ(root->GetBkImage(), before) << "a file that does not load changes nothing";
    const std::wstring png = win::Utf8ToWide(testsupport::TestDataPath("dui/sdl/img/frame.png"));
    dialog.QueuePath(png);
    ClickInPicker(picker, L"skin_Custom");
    EXPECT_EQ(root->GetBkImage(), png);
    // One dialog per click: neither the cancel nor the failed load asks the user again.
    ASSERT_EQ(dialog.Calls().size(), 3u);
    EXPECT_EQ(dialog.Calls()[0].patterns, L"*.png;");
    // No preset was picked in this test, so the file was not even created or is still empty.
    EXPECT_TRUE(MainIni().empty()) << "the own picture is not remembered";
}

// The choice that gives the background the main window shows is the one framed in the accent,
// from the opening on and after every pick; the skin's own background is the default's.
TEST_F(SkinPickerTest, TheChoiceOfTheBackgroundShownIsTheOneMarked)
{
    // The accent as an opaque border colour; a button counts as marked when its border has exactly
    // this value.
    constexpr DWORD kMark = 0xFFFF7A2E;
    testsupport::ScriptedFileDialog dialog;
    const std::wstring png = win::Utf8ToWide(testsupport::TestDataPath("dui/sdl/img/frame.png"));
    // One step: the button to click, as a name and an index among the buttons of that name, and
    // the button that must carry the mark afterwards.
    struct Pick {
        const char* what;
        const wchar_t* name;
        int n;
        const wchar_t* marked;
        int markedN;
    };
    // The order of the rows matters, because they run in one picker. The cancelled own picture
    // expects the mark to stay on colour 1, which the row before it picked.
    const Pick picks[] = {
        {"a picture", L"skin_image_btn", 2, L"skin_image_btn", 2},
        {"a colour", L"skin_color_btn", 1, L"skin_color_btn", 1},
        {"a cancelled own picture", L"skin_Custom", 0, L"skin_color_btn", 1},
        {"the own picture", L"skin_Custom", 0, L"skin_Custom", 0},
        {"the default", L"skin_reset", 0, L"skin_reset", 0},
    };
    // Two rows open the file dialog, and they use the answers in this order: the cancel first,
    // then the picture.
    dialog.QueueCancel();
    dialog.QueuePath(png);
    // Collects all marked buttons instead of looking at the expected one, so a mark left behind on
    // the previous choice fails the comparison too.
    const auto marked = [](CSkinFrame* picker) {
        std::vector<std::pair<std::wstring, int>> found;
        std::map<std::wstring, int> seen;
        CPaintManagerUI* pm = picker->GetPaintManager();
        for (CControlUI* button : pm->FindSubControlsByClass(pm->GetRoot(), L"ButtonUI")) {
            // Counts the buttons of each name from 0 in the order they are found, the same
            // numbering PickerControl uses: the third "skin_image_btn" gets 2.
            const int n = seen[button->GetName().str()]++;
            if (button->GetBorderColor() == kMark)
                found.emplace_back(button->GetName().str(), n);
        }
        return found;
    };
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(marked(picker), (std::vector<std::pair<std::wstring, int>>{{L"skin_reset", 0}})) << "at the opening";
    for (const Pick& pick : picks) {
        ClickInPicker(picker, pick.name, pick.n);
        EXPECT_EQ(marked(picker), (std::vector<std::pair<std::wstring, int>>{{pick.marked, pick.markedN}})) << pick.what;
    }
    // The last row left the default marked, so a picture is picked again. The new picker must then
    // find its mark from the main window's background and cannot pass by showing the default.
    ClickInPicker(picker, L"skin_image_btn", 0);
    CSkinFrame::CloseOpenFrame();
    win::PumpPendingMessages();
    picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(marked(picker), (std::vector<std::pair<std::wstring, int>>{{L"skin_image_btn", 0}})) << "opened again";
}

TEST_F(SkinPickerTest, AClickOnTheMainWindowOrItsActivationClosesThePicker)
{
    // The second press of a quick double click arrives as a DBLCLK message in place of a
    // button-down, so a handler for the button-down alone would leave the picker open.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"click", [this] { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300)); }},
        {"a quick second click (a double click)", [this] { Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(400, 300)); }},
        {"a quick second right click", [this] { Send(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(400, 300)); }},
        {"activation", [this] { Send(WM_ACTIVATE, WA_ACTIVE, 0); }},
    };
    for (const auto& [what, leave] : cases) {
        CSkinFrame* picker = OpenPicker();
        ASSERT_NE(picker, nullptr) << what;
        // The handle is kept because the picker object deletes itself when its window goes; after
        // leave() the picker pointer must not be used.
        const HWND hwnd = picker->GetHWND();
        leave();
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); })) << what;
        EXPECT_EQ(CSkinFrame::OpenFrame(), nullptr) << what << ": the picker deleted itself";
    }
}

TEST_F(SkinPickerTest, TheBackgroundAfterARestartIsTheSkinsOwn)
{
    // The colour before any pick is what the restarted window has to show again.
    const DWORD skinColour = root->GetBkColor();
    CSkinFrame* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    ClickInPicker(picker, L"skin_image_btn", 2);
    CSkinFrame::CloseOpenFrame();
    Close();
    Open();
    // The old root went with the closed window. The picture is in "main.ini" by now, yet the new
    // window opens without it.
    root = window->FindControl(L"root");
    EXPECT_TRUE(root->GetBkImage().IsEmpty());
    EXPECT_EQ(root->GetBkColor(), skinColour);
}

// Receivers in the order they joined; one that is gone gets nothing.
class CountingReceiver : public SkinReceiver {
public:
    explicit CountingReceiver(std::vector<int>& log, int id) : log_(log), id_(id) {}
    // Logs the receiver's id for a colour and its negative for anything else, so one list of
    // numbers shows who was called, in which order and with what.
    int Receive(SkinChangedParam param) override
    {
        log_.push_back(param.isColor ? id_ : -id_);
        return 0;
    }

private:
    std::vector<int>& log_;
    int id_;
};

TEST(SkinObserverTest, BroadcastsReachTheReceiversInOrderUntilTheyGo)
{
    SkinObserver observer;
    std::vector<int> log;
    auto first = std::make_unique<CountingReceiver>(log, 1);
    CountingReceiver second(log, 2);
    // A null receiver is passed over: the broadcasts below still run and give 0.
    observer.AddReceiver(nullptr);
    observer.AddReceiver(first.get());
    observer.AddReceiver(&second);
    SkinChangedParam colour;
    colour.isColor = true;
    EXPECT_EQ(observer.Broadcast(colour), 0);
    // Destroying a receiver is enough to take it out; RemoveReceiver is not called for it.
    first.reset();
    observer.Broadcast(SkinChangedParam{});
    observer.RemoveReceiver(&second);
    observer.Broadcast(colour);
    // The first broadcast gives 1 and 2. With the first receiver gone, the picture broadcast gives
    // -2, and after the second is removed the last one adds nothing.
    EXPECT_EQ(log, (std::vector<int>{1, 2, -2}));
}

}  // namespace
}  // namespace shelltest
