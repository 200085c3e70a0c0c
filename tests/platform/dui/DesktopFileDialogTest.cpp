// The desktop's file dialogs: the portal's file chooser on a private session bus (a portal
// written here), zenity read from a pipe when no portal answers (a stand-in on PATH), and a
// message box when there is neither.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dui/DesktopFileDialog.h"
#include "platform/dui/FileChooser.h"
#include "platform/dui/ProgramFileChooser.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The well-known name and object path of the freedesktop portal. The fake has to use the real
// ones, since the dialog code looks for the portal there; the private bus keeps the two apart.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// A label and a list of patterns. The semicolon at the end must not produce an empty extra
// pattern; the tests expect exactly one.
const FileDialogFilter kProfiles{L"Profile Files(*.json)", L"*.json;"};

// The portal's file chooser: answers each request at once with the URI it is given (or a
// cancel), on the request path the caller asked for.
// A window of the program's kind that a dialog is asked over.
class OwnerWindow : public WindowImplBase {
protected:
    CDuiString GetSkinFile() override { return L"XML/window.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"FileDialogOwner"; }
};

// The bus handler Choose records what was asked and sends back the prepared answer, while the test
// reads the records through the getters. Both sides go through mutex_, and the getters return
// copies so that nothing refers to shared data after the lock is released.
class FakePortal {
public:
    explicit FakePortal(const testsupport::PrivateBus& bus) : peer_(bus)
    {
        // The object is registered before the name is requested, so whoever sees the name on the
        // bus also finds the file chooser behind it. This happens in the constructor's body, when
        // the members that Choose uses already exist.
        peer_.Call([this](sd_bus* b) {
            sd_bus_add_object_vtable(b, nullptr, kPortalPath, "org.freedesktop.portal.FileChooser", kVtable, this);
            owned_ = sd_bus_request_name(b, kPortal, 0) >= 0;
        });
    }
    // False if the name could not be had; a dialog would then not find this portal, so tests check
    // it first.
    bool Ready() const { return owned_; }
    // nullopt: the user cancels.
    void Answer(std::optional<std::string> uri)
    {
        // Must be set before the dialog is asked for, because Choose replies at once. The answer
        // stays in force for later requests until it is replaced.
        std::lock_guard lock(mutex_);
        answer_ = std::move(uri);
    }
    std::string Method()
    {
        std::lock_guard lock(mutex_);
        return method_;
    }
    std::vector<std::string> Patterns()
    {
        std::lock_guard lock(mutex_);
        return patterns_;
    }
    // The folder and the name the dialog was to start with.
    std::pair<std::string, std::string> Start()
    {
        std::lock_guard lock(mutex_);
        return {folder_, name_};
    }

private:
    // Serves both methods. It reads the options, works out the request path, replies with that
    // path and then sends the Response signal on it. The reading calls follow the message's
    // signature exactly, since the position in the message moves with every read.
    static int Choose(sd_bus_message* call, void* self, sd_bus_error*)
    {
        auto& portal = *static_cast<FakePortal*>(self);
        const char *parent = nullptr, *title = nullptr;
        sd_bus_message_read(call, "ss", &parent, &title);
        std::string token;
        std::string folder;
        std::string name;
        std::vector<std::string> patterns;
        sd_bus_message_enter_container(call, 'a', "{sv}");
        // Returns a positive number for each further option and 0 at the end of the list. An entry
        // has to be read completely before it can be left.
        while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(call, "s", &key);
            if (std::string(key) == "handle_token") {
                const char* value = nullptr;
                sd_bus_message_read(call, "v", "s", &value);
                token = value;
            } else if (std::string(key) == "current_name") {
                const char* value = nullptr;
                sd_bus_message_read(call, "v", "s", &value);
                name = value;
            } else if (std::string(key) == "current_folder") {
                const void* bytes = nullptr;
                size_t size = 0;
                sd_bus_message_enter_container(call, 'v', "ay");
                sd_bus_message_read_array(call, 'y', &bytes, &size);
                sd_bus_message_exit_container(call);
                // The folder comes as bytes with a closing zero, which is counted in the size and
                // dropped here. An empty array must not reach the subtraction, as 0 - 1 would wrap
                // round.
                folder = size > 0 ? std::string(static_cast<const char*>(bytes), size - 1) : std::string();
            } else if (std::string(key) == "filters") {
                // The filters are an array of a label with its patterns, wrapped in a variant.
                // Only the first filter is read, which is enough for dialogs that offer one.
                sd_bus_message_enter_container(call, 'v', "a(sa(us))");
                sd_bus_message_enter_container(call, 'a', "(sa(us))");
                sd_bus_message_enter_container(call, 'r', "sa(us)");
                // The filter's label, read to move on to the patterns. It hides the outer name,
                // which holds the suggested file name.
                const char* name = nullptr;
                sd_bus_message_read(call, "s", &name);
                sd_bus_message_enter_container(call, 'a', "(us)");
                unsigned kind = 0;
                const char* pattern = nullptr;
                while (sd_bus_message_read(call, "(us)", &kind, &pattern) > 0)
                    patterns.push_back(pattern);
                // Leaves the four containers entered above, innermost first: the patterns, the
                // filter, the list of filters and the variant.
                for (int i = 0; i < 4; ++i)
                    sd_bus_message_exit_container(call);
            } else {
                // Unknown options still have to be passed over, otherwise the entry could not be
                // left and the loop would stop early.
                sd_bus_message_skip(call, "v");
            }
            sd_bus_message_exit_container(call);
        }
        // The portal's rule for request paths: the caller's unique name without its colon and with
        // dots turned into underscores, then the token. A caller ":1.42" with the token "t" gets
        // ".../request/1_42/t". The caller can work this out beforehand and listen before it asks.
        std::string sender = sd_bus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.')
                c = '_';
        const std::string request = std::string(kPortalPath) + "/request/" + sender + "/" + token;
        std::optional<std::string> answer;
        {
            // The values of one request are stored together under one lock, and the answer is
            // copied out so that the lock is not held while sending.
            std::lock_guard lock(portal.mutex_);
            portal.method_ = sd_bus_message_get_member(call);
            portal.patterns_ = patterns;
            portal.folder_ = folder;
            portal.name_ = name;
            answer = portal.answer_;
        }
        sd_bus* bus = sd_bus_message_get_bus(call);
        const int r = sd_bus_reply_method_return(call, "o", request.c_str());
        sd_bus_message* response = nullptr;
        sd_bus_message_new_signal(bus, &response, request.c_str(), "org.freedesktop.portal.Request", "Response");
        // The portal's result codes: 0 means a choice was made, 1 that the user cancelled.
        sd_bus_message_append(response, "u", answer ? 0u : 1u);
        // The result is a dictionary with one entry, "uris", holding a list of one string; the two
        // 1s are those counts. A cancel still carries a dictionary, an empty one, because the
        // signal's signature requires it.
        if (answer)
            sd_bus_message_append(response, "a{sv}", 1, "uris", "as", 1, answer->c_str());
        else
            sd_bus_message_append(response, "a{sv}", 0);
        sd_bus_send(bus, response, nullptr);
        // Sending keeps its own reference where it needs one, so the reference from creating the
        // signal is given up here.
        sd_bus_message_unref(response);
        return r;
    }
    // Both methods lead to the same handler, which tells them apart by the member name of the
    // call. The table is static because the bus refers to it for as long as the object is
    // registered.
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", &FakePortal::Choose, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", &FakePortal::Choose, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    testsupport::BusPeer peer_;
    std::atomic<bool> owned_{false};
    std::mutex mutex_;
    // Empty at the start, so a portal that was given no answer behaves as if the user cancelled.
    std::optional<std::string> answer_;
    std::string method_;
    std::vector<std::string> patterns_;
    std::string folder_;
    std::string name_;
};

