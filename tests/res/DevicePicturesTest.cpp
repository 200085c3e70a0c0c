// The device pictures of the skin: every key of a device has a drawn key with a legend in both
// languages, every light of a device has a drawn light, and no key or light of a picture overlaps
// another or leaves its picture.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "devicelink/DeviceTables.h"
#include "devices/keyboard/KeyboardPositionCodeTable.h"
#include "panels/KeyTables.h"
#include "platform/win/Types.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct DrawnKey {
    std::string name;
    std::string text;
    RECT pos{0, 0, 0, 0};
};

struct Picture {
    std::string panel;  // the picture's name, or its page and index when it has none
    int width = 0;      // 0: the picture takes the width its page gives it
    int height = 0;
    std::vector<DrawnKey> keys;
};

std::string Attr(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }

int Number(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && text[at] != ',') ++at;
    const int value = std::stoi(text.substr(start, at - start));
    ++at;
    return value;
}

RECT Pos(const std::string& text) {
    std::size_t at = 0;
    RECT rc;
    rc.left = Number(text, at);
    rc.top = Number(text, at);
    rc.right = Number(text, at);
    rc.bottom = Number(text, at);
    return rc;
}

// The pictures (the "SelectPanel" containers) of a page, in document order.
std::vector<Picture> Pictures(const std::string& page) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + page).c_str())) << page;
    std::vector<Picture> pictures;
    for (const pugi::xpath_node& found : doc.select_nodes("//SelectPanel")) {
        const pugi::xml_node panel = found.node();
        Picture picture;
        picture.panel = Attr(panel, "name").empty() ? page + " picture " + std::to_string(pictures.size()) : Attr(panel, "name");
        // A picture without a size of its own is the page of a tab layout: as wide as the tab
        // layout, as high as the row that holds it within its inset.
        picture.width = panel.attribute("width").as_int();
        picture.height = panel.attribute("height").as_int();
        if (picture.width == 0)
            picture.width = panel.parent().attribute("width").as_int();
        if (picture.height == 0) {
            const pugi::xml_node row = panel.parent().parent();
            const std::string inset = Attr(row, "inset");
            const RECT margins = inset.empty() ? RECT{0, 0, 0, 0} : Pos(inset);
            picture.height = row.attribute("height").as_int() - margins.top - margins.bottom;
        }
        for (const pugi::xml_node& key : panel.children("DeviceKeyButton"))
            picture.keys.push_back({Attr(key, "name"), Attr(key, "text"), Pos(Attr(key, "pos"))});
        pictures.push_back(picture);
    }
    return pictures;
}

std::map<std::string, std::string> Texts(const std::string& file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str())) << file;
    std::map<std::string, std::string> texts;
    for (const pugi::xml_node& text : doc.document_element().children("Text"))
        texts[Attr(text, "id")] = Attr(text, "value");
    return texts;
}

const DrawnKey* Find(const Picture& picture, const std::string& name) {
    for (const DrawnKey& key : picture.keys)
        if (key.name == name)
            return &key;
    return nullptr;
}

// What a legend reads in a language: its text when the id has one, else the legend as written.
std::string Shown(const std::string& legend, const std::map<std::string, std::string>& texts) {
    const auto it = texts.find(legend);
    return it != texts.end() ? it->second : legend;
}

std::vector<std::string> KeysWithoutLegend(const Picture& picture, const std::vector<int>& keys) {
    const std::map<std::string, std::string> english = Texts("lang/en.xml");
    const std::map<std::string, std::string> chinese = Texts("lang/lan_cn.xml");
    std::vector<std::string> faults;
    for (int k : keys) {
        const std::string name = "key_" + std::to_string(k);
        const DrawnKey* key = Find(picture, name);
        if (key == nullptr)
            faults.push_back(picture.panel + ": no drawn key " + name);
        else if (Shown(key->text, english).empty() || Shown(key->text, chinese).empty())
            faults.push_back(picture.panel + ": " + name + " has no legend");
        else if (english.count(key->text) != chinese.count(key->text))
            faults.push_back(picture.panel + ": " + name + "'s legend " + key->text + " is in one language only");
    }
    return faults;
}

