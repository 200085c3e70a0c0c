/*
 * Drives the shooting panel through its methods and skin controls, and checks both the texts it
 * shows and the gun files it leaves on disk. A gun file is a list of events, six in a row for each
 * bullet: click down, click up, horizontal move, vertical move, and two closing moves of zero. The
 * fixture writes factory files only, so a test can plant its own user files before SetUpPanel lets
 * the panel look at them. Later steps change files behind the panel's back and select or load a
 * bullet to make it read them again.
 */
#include "panels/ShootControlUI.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "panels/ShootGunFile.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "profile/ProfileRecords.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One gun file's event for a bullet's move.
Json::Value Move(const char* action, Json::Value button, Json::Value delay, int type) {
    // Button and Delay come in as JSON values, so a test can also build events with text or null
    // in them.
    Json::Value event;
    event["Action"] = action;
    event["Button"] = std::move(button);
    event["Delay"] = std::move(delay);
    event["Type"] = type;
    return event;
}

// A full gun file whose bullet b moves mark + b pixels right and 2b down with a delay of 10b.
Json::Value GunFile(int mark) {
    // The third event of each group holds the horizontal distance, the fourth the vertical
    // distance and the delay the panel shows. With mark 40, bullet 3 sits in events 18 to 23 and
    // reads x 43, y 6, delay 30. The horizontal move's own delay stays 5.
    Json::Value file;
    for (int b = 0; b < CShootControlUI::kBulletCount; ++b) {
        file["Events"].append(Move("down", 1, 10, 1));
        file["Events"].append(Move("up", 1, 0, 1));
        file["Events"].append(Move("up", b + mark, 5, 4));
        file["Events"].append(Move("up", 2 * b, 10 * b, 5));
        file["Events"].append(Move("up", 0, 0, 4));
        file["Events"].append(Move("up", 0, 0, 5));
    }
    return file;
}

std::string Bytes(const std::string& path) {
    // Binary mode keeps line endings as they are, so two files compare byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// panel reads them.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Holds a panel built from its skin, an empty user folder and a factory folder with a file for
// each gun. SetUp stops short of starting the panel; tests call SetUpPanel once their own files
// are in place.
class ShootPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        userDir = folders.Root() + "/user/";
        defaultDir = folders.Root() + "/default/";
        std::filesystem::create_directories(userDir);
        std::filesystem::create_directories(defaultDir);
        // The marks are 40, 80, 120 and 160, so the horizontal distance shown tells which gun it
        // came from: bullet 0 of gun 2 reads 120.
        for (int gun = 0; gun < CShootControlUI::kGunCount; ++gun)
            ASSERT_EQ(CJsonFile::WriteJson(Gun(defaultDir, gun), GunFile(40 * (gun + 1))), 0);
        panel = static_cast<CShootControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/ShootControl.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
    }
    // The page's set-up order.
    void SetUpPanel() {
        // Both folders must be known before InitShootControls, which fills in missing or broken
        // user files from the factory ones. The selections come last, since showing a bullet reads
        // those files.
        panel->SetShootDataDir(CDuiString(win::Utf8ToWide(userDir)));
        panel->SetDefaultShootDataDir(CDuiString(win::Utf8ToWide(defaultDir)));
        panel->InitShootControls();
        panel->SelectGun(0);
        panel->SelectBullet(0);
    }
    static CDuiString Gun(const std::string& folder, int gun) {
        return CDuiString(win::Utf8ToWide(GunPath(folder, gun)));
    }
    static std::string GunPath(const std::string& folder, int gun) {
        return folder + "ShootData_" + std::to_string(gun) + ".Shoot";
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    // The cast is unchecked, so the name must belong to an option in the skin.
    COptionUI* Option(const wchar_t* name) { return static_cast<COptionUI*>(Find(name)); }
    COptionUI* Numbered(const wchar_t* prefix, int n) {
        CDuiString name;
        name.Format(L"%s%d", prefix, n);
        return Option(name);
    }
    CDuiString Text(const wchar_t* name) { return Find(name)->GetText(); }
    void Type(const wchar_t* name, const wchar_t* text) { Find(name)->SetText(text); }
    // Reads the file from disk on each call, so it shows what was really saved and not what the
    // panel holds.
    Json::Value UserGun(int gun) { return CJsonFile::ReadJson(Gun(userDir, gun)); }

    testsupport::ScopedUserFolders folders;
    // Stands in for the message box and records its calls, so tests can count the messages and
    // compare their texts.
    testsupport::ScriptedMsgBox messages;
    std::string userDir;
    std::string defaultDir;
    CPaintManagerUI manager;
    CShootControlUI* panel = nullptr;
};

