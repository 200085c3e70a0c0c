// The device pictures of the skin: every key of the keyboard has a drawn key with a legend in both
// languages, every button of the mouse a drawn button named by its leader's number alone, every
// light of a device has a drawn light, no key or light of a picture overlaps another or leaves its
// picture, and the mouse's leaders run from each button to its number around the mouse's outline.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "devicelink/DeviceTables.h"
#include "devices/keyboard/KeyboardPositionCodeTable.h"
#include "panels/KeyPlaces.h"
#include "panels/KeyTables.h"
#include "platform/win/Types.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct DrawnKey {
    std::string name;
    std::string text;
    RECT pos{0, 0, 0, 0};
    std::vector<RECT> wider;  // its "widerpos" places
    bool shown = true;        // as the skin starts it
    RECT cut{0, 0, 0, 0};     // what its shape leaves out of a place that holds it
};

struct Picture {
    std::string panel;  // the picture's name, or its page and index when it has none
    int width = 0;      // 0: the picture takes the width its page gives it
    int height = 0;
    std::string image;  // the background image's file under res/skin
    std::vector<DrawnKey> keys;
    std::vector<DrawnKey> labels;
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
        const std::string image = Attr(panel, "bkimage");
        if (const std::size_t file = image.find("file='"); file != std::string::npos)
            picture.image = image.substr(file + 6, image.find('\'', file + 6) - file - 6);
        for (const pugi::xml_node& key : panel.children("DeviceKeyButton")) {
            std::vector<RECT> wider;
            std::istringstream places(Attr(key, "widerpos"));
            for (std::string place; std::getline(places, place, ';');) wider.push_back(Pos(place));
            const std::string cut = Attr(key, "cut");
            picture.keys.push_back({Attr(key, "name"), Attr(key, "text"), Pos(Attr(key, "pos")), wider,
                                    key.attribute("visible").as_bool(true), cut.empty() ? RECT{0, 0, 0, 0} : Pos(cut)});
        }
        for (const pugi::xml_node& label : panel.children("Label"))
            if (!Attr(label, "pos").empty())
                picture.labels.push_back({Attr(label, "name"), Attr(label, "text"), Pos(Attr(label, "pos")), {}, true});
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

const DrawnKey* Find(const std::vector<DrawnKey>& drawn, const std::string& name) {
    for (const DrawnKey& key : drawn)
        if (key.name == name)
            return &key;
    return nullptr;
}

const DrawnKey* Find(const Picture& picture, const std::string& name) { return Find(picture.keys, name); }

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};
using Leader = std::vector<Point>;

// The lines of a picture's image: its polylines.
std::vector<Leader> Leaders(const std::string& image) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + image).c_str())) << image;
    std::vector<Leader> leaders;
    for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='polyline']")) {
        std::istringstream points(Attr(found.node(), "points"));
        Leader leader;
        Point p;
        char comma = 0;
        while (points >> p.x >> comma >> p.y) leader.push_back(p);
        leaders.push_back(leader);
    }
    return leaders;
}

// The outline of the shape an image names by id: its path, of absolute moves, lines and cubic
// curves, as a polygon.
std::vector<Point> Outline(const std::string& image, const char* id) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + image).c_str())) << image;
    const pugi::xml_node path = doc.find_node([id](const pugi::xml_node& node) { return Attr(node, "id") == id; });
    std::istringstream d(Attr(path, "d"));
    std::vector<Point> outline;
    std::vector<Point> pending;
    char command = 0;
    std::string token;
    while (d >> token) {
        if (std::isalpha(static_cast<unsigned char>(token[0]))) {
            command = token[0];
            token.erase(0, 1);
        }
        if (token.empty()) continue;
        Point p;
        char comma = 0;
        std::istringstream(token) >> p.x >> comma >> p.y;
        if (command != 'C') {
            outline.push_back(p);
            continue;
        }
        pending.push_back(p);
        if (pending.size() < 3 || outline.empty()) continue;
        const Point a = outline.back();
        const auto cubic = [](double p0, double p1, double p2, double p3, double t) {
            const double u = 1 - t;
            return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        };
        for (int step = 1; step <= 16; ++step)
            outline.push_back({cubic(a.x, pending[0].x, pending[1].x, pending[2].x, step / 16.0),
                               cubic(a.y, pending[0].y, pending[1].y, pending[2].y, step / 16.0)});
        pending.clear();
    }
    EXPECT_GT(outline.size(), 2u) << image << " draws no " << id;
    return outline;
}