std::vector<std::string> LightsNotDrawn(const Picture& picture, const std::string& prefix, int count) {
    std::vector<std::string> faults;
    for (int n = 0; n < count; ++n)
        if (Find(picture, prefix + std::to_string(n)) == nullptr)
            faults.push_back(picture.panel + ": no drawn light " + prefix + std::to_string(n));
    return faults;
}

std::vector<std::string> Overlaps(const Picture& picture) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < picture.keys.size(); ++i) {
        const RECT& a = picture.keys[i].pos;
        if (a.left < 0 || a.top < 0 || (picture.width > 0 && a.right > picture.width) ||
            (picture.height > 0 && a.bottom > picture.height))
            faults.push_back(picture.panel + ": " + picture.keys[i].name + " leaves the picture");
        for (std::size_t j = i + 1; j < picture.keys.size(); ++j) {
            const RECT& b = picture.keys[j].pos;
            if (std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
                faults.push_back(picture.panel + ": " + picture.keys[i].name + " overlaps " + picture.keys[j].name);
        }
    }
    return faults;
}

int Row(const wchar_t* page) {
    for (std::size_t row = 0; row < DeviceXmlTable.size(); ++row)
        if (std::wstring(DeviceXmlTable[row].PageXml) == page)
            return static_cast<int>(row);
    ADD_FAILURE() << win::WideToUtf8(page) << " is not a device page";
    return 0;
}

TEST(DevicePictures, EveryKeyOfTheKeyboardIsDrawnWithItsLegend) {
    const std::vector<Picture> pictures = Pictures("XML/DeviceXml/keyboarddevice.xml");
    ASSERT_EQ(pictures.size(), 1u);
    // The keys are the positions whose factory code is a key the program names.
    std::vector<int> keys;
    for (int k = 0; k < kKeyboardPositionCount; ++k) {
        const KeyFactoryCode& code = KeyboardPositionCodeTable[static_cast<std::size_t>(k)];
        for (const KeyAssignCode& key : DeviceKeyTable)
            if (key.FunctionType == code.FunctionType && key.Param1 == code.Param1 && key.Param2 == code.Param2) {
                keys.push_back(k);
                break;
            }
    }
    EXPECT_GT(keys.size(), 100u);
    EXPECT_EQ(KeysWithoutLegend(pictures[0], keys), std::vector<std::string>{});
    EXPECT_EQ(Overlaps(pictures[0]), std::vector<std::string>{});
}

TEST(DevicePictures, EveryButtonAndLightOfTheMouseIsDrawnOnceAndApart) {
    const std::vector<Picture> pictures = Pictures("XML/DeviceXml/mousedevice.xml");
    ASSERT_EQ(pictures.size(), 2u) << "the buttons and lights, and the second row of lights";
    const DeviceXmlInfo& info = DeviceXmlTable[static_cast<std::size_t>(Row(L"XML/DeviceXml/mousedevice.xml"))];
    std::vector<int> keys;
    for (int k = 0; k < info.KeyCount; ++k) keys.push_back(k);
    EXPECT_EQ(KeysWithoutLegend(pictures[0], keys), std::vector<std::string>{});
    EXPECT_EQ(LightsNotDrawn(pictures[0], "light_", info.LedCount), std::vector<std::string>{});
    EXPECT_EQ(LightsNotDrawn(pictures[1], "light_0_", info.LedCount), std::vector<std::string>{});
    for (const Picture& picture : pictures) EXPECT_EQ(Overlaps(picture), std::vector<std::string>{});
}

TEST(DevicePictures, ThePadAndTheHeadsetDrawEveryLight) {
    for (const wchar_t* page : {L"XML/DeviceXml/mousepaddevice.xml", L"XML/DeviceXml/hs6533device.xml"}) {
        const std::vector<Picture> pictures = Pictures(win::WideToUtf8(page));
        ASSERT_EQ(pictures.size(), 1u) << win::WideToUtf8(page);
        const DeviceXmlInfo& info = DeviceXmlTable[static_cast<std::size_t>(Row(page))];
        EXPECT_EQ(LightsNotDrawn(pictures[0], "light_", info.LedCount), std::vector<std::string>{});
        EXPECT_EQ(Overlaps(pictures[0]), std::vector<std::string>{});
    }
}

}  // namespace