// Gun 0 has a valid file of its own, gun 2 one that breaks off inside the JSON, and guns 1 and 3
// have none. Mark 7 differs from the factory's 40, so an unwanted copy over gun 0 would show in
// the bytes.
TEST_F(ShootPanel, StartUpGivesMissingAndBrokenGunsTheirFactoryCopy) {
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 0), GunFile(7)), 0);
    const std::string own = Bytes(GunPath(userDir, 0));
    WriteBytes(GunPath(userDir, 2), "{\"Events\": [");
    SetUpPanel();
    EXPECT_EQ(Bytes(GunPath(userDir, 0)), own);
    for (int gun : {1, 2, 3})
        EXPECT_EQ(Bytes(GunPath(userDir, gun)), Bytes(GunPath(defaultDir, gun))) << gun;
}

// With nothing to copy from, even an unreadable user file must be neither deleted nor rewritten.
TEST_F(ShootPanel, MissingFactoryCopyLeavesTheGunFileAlone) {
    WriteBytes(GunPath(userDir, 1), "not json");
    std::filesystem::remove(GunPath(defaultDir, 1));
    SetUpPanel();
    EXPECT_EQ(Bytes(GunPath(userDir, 1)), "not json");
}

// The factory copy of gun 0 has mark 40, so its bullet 0 reads x 40, y 0 and delay 0. The bullet
// number is shown counting from one.
TEST_F(ShootPanel, SetUpShowsTheFirstBulletOfTheFirstGun) {
    SetUpPanel();
    EXPECT_TRUE(Numbered(L"shoot_gun_op_", 0)->IsSelected());
    EXPECT_TRUE(Numbered(L"bullet_op_", 0)->IsSelected());
    EXPECT_EQ(Text(L"bullet_select_index"), L"1");
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"40");
    EXPECT_EQ(Text(L"bullet_y_eidt"), L"0");
    EXPECT_EQ(Text(L"bullet_delay_eidt"), L"0");
}

// Bullets are held as 0 to 29 and shown as 1 to 30. Asking for 35 gives 29, shown as 30 with a
// delay of 290; asking for -1 gives 0, shown as 1.
TEST_F(ShootPanel, BulletChoiceIsClampedAndShownFromOne) {
    SetUpPanel();
    const struct {
        int asked, selected;
        const wchar_t* shown;
    } cases[] = {{35, 29, L"30"}, {-1, 0, L"1"}, {7, 7, L"8"}, {29, 29, L"30"}};
    for (const auto& c : cases) {
        panel->SelectBullet(c.asked);
        EXPECT_EQ(panel->GetCurrentBullet(), c.selected) << c.asked;
        // Going through all the options proves that the old choice was cleared as well as the new
        // one set.
        for (int b = 0; b < CShootControlUI::kBulletCount; ++b)
            EXPECT_EQ(Numbered(L"bullet_op_", b)->IsSelected(), b == c.selected) << c.asked << " " << b;
        EXPECT_EQ(Text(L"bullet_select_index"), c.shown);
        CDuiString delay;
        delay.Format(L"%d", 10 * c.selected);
        EXPECT_EQ(Text(L"bullet_delay_eidt"), delay) << c.asked;
    }
}

// Choosing a gun moves the options and the picture but does not read the gun's file. The numbers
// on show change only when a bullet is loaded, which is why SetUpPanel selects a bullet after the
// gun.
TEST_F(ShootPanel, GunChoiceIsClampedAndLeavesTheBulletShown) {
    SetUpPanel();
    const struct {
        int asked, selected;
    } cases[] = {{5, 3}, {-2, 0}, {2, 2}};
    for (const auto& c : cases) {
        panel->SelectGun(c.asked);
        for (int g = 0; g < CShootControlUI::kGunCount; ++g)
            EXPECT_EQ(Numbered(L"shoot_gun_op_", g)->IsSelected(), g == c.selected) << c.asked << " " << g;
        EXPECT_EQ(static_cast<CTabLayoutUI*>(Find(L"shoot_image_display_switch"))->GetCurSel(), c.selected);
        EXPECT_EQ(Text(L"bullet_x_eidt"), L"40") << "the first gun's bullet stays until it is loaded";
    }
    // The last case left gun 2 chosen with bullet 0, so loading now shows its mark, 120.
    panel->LoadCurrentBullet();
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"120");
}