// Whether a point lies inside a polygon farther than a pixel from its outline, where a line drawn
// over it would run across the shape rather than along its edge.
bool Within(const Point& p, const std::vector<Point>& polygon) {
    bool inside = false;
    double nearest = 1e9;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / std::max(dx * dx + dy * dy, 1e-9), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return inside && nearest > 1;
}

bool On(const Point& p, const RECT& rc) { return p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom; }

bool OnBorder(const Point& p, const RECT& rc) {
    return On(p, rc) && (p.x == rc.left || p.x == rc.right || p.y == rc.top || p.y == rc.bottom);
}

double Turn(const Point& a, const Point& b, const Point& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether two segments meet; on one line, whether they overlap (leaders either side of the mouse at
// one height do not).
bool Cross(const Point& a, const Point& b, const Point& c, const Point& d) {
    if (Turn(a, b, c) == 0 && Turn(a, b, d) == 0)
        return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <= std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
               std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <= std::min(std::max(a.y, b.y), std::max(c.y, d.y));
    return Turn(a, b, c) * Turn(a, b, d) <= 0 && Turn(c, d, a) * Turn(c, d, b) <= 0;
}

// Whether the segment runs through the inside of the rectangle (its clipped part has a length).
bool Through(const Point& a, const Point& b, const RECT& rc) {
    double from = 0, to = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    for (const auto& [p, q] : {std::pair{-dx, a.x - rc.left}, std::pair{dx, rc.right - a.x}, std::pair{-dy, a.y - rc.top},
                               std::pair{dy, rc.bottom - a.y}}) {
        if (p == 0) {
            if (q <= 0) return false;
        } else if (p < 0) {
            from = std::max(from, q / p);
        } else {
            to = std::min(to, q / p);
        }
    }
    return to - from > 1e-9;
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
            if (ShapesOverlap(a, picture.keys[i].cut, picture.keys[j].pos, picture.keys[j].cut))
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
}

int KeyIndex(const DrawnKey& key) { return std::stoi(key.name.substr(key.name.find('_') + 1)); }

// The keys one board shows, in the places it gives them: the keys the skin starts with (the ANSI
// board), less the ones the board lacks, with the ones only it has.
Picture Board(const Picture& picture, const std::vector<int>& without, const std::vector<int>& with) {
    const auto in = [](const std::vector<int>& keys, int key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    std::vector<KeyPlace> places;
    for (const DrawnKey& key : picture.keys)
        places.push_back({key.pos, key.wider, (key.shown && !in(without, KeyIndex(key))) || in(with, KeyIndex(key)), key.cut});
    const std::vector<RECT> fitted = FitKeyPlaces(places);
    Picture board = picture;
    board.keys.clear();
    for (std::size_t k = 0; k < picture.keys.size(); ++k)
        if (places[k].shown) {
            board.keys.push_back(picture.keys[k]);
            board.keys.back().pos = fitted[k];
        }
    return board;
}

// Holes a key would fill in the rows of the main block (x 63-569, rows from y 63 on, 34 px
// apart): only the gaps between keys are left.
std::vector<std::string> Holes(const Picture& board) {
    constexpr int kLeft = 63, kRight = 569, kWidestGap = 4;
    std::vector<std::string> faults;
    for (int top = 63; top <= 199; top += 34) {
        std::vector<std::pair<int, int>> spans;
        for (const DrawnKey& key : board.keys)
            if (key.pos.left >= kLeft && key.pos.right <= kRight && key.pos.top <= top && top < key.pos.bottom)
                spans.emplace_back(key.pos.left, key.pos.right);
        std::sort(spans.begin(), spans.end());
        int reached = kLeft;
        for (const auto& [left, right] : spans) {
            if (left - reached > kWidestGap)
                faults.push_back("row " + std::to_string(top) + ": a hole from " + std::to_string(reached) + " to " +
                                 std::to_string(left));
            reached = std::max(reached, right);
        }
        if (reached != kRight)
            faults.push_back("row " + std::to_string(top) + " ends at " + std::to_string(reached));
    }
    return faults;
}

TEST(DevicePictures, EveryBoardOfTheKeyboardFillsItsRowsWithoutOverlaps) {
    struct BoardCase {
        const char* name;
        std::vector<int> without;
        std::vector<int> with;
        bool enterIsAnL;  // the L Enter beside the ISO key, its top over the room of ANSI's backslash
    };
    const BoardCase boards[] = {
        {"ANSI", {}, {}, false},
        {"ISO", {55}, {62, 102}, true},
        {"Japanese", {55}, {62, 79, 80, 83, 100, 101}, true},
        {"Korean", {}, {81, 82}, false},
        {"Brazilian", {55}, {62, 100, 102, 103}, true},
    };
    const Picture picture = Pictures("XML/DeviceXml/keyboarddevice.xml").at(0);
    for (const BoardCase& c : boards) {
        SCOPED_TRACE(c.name);
        const Picture board = Board(picture, c.without, c.with);
        EXPECT_EQ(Overlaps(board), std::vector<std::string>{});
        EXPECT_EQ(Holes(board), std::vector<std::string>{});
        const DrawnKey* enter = Find(board, "key_75");
        ASSERT_NE(enter, nullptr);
        EXPECT_EQ(HoldsCut(enter->pos, enter->cut), c.enterIsAnL);
    }
}

// A keyboard prints its legends in Latin letters wherever it is sold: the picture reads the same
// in both languages, with the legends the caps carry.
TEST(DevicePictures, TheKeyboardsLegendsAreItsPrintedOnesInBothLanguages) {
    const std::map<std::string, std::string> english = Texts("lang/en.xml");
    const std::map<std::string, std::string> chinese = Texts("lang/lan_cn.xml");
    const Picture picture = Pictures("XML/DeviceXml/keyboarddevice.xml").at(0);
    const std::pair<const char*, const char*> printed[] = {
        {"key_13", "PrtSc"}, {"key_14", "ScrLk"},     {"key_15", "Pause"}, {"key_34", "Backspace"},
        {"key_35", "Ins"},   {"key_36", "Home"},      {"key_37", "PgUp"},  {"key_38", "Num"},
        {"key_56", "Del"},   {"key_57", "End"},       {"key_58", "PgDn"},  {"key_63", "Caps Lock"},
        {"key_75", "Enter"}, {"key_110", "Fn"},       {"key_111", "Menu"}, {"key_118", "Enter"},
        {"key_101", "\u00A5"}, {"key_80", "\u7121\u5909\u63DB"}, {"key_82", "\uD55C\uC790"},
    };
    for (const auto& [name, legend] : printed) {
        const DrawnKey* key = Find(picture, name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_EQ(Shown(key->text, english), legend) << name;
    }
    for (const DrawnKey& key : picture.keys)
        EXPECT_EQ(Shown(key.text, chinese), Shown(key.text, english)) << key.name;
}

TEST(DevicePictures, EveryButtonAndLightOfTheMouseIsDrawnOnceAndApart) {
    const std::vector<Picture> pictures = Pictures("XML/DeviceXml/mousedevice.xml");
    ASSERT_EQ(pictures.size(), 2u) << "the buttons and lights, and the second row of lights";
    const DeviceXmlInfo& info = DeviceXmlTable[static_cast<std::size_t>(Row(L"XML/DeviceXml/mousedevice.xml"))];
    // A button is named once, by the number at the end of its leader, not by a text of its own.
    for (int k = 0; k < info.KeyCount; ++k) {
        const DrawnKey* key = Find(pictures[0], "key_" + std::to_string(k));
        ASSERT_NE(key, nullptr) << k;
        EXPECT_EQ(key->text, "") << key->name << " carries its number twice";
    }
    EXPECT_EQ(LightsNotDrawn(pictures[0], "light_", info.LedCount), std::vector<std::string>{});
    EXPECT_EQ(LightsNotDrawn(pictures[1], "light_0_", info.LedCount), std::vector<std::string>{});
    for (const Picture& picture : pictures) EXPECT_EQ(Overlaps(picture), std::vector<std::string>{});
    // Both sides draw the one mouse.
    EXPECT_TRUE(Outline(pictures[0].image, "shell") == Outline(pictures[1].image, "shell"))
        << pictures[0].image << " and " << pictures[1].image << " draw different shells";
}

// What is wrong with a picture's leaders, each from the control it names first to the edge of the
// number it names second: a leader missing, one under a button, light or number other than its own
// (which would hide where it starts), one across the mouse's shell once out of its own control (it
// would cross the body rather than run around it), or two that cross.
std::vector<std::string> LeaderFaults(const Picture& picture, const std::vector<std::pair<std::string, std::string>>& ends) {
    const std::vector<Leader> leaders = Leaders(picture.image);
    const std::vector<Point> shell = Outline(picture.image, "shell");
    std::vector<std::string> faults;
    if (leaders.size() != ends.size())
        faults.push_back(std::to_string(leaders.size()) + " leaders in " + picture.image + " for " +
                         std::to_string(ends.size()) + " numbers");
    std::vector<const DrawnKey*> covers;
    for (const DrawnKey& key : picture.keys) covers.push_back(&key);
    for (const DrawnKey& label : picture.labels) covers.push_back(&label);
    for (const auto& [from, to] : ends) {
        const DrawnKey* start = Find(picture, from);
        const DrawnKey* number = Find(picture.labels, to);
        if (start == nullptr || number == nullptr) {
            faults.push_back("no " + from + " or no " + to);
            continue;
        }
        const auto led = std::find_if(leaders.begin(), leaders.end(), [&](const Leader& leader) {
            return leader.size() >= 2 && On(leader.front(), start->pos) && OnBorder(leader.back(), number->pos);
        });
        if (led == leaders.end()) {
            faults.push_back("no leader from " + from + " to " + to);
            continue;
        }
        for (std::size_t s = 1; s < led->size(); ++s)
            for (const DrawnKey* other : covers)
                if (other != start && other != number && Through((*led)[s - 1], (*led)[s], other->pos))
                    faults.push_back(from + "'s leader runs under " + other->name);
        bool across = false;
        for (std::size_t s = 1; s < led->size(); ++s) {
            const Point a = (*led)[s - 1], b = (*led)[s];
            const int steps = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 2));
            for (int step = 0; step <= steps; ++step) {
                const double t = steps > 0 ? static_cast<double>(step) / steps : 0;
                const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                across = across || (!On(p, start->pos) && Within(p, shell));
            }
        }
        if (across) faults.push_back(from + "'s leader crosses the body");
    }
    for (std::size_t i = 0; i < leaders.size(); ++i)
        for (std::size_t j = i + 1; j < leaders.size(); ++j)
            for (std::size_t a = 1; a < leaders[i].size(); ++a)
                for (std::size_t b = 1; b < leaders[j].size(); ++b)
                    if (Cross(leaders[i][a - 1], leaders[i][a], leaders[j][b - 1], leaders[j][b]))
                        faults.push_back("leaders " + std::to_string(i) + " and " + std::to_string(j) + " cross");
    return faults;
}

TEST(DevicePictures, EveryMouseButtonIsLedToItsNumberWithoutCrossings) {
    const Picture picture = Pictures("XML/DeviceXml/mousedevice.xml").at(0);
    const int keyCount = DeviceXmlTable[static_cast<std::size_t>(Row(L"XML/DeviceXml/mousedevice.xml"))].KeyCount;
    std::vector<std::pair<std::string, std::string>> ends;
    for (int k = 0; k < keyCount; ++k) {
        ends.emplace_back("key_" + std::to_string(k), "mouse_key_number_" + std::to_string(k));
        const DrawnKey* number = Find(picture.labels, ends.back().second);
        ASSERT_NE(number, nullptr) << k;
        EXPECT_EQ(number->text, std::to_string(k + 1));
    }
    EXPECT_EQ(LeaderFaults(picture, ends), std::vector<std::string>{});
}

// On the Lights side each side's lights are led from one of them to the number of its row.
TEST(DevicePictures, EveryZoneOfTheMouseLightsIsLedToItsNumberWithoutCrossings) {
    const Picture picture = Pictures("XML/DeviceXml/mousedevice.xml").at(1);
    EXPECT_EQ(LeaderFaults(picture, {{"light_0_2", "mouse_light_number_0"},
                                     {"light_0_12", "mouse_light_number_1"},
                                     {"light_0_4", "mouse_light_number_2"}}),
              std::vector<std::string>{});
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
