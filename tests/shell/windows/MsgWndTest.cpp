// The message box over a real owner window, built from the program's skin: what it shows, what it
// answers for each way of closing it, its DPI rules, and that it is modal.
#include "shell/windows/MsgWnd.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dui/ControlUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/TestEnvironment.h"

namespace {

CDuiString Wide(const std::string& utf8) { return CDuiString(win::Utf8ToWide(utf8)); }

// The skin is handed over as markup in the string itself, so the owner needs no skin file and
// stays the same whichever box skin a test loads.
class OwnerWindow : public WindowImplBase {
protected:
    CDuiString GetSkinFile() override { return L"<Window size='800,572'><VerticalLayout/></Window>"; }
    LPCTSTR GetWindowClassName() const override { return L"OwnerWindow"; }
};

// What the open box looked like when the test acted on it.
struct Seen {
    bool found = false;
    // Starts as true, the value a modal box must disprove: if Run never fills this in, the check
    // that the owner was disabled fails instead of passing by default.
    bool ownerEnabled = true;
    HWND boxOwner = nullptr;
    CDuiString titleId;
    CDuiString messageId;
    CDuiString messageShown;
    // Read from the control, so a test can tell a looked-up text from a literal one even where
    // both look alike.
    bool messageIsResource = false;
    bool confirmVisible = false;
    bool cancelVisible = false;
    CDuiString icon;
    RECT iconPos{};
    RECT messagePos{};
    UINT messageStyle = 0;
    RECT confirmPos{};
    int boxDpi = 0;
    std::vector<int> dpis;   // of every paint manager
};

// Runs an action on the box from inside its modal loop: the request is queued before the box
// exists and handled by the box's own loop.
class BoxDriver {
public:
    using Action = std::function<void(WindowImplBase& box, HWND hwnd)>;

    // The callback captures this, so a driver must stay at one address and outlive its window; the
    // destructor destroys the window for that reason. Messages other than kRun are answered with 0
    // and ignored.
    BoxDriver() {
        window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kRun) Run();
            return 0;
        });
    }
    ~BoxDriver() { ::DestroyWindow(window_); }

    // Call this before Show, which does not return until the box closes. The action is stored
    // first because the posted message carries no data: Run picks the action up from action_ when
    // a message loop on this thread dispatches kRun.
    void Queue(Action action) {
        action_ = std::move(action);
        ::PostMessage(window_, kRun, 0, 0);
    }
    Seen seen;

    // Sends the press and the release straight to the box, so the click has been handled when this
    // returns and the box may already be closing. It returns void because ASSERT_NE needs that.
    static void Click(WindowImplBase& box, LPCTSTR name) {
        CPaintManagerUI* pm = box.GetPaintManager();
        // GetPos is only meaningful after a layout, and the box may not have painted yet when the
        // action runs.
        pm->UpdateLayout();
        CControlUI* control = pm->FindControl(name);
        ASSERT_NE(control, nullptr) << "no " << win::WideToUtf8(name);
        const RECT rc = control->GetPos();
        // Mouse messages carry client coordinates with x in the low word and y in the high word. A
        // button from 100 to 180 across is hit at x = 140.
        const LPARAM at = MAKELPARAM(static_cast<WORD>((rc.left + rc.right) / 2), static_cast<WORD>((rc.top + rc.bottom) / 2));
        ::SendMessage(box.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(box.GetHWND(), WM_LBUTTONUP, 0, at);
    }

private:
    // Lies in the range Windows leaves to applications, so it cannot be mistaken for a system
    // message.
    static constexpr UINT kRun = WM_APP + 1;

    // Takes the whole snapshot first and runs the action last, because the action normally closes
    // the box and its controls can't be read afterwards. Controls that a skin lacks leave their
    // fields at the defaults, which lets the same code run over a bare skin.
    void Run() {
        const HWND hwnd = ::FindWindow(L"MsgWnd", L"msgwnd");
        // The cast gives null for a window of another type, and the assert then ends Run before
        // anything is read through the pointer.
        auto* box = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(hwnd));
        ASSERT_NE(box, nullptr);
        CPaintManagerUI* pm = box->GetPaintManager();
        seen.found = true;
        // For an owned popup GetParent returns the owner, which is what the modal tests compare
        // with.
        seen.boxOwner = ::GetParent(hwnd);
        seen.ownerEnabled = ::IsWindowEnabled(seen.boxOwner) != FALSE;
        // Reads the text id, not the shown text: the two differ when the id is resolved through
        // the language file, and the tests check them separately.
        const auto text = [&](LPCTSTR name, CDuiString& id) {
            if (CControlUI* c = pm->FindControl(name)) id = c->GetTextId();
        };
        text(L"MessageTitle", seen.titleId);
        text(L"MessageText", seen.messageId);
        if (CControlUI* message = pm->FindControl(L"MessageText")) {
            seen.messageShown = message->GetText();
            seen.messageIsResource = message->IsResourceText();
        }
        // A missing control counts as hidden, so false alone does not prove that the skin has the
        // button.
        const auto visible = [&](LPCTSTR name) {
            CControlUI* c = pm->FindControl(name);
            return c && c->IsVisible();
        };
        seen.confirmVisible = visible(L"confirm_btn");
        seen.cancelVisible = visible(L"cancel_btn");
        // The positions read below come from this layout; without it they could still be those
        // from before the buttons and texts were set.
        pm->UpdateLayout();
        if (CControlUI* icon = pm->FindControl(L"MessageIcon")) {
            seen.icon = icon->GetBkImage();
            seen.iconPos = icon->GetPos();
        }
        // The text style belongs to the label class, hence the cast; a control of another type
        // leaves the position and style at zero.
        if (auto* message = dynamic_cast<CLabelUI*>(pm->FindControl(L"MessageText"))) {
            seen.messagePos = message->GetPos();
            seen.messageStyle = message->GetTextStyle();
        }
        if (CControlUI* confirm = pm->FindControl(L"confirm_btn")) seen.confirmPos = confirm->GetPos();
        seen.boxDpi = pm->GetDPIObj()->GetDPI();
        // Takes in the owner's manager as well as the box's, which is how the DPI test sees
        // whether a change reached all windows.
        for (CPaintManagerUI* each : CPaintManagerUI::GetPaintManagers()) seen.dpis.push_back(each->GetDPIObj()->GetDPI());
        // Nothing may touch box, pm or hwnd after this call, as the action may have closed the
        // window.
        if (action_) action_(*box, hwnd);
    }

    HWND window_ = nullptr;
    Action action_;
};

