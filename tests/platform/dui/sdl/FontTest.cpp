/*
 * Checks how a face name becomes an open font. A FontTable maps the name to a row with a file and
 * a family, FontCache opens that row's file or else an installed font, and SystemFonts finds the
 * installed ones. Most checks compare the family name of the opened font, which shows which file
 * and which face of a collection was really used. The tests need the DejaVu fonts on the system,
 * and the one for the program's fonts is skipped unless its other fonts are installed.
 */
#include "platform/dui/sdl/FontCache.h"

#include <gtest/gtest.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdl::FontCache;
using sdl::FontSpec;
using sdl::FontTable;

TEST(FontTableTest, ResolvesFacesWithoutRegardToCaseAndFallsBackToTheFirstRow) {
    // The folder is given with a trailing slash, and the path checked below must still have a
    // single one.
    FontTable table("/fonts/", {{"Alpha", "a.ttf", ""}, {"Beta", "b.ttc", "Beta Family"}});
    EXPECT_EQ(table.Resolve("beta").file, "b.ttc");
    EXPECT_EQ(table.Resolve("BETA").family, "Beta Family");
    // An unknown or empty name is no error: it gets the first row.
    EXPECT_EQ(table.Resolve("Gamma").file, "a.ttf");
    EXPECT_EQ(table.Resolve("").file, "a.ttf");
    EXPECT_EQ(table.PathOf(table.Rows()[1]), "/fonts/b.ttc");
    // Without a row there is nothing to fall back to, so an empty table is refused when it is
    // made.
    EXPECT_THROW(FontTable("/fonts", {}), std::invalid_argument);
}

// The order matters beyond this list: the first row is the fallback for unknown faces, and the
// test of the program's fonts below picks rows by index.
TEST(FontTableTest, ProgramFontsAreTheFilesOfTheFontFolderInLoadOrder) {
    const auto& rows = FontTable::ProgramFonts();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].file, "Simplified_Chinese.ttf");
    EXPECT_EQ(rows[0].family, "Noto Sans CJK SC");
    EXPECT_EQ(rows[1].file, "Vantorq-Regular.otf");
    EXPECT_EQ(rows[2].file, "NotoSansThai-Regular.ttf");
    EXPECT_EQ(rows[3].file, "NotoSansCJKtc-Regular.otf");
    EXPECT_EQ(rows[3].family, "Noto Sans CJK TC");
    EXPECT_EQ(rows[4].file, "NimbusSansNarrow-Regular.otf");
    EXPECT_EQ(rows[4].family, "Nimbus Sans Narrow");
}

TEST(FontCacheTest, OpensFacesByNameSizeAndStyle) {
    FontCache fonts(sdltest::DejaVuTable());
    TTF_Font* sans = fonts.Get({"Sans", 14});
    // The name is in lower case here while the table has "Serif", so the cache must resolve it as
    // the table does.
    TTF_Font* serif = fonts.Get({"serif", 14});
    ASSERT_NE(sans, nullptr);
    ASSERT_NE(serif, nullptr);
    EXPECT_EQ(FontCache::FamilyOf(sans), "DejaVu Sans");
    EXPECT_EQ(FontCache::FamilyOf(serif), "DejaVu Serif");
    EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"Unknown Face", 14})), "DejaVu Sans") << "falls back to the first";
    // The same pointer comes back, so the font belongs to the cache and callers do not close it.
    EXPECT_EQ(fonts.Get({"Sans", 14}), sans) << "cached";

    // The first and last flags are bold and underline, as the style check below shows. They are
    // part of what the cache tells fonts apart by: same face and size, yet another font.
    FontSpec bold{"Sans", 14, true, false, true};
    TTF_Font* boldFont = fonts.Get(bold);
    ASSERT_NE(boldFont, sans);
    EXPECT_EQ(TTF_GetFontStyle(boldFont), TTF_STYLE_BOLD | TTF_STYLE_UNDERLINE);
    EXPECT_GT(TTF_FontHeight(fonts.Get({"Sans", 28})), TTF_FontHeight(sans));
}

