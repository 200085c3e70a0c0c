#pragma once
// Small file helpers shared by the profile tests.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/value.h>

#include "platform/dui/DuiString.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/TestEnvironment.h"

namespace profiletest {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline CDuiString Wide(const std::string& utf8) { return CDuiString(win::Utf8ToWide(utf8)); }

inline Json::Value ReadFile(const std::string& path) { return CJsonFile::ReadJson(Wide(path)); }

inline Json::Value Parse(const std::string& text) { return CJsonFile::ParseJson(text); }

// A profile object over a user file holding one given device document (no default file).
template <typename Profile>
class ProfileDocumentTest : public testing::Test {
protected:
    void Load(const std::string& document) {
        WriteText(path, "{\"Device\": [" + document + "]}");
        profile.SetDefaultProfilePath(Wide(folders.Root() + "/no-default.Json"));
        profile.SetProfilePath(Wide(path));
        profile.LoadProfile(Wide(path));
    }
    // The device document as the next save writes it.
    Json::Value Saved() {
        EXPECT_TRUE(profile.SaveProfile());
        return ReadFile(path)["Device"][0];
    }

    testsupport::ScopedUserFolders folders;
    const std::string path = folders.Root() + "/profile.Json";
    Profile profile;
};

}  // namespace profiletest