// A move's Action carries its direction: "down" means left or up and selects the option, "up"
// means right or down and clears it. The capitals in "DOWN" check that case is ignored.
TEST_F(ShootPanel, DirectionsFollowTheMoveActions) {
    Json::Value file = GunFile(0);
    // Bullet 4 starts at event 24, so its horizontal move is event 26 and its vertical one event
    // 27.
    file["Events"][6 * 4 + 2] = Move("DOWN", 12, 5, 4);
    file["Events"][6 * 4 + 3] = Move("down", 7, 40, 5);
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 0), file), 0);
    SetUpPanel();
    panel->SelectBullet(4);
    EXPECT_TRUE(Option(L"bullet_x_check")->IsSelected());
    EXPECT_EQ(Option(L"bullet_x_check")->GetTextId(), L"mouse_move_to_left_text");
    EXPECT_TRUE(Option(L"bullet_y_check")->IsSelected());
    EXPECT_EQ(Option(L"bullet_y_check")->GetTextId(), L"mouse_move_to_up_text");
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"12");
    EXPECT_EQ(Text(L"bullet_y_eidt"), L"7");
    EXPECT_EQ(Text(L"bullet_delay_eidt"), L"40");
    // The next bullet has "up" for both moves, so the options and their texts must turn back.
    panel->SelectBullet(5);
    EXPECT_FALSE(Option(L"bullet_x_check")->IsSelected());
    EXPECT_EQ(Option(L"bullet_x_check")->GetTextId(), L"mouse_move_to_right_text");
    EXPECT_FALSE(Option(L"bullet_y_check")->IsSelected());
    EXPECT_EQ(Option(L"bullet_y_check")->GetTextId(), L"mouse_move_to_down_text");
}

// Hand-edited or cut-short gun files show zeros with both directions cleared.
TEST_F(ShootPanel, BrokenBulletsShowZeros) {
    // The texts cover Events that is no array, events of the wrong type, members of the wrong
    // type, numbers too large for an int, an empty list, and roots that are no object. The delay
    // "9" also shows as 0 here, although text delays in well-formed events are shown as their
    // number.
    const char* files[] = {
        R"({"Events": {"2": 1}})",
        R"({"Events": [1, 2, "x", [], {"Action": 5}, {"Button": "a"}]})",
        R"({"Events": [{}, {}, {"Action": ["down"], "Button": 1e300},
                       {"Action": {}, "Button": -1e300, "Delay": "9"}]})",
        R"({"Events": []})",
        R"([1, 2, 3])",
        R"("text")",
    };
    // Set up first, because starting the panel on a broken file would put the factory copy in its
    // place. The files written below are read when the bullet is selected.
    SetUpPanel();
    for (const char* text : files) {
        WriteBytes(GunPath(userDir, 0), text);
        panel->SelectBullet(0);
        EXPECT_FALSE(Option(L"bullet_x_check")->IsSelected()) << text;
        EXPECT_FALSE(Option(L"bullet_y_check")->IsSelected()) << text;
        EXPECT_EQ(Text(L"bullet_x_eidt"), L"0") << text;
        EXPECT_EQ(Text(L"bullet_y_eidt"), L"0") << text;
        EXPECT_EQ(Text(L"bullet_delay_eidt"), L"0") << text;
    }
}

// Guns run from 0 to 3 and bullets from 0 to 29, so each pair is just outside one end. The edits
// must still show bullet 3 of gun 0: x 40 + 3 and delay 30.
TEST_F(ShootPanel, LoadingOutsideTheGunsAndBulletsShowsNothingNew) {
    SetUpPanel();
    panel->SelectBullet(3);
    for (const auto& [gun, bullet] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 30}})
        panel->LoadBullet(gun, bullet);
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"43");
    EXPECT_EQ(Text(L"bullet_delay_eidt"), L"30");
}

TEST_F(ShootPanel, ResetCopiesTheFactoryFileAndShowsTheBulletAgain) {
    SetUpPanel();
    panel->SelectBullet(2);
    // Changes the file without the panel knowing. Loading then shows 50 + 2 = 52, and the reset
    // brings back the factory's 40 + 2 = 42 while bullet 2 stays chosen.
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 0), GunFile(50)), 0);
    panel->LoadCurrentBullet();
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"52");
    panel->ResetShootData(0);
    EXPECT_EQ(Bytes(GunPath(userDir, 0)), Bytes(GunPath(defaultDir, 0)));
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"42");
    EXPECT_EQ(panel->GetCurrentBullet(), 2);
}

TEST_F(ShootPanel, PanelWithoutItsControlsStillKeepsItsChoices) {
    // This panel is not built from the skin, so it has none of the named controls. Each call must
    // cope with their absence, and starting up must still copy the factory files.
    CShootControlUI bare;
    bare.SetShootDataDir(CDuiString(win::Utf8ToWide(userDir)));
    bare.SetDefaultShootDataDir(CDuiString(win::Utf8ToWide(defaultDir)));
    bare.InitShootControls();
    bare.SelectGun(9);
    bare.SelectBullet(40);
    EXPECT_EQ(bare.GetCurrentBullet(), 29);
    EXPECT_EQ(Bytes(GunPath(userDir, 3)), Bytes(GunPath(defaultDir, 3)));
}