// All rows name the same file, so only the family can choose the face within it.
TEST(FontCacheTest, PicksTheFaceOfACollectionByFamilyName) {
    testsupport::ScopedUserFolders folders;
    std::string folder = std::string(sdltest::kDejaVuFolder) + "/";
    ASSERT_TRUE(sdltest::WriteCollection({folder + "DejaVuSans.ttf", folder + "DejaVuSerif.ttf", folder + "DejaVuSansMono.ttf"},
                                         folders.Root() + "/Collection.ttc"));
    // "First" gives no family and takes the first face. "Second" and "Third" match the second and
    // third faces by name.
    FontCache fonts(FontTable(folders.Root(), {{"First", "Collection.ttc", ""},
                                               {"Second", "Collection.ttc", "DejaVu Serif"},
                                               {"Third", "Collection.ttc", "DejaVu Sans Mono"},
                                               {"Absent", "Collection.ttc", "No Such Family"}}));
    EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"First", 12})), "DejaVu Sans");
    EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"Second", 12})), "DejaVu Serif");
    EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"Third", 12})), "DejaVu Sans Mono");
    EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"Absent", 12})), "DejaVu Sans") << "the collection's first face";
}

TEST(FontCacheTest, MissingFilesFallBackToAnOpenableRowOrToNothing) {
    // The first row's file does not exist, so the name resolves to a row that cannot be opened and
    // the next one has to serve.
    FontCache some(FontTable(sdltest::kDejaVuFolder, {{"Gone", "NoSuchFont.ttf", ""}, {"Serif", "DejaVuSerif.ttf", ""}}));
    EXPECT_EQ(FontCache::FamilyOf(some.Get({"Gone", 12})), "DejaVu Serif");
    FontCache none(FontTable("/nonexistent", {{"Gone", "NoSuchFont.ttf", ""}}));
    // With neither a file nor a family to look for, the result is null, which callers must expect.
    EXPECT_EQ(none.Get({"Gone", 12}), nullptr);
}

// The program's fonts as a skin ships them in its Font folder, and as the system has them (Debian's
// Noto fonts, installed for running only) when the folder has none.
TEST(FontCacheTest, ProgramFontsComeFromTheFontFolderOrElseFromTheInstalledFamilies) {
    const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const std::string latin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    const std::string thai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
    const std::string narrow = "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf";
    for (const auto& file : {cjk, latin, thai, narrow}) {
        // These fonts are not needed to build the tests, so a machine without them skips the test
        // and does not fail it.
        if (::access(file.c_str(), R_OK) != 0)
            GTEST_SKIP() << file << " is not installed (fonts-noto-core, fonts-noto-cjk, fonts-urw-base35)";
    }
    testsupport::ScopedUserFolders folders;
    const std::string shipped = folders.Root() + "/shipped";
    ASSERT_EQ(::mkdir(shipped.c_str(), 0700), 0);
    // The links give installed fonts the file names of the program's rows. One CJK collection
    // stands behind two of them, so the simplified and traditional faces can only be told apart by
    // the row's family.
    const std::pair<std::string, std::string> links[] = {{cjk, "Simplified_Chinese.ttf"},
                                                         {latin, "Vantorq-Regular.otf"},
                                                         {thai, "NotoSansThai-Regular.ttf"},
                                                         {cjk, "NotoSansCJKtc-Regular.otf"},
                                                         {narrow, "NimbusSansNarrow-Regular.otf"}};
    for (const auto& [target, name] : links) ASSERT_EQ(::symlink(target.c_str(), (shipped + "/" + name).c_str()), 0);

    // The first folder has every file and the second does not exist, yet both must give the same
    // families: once from the files, once from the installed fonts.
    for (const std::string& folder : {shipped, folders.Root() + "/no-font-folder"}) {
        FontCache fonts{FontTable(folder)};
        const auto& rows = FontTable::ProgramFonts();
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({rows[0].face, 12})), "Noto Sans CJK SC") << folder;
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({rows[1].face, 12})), "Noto Sans") << folder;
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({rows[2].face, 12})), "Noto Sans Thai") << folder;
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({rows[3].face, 12})), "Noto Sans CJK TC") << folder;
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({rows[4].face, 12})), "Nimbus Sans Narrow") << folder;
        EXPECT_EQ(FontCache::FamilyOf(fonts.Get({"Arial", 12})), "Noto Sans CJK SC") << "an unknown face takes the first";
    }
}

