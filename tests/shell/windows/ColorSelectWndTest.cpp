/*
 * Drives the colour picker as its owner window would: open it on a colour, act on its controls,
 * and read back the colour and the favourites file. Most tests hand notifications straight to the
 * picker, while those about closing post real messages and let ShowModal handle them. The
 * favourites live in a file in the user data folder, which is how they pass from one opening to
 * the next. A fresh user folder and a fake clock keep the tests apart from the machine.
 */
#include "shell/windows/ColorSelectWnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/windows/DataFolders.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The main window's place: owns the picker while it is open.
class OwnerWindow : public CWindowWnd {
protected:
    LPCTSTR GetWindowClassName() const override { return L"OwnerWindow"; }
};

std::string UserFile() { return win::WideToUtf8((GetUserDataFolder() + L"color_option_info.config").str()); }

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ColorSelectWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::UseSourceSkin();
        ASSERT_TRUE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 700));
    }
    // The picker goes before the window that owns it, and the last pump clears messages that are
    // still queued so that the next test does not receive them.
    void TearDown() override
    {
        picker.reset();
        if (owner.GetHWND())
            ::DestroyWindow(owner.GetHWND());
        win::PumpPendingMessages();
    }

    // As the main window opens it, up to the modal loop; the first paint brings "windowinit".
    void Open(DWORD colour)
    {
        picker = std::make_unique<CColorSelectWnd>();
        ASSERT_TRUE(picker->Create(owner.GetHWND(), L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572));
        picker->SetDPI(96);
        picker->SetColor(colour);
        picker->Enable7Color(false);
        picker->CenterWindow();
        // The controls are filled on "windowinit", so a test may read them once this has run.
        win::PumpPendingMessages();
    }
    // Destroys the window and lets its last messages run before Open() replaces the object they
    // are meant for. The user file stays, so the new picker starts from what the old one stored.
    void Reopen(DWORD colour)
    {
        ::DestroyWindow(picker->GetHWND());
        win::PumpPendingMessages();
        Open(colour);
    }
    CControlUI* Find(const wchar_t* name) { return picker->GetPaintManager()->FindControl(name); }
    // Null when the control is missing or is no option.
    COptionUI* Option(const wchar_t* name) { return dynamic_cast<COptionUI*>(Find(name)); }
    std::wstring Text(const wchar_t* name) { return Find(name)->GetText().str(); }
    std::vector<std::wstring> Edits() { return {Text(L"color_edit_r"), Text(L"color_edit_g"), Text(L"color_edit_b")}; }
    void Notify(const wchar_t* type, const wchar_t* name)
    {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = Find(name);
        // A failed ASSERT leaves this helper alone, not the test: the failure is recorded and the
        // picker is not given a null sender.
        ASSERT_NE(msg.pSender, nullptr) << win::WideToUtf8(name);
        picker->Notify(msg);
    }
    // The user picks the option: it is selected and tells the window.
    void Choose(const wchar_t* name)
    {
        Option(name)->Selected(true, false);
        Notify(DUI_MSGTYPE_SELECTCHANGED, name);
    }
    // The picker takes a typed value when the edit loses the focus, so setting the text alone
    // would change nothing.
    void Type(const wchar_t* edit, const wchar_t* text)
    {
        Find(edit)->SetText(text);
        Notify(DUI_MSGTYPE_KILLFOCUS, edit);
    }
    // Posts a press and a release at the control's middle. They wait in the queue, so they can be
    // placed before ShowModal() blocks and are handled in its loop.
    void PostClick(const wchar_t* name)
    {
        const RECT rc = Find(name)->GetPos();
        const LPARAM at = MAKELPARAM(static_cast<WORD>((rc.left + rc.right) / 2), static_cast<WORD>((rc.top + rc.bottom) / 2));
        ::PostMessage(picker->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessage(picker->GetHWND(), WM_LBUTTONUP, 0, at);
    }

    // Members are destroyed from the last to the first: the picker goes before its owner, and the
    // user folders go after everything that may still write to them.
    testsupport::ScopedUserFolders folders;
    wintest::InstalledFakeClock fake;
    OwnerWindow owner;
    std::unique_ptr<CColorSelectWnd> picker;
};

TEST_F(ColorSelectWndTest, OpensOnTheColourAndOkGivesItBack)
{
    Open(0xFF102030);
    // 0x10, 0x20 and 0x30 in decimal.
    EXPECT_EQ(Edits(), (std::vector<std::wstring>{L"16", L"32", L"48"}));
    EXPECT_EQ(Find(L"color_show_btn")->GetBkColor(), 0xFF102030u);
    EXPECT_EQ(dynamic_cast<CColorPaletteUI*>(Find(L"Pallet"))->GetSelectColor(), 0xFF102030u);
    EXPECT_FALSE(Find(L"7color_layout")->IsVisible());
    PostClick(L"okbtn");
    // OK ends the loop with 1; the other ways out give 0, as the next test shows.
    EXPECT_EQ(picker->ShowModal(), 1u);
    EXPECT_EQ(picker->GetColor(), 0xFF102030u);
}