// Stepping does not wrap round: going back from bullet 0 stays there, and going on from 29 stays
// at 29.
TEST_F(ShootPanel, PreviousAndNextStopAtTheEnds) {
    SetUpPanel();
    panel->PrevBullet();
    EXPECT_EQ(panel->GetCurrentBullet(), 0);
    panel->NextBullet();
    panel->NextBullet();
    EXPECT_EQ(panel->GetCurrentBullet(), 2);
    EXPECT_EQ(Text(L"bullet_select_index"), L"3");
    EXPECT_EQ(Text(L"bullet_delay_eidt"), L"20");
    panel->SelectBullet(29);
    panel->NextBullet();
    EXPECT_EQ(panel->GetCurrentBullet(), 29);
    panel->PrevBullet();
    EXPECT_EQ(panel->GetCurrentBullet(), 28);
    EXPECT_TRUE(Numbered(L"bullet_op_", 28)->IsSelected());
    EXPECT_FALSE(Numbered(L"bullet_op_", 29)->IsSelected());
}

// Saving rewrites one bullet's group of six and leaves the rest of the file as it was. For bullet
// 4 that is events 24 to 29.
TEST_F(ShootPanel, SavingABulletWritesItsSixEventsOnly) {
    SetUpPanel();
    panel->SelectGun(1);
    panel->SelectBullet(4);
    // Taken after the choices and before the first save, as the yardstick for the events that must
    // not change.
    const Json::Value before = UserGun(1);
    // Each case gives the state of the controls and the two move events it should produce. The
    // vertical move carries the typed delay, while the horizontal one keeps its 5. In the last
    // case "x" and an empty edit count as 0, and "15ms" counts as its leading number, 15.
    const struct {
        bool left, up;
        const wchar_t *x, *y, *delay;
        Json::Value horizontal, vertical;
    } cases[] = {
        {false, false, L"12", L"3", L"40", Move("up", 12, 5, 4), Move("up", 3, 40, 5)},
        {true, true, L"7", L"250", L"0", Move("down", 7, 5, 4), Move("down", 250, 0, 5)},
        {true, false, L"x", L"", L"15ms", Move("down", 0, 5, 4), Move("up", 0, 15, 5)},
    };
    for (const auto& c : cases) {
        Option(L"bullet_x_check")->Selected(c.left, false);
        Option(L"bullet_y_check")->Selected(c.up, false);
        Type(L"bullet_x_eidt", c.x);
        Type(L"bullet_y_eidt", c.y);
        Type(L"bullet_delay_eidt", c.delay);
        panel->SaveCurrentBullet();
        const Json::Value after = UserGun(1);
        ASSERT_EQ(after["Events"].size(), 180u);
        // The click events are fixed, and the closing zero moves repeat the action of the move
        // they close: a "down" to the left is followed by a "down" of distance 0.
        const Json::Value expected[] = {Move("down", 1, 10, 1), Move("up", 1, 0, 1), c.horizontal, c.vertical,
                                        Move(c.horizontal["Action"].asCString(), 0, 0, 4),
                                        Move(c.vertical["Action"].asCString(), 0, 0, 5)};
        for (Json::ArrayIndex e = 0; e < 180; ++e) {
            // Dividing by six gives the bullet and the remainder gives the place in its group:
            // event 27 is bullet 4, place 3, the vertical move.
            if (e / 6 == 4)
                EXPECT_EQ(after["Events"][e], expected[e % 6]) << e;
            else
                EXPECT_EQ(after["Events"][e], before["Events"][e]) << e;
        }
        EXPECT_EQ(UserGun(0), CJsonFile::ReadJson(Gun(defaultDir, 0))) << "other guns untouched";
        // Leaves the bullet and comes back, so the controls are filled from the saved file and not
        // left over from the typing above.
        panel->SelectBullet(0);
        panel->SelectBullet(4);
        EXPECT_EQ(Option(L"bullet_x_check")->IsSelected(), c.left);
        EXPECT_EQ(Option(L"bullet_y_check")->IsSelected(), c.up);
        EXPECT_EQ(Text(L"bullet_x_eidt"), CDuiString(std::to_wstring(c.horizontal["Button"].asInt()).c_str()));
        EXPECT_EQ(Text(L"bullet_delay_eidt"), CDuiString(std::to_wstring(c.vertical["Delay"].asInt()).c_str()));
    }
}

// Bullet 0 needs only its own six events, so the file is not filled up to all thirty bullets here.
// Members beside Events must survive the save.
TEST_F(ShootPanel, SavingIntoAFileWithoutEventsCreatesTheBulletsEntries) {
    SetUpPanel();
    Json::Value file;
    file["Other"] = "kept";
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 0), file), 0);
    Type(L"bullet_x_eidt", L"12");
    panel->SaveBullet(0, 0);
    const Json::Value after = UserGun(0);
    EXPECT_EQ(after["Other"], "kept");
    ASSERT_EQ(after["Events"].size(), 6u);
    EXPECT_EQ(after["Events"][2], Move("up", 12, 5, 4));
    // Members of an event beyond the four are left as they were.
    file = GunFile(0);
    file["Events"][3]["Note"] = "mine";
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 0), file), 0);
    panel->SaveBullet(0, 0);
    EXPECT_EQ(UserGun(0)["Events"][3]["Note"], "mine");
    // Bullet 30 would need events 180 to 185, and gun 4 does not exist. Neither call may lengthen
    // gun 0's file.
    panel->SaveBullet(0, 30);
    panel->SaveBullet(4, 0);
    EXPECT_EQ(UserGun(0)["Events"].size(), 180u);
}

