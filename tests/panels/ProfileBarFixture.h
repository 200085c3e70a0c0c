/*
 * Gives a test a profile bar built from its skin XML, working on files in a temporary user folder.
 * SetUp prepares the folder and the bar but reads no profiles; a test first calls Load with a
 * device kind, then checks what the bar wrote through List and SelectedFile, which go back to the
 * disk.
 */
#pragma once
// A profile bar built from its skin over a fresh data folder, with the keyboard's default profile
// as its template.
#include <filesystem>

#include <gtest/gtest.h>

#include "panels/DeviceProfileUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace paneltest {

class ProfileBarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        // Keeps its trailing slash, because List and SelectedFile append file names straight to
        // it.
        folder = CDuiString(win::Utf8ToWide(folders.Root() + "/device/"));
        std::filesystem::create_directories(folders.Root() + "/device");
        defaultProfile = CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/keyboard.Json")));
        manager.SetInitSize(600, 60);
        bar = static_cast<CDeviceProfileUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/DeviceProfile.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(bar, nullptr);
        manager.AttachDialog(bar);
    }

    void Load(int kind) {
        bar->SetDeviceKind(kind);
        bar->SetPaths(folder, defaultProfile);
        bar->LoadProfileList();
    }
    Json::Value List() { return CJsonFile::ReadJson(folder + L"ProfileList.ini"); }
    CDuiString SelectedFile() { return folder + bar->GetSelectedProfileUUID() + L".Json"; }

    // Declared first and so destroyed last, after the manager the bar is attached to.
    testsupport::ScopedUserFolders folders;
    CDuiString folder;
    CDuiString defaultProfile;
    CPaintManagerUI manager;
    CDeviceProfileUI* bar = nullptr;
};

}  // namespace paneltest
