// The skin lint over the gallery: every window, page and tab in both languages at both scales, and
// the keyboard on each of its boards.
// Findings the skin still has are listed in known-findings.txt, one per line; the test fails on
// any finding not listed and on any listed one that no longer happens, so the list only shrinks.
// SELA_SKIN_LINT_WRITE=1 rewrites the list with today's findings.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/gallery/Gallery.h"
#include "tests/skin/SkinLint.h"
#include "tests/support/KeyboardBoards.h"
#include "tests/support/TestEnvironment.h"

namespace {

const std::string kKnownFile = "tests/skin/known-findings.txt";

std::set<std::string> ReadKnown() {
    std::set<std::string> known;
    std::ifstream file(testsupport::SourcePath(kKnownFile));
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') known.insert(line);
    return known;
}

void WriteKnown(const std::map<std::string, skinlint::Finding>& found) {
    std::ofstream file(testsupport::SourcePath(kKnownFile));
    file << "# What the skin lint still finds: <window-page-language-scale> | <control> | <kind>.\n"
            "# Remove a line once its finding is mended; the lint fails on lines that no longer happen.\n";
    for (const auto& [key, finding] : found) file << key << "\n";
}

TEST(SkinLint, TheGalleryHasNoFindingBeyondTheKnownOnes) {
    std::map<std::string, skinlint::Finding> found;
    std::map<std::string, int> perKind;
    int shots = 0;
    std::set<std::string> drawn;
    std::string error;
    const bool rendered = gallery::RenderGallery(
        [&](const gallery::Shot& shot) {
            ++shots;
            drawn.insert(shot.Name());
            for (skinlint::Finding& finding :
                 skinlint::Lint({shot.Name(), shot.language, shot.manager, shot.picture, shot.drawing, shot.popup})) {
                if (found.emplace(finding.Key(), finding).second) ++perKind[finding.kind];
            }
        },
        error);
    ASSERT_TRUE(rendered) << error;
    EXPECT_GT(shots, 0);
    // The legends of every board are measured, in both languages at both scales.
    for (const testsupport::KeyboardBoard& board : testsupport::OtherKeyboardBoards())
        for (const char* language : {"en", "zh"})
            for (const char* scale : {"100", "150"}) {
                const std::string name = std::string("main-keyboard-keys-") + board.name + "-" + language + "-" + scale;
                EXPECT_TRUE(drawn.count(name)) << "the gallery draws no " << name;
            }
    for (const auto& [kind, count] : perKind) std::printf("skin lint: %d %s\n", count, kind.c_str());

    const char* write = std::getenv("SELA_SKIN_LINT_WRITE");
    if (write != nullptr && std::string(write) == "1") {
        WriteKnown(found);
        GTEST_SKIP() << "wrote " << kKnownFile;
    }
    const std::set<std::string> known = ReadKnown();
    std::string unknown;
    for (const auto& [key, finding] : found)
        if (!known.count(key)) unknown += "\n  " + finding.Message();
    std::string mended;
    for (const std::string& key : known)
        if (!found.count(key)) mended += "\n  " + key;
    EXPECT_TRUE(unknown.empty()) << "new findings:" << unknown;
    EXPECT_TRUE(mended.empty()) << "mended, remove from " << kKnownFile << ":" << mended;
}

}  // namespace