class MsgWndTest : public ::testing::Test {
protected:
    // The order matters: the resource path must be set before the relative names res.xml and
    // lang/en.xml are loaded, and Release first drops what an earlier test left in the shared
    // manager. The message box is installed last and taken out first in TearDown.
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(Wide(testsupport::SourcePath("res/skin")));
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
        ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0));
        InstallMsgWnd();
    }
    void TearDown() override {
        dui::SetMsgBox(nullptr);
        ::DestroyWindow(owner.GetHWND());
        // Lets messages still queued for the destroyed windows drain here, so that they do not
        // reach the next test's loop.
        win::PumpPendingMessages();
        // Some tests apply another DPI to all windows; this puts the shared setting back to 96 for
        // the next test.
        CPaintManagerUI::SetAllDPI(96);
        CResourceManager::GetInstance()->Release();
    }
    // The box's skin taken from a test file.
    void UseBoxSkin(const std::string& file) {
        // An index with a single entry, passed as a string, that points XML_MSG at the test file.
        // It is loaded on top of the res.xml from SetUp, so call it before the box opens.
        const std::wstring index =
            L"<Res><Xml name='XML_MSG' value='" + win::Utf8ToWide(testsupport::TestDataPath("shell/" + file)) + L"'/></Res>";
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(index.c_str()));
    }
    // Blocks in the box's modal loop until the box closes, so an action that closes it must be
    // queued beforehand. Note that ShowMsgBox takes the DPI before the id flag, while here it
    // comes last to allow a default.
    int Show(LPCTSTR title, LPCTSTR text, int textIsId, int buttons, int dpi = 96) {
        return ShowMsgBox(owner.GetHWND(), title, text, dpi, textIsId, buttons);
    }
    // The lambda keeps the pointer, not a copy of the name, so pass a string literal or something
    // else that lives until the box has run.
    static BoxDriver::Action ClickOn(LPCTSTR name) {
        return [name](WindowImplBase& box, HWND) { BoxDriver::Click(box, name); };
    }
    // The key goes to the box's own window rather than to whatever has the focus, so the result
    // does not depend on the desktop's focus state.
    static BoxDriver::Action PressKey(WPARAM key) {
        return [key](WindowImplBase&, HWND hwnd) { ::SendMessage(hwnd, WM_KEYDOWN, key, 0); };
    }

    // Declared first and so destroyed last: the clock stays installed until the driver and the
    // owner window are gone.
    wintest::InstalledFakeClock fake;
    OwnerWindow owner;
    BoxDriver driver;
};

