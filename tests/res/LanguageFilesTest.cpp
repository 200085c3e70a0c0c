// The language files and the language list: every language holds every text id once, the list
// names exactly the languages there are, and every text id the code, the skins and the default
// files name has its English text.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>
#include <pugixml.hpp>

#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/res/ResourceScan.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The two containers hold the same elements in different ways: the map keeps one value per id, so
// a repeated id can be seen only in order, which the test for repeats counts.
struct LanguageFile {
    bool parsed = false;
    std::vector<std::string> order;   // every id as it comes, repeats included
    std::map<std::string, std::string> texts;
};

// A failed load is only recorded in parsed and raises nothing, so a caller that depends on the
// content has to check that flag. pugixml reads a missing attribute as an empty string, so a Text
// element without an id appears as the id "".
LanguageFile ReadLanguage(const std::string& file) {
    LanguageFile language;
    pugi::xml_document doc;
    language.parsed = static_cast<bool>(doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str()));
    for (const pugi::xml_node& text : doc.document_element().children("Text")) {
        language.order.push_back(text.attribute("id").value());
        // On a repeated id the later value replaces the earlier one.
        language.texts[text.attribute("id").value()] = text.attribute("value").value();
    }
    return language;
}

// The set comes out sorted, which Without relies on.
std::set<std::string> Ids(const LanguageFile& language) {
    std::set<std::string> ids;
    for (const auto& [id, text] : language.texts) ids.insert(id);
    return ids;
}

// Each item starts its own indented line, so the result can follow a heading in a failure message;
// no items give an empty string.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += "\n  " + item;
    return out;
}

// What is in all but not in some. std::set_difference needs both ranges sorted alike, which
// std::set ensures. With all {a, b, c} and some {b, d} the result is {a, c}: the extra d goes
// unnoticed, so checking two sets for equality takes a call in each direction.
std::vector<std::string> Without(const std::set<std::string>& all, const std::set<std::string>& some) {
    std::vector<std::string> rest;
    std::set_difference(all.begin(), all.end(), some.begin(), some.end(), std::back_inserter(rest));
    return rest;
}

