// The secondary windows' closing buttons: whatever a row of them holds (a lone Close, OK and
// Cancel, Confirm, Cancel and Discard), exactly one of them, the one Enter stands for, wears the
// default button's accent.
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/res/ResourceScan.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A window's closing buttons are its text buttons of the full button height.
bool IsClosingButton(const pugi::xml_node& node) {
    return std::string(node.name()) == "Button" && node.attribute("text") &&
           std::string(node.attribute("height").value()) == "32";
}

void CheckRows(const pugi::xml_node& layout, const std::string& file, int& rows) {
    int buttons = 0;
    int defaults = 0;
    for (const pugi::xml_node& child : layout.children()) {
        if (IsClosingButton(child)) {
            ++buttons;
            defaults += std::string(child.attribute("style").value()) == "primary_button";
        }
        CheckRows(child, file, rows);
    }
    if (buttons == 0)
        return;
    ++rows;
    EXPECT_EQ(defaults, 1) << file << ": a row of " << buttons << " closing buttons";
}

TEST(WindowButtons, EveryRowOfClosingButtonsHasOneDefaultButton) {
    int windows = 0;
    int rows = 0;
    for (const std::string& file : restest::SkinXmlFiles()) {
        if (file == "XML/main.xml")
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str())) << file;
        const pugi::xml_node window = doc.child("Window");
        if (!window)
            continue;
        ++windows;
        CheckRows(window, file, rows);
    }
    EXPECT_GE(windows, 5);
    EXPECT_GE(rows, 6) << "about, settings (two tabs), message, colour and music-style windows";
}

}  // namespace