TEST_F(ColorSelectWndTest, CloseCancelAndAltF4EndWithZero)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"closebtn", [this] { PostClick(L"closebtn"); }},
        {"laterbtn", [this] { PostClick(L"laterbtn"); }},
        {"Alt+F4", [this] { ::PostMessage(picker->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [what, close] : cases) {
        // A new picker for each case, since the one before has ended its modal loop.
        Open(0xFF00FF00);
        close();
        EXPECT_EQ(picker->ShowModal(), 0u) << what;
        // The owner must survive: the close may not reach beyond the picker.
        EXPECT_TRUE(::IsWindow(owner.GetHWND())) << what;
    }
}

TEST_F(ColorSelectWndTest, TypedValuesAreBoundedPerComponent)
{
    Open(0xFF102030);
    // Too large a value is cut to 255, so 0xFF102030 becomes 0xFF10FF30. An empty text and a
    // negative number below both count as 0, and the edit is rewritten to show the value used.
    Type(L"color_edit_g", L"300");
    EXPECT_EQ(Edits(), (std::vector<std::wstring>{L"16", L"255", L"48"}));
    EXPECT_EQ(picker->GetColor(), 0xFF10FF30u);
    Type(L"color_edit_b", L"");
    EXPECT_EQ(Edits(), (std::vector<std::wstring>{L"16", L"255", L"0"}));
    EXPECT_EQ(picker->GetColor(), 0xFF10FF00u);
    Type(L"color_edit_r", L"-5");
    EXPECT_EQ(Text(L"color_edit_r"), L"0");
    EXPECT_EQ(picker->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(Find(L"color_show_btn")->GetBkColor(), 0xFF00FF00u);
}

TEST_F(ColorSelectWndTest, APresetPickedAfterAnEmptyFavouriteFillsThatSlotAcrossOpenings)
{
    Open(0xFF000000);
    EXPECT_EQ(picker->GetSelectedFavourite(), -1);
    // Choosing an empty slot makes it wait for a colour; the preset chosen next is both the picked
    // colour and the slot's content.
    Choose(L"collect_color_option_3");
    Choose(L"color_option_7");
    const DWORD preset = Option(L"color_option_7")->GetBkColor();
    EXPECT_EQ(picker->GetColor(), preset);
    EXPECT_EQ(Option(L"collect_color_option_3")->GetBkColor(), preset);
    // "1" marks a slot as filled; an empty slot has an empty string here.
    EXPECT_EQ(Option(L"collect_color_option_3")->GetUserData(), L"1");
    const Json::Value saved = CJsonFile::ReadJson(GetUserDataFolder() + L"color_option_info.config");
    // The position in the file's array is the number at the end of the control's name.
    EXPECT_EQ(saved["coloroptioninfo"]["palletDialogcollectcoloroption"][3]["UserData"].asString(), "1");
    EXPECT_EQ(saved["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 7);

    Reopen(0xFF000000);
    EXPECT_EQ(Option(L"collect_color_option_3")->GetBkColor(), preset);
    EXPECT_FALSE(Option(L"collect_color_option_3")->IsSelected());
    // The stored preset is selected again but no favourite is, so a later pick cannot overwrite a
    // slot the user did not choose in this opening.
    EXPECT_EQ(picker->GetSelectedFavourite(), -1);
    EXPECT_EQ(picker->GetSelectedPreset(), 7);
    // A filled slot shows its colour without changing the picked one.
    Choose(L"collect_color_option_3");
    EXPECT_EQ(Find(L"color_show_btn")->GetBkColor(), preset);
    // Still the colour given to Open(): neither the restored preset nor the filled slot has
    // replaced it.
    EXPECT_EQ(picker->GetColor(), 0xFF000000u);
}

// An empty favourite is drawn as an empty slot, chosen or not, over the white the file keeps for
// it; filled, it is drawn in its colour.
TEST_F(ColorSelectWndTest, AnEmptyFavouriteLooksEmptyAndIsStoredWhite)
{
    Open(0xFF000000);
    sdl::DrawingResources drawing{testsupport::SourcePath("res/skin/"), sdl::FontTable("")};
    // Draws the picker off screen and reads the pixel in the control's middle. The alpha is forced
    // to opaque, so the comparisons are about the visible colour.
    auto middle = [&](const wchar_t* name) {
        const sdl::Surface shot = sdl::RenderOffscreen(*picker->GetPaintManager(), drawing);
        const RECT rc = Find(name)->GetPos();
        return shot.Pixel((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2) | 0xFF000000u;
    };
    const uint32_t empty = middle(L"collect_color_option_3");
    // The file holds white for an empty slot, so a white pixel would mean that the stored colour
    // is being drawn.
    EXPECT_NE(empty, 0xFFFFFFFFu);
    Choose(L"collect_color_option_3");
    EXPECT_EQ(middle(L"collect_color_option_3"), empty) << "a chosen empty slot waits for a colour";

    Choose(L"color_option_7");
    const DWORD preset = Option(L"color_option_7")->GetBkColor();
    EXPECT_EQ(middle(L"collect_color_option_3"), preset | 0xFF000000u);
    // The slot beside it still looks empty: the preset went to the chosen one.
    EXPECT_EQ(middle(L"collect_color_option_4"), empty);
    const Json::Value saved = CJsonFile::ReadJson(GetUserDataFolder() + L"color_option_info.config");
    const Json::Value& slots = saved["coloroptioninfo"]["palletDialogcollectcoloroption"];
    EXPECT_EQ(slots[3]["color"].asString(), ToHex8(preset));
    EXPECT_EQ(slots[4]["color"].asString(), "FFFFFFFF");
    EXPECT_EQ(slots[4]["UserData"].asString(), "");
}

TEST_F(ColorSelectWndTest, WithNoFavouriteSelectedPaletteChangesStoreNothing)
{
    Open(0xFF000000);
    // Read after the opening, which has already created the file, so a difference could come only
    // from the palette change.
    const std::string before = Slurp(UserFile());
    dynamic_cast<CColorPaletteUI*>(Find(L"Pallet"))->SetSelectColor(0xFF336699);
    Notify(DUI_MSGTYPE_COLORCHANGED, L"Pallet");
    EXPECT_EQ(picker->GetColor(), 0xFF336699u);
    // 0x33, 0x66 and 0x99 in decimal.
    EXPECT_EQ(Edits(), (std::vector<std::wstring>{L"51", L"102", L"153"}));
    EXPECT_EQ(Slurp(UserFile()), before);
}

TEST_F(ColorSelectWndTest, AMissingUserFileIsSeededFromTheDefaults)
{
    Open(0xFF000000);
    // Compared as parsed documents, so a different layout of the text does not matter.
    EXPECT_EQ(CJsonFile::ReadJson(GetUserDataFolder() + L"color_option_info.config"),
              CJsonFile::ReadJson(GetDefaultDataFolder() + L"color_option_info.config"));
}

TEST_F(ColorSelectWndTest, AnUnreadableUserFileIsKeptAsBakBeforeTheDefaultsReplaceIt)
{
    // Cut off inside the array, so it cannot be parsed.
    const std::string broken = "{\"coloroptioninfo\": {\"palletDialogcollectcoloroption\": [";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the picker reads it.
    std::ofstream(UserFile()) << broken;
    Open(0xFF000000);
    EXPECT_EQ(Slurp(UserFile() + ".bak"), broken);
    EXPECT_FALSE(CJsonFile::ReadJson(GetUserDataFolder() + L"color_option_info.config").isNull());
}

TEST_F(ColorSelectWndTest, AStoredFavouriteIsBoundedLikeATypedColour)
{
    Json::Value document = CJsonFile::ReadJson(GetDefaultDataFolder() + L"color_option_info.config");
    Json::Value& slots = document["coloroptioninfo"]["palletDialogcollectcoloroption"];
    // The alpha is forced to FF, so "00ABCDEF" becomes opaque. A number beyond 32 bits ends at the
    // upper bound, which is white; small letters are accepted, and text that is no number gives
    // white.
    const std::pair<const char*, DWORD> cases[] = {
        {"00ABCDEF", 0xFFABCDEF}, {"123456789ABCDEF", 0xFFFFFFFF}, {"ff102030", 0xFF102030}, {"not a colour", 0xFFFFFFFF}};
    for (int i = 0; i < 4; ++i) {
        slots[i]["color"] = cases[i].first;
        // Marks the slot as filled, since an empty one is not drawn in its stored colour.
        slots[i]["UserData"] = "1";
    }
    // Written before Open(), because the picker reads the file as it comes up.
    ASSERT_EQ(CJsonFile::WriteJson(GetUserDataFolder() + L"color_option_info.config", document), 0);
    Open(0xFF000000);
    for (int i = 0; i < 4; ++i) {
        const std::wstring name = L"collect_color_option_" + std::to_wstring(i);
        EXPECT_EQ(Option(name.c_str())->GetBkColor(), cases[i].second) << cases[i].first;
    }
}

}  // namespace