TEST_F(MsgWndTest, TheAnswerIsOneOnlyForConfirmTwoForDiscardAndZeroForEveryOtherWayOfClosing) {
    struct Case {
        const char* way;
        int buttons;
        BoxDriver::Action action;
        int answer;
    };
    // In the Alt+F4 row, bit 29 of the key message says that Alt is held down. The WM_CLOSE row is
    // posted, not sent, so it arrives through the box's message loop. The rows for changes that
    // wait show that discarding has an answer of its own, while staying gives the same 0 as a
    // cancel.
    const Case cases[] = {
        {"confirm on a question", 1, ClickOn(L"confirm_btn"), 1},
        {"cancel", 1, ClickOn(L"cancel_btn"), 0},
        {"the close button", 1, ClickOn(L"closebtn"), 0},
        {"Alt+F4", 1, [](WindowImplBase&, HWND hwnd) { ::SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, 1 << 29); }, 0},
        {"the system close command", 1,
         [](WindowImplBase&, HWND hwnd) { ::SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"the desktop closing it", 1, [](WindowImplBase&, HWND hwnd) { ::PostMessage(hwnd, WM_CLOSE, 0, 0); }, 0},
        {"confirm on a notice", 0, ClickOn(L"confirm_btn"), 1},
        {"Escape", 1, PressKey(VK_ESCAPE), 0},
        {"Enter: the default button, confirm", 1, PressKey(VK_RETURN), 1},
        {"Enter on a notice", 0, PressKey(VK_RETURN), 1},
        {"write, on changes that wait", MSGBOX_WRITE_DISCARD_STAY, ClickOn(L"confirm_btn"), MSGBOX_ANSWER_WRITE},
        {"discard", MSGBOX_WRITE_DISCARD_STAY, ClickOn(L"discard_btn"), MSGBOX_ANSWER_DISCARD},
        {"stay", MSGBOX_WRITE_DISCARD_STAY, ClickOn(L"cancel_btn"), 0},
        {"Escape stays", MSGBOX_WRITE_DISCARD_STAY, PressKey(VK_ESCAPE), 0},
        {"Enter writes", MSGBOX_WRITE_DISCARD_STAY, PressKey(VK_RETURN), MSGBOX_ANSWER_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // A new driver for each row starts with an empty Seen, so a box that never opened cannot
        // pass on the previous row's found.
        BoxDriver each;
        each.Queue(c.action);
        EXPECT_EQ(Show(nullptr, L"message_text_22", 1, c.buttons), c.answer);
        EXPECT_TRUE(each.seen.found);
        // Gone, and the owner usable again.
        EXPECT_EQ(::FindWindow(L"MsgWnd", nullptr), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
    }
}

TEST_F(MsgWndTest, TheBoxIsModalOverItsOwner) {
    // The owner is checked here from inside the loop, and again below through the snapshot that
    // Run took before this action.
    driver.Queue([this](WindowImplBase& box, HWND) {
        EXPECT_FALSE(::IsWindowEnabled(owner.GetHWND()));
        BoxDriver::Click(box, L"confirm_btn");
    });
    EXPECT_EQ(Show(nullptr, L"message_text_27", 1, 1), 1);
    EXPECT_EQ(driver.seen.boxOwner, owner.GetHWND());
    EXPECT_FALSE(driver.seen.ownerEnabled);
    // Shows that closing the box undoes the disabling; otherwise the program would stay locked
    // after its first message.
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
}

TEST_F(MsgWndTest, ANoticeShowsOnlyConfirmAndAQuestionBoth) {
    driver.Queue(ClickOn(L"confirm_btn"));
    Show(nullptr, L"message_text_30", 1, 0);
    EXPECT_TRUE(driver.seen.confirmVisible);
    EXPECT_FALSE(driver.seen.cancelVisible);

    // A second driver keeps the notice's snapshot apart from the question's.
    BoxDriver question;
    question.Queue(ClickOn(L"cancel_btn"));
    Show(nullptr, L"message_text_29", 1, 1);
    EXPECT_TRUE(question.seen.confirmVisible);
    EXPECT_TRUE(question.seen.cancelVisible);
}

// The icon tells a notice, a question and unwritten changes apart; the message reads from the
// icon's side to the buttons' right edge.
TEST_F(MsgWndTest, EachKindShowsItsIconAndTheMessageLinesUpWithTheButtons) {
    struct Case {
        int mode;
        const wchar_t* icon;
    };
    // Mode 3 expects the same icon as a question, so an unknown mode still gets an icon.
    for (const Case c : {Case{MSGBOX_NOTICE, L"file='image/common/msg_info.svg'"},
                         Case{MSGBOX_QUESTION, L"file='image/common/msg_question.svg'"},
                         Case{MSGBOX_WRITE_DISCARD_STAY, L"file='image/common/msg_warning.svg'"},
                         Case{3, L"file='image/common/msg_question.svg'"}}) {
        SCOPED_TRACE(c.mode);
        BoxDriver each;
        // Closing by message works in all the modes, whichever buttons they show. The snapshot has
        // been taken by then.
        each.Queue([](WindowImplBase&, HWND hwnd) { ::PostMessage(hwnd, WM_CLOSE, 0, 0); });
        Show(nullptr, L"message_text_22", 1, c.mode);
        EXPECT_EQ(each.seen.icon, c.icon);
        EXPECT_GT(each.seen.messagePos.left, each.seen.iconPos.right) << "beside the icon";
        EXPECT_GT(each.seen.messagePos.top, each.seen.iconPos.top) << "its first line level with the icon";
        // With an icon from 60 to 100, the message must start between 61 and 79: below the icon's
        // top edge but above its middle at 80.
        EXPECT_LT(each.seen.messagePos.top, (each.seen.iconPos.top + each.seen.iconPos.bottom) / 2);
        EXPECT_EQ(each.seen.messagePos.right, each.seen.confirmPos.right) << "ends where the buttons end";
        // DT_LEFT is 0 and has no bit to test, so left alignment shows as the absence of the other
        // two flags.
        EXPECT_EQ(each.seen.messageStyle & (DT_CENTER | DT_RIGHT), 0u) << "read from the left";
    }
}

TEST_F(MsgWndTest, ButtonModesOtherThanNoticeAndQuestionKeepTheButtonsAsTheSkinDeclaresThem) {
    UseBoxSkin("msgwnd_confirm_hidden.xml");
    struct Case {
        int mode;
        bool confirm;
        bool cancel;
    };
    // The skin hides confirm and shows cancel. Modes 3 and -1 leave that pair as it is, whereas 0
    // swaps it and 1 and 2 show both, so the two groups can be told apart.
    for (const Case c : {Case{3, false, true}, Case{-1, false, true}, Case{0, true, false}, Case{1, true, true}, Case{2, true, true}}) {
        SCOPED_TRACE(c.mode);
        BoxDriver each;
        each.Queue([](WindowImplBase&, HWND hwnd) { ::PostMessage(hwnd, WM_CLOSE, 0, 0); });
        EXPECT_EQ(Show(nullptr, L"message_text_2", 1, c.mode), 0);
        EXPECT_EQ(each.seen.confirmVisible, c.confirm);
        EXPECT_EQ(each.seen.cancelVisible, c.cancel);
    }
}

TEST_F(MsgWndTest, TitleAndTextReplaceTheSkinsOnlyWhenGivenAndAnIdIsResolvedOnlyWhenFlagged) {
    CResourceManager* resources = CResourceManager::GetInstance();
    struct Case {
        const char* what;
        const wchar_t* title;
        const wchar_t* text;
        int textIsId;
        CDuiString titleId;
        CDuiString messageId;
        CDuiString shown;
    };
    // An empty title counts as none and keeps the skin's title id, but an empty or null text
    // clears the message. The id field holds whatever text was passed, even when it is not an id;
    // the flag decides only whether the shown text is looked up.
    const Case cases[] = {
        {"an id, no title", nullptr, L"message_text_22", 1, L"msgwnd_title_text", L"message_text_22",
         resources->GetText(L"message_text_22")},
        {"an empty title", L"", L"message_text_22", 1, L"msgwnd_title_text", L"message_text_22",
         resources->GetText(L"message_text_22")},
        {"a title", L"Profiles", L"message_text_22", 1, L"Profiles", L"message_text_22",
         resources->GetText(L"message_text_22")},
        {"an id shown as text", nullptr, L"message_text_22", 0, L"msgwnd_title_text", L"message_text_22",
         L"message_text_22"},
        {"a finished text", nullptr, L"The macros need 3 more pages.", 0, L"msgwnd_title_text",
         L"The macros need 3 more pages.", L"The macros need 3 more pages."},
        {"an empty text", nullptr, L"", 1, L"msgwnd_title_text", L"", L""},
        {"no text", nullptr, nullptr, 0, L"msgwnd_title_text", L"", L""},
    };
    // Guards the table: if the language had no entry that differs from the id, the flagged and
    // unflagged rows would expect the same text and prove nothing.
    ASSERT_NE(resources->GetText(L"message_text_22"), L"message_text_22");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxDriver each;
        each.Queue(ClickOn(L"confirm_btn"));
        Show(c.title, c.text, c.textIsId, 0);
        EXPECT_EQ(each.seen.titleId, c.titleId);
        EXPECT_EQ(each.seen.messageId, c.messageId);
        EXPECT_EQ(each.seen.messageShown, c.shown);
    }
}

TEST_F(MsgWndTest, ASkinWithoutTheNamedControlsIsSkippedSilently) {
    UseBoxSkin("msgwnd_bare.xml");
    // There may be no button to click in this skin, so the box is closed by key.
    driver.Queue([](WindowImplBase&, HWND hwnd) { ::SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, 1 << 29); });
    // Passes a title, a text, a button mode and a DPI other than 96 together, so each step that
    // looks for a control or rescales runs against the bare skin.
    EXPECT_EQ(Show(L"Title", L"message_text_22", 1, 1, 144), 0);
    EXPECT_TRUE(driver.seen.found);
}