// The options are set directly here, and the two update calls then choose each text from the
// option's state.
TEST_F(ShootPanel, DirectionTextsFollowTheOptions) {
    SetUpPanel();
    const struct {
        bool selected;
        const wchar_t *x, *y;
    } cases[] = {{true, L"mouse_move_to_left_text", L"mouse_move_to_up_text"},
                 {false, L"mouse_move_to_right_text", L"mouse_move_to_down_text"}};
    for (const auto& c : cases) {
        Option(L"bullet_x_check")->Selected(c.selected, false);
        Option(L"bullet_y_check")->Selected(c.selected, false);
        panel->UpdateXDirectionText();
        panel->UpdateYDirectionText();
        EXPECT_EQ(Option(L"bullet_x_check")->GetTextId(), c.x);
        EXPECT_EQ(Option(L"bullet_y_check")->GetTextId(), c.y);
    }
}

// The file goes to the gun chosen at that moment, here gun 2. A full and valid file arrives byte
// for byte.
TEST_F(ShootPanel, ImportReplacesTheCurrentGunOnly) {
    SetUpPanel();
    const std::string chosen = folders.Root() + "/chosen.shoot";
    ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(chosen)), GunFile(200)), 0);
    panel->SelectGun(2);
    panel->SelectBullet(3);
    EXPECT_TRUE(panel->ImportShootData(CDuiString(win::Utf8ToWide(chosen))));
    EXPECT_EQ(Bytes(GunPath(userDir, 2)), Bytes(chosen));
    for (int gun : {0, 1, 3})
        EXPECT_EQ(Bytes(GunPath(userDir, gun)), Bytes(GunPath(defaultDir, gun))) << gun;
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"203") << "the bullet is shown again from the new file";
    EXPECT_EQ(panel->GetCurrentBullet(), 3);
    EXPECT_FALSE(panel->ImportShootData(L""));
    EXPECT_TRUE(messages.Calls().empty());
}

// A file that is not a gun file never reaches the gun: the user is told and the file stays.
TEST_F(ShootPanel, ImportRefusesWhatIsNotAGunFile) {
    SetUpPanel();
    panel->SelectGun(1);
    const std::string own = Bytes(GunPath(userDir, 1));
    // One event more than thirty bullets hold, 181 in all, which is refused and not cut down.
    Json::Value tooLong = GunFile(0);
    tooLong["Events"].append(Move("up", 0, 0, 4));
    Json::Value fractionalType = Move("down", 1, 5, 4);
    fractionalType["Type"] = 4.5;
    Json::Value noType = Move("down", 1, 5, 4);
    noType.removeMember("Type");
    // In turn: an unknown action, a distance as text, a delay with a unit, a fractional type, a
    // missing type, a null delay, and a number where an event should be. A distance must be a
    // number, whereas a delay may also be plain decimal text.
    const Json::Value badEvents[] = {Move("left", 1, 5, 4), Move("down", "1", 5, 4), Move("down", 1, "5ms", 4),
                                     fractionalType, noType, Move("down", 1, Json::Value(), 4), Json::Value(7)};
    std::vector<std::string> texts = {"", "not json", "[1, 2]", R"({"Events": {}})", R"({"Other": []})",
                                      R"({"Events": [null]})"};
    texts.push_back(tooLong.toStyledString());
    for (const Json::Value& event : badEvents) {
        Json::Value file = GunFile(0);
        // Event 100 lies in bullet 16, so one bad event deep inside an otherwise good file is
        // enough to refuse it.
        file["Events"][100] = event;
        texts.push_back(file.toStyledString());
    }
    const std::string chosen = folders.Root() + "/chosen.shoot";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        WriteBytes(chosen, texts[i]);
        EXPECT_FALSE(panel->ImportShootData(CDuiString(win::Utf8ToWide(chosen)))) << "case " << i;
        // Compared inside EXPECT_TRUE so that a failure does not print two whole gun files.
        EXPECT_TRUE(Bytes(GunPath(userDir, 1)) == own) << "case " << i;
    }
    EXPECT_FALSE(panel->ImportShootData(CDuiString(win::Utf8ToWide(folders.Root() + "/missing.shoot"))));
    // One message for each refused text and one for the missing file: 14 + 1 = 15.
    ASSERT_EQ(messages.Calls().size(), texts.size() + 1);
    for (const auto& call : messages.Calls()) {
        EXPECT_EQ(call.text, L"shoot_import_failed_text");
        EXPECT_EQ(call.textIsId, 1);
        EXPECT_EQ(call.buttons, 0);
        EXPECT_FALSE(call.hasTitle);
        EXPECT_EQ(call.dpi, 96);
    }
}