// PATH for one test: a folder of stand-in programs only.
class ProgramFolder {
public:
    // Replaces PATH for the whole process, so programs installed on the machine cannot be found
    // during the test. The destructor puts the old value back.
    explicit ProgramFolder(const std::string& root) : folder_(root + "/bin")
    {
        fs::create_directories(folder_);
        if (const char* path = std::getenv("PATH"))
            saved_ = path;
        setenv("PATH", folder_.c_str(), 1);
    }
    ~ProgramFolder() { setenv("PATH", saved_.c_str(), 1); }
    // A program that writes its arguments, one a line, to `record` and then runs `body`.
    void Add(const std::string& name, const std::string& body, const std::string& record)
    {
        // Adding the same name again overwrites the program, which lets a test change its
        // behaviour midway. The record is emptied on each run and so shows the last one. The paths
        // stand in single quotes in the script and must not contain any themselves.
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << "'\n"
                            << body << "\n";
        // A file written by a stream is not executable. The stream is a temporary and already
        // closed here, so the script is complete before anything runs it.
        chmod(path.c_str(), 0755);
    }

private:
    std::string folder_;
    std::string saved_;
};

// A file that is missing gives an empty list, so a program that did not run shows up as a failed
// comparison.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DesktopFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a bus the dialogs could not be tested apart from the desktop's own portal, so
        // the test is skipped with the reason and its body does not run.
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        // The space in the name is deliberate work for the tests: it has to survive
        // percent-decoding from the portal and the line read from zenity.
        existing = folders.Root() + "/my profile.json";
        std::ofstream(existing) << "{}";
    }

    testsupport::ScopedUserFolders folders;
    testsupport::PrivateBus bus;
    testsupport::ScriptedMsgBox box;
    std::string existing;
};