// The printf conversions of a text, in order.
std::vector<std::string> Conversions(const std::string& text) {
    // The last group also takes "%%", so the second percent sign of an escaped pair does not begin
    // a conversion of its own. "%5.1f of %d%%" gives "%5.1f", "%d" and "%%". A space counts as a
    // flag, so a bare percent sign before a word matches too: "50% of" gives "% o".
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?(l?[a-zA-Z]|%)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The list lies with the default files, while the Language_file paths in it are relative to
// res/skin.
Json::Value LanguageList() { return CJsonFile::ReadJson(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/Language.config")).c_str()); }

// The "lang/" prefix makes the paths relative to res/skin, the form that ReadLanguage,
// LoadLanguage and the rows of the language list share.
std::vector<std::string> LanguageFiles() {
    std::vector<std::string> files;
    for (const std::string& file : restest::FilesBelow("res/skin/lang", ".xml")) files.push_back("lang/" + file);
    return files;
}

// Read on the first call and then shared by the tests of this process, so the reference stays
// valid and callers must treat it as fixed. Whether the file parsed is not checked here; the first
// test below does that when its loop reaches en.xml.
const LanguageFile& English() {
    static const LanguageFile english = ReadLanguage("lang/en.xml");
    return english;
}

TEST(LanguageFiles, EachParsesAndHoldsEveryIdOfTheEnglishFileOnce) {
    const std::vector<std::string> files = LanguageFiles();
    // Two files are required by name, so that a wrong or empty folder fails here and does not pass
    // with nothing to loop over.
    ASSERT_NE(std::find(files.begin(), files.end(), "lang/en.xml"), files.end());
    ASSERT_NE(std::find(files.begin(), files.end(), "lang/lan_cn.xml"), files.end());
    const std::set<std::string> english = Ids(English());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const LanguageFile language = ReadLanguage(file);
        // This ends the whole test at the first file that does not parse, since the comparisons
        // below would mean nothing for it. The later checks are EXPECTs, so one run reports the
        // differences of several files.
        ASSERT_TRUE(language.parsed);
        // Counted from order and not from texts, where repeats have already merged. An empty id is
        // reported even when it comes once.
        std::map<std::string, int> counts;
        for (const std::string& id : language.order) ++counts[id];
        std::vector<std::string> repeated;
        for (const auto& [id, count] : counts)
            if (count > 1 || id.empty()) repeated.push_back("\"" + id + "\"");
        EXPECT_TRUE(repeated.empty()) << "ids given more than once or empty:" << Joined(repeated);
        const std::set<std::string> ids = Ids(language);
        // The two directions together demand equal sets: first the English ids this file lacks,
        // then the ids that only this file has.
        EXPECT_TRUE(Without(english, ids).empty()) << "missing:" << Joined(Without(english, ids));
        EXPECT_TRUE(Without(ids, english).empty()) << "not in en.xml:" << Joined(Without(ids, english));
    }
}

TEST(LanguageFiles, TheToolkitReadsEveryTextAsTheFileHoldsIt) {
    testsupport::UseSourceSkin();
    CResourceManager* resources = CResourceManager::GetInstance();
    for (const std::string& file : LanguageFiles()) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(resources->LoadLanguage(win::Utf8ToWide(file).c_str()));
        // The same file is read twice, by pugixml here and by the toolkit's own loader, so a
        // difference in how they treat entities or special characters shows up as unequal text.
        // Binding the loop to a member of the returned temporary keeps the whole temporary alive
        // until the loop ends.
        for (const auto& [id, text] : ReadLanguage(file).texts)
            EXPECT_EQ(win::WideToUtf8(resources->GetText(win::Utf8ToWide(id).c_str()).str()), text) << id;
    }
    // The resource manager is a single instance shared by the process, so the test releases what
    // it loaded.
    resources->Release();
}

// Code passes the same arguments whatever the language, so a translation with "%s" where English
// has "%d" would read an argument as the wrong type. The order counts as well, because printf
// arguments are taken by position.
TEST(LanguageFiles, EveryLanguageFormatsATextWithTheSameArguments) {
    // A known text proves that Conversions finds something; a pattern that matched nothing would
    // make all the comparisons below equal as empty lists.
    EXPECT_EQ(Conversions(English().texts.at("message_text_16")), std::vector<std::string>{"%d"});
    for (const std::string& file : LanguageFiles()) {
        const LanguageFile language = ReadLanguage(file);
        for (const auto& [id, text] : English().texts) {
            const auto other = language.texts.find(id);
            // An id the language lacks is passed over here, since the first test already reports
            // it.
            if (other != language.texts.end()) {
                // The conversions are compared as written, so flags, widths and "%%" have to agree
                // too: "%5d" does not equal "%d".
                EXPECT_EQ(Conversions(other->second), Conversions(text)) << file << ": " << id;
            }
        }
    }
}

TEST(LanguageList, NamesExactlyTheLanguageFilesWithEnglishAs520) {
    const Json::Value list = LanguageList();
    ASSERT_TRUE(list["Language"].isArray());
    // The checks after the loop read row 0, so an empty list has to stop the test here.
    ASSERT_GT(list["Language"].size(), 0u);
    std::set<int> ids;
    std::set<std::string> files;
    const LanguageFile& english = English();
    for (const Json::Value& row : list["Language"]) {
        // The types are asserted before the values are taken, because jsoncpp's asInt does not
        // accept a string.
        ASSERT_TRUE(row["Language_ID"].isInt());
        ASSERT_TRUE(row["Language_name"].isString());
        ASSERT_TRUE(row["Language_file"].isString());
        ASSERT_TRUE(row["Language_text"].isString());
        const std::string file = row["Language_file"].asString();
        SCOPED_TRACE(file);
        EXPECT_FALSE(row["Language_name"].asString().empty());
        // insert returns false in second when the value was already there, so the sets find
        // duplicates while they collect.
        EXPECT_TRUE(ids.insert(row["Language_ID"].asInt()).second) << "id given twice";
        EXPECT_TRUE(files.insert(file).second) << "file given twice";
        EXPECT_TRUE(fs::is_regular_file(testsupport::SourcePath("res/skin/" + file)));
        const std::string name = row["Language_text"].asString();
        // Language_text holds a text id and not the name to display, so it has to be among the ids
        // of en.xml.
        EXPECT_TRUE(english.texts.count(name)) << "its name " << name << " is not in en.xml";
    }
    const std::vector<std::string> present = LanguageFiles();
    // Equal sets catch both a language file without a row and a row whose file is not in the
    // folder.
    EXPECT_EQ(files, std::set<std::string>(present.begin(), present.end()));
    // The language looked for when none is saved is 520, and it is the first row: English.
    EXPECT_EQ(list["Language"][0]["Language_ID"].asInt(), 520);
    EXPECT_EQ(list["Language"][0]["Language_file"].asString(), "lang/en.xml");
}

// A text id in code is a string literal of the forms the ids take: "message_text_" and a number,
// a name ending in "_text" or "_txt", or one that begins like a family of ids of en.xml ("mouse_key_",
// "kb_light_", ...). Control names of the skins, keys of the default files and prefixes the code
// completes (ending in '_') are not ids.
TEST(TextIds, EveryIdTheCodeNamesHasItsEnglishText) {
    const LanguageFile& english = English();
    std::set<std::string> families;
    for (const auto& [id, text] : english.texts) {
        // A family is an id's beginning up to and including its second underscore: "kb_light_7"
        // gives "kb_light_". An id with fewer than two underscores gives none, and neither does
        // one that ends at the second, as nothing would follow the prefix.
        const size_t first = id.find('_');
        const size_t second = first == std::string::npos ? first : id.find('_', first + 1);
        if (second != std::string::npos && second + 1 < id.size()) families.insert(id.substr(0, second + 1));
    }
    std::set<std::string> notIds;
    // Control names can have the same form as text ids, so every name attribute of the skin files
    // is collected as an exclusion.
    for (const std::string& file : restest::SkinXmlFiles()) {
        pugi::xml_document doc;
        doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str());
        for (const pugi::xpath_node& named : doc.select_nodes("//*[@name]")) notIds.insert(named.node().attribute("name").value());
    }
    // The lambda calls itself, which needs a named type, hence std::function and not auto. It
    // gathers the keys of objects at every depth, also of objects inside arrays; plain values end
    // the recursion.
    const std::function<void(const Json::Value&)> keys = [&](const Json::Value& value) {
        if (value.isObject()) {
            for (const std::string& key : value.getMemberNames()) {
                notIds.insert(key);
                keys(value[key]);
            }
        } else if (value.isArray()) {
            for (const Json::Value& item : value) keys(item);
        }
    };
    for (const std::string& file : restest::FilesBelow("res/DefaultData", ".json")) keys(CJsonFile::ReadJson(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/" + file)).c_str()));
    // The list's file ends in .config, so the .json scan above does not reach it.
    keys(LanguageList());

    // Matched against the whole literal: "close_text" fits, "close_text_2" does not and counts
    // only if it begins like a family.
    static const std::regex textName("[A-Za-z][A-Za-z0-9_]*_(text|txt|Text)");
    std::vector<std::string> missing;
    // Literals recognised as ids. The minimum below makes the test fail if the scan or the
    // recognition stops finding them.
    int checked = 0;
    for (const restest::SourceLiteral& literal : restest::StringLiterals(restest::kCodeFolders)) {
        const std::string& text = literal.text;
        // The exclusions come before the forms, so a literal that is also a control name or a key
        // is skipped even if it looks like an id.
        if (text.empty() || text.back() == '_' || notIds.count(text)) continue;
        const bool id = text.starts_with("message_text_") || std::regex_match(text, textName) ||
                        std::any_of(families.begin(), families.end(), [&](const std::string& f) { return text.starts_with(f); });
        if (!id) continue;
        ++checked;
        if (!english.texts.count(text)) missing.push_back(literal.file + ":" + std::to_string(literal.line) + " \"" + text + "\"");
    }
    EXPECT_GT(checked, 200);   // the key tables alone name more
    EXPECT_TRUE(missing.empty()) << "text ids without an English text:" << Joined(missing);
}

// Texts of the skins that have the form of an id (a name with an underscore), and the light and
// light-area names of the default light file.
TEST(TextIds, EveryIdTheSkinsAndTheDefaultFilesNameHasItsEnglishText) {
    const LanguageFile& english = English();
    // Plain words such as "OK" have no underscore and text with spaces does not match, so only
    // values like "kb_light_1" are looked up.
    static const std::regex idForm("[A-Za-z][A-Za-z0-9_]*_[A-Za-z0-9_]+");
    std::vector<std::string> missing;
    for (const std::string& file : restest::SkinXmlFiles()) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str())) << file;
        // The query selects attributes, so the result is read with attribute() and not node().
        for (const pugi::xpath_node& found : doc.select_nodes("//@text | //@tooltip")) {
            const std::string value = found.attribute().value();
            if (std::regex_match(value, idForm) && !english.texts.count(value))
                missing.push_back(file + ": " + found.attribute().name() + "=\"" + value + "\"");
        }
    }
    const Json::Value lights = CJsonFile::ReadJson(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/default_light.json")).c_str());
    int names = 0;
    // Both lists are nested: groups first, then the entries with a LightName. Reading an absent
    // list from a const value gives null and no iterations, so the count of names below fails if
    // neither list yields an entry.
    for (const char* list : {"DefaultLightName", "AreaLightName"}) {
        for (const Json::Value& kind : lights[list]) {
            for (const Json::Value& entry : kind) {
                ++names;
                const std::string name = entry["LightName"].asString();
                if (!english.texts.count(name)) missing.push_back("default_light.json: \"" + name + "\"");
            }
        }
    }
    EXPECT_GT(names, 0);
    EXPECT_TRUE(missing.empty()) << "text ids without an English text:" << Joined(missing);
}

}  // namespace