// A short file is padded to thirty bullets, its own events first: every bullet the editor shows
// has its place in the file and in the mouse.
TEST_F(ShootPanel, ImportAcceptsDelaysAsTextAndPadsShortFiles) {
    // The file is cut to 12 events, which is two whole bullets, and its first delay is the text
    // "25".
    SetUpPanel();
    Json::Value file = GunFile(0);
    file["Events"][3]["Delay"] = "25";
    file["Events"].resize(12);
    const std::string chosen = folders.Root() + "/short.shoot";
    ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(chosen)), file), 0);
    EXPECT_TRUE(panel->ImportShootData(CDuiString(win::Utf8ToWide(chosen))));
    const Json::Value imported = UserGun(0);
    ASSERT_EQ(imported["Events"].size(), 180u);
    // The file's own events must come through unchanged, the text delay included, and from event
    // 12 on each place holds the padding made for its index.
    for (Json::ArrayIndex e = 0; e < 180; ++e)
        EXPECT_EQ(imported["Events"][e], e < 12 ? file["Events"][e] : shootfile::PadEvent(static_cast<int>(e))) << e;
    EXPECT_EQ(Text(L"bullet_y_eidt"), L"0");
    panel->SelectBullet(1);
    EXPECT_EQ(Text(L"bullet_delay_eidt"), L"10");
    // Bullet 5 exists only as padding, so it can be chosen and shows a distance of 0.
    panel->SelectBullet(5);
    EXPECT_EQ(Text(L"bullet_x_eidt"), L"0");
    EXPECT_TRUE(messages.Calls().empty());
}

// A delay held as decimal text is the delay the mouse plays (it reads the text's number): the
// editor shows that number, and saving the bullet keeps it.
TEST_F(ShootPanel, DelaysHeldAsTextAreShownAsTheMousePlaysThem) {
    SetUpPanel();
    const struct {
        Json::Value delay;
        int played;
    } cases[] = {{"25", 25}, {"007", 7}, {"65535", 65535}, {"0", 0}, {300, 300}};
    const std::string chosen = folders.Root() + "/text-delays.shoot";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay.toStyledString());
        Json::Value file = GunFile(0);
        // Event 21 is bullet 3's vertical move, the one whose delay the edit shows.
        file["Events"][6 * 3 + 3]["Delay"] = c.delay;
        ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(chosen)), file), 0);
        ASSERT_TRUE(panel->ImportShootData(CDuiString(win::Utf8ToWide(chosen))));
        MacroEventRecord record;
        ParseMacroEvent(UserGun(0)["Events"][6 * 3 + 3], record);
        // The record splits the delay into two bytes. 300 is stored as low 44 and high 1, and 44 +
        // 256 gives 300 again. The shift binds tighter than the bitwise or, so no brackets are
        // needed.
        ASSERT_EQ(record.DelayLow | record.DelayHigh << 8, c.played);
        panel->SelectBullet(3);
        EXPECT_EQ(Text(L"bullet_delay_eidt").str(), std::to_wstring(c.played));
        panel->SaveCurrentBullet();
        // JsonCpp's asInt does not convert text, so this also proves that saving turned a text
        // delay into a number.
        EXPECT_EQ(UserGun(0)["Events"][6 * 3 + 3]["Delay"].asInt(), c.played);
        // Moves away from bullet 3, so the next round has to choose it anew after its import.
        panel->SelectBullet(0);
    }
}

