// The program's own windows as the X server sees them: each one opens where it stays, never
// shown first at another place and then moved there.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/dui/MsgBox.h"
#include "shell/windows/SkinFrame.h"
#include "tests/shell/ModalScript.h"
// Last: they bring Xlib.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/MapWatch.h"

namespace {

// Opens each of the program's windows in turn and compares the place where the X server first
// showed it with the place where it stands. Each table row supplies a way to open a window and a
// way to find its handle, and one parametrised test runs them all. The watch on the display begins
// before the opening and is read again after the closing, when exactly one window must have
// appeared. Modal windows are closed by a script prepared beforehand, since their opener blocks.
struct Popup {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Opens it; a modal window's opener returns once the window has closed.
    std::function<void(CMainWnd&)> open;
    // Asked anew at every poll, before the window exists and after it has closed, so it must give
    // null at those times.
    std::function<HWND(CMainWnd&)> handle;
    bool modal = true;
};

class PopupPlacementEndToEndTest : public e2etest::EndToEndFixture, public ::testing::WithParamInterface<Popup> {};

TEST_P(PopupPlacementEndToEndTest, TheWindowIsFirstShownWhereItStays)
{
    const Popup& popup = GetParam();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    // The colour picker edits the current mouse's stages.
    Click(window->GetPaintManager()->FindSubControlByName(window->Mice().front()->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == window->Mice().front(); }));
    // Created once the mouse's page is chosen and before the popup opens, so that the popup's
    // first showing falls within the watch.
    e2etest::MapWatch watch(input);
    RECT placed{};
    const auto shownOnTheDisplay = [&] {
        const HWND handle = popup.handle(*window);
        if (handle == nullptr || !::IsWindowVisible(handle))
            return false;
        ::GetWindowRect(handle, &placed);
        // Both sides must agree: the program calls the window visible and the server has it on the
        // display. The rectangle is refreshed at each poll until then and kept for the comparison
        // after the window is gone.
        const std::vector<e2etest::MapWatch::Shown> others = watch.FirstShowings();
        return std::any_of(others.begin(), others.end(), [](const auto& shown) { return shown.shownNow; });
    };
    if (popup.modal) {
        // The script has to exist before open is called, because that call returns only after the
        // script's WM_CLOSE has ended the window.
        shelltest::ModalScript script(window->GetHWND(), [&] { return popup.handle(*window); });
        script.Then(shownOnTheDisplay, [&] { ::PostMessage(popup.handle(*window), WM_CLOSE, 0, 0); });
        popup.open(*window);
    } else {
        popup.open(*window);
        ASSERT_TRUE(e2etest::PumpUntil(shownOnTheDisplay)) << popup.name << " shown";
        ::PostMessage(popup.handle(*window), WM_CLOSE, 0, 0);
    }
    // The handle and the display are both awaited, as one may lag behind the other.
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        const std::vector<e2etest::MapWatch::Shown> others = watch.FirstShowings();
        return popup.handle(*window) == nullptr &&
               std::none_of(others.begin(), others.end(), [](const auto& shown) { return shown.shownNow; });
    })) << popup.name << " closed";
    const std::vector<e2etest::MapWatch::Shown> others = watch.FirstShowings();
    // Fatal, because front() below needs an element; a second window would also leave open which
    // one is meant.
    ASSERT_EQ(others.size(), 1U) << "the one window " << popup.name << " opens";
    EXPECT_FALSE(others.front().movedWhileShown)
        << popup.name << " was first shown at " << others.front().at.left << "," << others.front().at.top
        << " and then moved to " << placed.left << "," << placed.top;
    // A window first shown at 0,0 that stands at 300,200 when placed is read fails here too,
    // whatever the watch recorded about moves.
    EXPECT_EQ(others.front().at.left, placed.left);
    EXPECT_EQ(others.front().at.top, placed.top);
}

// Found by its window class with any title, so it expects no other message box to be open at the
// time.
HWND MessageBoxWindow(CMainWnd&) { return ::FindWindow(L"MsgWnd", nullptr); }

INSTANTIATE_TEST_SUITE_P(
    EachWindow, PopupPlacementEndToEndTest,
    ::testing::Values(
        Popup{"TheSettingsBesideTheMainWindow",
              [](CMainWnd& w) { w.OpenSettings(false); }, [](CMainWnd& w) { return w.GetSettingsWindow(); }},
        Popup{"TheSettingsCentred",
              [](CMainWnd& w) { w.OpenSettings(true); }, [](CMainWnd& w) { return w.GetSettingsWindow(); }},
        Popup{"TheAboutWindow", [](CMainWnd& w) { w.OpenAbout(); }, [](CMainWnd& w) { return w.GetAboutWindow(); }},
        Popup{"TheColourPicker", [](CMainWnd& w) { w.PickDpiColor(0); }, [](CMainWnd& w) { return w.GetColorWindow(); }},
        Popup{"TheMusicStyles", [](CMainWnd& w) { w.OpenMusicSettings(); }, [](CMainWnd& w) { return w.GetMusicWindow(); }},
        Popup{"AQuestion",
              [](CMainWnd& w) {
                  ShowMsgBox(w.GetHWND(), nullptr, L"message_text_28", w.GetPaintManager()->GetDPIObj()->GetDPI(), 1,
                             MSGBOX_QUESTION);
              },
              MessageBoxWindow},
        Popup{"TheSkinPicker",
              [](CMainWnd& w) { new CSkinFrame(w.GetHWND(), w.CaptionControl(CMainWnd::Caption::Skin)); },
              [](CMainWnd&) {
                  // The opener keeps no pointer to the new frame, so it is looked up here; null
                  // before it opens and after it closes is what the closing wait relies on.
                  CSkinFrame* frame = CSkinFrame::OpenFrame();
                  return frame != nullptr ? frame->GetHWND() : nullptr;
              },
              false}),
    [](const ::testing::TestParamInfo<Popup>& info) { return std::string(info.param.name); });

}  // namespace