// A file the skin ships is loaded before the installed family; a family the system lacks, with
// no file, is drawn with the font fontconfig puts in its place.
TEST(FontCacheTest, TheSkinsFileComesFirstAndAMissingFamilyHasAStandIn) {
    testsupport::ScopedUserFolders folders;
    const std::string serif = std::string(sdltest::kDejaVuFolder) + "/DejaVuSerif.ttf";
    // The file is a serif font while its row names a monospaced family, so the family of the
    // opened font tells which of the two was used.
    ASSERT_EQ(::symlink(serif.c_str(), (folders.Root() + "/Face.ttf").c_str()), 0);
    FontCache shipped(FontTable(folders.Root(), {{"Face", "Face.ttf", "DejaVu Sans Mono"}}));
    EXPECT_EQ(FontCache::FamilyOf(shipped.Get({"Face", 12})), "DejaVu Serif");

    // This folder does not exist, so only the family name is left to find the font by.
    FontCache installed(FontTable(folders.Root() + "/none", {{"Face", "Face.ttf", "dejavu sans mono"}}));
    EXPECT_EQ(FontCache::FamilyOf(installed.Get({"Face", 12})), "DejaVu Sans Mono") << "found without regard to case";

    const sdl::SystemFonts system;
    FontCache missing(FontTable(folders.Root() + "/none", {{"Face", "Face.ttf", "No Such Family"}}));
    ASSERT_NE(missing.Get({"Face", 12}), nullptr);
    // What fontconfig substitutes depends on the machine, so the expected family is asked from
    // SystemFonts and not written down.
    EXPECT_EQ(FontCache::FamilyOf(missing.Get({"Face", 12})), system.StandIn("No Such Family")->family);
}

TEST(SystemFontsTest, FindsFamiliesStandInsAndOutlineFontsForACharacter) {
    const sdl::SystemFonts system;
    const auto sans = system.FindFamily("DejaVu Sans");
    ASSERT_TRUE(sans.has_value());
    EXPECT_EQ(sans->family, "DejaVu Sans");
    EXPECT_EQ(sans->path, std::string(sdltest::kDejaVuFolder) + "/DejaVuSans.ttf");
    // Fontconfig offers a substitute for nearly any name, so FindFamily has to check that the
    // match really bears the name asked for.
    EXPECT_FALSE(system.FindFamily("No Such Family").has_value()) << "a stand-in is not the family";
    EXPECT_FALSE(system.FindFamily("").has_value());
    EXPECT_TRUE(system.StandIn("No Such Family").has_value());

    // The family passed in is the one in use; the font returned may be another one that has the
    // character.
    const auto alef = system.FontFor("DejaVu Serif", U'\u05D0');
    ASSERT_TRUE(alef.has_value()) << "DejaVu Sans has Hebrew";
    // This code point lies in a private use plane, so no ordinary font is expected to cover it.
    EXPECT_FALSE(system.FontFor("DejaVu Sans", U'\U0010FFFD').has_value()) << "no font has it";
    // SDL_ttf draws a colour bitmap font at its one size: only an outline font may draw an emoji.
    if (const auto emoji = system.FontFor("DejaVu Sans", U'\U0001F525')) {
        // No FontCache is involved in this test, so SDL_ttf has to be started here before a font
        // is opened, and stopped after the font is closed.
        TTF_Init();
        TTF_Font* font = TTF_OpenFontIndex(emoji->path.c_str(), 14, emoji->index);
        ASSERT_NE(font, nullptr) << emoji->path;
        // An outline font opened at 14 points stays well below 40 pixels. A bitmap font would keep
        // the height of its stored images whatever size is asked.
        EXPECT_LT(TTF_FontHeight(font), 40) << emoji->family << " is drawn at its own size";
        TTF_CloseFont(font);
        TTF_Quit();
    }
}

}  // namespace