// Short gun files found at start are padded; saving a later bullet never leaves a gap or an event
// the reader refuses, so the file stays one that exports, imports and reaches the mouse in place.
TEST_F(ShootPanel, ShortAndDamagedGunFilesStayFilesTheReaderTakes) {
    Json::Value shortFile = GunFile(0);
    // Three whole bullets, so the padding has to begin at event 18.
    shortFile["Events"].resize(18);
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 1), shortFile), 0);
    Json::Value damaged = GunFile(0);
    // Event 7 becomes a bare number and event 20 gets a text distance, in bullets 1 and 3. The
    // list then ends after five bullets, so this file is both damaged and short.
    damaged["Events"][7] = 5;
    damaged["Events"][20]["Button"] = "x";
    damaged["Events"].resize(30);
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 2), damaged), 0);
    SetUpPanel();
    ASSERT_EQ(UserGun(1)["Events"].size(), 180u) << "padded at start";
    EXPECT_EQ(UserGun(1)["Events"][17], shortFile["Events"][17]);
    // A file without events, as one made by hand.
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 3), Json::Value(Json::objectValue)), 0);
    for (int gun : {1, 2, 3}) {
        panel->SelectGun(gun);
        // Bullet 20 begins at event 120, far past the end of the empty file. Simply setting its
        // events would leave nulls before them.
        panel->SelectBullet(20);
        Type(L"bullet_x_eidt", L"9");
        panel->SaveCurrentBullet();
        const std::string bytes = Bytes(GunPath(userDir, gun));
        // A null result means the reader refused the file.
        const Json::Value parsed = shootfile::ParseGunFile(bytes);
        ASSERT_FALSE(parsed.isNull()) << gun << ": " << bytes.substr(0, 200);
        EXPECT_EQ(parsed["Events"][6 * 20 + 2]["Button"], Json::Value(9)) << gun;
        // Parses the bytes again as plain JSON, so the events are judged as they were written and
        // not as the gun file reader returns them.
        const Json::Value written = CJsonFile::ParseJson(bytes);
        for (const Json::Value& event : written["Events"])
            EXPECT_TRUE(shootfile::IsWellFormedEvent(event)) << gun << ": no null or damaged event";
        EXPECT_TRUE(panel->ExportShootData(CDuiString(win::Utf8ToWide(folders.Root() + "/out.shoot")))) << gun;
    }
    EXPECT_TRUE(messages.Calls().empty());
}

// What the mouse takes is what the editor shows: distances 0-255 and delays 0-65535, the typed
// number clamped and written back into its edit.
TEST_F(ShootPanel, TypedNumbersAreHeldToTheMousesRangeAndShownAsSaved) {
    // Gun 0 and bullet 0 are chosen, so the event numbers in the cases, 2 and 3, are also places
    // in the file.
    SetUpPanel();
    const struct {
        const wchar_t* edit;
        const wchar_t* typed;
        const wchar_t* shown;
        int event;
        const char* member;
        int stored;
    } cases[] = {
        {L"bullet_x_eidt", L"300", L"255", 2, "Button", 255},
        {L"bullet_x_eidt", L"-5", L"0", 2, "Button", 0},
        {L"bullet_y_eidt", L"99999999999", L"255", 3, "Button", 255},
        {L"bullet_delay_eidt", L"70000", L"65535", 3, "Delay", 65535},
        {L"bullet_delay_eidt", L"-1", L"0", 3, "Delay", 0},
        {L"bullet_delay_eidt", L"65535", L"65535", 3, "Delay", 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.typed));
        Type(c.edit, c.typed);
        panel->SaveCurrentBullet();
        EXPECT_EQ(Text(c.edit), c.shown);
        EXPECT_EQ(UserGun(0)["Events"][c.event][c.member].asInt(), c.stored);
    }
    // The length limits match the largest values, three digits for 255 and five for 65535. They do
    // not replace the clamping, since three digits still allow 300.
    for (const wchar_t* name : {L"bullet_x_eidt", L"bullet_y_eidt", L"bullet_delay_eidt"}) {
        auto* edit = static_cast<CEditUI*>(Find(name));
        EXPECT_TRUE(edit->IsNumberOnly()) << win::WideToUtf8(name);
        EXPECT_EQ(edit->GetMaxChar(), std::wstring(name) == L"bullet_delay_eidt" ? 5u : 3u) << win::WideToUtf8(name);
    }
}

// An import whose numbers the mouse would wrap is refused, and the user told.
TEST_F(ShootPanel, ImportRefusesNumbersOutsideTheMousesRange) {
    SetUpPanel();
    const std::string own = Bytes(GunPath(userDir, 0));
    // These are well formed but out of range: two distances, three delays, one of them as text,
    // and a type. Cut to one byte, a distance of 1000 would become 232; cut to two bytes, a delay
    // of 70000 would become 4464.
    const Json::Value outside[] = {Move("up", 1000, 5, 4), Move("up", -1, 5, 4),    Move("up", 1, 70000, 4),
                                   Move("up", 1, "70000", 4), Move("up", 1, -5, 4), Move("up", 1, 5, 300)};
    const std::string chosen = folders.Root() + "/chosen.shoot";
    for (const Json::Value& event : outside) {
        Json::Value file = GunFile(0);
        // Event 50 is the horizontal move of bullet 8.
        file["Events"][50] = event;
        ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(chosen)), file), 0);
        EXPECT_FALSE(panel->ImportShootData(CDuiString(win::Utf8ToWide(chosen)))) << event.toStyledString();
        EXPECT_EQ(Bytes(GunPath(userDir, 0)), own);
    }
    EXPECT_EQ(messages.Calls().size(), std::size(outside));
}

