// The message box and file dialogs the lower folders call: forwarded to what is installed, and
// harmless (nothing shown, nothing chosen, one line on stderr) when nothing is.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/dui/FileDialog.h"
#include "platform/dui/MsgBox.h"
#include "tests/platform/dui/DuiFixture.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// An arbitrary value, only compared with what the installed box or dialog recorded; no window is
// created for it here.
const HWND kOwner = reinterpret_cast<HWND>(0x1234);
// The closing semicolon belongs to the pattern list and has to reach an installed dialog
// unchanged.
const FileDialogFilter kProfiles{L"Profile Files(*.json)", L"*.json;"};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        duitest::UseTestSkin();
        // The texts must be loaded before each test, since the first box test expects hello_text
        // to resolve to Hello.
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
    }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }
};

TEST_F(ServicesTest, WithoutABoxTheTextGoesToStderrResolvedWhenItIsAnIdAndNothingIsConfirmed) {
    struct Case {
        const wchar_t* text;
        int textIsId;
        const char* written;
    };
    // The first two cases share one text and differ only in the flag, so it is the flag that
    // decides whether a lookup happens.
    const Case cases[] = {
        {L"hello_text", 1, "Hello\n"},      // an id of the language in force
        {L"hello_text", 0, "hello_text\n"}, // a finished text stays as it is
        {L"no_such_id", 1, "no_such_id\n"}, // an unknown id reads as itself
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowMsgBox(kOwner, nullptr, c.text, 96, c.textIsId, MSGBOX_QUESTION), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // Only the end of the line is compared, so words may stand before the text but nothing
        // after it. The count below then holds the output to a single line.
        EXPECT_TRUE(err.ends_with(c.written)) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST_F(ServicesTest, AnInstalledBoxGetsEveryArgumentAndItsAnswerIsReturned) {
    {
        // The box is in force for as long as this object lives, so the inner block decides when
        // the default comes back.
        testsupport::ScriptedMsgBox box;
        // One answer for two calls: the first takes the 1, the second finds the queue empty and
        // gets 0, the same as not confirmed.
        box.QueueAnswer(1);
        EXPECT_EQ(ShowMsgBox(kOwner, nullptr, L"message_text_22", 144, 1, MSGBOX_QUESTION), 1);
        EXPECT_EQ(ShowMsgBox(kOwner, L"Title", L"3 macros", 96, 0, MSGBOX_NOTICE), 0);   // queue empty
        ASSERT_EQ(box.Calls().size(), 2u);
        const auto& first = box.Calls()[0];
        EXPECT_EQ(first.owner, kOwner);
        // A null title is recorded as no title at all, which the second call's real title is set
        // against.
        EXPECT_FALSE(first.hasTitle);
        // The id arrives unresolved together with its flag; looking it up is left to the installed
        // box.
        EXPECT_EQ(first.text, L"message_text_22");
        EXPECT_EQ(first.dpi, 144);
        EXPECT_EQ(first.textIsId, 1);
        EXPECT_EQ(first.buttons, MSGBOX_QUESTION);
        EXPECT_TRUE(box.Calls()[1].hasTitle);
        EXPECT_EQ(box.Calls()[1].title, L"Title");
        EXPECT_EQ(box.Texts(), (std::vector<std::wstring>{L"message_text_22", L"3 macros"}));
    }
    // Gone with the box: the default again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMsgBox(kOwner, nullptr, L"hello_text", 96, 1, MSGBOX_NOTICE), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(ServicesTest, WithoutADialogEveryDialogIsCancelledWithOneLine) {
    for (const bool open : {true, false}) {
        // Starting with a leftover path shows that a cancelled dialog empties it, and does not
        // just leave it alone.
        CDuiString path = L"left over";
        testing::internal::CaptureStderr();
        const bool chosen = open ? dui::ShowOpenFileDialog(kOwner, kProfiles, path)
                                 : dui::ShowSaveFileDialog(kOwner, kProfiles, path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(path.IsEmpty());
        // The line names the filter's description, so a reader of stderr can tell which dialog was
        // asked for.
        EXPECT_NE(err.find("Profile Files(*.json)"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST_F(ServicesTest, AnInstalledDialogAnswersInQueueOrderAndACancelLeavesNoPath) {
    // Open and save dialogs draw on one queue. The four calls below take profile2.json, the
    // cancel, out.json and then nothing, and the empty queue counts as a cancel.
    testsupport::ScriptedFileDialog dialog;
    dialog.QueuePath(L"/home/user/profile2.json");
    dialog.QueueCancel();
    dialog.QueuePath(L"/home/user/out.json");
    CDuiString path;
    EXPECT_TRUE(dui::ShowOpenFileDialog(kOwner, kProfiles, path));
    EXPECT_EQ(path, L"/home/user/profile2.json");
    EXPECT_FALSE(dui::ShowOpenFileDialog(kOwner, kProfiles, path));
    // The path still held profile2.json from the call before, so the cancel must have cleared it.
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(dui::ShowSaveFileDialog(kOwner, FileDialogFilter{L"Macro Files(*.mac)", L"*.mac;"}, path));
    EXPECT_EQ(path, L"/home/user/out.json");
    EXPECT_FALSE(dui::ShowSaveFileDialog(kOwner, kProfiles, path));   // queue empty
    using Kind = testsupport::ScriptedFileDialog::Kind;
    // Cancelled calls are recorded too, which is why the save with the macro filter is at index 2.
    ASSERT_EQ(dialog.Calls().size(), 4u);
    EXPECT_EQ(dialog.Calls()[0].kind, Kind::Open);
    EXPECT_EQ(dialog.Calls()[0].owner, kOwner);
    EXPECT_EQ(dialog.Calls()[0].description, L"Profile Files(*.json)");
    EXPECT_EQ(dialog.Calls()[0].patterns, L"*.json;");
    EXPECT_EQ(dialog.Calls()[2].kind, Kind::Save);
    EXPECT_EQ(dialog.Calls()[2].patterns, L"*.mac;");
}

}  // namespace