TEST_F(MsgWndTest, TheDpiGoesToEveryWindowUnlessItIsTheBoxesOwnAndAnUnsupportedOneIsTaken96) {
    struct Case {
        int given;
        int ownerAfter;   // the owner starts at 120
        int box;
    };
    // The given value is compared before it is corrected: 100 becomes 96, which the box already
    // has, yet it is still applied and pulls the owner from 120 down to 96. A given 96 leaves the
    // owner at 120.
    const Case cases[] = {
        {96, 120, 96},    // a fresh box already has 96: nothing is applied
        {144, 144, 144},  // applied to every window
        {100, 96, 96},    // taken as 96 and applied
        {48, 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Repeated for each row because the row before may have changed the owner's DPI.
        owner.GetPaintManager()->SetDPI(120);
        BoxDriver each;
        each.Queue(ClickOn(L"confirm_btn"));
        EXPECT_EQ(Show(nullptr, L"message_text_22", 1, 0, c.given), 1);
        EXPECT_EQ(each.seen.boxDpi, c.box);
        EXPECT_EQ(owner.GetPaintManager()->GetDPIObj()->GetDPI(), c.ownerAfter);
        // With 96 nothing is applied, so the managers differ on purpose: the owner at 120 and the
        // box at 96.
        if (c.given != 96) {
            for (int dpi : each.seen.dpis) EXPECT_EQ(dpi, c.box);
        }
    }
}

TEST_F(MsgWndTest, ADpiChangeWhileOpenRescalesTheBoxAloneAndMovesItToTheSuggestedRectangle) {
    RECT seenRect{};
    int seenDpi = 0;
    driver.Queue([&](WindowImplBase& box, HWND hwnd) {
        // 570 by 300 is the box's 380 by 200 at 144/96 = 1.5. The message is sent, not posted, so
        // this local is still alive when the box reads it.
        RECT suggested{100, 50, 670, 350};
        ::SendMessage(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        ::GetWindowRect(hwnd, &seenRect);
        seenDpi = box.GetPaintManager()->GetDPIObj()->GetDPI();
        // Must come after the readings, since the click closes the box.
        BoxDriver::Click(box, L"cancel_btn");
    });
    EXPECT_EQ(Show(nullptr, L"message_text_22", 1, 1), 0);
    EXPECT_EQ(seenDpi, 144);
    EXPECT_EQ(seenRect.left, 100);
    EXPECT_EQ(seenRect.top, 50);
    EXPECT_EQ(seenRect.right, 670);
    EXPECT_EQ(seenRect.bottom, 350);
    // The change stayed with the box, unlike a DPI passed to Show, which goes to the owner too.
    EXPECT_EQ(owner.GetPaintManager()->GetDPIObj()->GetDPI(), 96);
}

TEST_F(MsgWndTest, TheBoxIsCentredOverItsOwnerAtTheSkinsSize) {
    ::SetWindowPos(owner.GetHWND(), nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT box{};
    // The rectangle is copied inside the loop because the window no longer exists once Show
    // returns.
    driver.Queue([&](WindowImplBase& window, HWND hwnd) {
        ::GetWindowRect(hwnd, &box);
        BoxDriver::Click(window, L"confirm_btn");
    });
    Show(nullptr, L"message_text_22", 1, 0);
    RECT own{};
    ::GetWindowRect(owner.GetHWND(), &own);
    EXPECT_EQ(box.right - box.left, 380);
    EXPECT_EQ(box.bottom - box.top, 200);
    // Centres are compared, not margins. With an owner of 800 by 572 at 200,100 the centre is
    // 600,386, which puts a box of 380 by 200 at 410,286.
    EXPECT_EQ((box.left + box.right) / 2, (own.left + own.right) / 2);
    EXPECT_EQ((box.top + box.bottom) / 2, (own.top + own.bottom) / 2);
}

}  // namespace