// Export writes the file of the chosen gun, so gun 3 is picked to tell it from the default gun 0.
TEST_F(ShootPanel, ExportCopiesTheCurrentGunUnchanged) {
    SetUpPanel();
    panel->SelectGun(3);
    const std::string target = folders.Root() + "/out.shoot";
    EXPECT_TRUE(panel->ExportShootData(CDuiString(win::Utf8ToWide(target))));
    EXPECT_EQ(Bytes(target), Bytes(GunPath(userDir, 3)));
    EXPECT_FALSE(panel->ExportShootData(L""));
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(ShootPanel, ExportThatFailsSaysSoAndLeavesTheTarget) {
    SetUpPanel();
    const std::string target = folders.Root() + "/out.shoot";
    WriteBytes(target, "earlier export");
    // Valid JSON whose Events is not a list. The export must refuse it before touching the target,
    // which still holds the earlier export.
    WriteBytes(GunPath(userDir, 0), "{\"Events\": 3}");
    EXPECT_FALSE(panel->ExportShootData(CDuiString(win::Utf8ToWide(target))));
    EXPECT_EQ(Bytes(target), "earlier export");
    // Gun 1 has a good file, so this second failure can come only from the target's folder, which
    // does not exist.
    panel->SelectGun(1);
    EXPECT_FALSE(panel->ExportShootData(CDuiString(win::Utf8ToWide(folders.Root() + "/no/such/folder/out.shoot"))));
    EXPECT_EQ(messages.Texts(), (std::vector<std::wstring>{L"shoot_export_failed_text", L"shoot_export_failed_text"}));
}

TEST_F(ShootPanel, ResetOfTheCurrentGunTakesItsFactoryCopy) {
    SetUpPanel();
    panel->SelectGun(2);
    // All guns get the same bytes, so the one copy in own serves to check each gun that must stay
    // as it was.
    for (int gun = 0; gun < CShootControlUI::kGunCount; ++gun)
        ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, gun), GunFile(7)), 0);
    const std::string own = Bytes(GunPath(userDir, 0));
    EXPECT_TRUE(panel->ResetCurrentGun());
    EXPECT_EQ(Bytes(GunPath(userDir, 2)), Bytes(GunPath(defaultDir, 2)));
    for (int gun : {0, 1, 3})
        EXPECT_EQ(Bytes(GunPath(userDir, gun)), own) << gun;
    EXPECT_TRUE(messages.Calls().empty());
    // A broken factory copy is not copied: the gun keeps its file and the user is told.
    ASSERT_EQ(CJsonFile::WriteJson(Gun(userDir, 2), GunFile(7)), 0);
    // The factory file breaks off inside the JSON, so it has to be checked before it replaces the
    // user's file.
    WriteBytes(GunPath(defaultDir, 2), "{\"Events\": [");
    EXPECT_FALSE(panel->ResetCurrentGun());
    EXPECT_EQ(Bytes(GunPath(userDir, 2)), own);
    EXPECT_EQ(messages.Texts(), (std::vector<std::wstring>{L"shoot_reset_failed_text"}));
}

// The factory copies shipped beside the program: thirty bullets of click and moves each.
TEST(ShootFactoryFiles, HoldThirtyBulletsOfSixEvents) {
    // Reads the real files from the source tree, not the ones the fixture makes. Every test above
    // relies on the same six-event layout.
    for (int gun = 0; gun < CShootControlUI::kGunCount; ++gun) {
        const std::string path =
            testsupport::SourcePath("res/DefaultData") + "/ShootData_" + std::to_string(gun) + ".Shoot";
        const Json::Value file = CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(path)));
        const Json::Value& events = file["Events"];
        ASSERT_TRUE(events.isArray()) << gun;
        ASSERT_EQ(events.size(), 6u * CShootControlUI::kBulletCount) << gun;
        for (Json::ArrayIndex b = 0; b < CShootControlUI::kBulletCount; ++b) {
            // Returns an event by its place in the current bullet's group, as a reference into the
            // list, so nothing is copied. With b at 2, bullet(3) is event 15.
            const auto bullet = [&](Json::ArrayIndex k) -> const Json::Value& { return events[6 * b + k]; };
            EXPECT_EQ(bullet(0), Move("down", 1, 10, 1)) << gun << " " << b;
            EXPECT_EQ(bullet(1), Move("up", 1, 0, 1)) << gun << " " << b;
            // Distances and directions differ from bullet to bullet, so only the fixed parts of
            // the moves are checked: the types, the horizontal delay of 5, and a vertical delay
            // that is a whole number.
            EXPECT_EQ(bullet(2)["Type"], 4) << gun << " " << b;
            EXPECT_EQ(bullet(2)["Delay"], 5) << gun << " " << b;
            EXPECT_EQ(bullet(3)["Type"], 5) << gun << " " << b;
            EXPECT_TRUE(bullet(3)["Delay"].isInt()) << gun << " " << b;
            // The closing moves must have distance 0, as those the panel writes when it saves a
            // bullet.
            EXPECT_EQ(bullet(4)["Button"], 0) << gun << " " << b;
            EXPECT_EQ(bullet(5)["Button"], 0) << gun << " " << b;
        }
    }
}

}  // namespace