TEST_F(DesktopFileDialogTest, ThePortalsChoiceIsReturnedAndACancelReturnsNothing)
{
    FakePortal portal(bus);
    ASSERT_TRUE(portal.Ready());
    dui::DesktopFileDialog dialog;
    CDuiString path;
    portal.Answer("file://" + folders.Root() + "/my%20profile.json");
    ASSERT_TRUE(dialog.OpenFile(nullptr, kProfiles, path));
    EXPECT_EQ(path, CDuiString(win::Utf8ToWide(existing).c_str()));
    EXPECT_EQ(portal.Method(), "OpenFile");
    EXPECT_EQ(portal.Patterns(), std::vector<std::string>{"*.[jJ][sS][oO][nN]"}) << "the filter ignores case";

    // A cancel also empties the path, so the earlier choice cannot be taken for a new one.
    portal.Answer(std::nullopt);
    EXPECT_FALSE(dialog.OpenFile(nullptr, kProfiles, path));
    EXPECT_TRUE(path.IsEmpty());

    // The file does not exist. The same answer is therefore refused for opening and accepted for
    // saving.
    portal.Answer("file://" + folders.Root() + "/new.json");
    EXPECT_FALSE(dialog.OpenFile(nullptr, kProfiles, path)) << "an open gives only a file that exists";
    ASSERT_TRUE(dialog.SaveFile(nullptr, kProfiles, path)) << "a save may name a new one";
    EXPECT_EQ(portal.Method(), "SaveFile");
    EXPECT_EQ(path, CDuiString(win::Utf8ToWide(folders.Root() + "/new.json").c_str()));

    portal.Answer("https://example.com/profile.json");
    EXPECT_FALSE(dialog.OpenFile(nullptr, kProfiles, path)) << "only local files";
    // A cancel or a refused answer still means that a dialog was there, so no message box may
    // appear.
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(DesktopFileDialogTest, WithoutAPortalZenityIsStartedWithAFixedVectorAndReadFromItsPipe)
{
    ProgramFolder programs(folders.Root());
    const std::string record = folders.Root() + "/zenity-args";
    programs.Add("zenity", "printf '%s\\n' '" + existing + "'", record);
    dui::DesktopFileDialog dialog;
    CDuiString path;
    ASSERT_TRUE(dialog.OpenFile(nullptr, kProfiles, path));
    EXPECT_EQ(path, CDuiString(win::Utf8ToWide(existing).c_str()));
    // The label with its space and brackets arrives as part of a single argument, which shows that
    // no shell splits it.
    EXPECT_EQ(Lines(record), (std::vector<std::string>{"--file-selection", "--title=Profile Files(*.json)",
                                                       "--file-filter=Profile Files(*.json) | *.[jJ][sS][oO][nN]"}));
    ASSERT_TRUE(dialog.SaveFile(nullptr, kProfiles, path));
    const std::vector<std::string> save = Lines(record);
    EXPECT_NE(std::find(save.begin(), save.end(), "--save"), save.end());
    EXPECT_NE(std::find(save.begin(), save.end(), "--confirm-overwrite"), save.end()) << "asks before overwriting";
    // A failing exit status with no output counts as a cancel, and the path is emptied as with the
    // portal.
    programs.Add("zenity", "exit 1", record);
    EXPECT_FALSE(dialog.OpenFile(nullptr, kProfiles, path)) << "cancelled";
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(box.Calls().empty());
}

// The dialogs start in the folder they are given, a save with the suggested name.
TEST_F(DesktopFileDialogTest, TheDialogsStartInTheGivenFolderWithTheSuggestedName)
{
    const std::string suggested = folders.Root() + "/Gaming_FPS";
    {
        FakePortal portal(bus);
        ASSERT_TRUE(portal.Ready());
        dui::DesktopFileDialog dialog;
        portal.Answer("file://" + folders.Root() + "/Gaming_FPS.json");
        // The path goes in as the suggestion and comes out as the choice. It is split at the last
        // slash: the folder keeps its slash and "Gaming_FPS" becomes the name.
        CDuiString path(win::Utf8ToWide(suggested).c_str());
        ASSERT_TRUE(dialog.SaveFile(nullptr, kProfiles, path));
        EXPECT_EQ(portal.Start(), std::make_pair(folders.Root() + "/", std::string("Gaming_FPS")));
        // A path that ends in a slash names only a folder, so the portal is sent no file name.
        path = CDuiString(win::Utf8ToWide(folders.Root() + "/").c_str());
        portal.Answer("file://" + existing);
        ASSERT_TRUE(dialog.OpenFile(nullptr, kProfiles, path));
        EXPECT_EQ(portal.Start(), std::make_pair(folders.Root() + "/", std::string()));
    }
    // The argument lists are checked directly from here on, without starting a program. zenity
    // takes the start path behind an option, kdialog as an argument of its own, and kdialog gets
    // "." when no start is given.
    EXPECT_EQ(dui::ProgramFileChooser::Arguments("zenity", dui::ChooserKind::Save, kProfiles, suggested).back(),
              "--filename=" + suggested);
    const std::vector<std::string> kdialog =
        dui::ProgramFileChooser::Arguments("kdialog", dui::ChooserKind::Save, kProfiles, suggested);
    EXPECT_NE(std::find(kdialog.begin(), kdialog.end(), suggested), kdialog.end());
    EXPECT_EQ(dui::ProgramFileChooser::Arguments("kdialog", dui::ChooserKind::Open, kProfiles)[4], ".");
}

// The program blocks SIGTERM and SIGINT in every thread for the one that watches them; the
// dialog program must not keep them blocked, or the SIGTERM that ends it when the program is
// ended goes unheard and the program waits for it for good.
TEST_F(DesktopFileDialogTest, TheDialogProgramEndsOnTheSignalsThisProgramBlocksForItsWatch)
{
    ProgramFolder programs(folders.Root());
    const std::string mask = folders.Root() + "/zenity-blocked";
    // Shell built-ins only: the folder is all the PATH there is.
    programs.Add("zenity",
                 "while read -r key value; do [ \"$key\" = SigBlk: ] && echo \"$value\" > '" + mask +
                     "'; done < /proc/$$/status\nprintf '%s\\n' '" + existing + "'",
                 folders.Root() + "/zenity-args");
    sigset_t exitSignals;
    sigemptyset(&exitSignals);
    sigaddset(&exitSignals, SIGTERM);
    sigaddset(&exitSignals, SIGINT);
    sigset_t before;
    // A new program inherits the mask of the thread that starts it, so blocking the two signals
    // here gives the dialog code something it must undo for the child.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &exitSignals, &before), 0);
    dui::DesktopFileDialog dialog;
    CDuiString path;
    const bool chosen = dialog.OpenFile(nullptr, kProfiles, path);
    // Restored before the assertions, because a failing ASSERT leaves the function and would keep
    // the signals blocked for the tests that follow.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(chosen);
    const std::vector<std::string> blocked = Lines(mask);
    ASSERT_EQ(blocked.size(), 1u) << "the dialog program recorded its blocked signals";
    // The mask is a hexadecimal number in which signal n has bit n - 1. SIGTERM is 15 and SIGINT
    // 2, so an inherited mask would contain 0x4000 and 0x2.
    const unsigned long long bits = std::stoull(blocked[0], nullptr, 16);
    EXPECT_EQ(bits & (1ull << (SIGTERM - 1)), 0u) << "SIGTERM is blocked in the dialog program";
    EXPECT_EQ(bits & (1ull << (SIGINT - 1)), 0u) << "SIGINT is blocked in the dialog program";
}

// With no dialog at all a message box says so, at the scale of the window it was asked over.
TEST_F(DesktopFileDialogTest, WithNoDialogAtAllAMessageBoxSaysSo)
{
    // The folder stays empty and no portal is on the bus, which leaves the message box as the last
    // resort.
    ProgramFolder programs(folders.Root());
    dui::DesktopFileDialog dialog;
    CDuiString path;
    EXPECT_FALSE(dialog.SaveFile(nullptr, kProfiles, path));
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].text, L"file_dialog_missing_text");
    // Without an owner there is no window to take a scale from, so the box uses 96, which is 100
    // percent.
    EXPECT_EQ(box.Calls()[0].dpi, 96);

    // The owner window loads its layout from a skin, so the skin has to be in place before Create.
    ASSERT_NO_FATAL_FAILURE(duitest::UseTestSkin());
    OwnerWindow owner;
    const HWND shown = owner.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 200, 100);
    ASSERT_NE(shown, nullptr);
    owner.GetPaintManager()->SetDPI(144);
    EXPECT_FALSE(dialog.OpenFile(shown, kProfiles, path));
    ::DestroyWindow(shown);
    // Handles what destroying the window left in the queue while the owner object still exists.
    win::PumpPendingMessages();
    ASSERT_EQ(box.Calls().size(), 2u);
    // Only the handle's value is compared, so it does not matter that the window is gone by now.
    EXPECT_EQ(box.Calls()[1].owner, shown);
    EXPECT_EQ(box.Calls()[1].dpi, 144) << "the window's 150 %";
}

TEST(FileChooserText, PatternsIgnoreCaseAndOnlyLocalFileUrisArePaths)
{
    // Letters become a pair of both cases, whichever case they were written in, while the star and
    // the dot stay as they are.
    EXPECT_EQ(dui::CaseInsensitivePatterns({L"Macro Files(*.mac)", L"*.mac;*.Shoot;"}),
              (std::vector<std::string>{"*.[mM][aA][cC]", "*.[sS][hH][oO][oO][tT]"}));
    // Escapes are decoded, so %20 becomes a space and %2F a slash. The other three give an empty
    // path: one names a host, one hides a zero byte that would cut the path short, and one is not
    // a URI.
    EXPECT_EQ(dui::PathFromFileUri("file:///home/u/a%20b%2Fc.json"), "/home/u/a b/c.json");
    EXPECT_EQ(dui::PathFromFileUri("file://host/share/a.json"), "");
    EXPECT_EQ(dui::PathFromFileUri("file:///a%00b"), "");
    EXPECT_EQ(dui::PathFromFileUri("/plain/path"), "");
}

}  // namespace
