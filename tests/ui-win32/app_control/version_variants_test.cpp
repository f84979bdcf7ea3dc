/*
 * Checks the parts of the shell that need no running application: version texts, command-line
 * parsing, system version and DPI arithmetic, and the product's fixed names and addresses. Nearly
 * all of it is done with tables of inputs and expected results, each passed to a free function.
 * The parser's tests build on one another: options are taken from the front first, then the first
 * remaining argument decides between a switch and files to open. The last tests pin the values of
 * this build, so they change together with the product definition.
 */
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-products/ui_products.h"
#include "ui-win32/app_control/qelappctl_shell.h"

#include <gtest/gtest.h>

namespace {

TEST(AppVersionInfo, DropsZeroPartsAfterTheSecondAndJoinsTheBuild)
{
    struct Case {
        std::array<std::uint16_t, 4> product;
        std::uint16_t build;
        const char16_t* version;
        const char16_t* full;
    };
    const Case cases[] = {
        {{3, 0, 0, 0}, 12, u"3.0", u"3.0.12"},
        {{3, 0, 2, 0}, 12, u"3.0.2", u"3.0.2.12"},
        {{3, 0, 0, 7}, 12, u"3.0.7", u"3.0.7.12"},
        {{2, 5, 0, 0}, 310, u"2.5", u"2.5.310"},
        {{10, 11, 12, 13}, 0, u"10.11.12.13", u"10.11.12.13.0"},
    };
    for (const Case& c : cases) {
        AppVersionNumbers numbers;
        numbers.productName = u"Scrivo";
        numbers.productVersion = c.product;
        // The build is the first part of the file version, which is why the file's major number
        // equals it below. The 4 is there to show up as the minor number.
        numbers.fileVersion = {c.build, 4, 0, 0};
        AppVersionInfo info;
        fillAppVersionInfo(numbers, info);
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.fullVersion, c.full);
        EXPECT_EQ(info.build, utf8StringToWide(std::to_string(c.build)));
        EXPECT_EQ(info.fileMajor, info.build);
        EXPECT_EQ(info.fileMinor, u"4");
        EXPECT_EQ(info.majorVersion, utf8StringToWide(std::to_string(c.product[0])));
        EXPECT_EQ(info.minorVersion, utf8StringToWide(std::to_string(c.product[1])));
    }
}

TEST(AppVersionInfo, ThisBuildIsScrivoOfTheProjectVersion)
{
    AppVersionInfo info;
    readAppVersionInfo(info);
    EXPECT_EQ(info.productName, u"Scrivo");
    EXPECT_EQ(info.majorVersion, u"0");
    EXPECT_EQ(info.version, u"0.1");
    // The build number is taken from the result itself, so this checks how it is joined and holds
    // for any build.
    EXPECT_EQ(info.fullVersion, u"0.1." + info.build);
    EXPECT_FALSE(info.copyright.empty());
}

// The switch is compared as a whole and with its case, so "/NSIS", "/nsisx" and a trailing space
// all make it an ordinary path. The path is filled in either way, with the switch's own text too,
// so a caller has to look at the switch before it opens anything.
TEST(RunArguments, OnlyTheWholeSecondArgumentIsASwitch)
{
    struct Case {
        std::vector<std::string> args;
        Run_switch expected;
        const char* path;
    };
    const Case cases[] = {
        {{"scrivo"}, Run_switch::none, ""},
        {{"scrivo", "/nsis"}, Run_switch::nsis, "/nsis"},
        {{"scrivo", "/install"}, Run_switch::install, "/install"},
        {{"scrivo", "/NSIS"}, Run_switch::none, "/NSIS"},
        {{"scrivo", "/nsisx"}, Run_switch::none, "/nsisx"},
        {{"scrivo", "/install "}, Run_switch::none, "/install "},
        {{"scrivo", "score.scrivo", "/nsis"}, Run_switch::none, "score.scrivo"},
        {{"scrivo", "my score.scrivo", "other"}, Run_switch::none, "my score.scrivo"},
    };
    for (const Case& c : cases) {
        const Run_arguments arguments = classifyRunArguments(c.args);
        EXPECT_EQ(arguments.runSwitch, c.expected) << c.args.size();
        EXPECT_EQ(arguments.path, c.path);
    }
}

// A switch in first place leaves the list empty even when a file follows it. An option and its
// value are removed before the files are collected.
TEST(RunArguments, EveryArgumentIsAFileToOpenUnlessASwitchComesFirst)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {{"scrivo"}, {}},
        {{"scrivo", "a.scrivo", "b.musicxml", "c d.scrivo"}, {"a.scrivo", "b.musicxml", "c d.scrivo"}},
        {{"scrivo", "/nsis", "a.scrivo"}, {}},
        {{"scrivo", "--screenshot", "out.png", "a.scrivo", "b.scrivo"}, {"a.scrivo", "b.scrivo"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyRunArguments(c.args).paths, c.paths) << c.args.size();
}

// The option counts only directly after the program's name and only in this spelling. What remains
// is then read as if the option had never been there, so a switch may follow it.
TEST(RunArguments, TheScreenshotOptionIsTakenOutFirst)
{
    struct Case {
        std::vector<std::string> args;
        bool screenshot;
        const char* png;
        Run_switch expected;
        const char* path;
    };
    const Case cases[] = {
        {{"scrivo", "--screenshot", "out.png", "demo"}, true, "out.png", Run_switch::none, "demo"},
        {{"scrivo", "--screenshot", "out.png"}, true, "out.png", Run_switch::none, ""},
        {{"scrivo", "--screenshot", "out.png", "/nsis"}, true, "out.png", Run_switch::nsis, "/nsis"},
        {{"scrivo", "--screenshot"}, true, "", Run_switch::none, ""},
        {{"scrivo", "demo", "--screenshot", "out.png"}, false, "", Run_switch::none, "demo"},
        {{"scrivo", "--Screenshot", "out.png"}, false, "", Run_switch::none, "--Screenshot"},
    };
    for (const Case& c : cases) {
        const Run_arguments arguments = classifyRunArguments(c.args);
        EXPECT_EQ(arguments.screenshot, c.screenshot) << c.args.size();
        EXPECT_EQ(arguments.screenshotPath, c.png);
        EXPECT_EQ(arguments.runSwitch, c.expected);
        EXPECT_EQ(arguments.path, c.path);
    }
}

// Shows that two different options can stand in a row and that each takes exactly one value, so
// only the last argument is left as a file.
TEST(RunArguments, TheHandwritingScriptOptionIsTakenOutBeforeThePaths)
{
    const Run_arguments arguments =
        classifyRunArguments({"scrivo", "--handwriting-script", "answers.txt", "--screenshot", "out.png", "a.scrivo"});
    EXPECT_TRUE(arguments.handwritingScript);
    EXPECT_EQ(arguments.handwritingScriptPath, "answers.txt");
    EXPECT_EQ(arguments.screenshotPath, "out.png");
    EXPECT_EQ(arguments.paths, (std::vector<std::string>{"a.scrivo"}));
    EXPECT_FALSE(classifyRunArguments({"scrivo", "a.scrivo"}).handwritingScript);
}

// The authority comes before the feed here, and both are recognised.
TEST(RunArguments, TheSoundsFeedOptionsAreTakenOutBeforeThePaths)
{
    const Run_arguments arguments = classifyRunArguments(
        {"scrivo", "--sounds-authority", "ca.pem", "--sounds-feed", "https://127.0.0.1:9/f.xml", "a.scrivo"});
    EXPECT_TRUE(arguments.soundsFeed);
    EXPECT_EQ(arguments.soundsFeedAddress, "https://127.0.0.1:9/f.xml");
    EXPECT_TRUE(arguments.soundsAuthority);
    EXPECT_EQ(arguments.soundsAuthorityFile, "ca.pem");
    EXPECT_EQ(arguments.paths, (std::vector<std::string>{"a.scrivo"}));
    // After the first file the option is plain text: both its name and its value end up among the
    // files to open.
    const Run_arguments after = classifyRunArguments({"scrivo", "a.scrivo", "--sounds-feed", "x"});
    EXPECT_FALSE(after.soundsFeed);
    EXPECT_EQ(after.paths, (std::vector<std::string>{"a.scrivo", "--sounds-feed", "x"}));
}

// The pipe and the screenshot may come in either order, but each is taken once. In "--midi-pipe in
// --midi-pipe b" the first pair is the option and the second pair becomes two files.
TEST(RunArguments, TheMidiPipeOptionIsTakenOutWithTheScreenshotInEitherOrder)
{
    struct Case {
        std::vector<std::string> args;
        bool pipe;
        const char* pipePath;
        const char* png;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {{"scrivo", "--midi-pipe", "in", "a.scrivo"}, true, "in", "", {"a.scrivo"}},
        {{"scrivo", "--midi-pipe", "in", "--screenshot", "out.png", "a"}, true, "in", "out.png", {"a"}},
        {{"scrivo", "--screenshot", "out.png", "--midi-pipe", "in"}, true, "in", "out.png", {}},
        {{"scrivo", "--midi-pipe"}, true, "", "", {}},
        // Once each: a second one is a file.
        {{"scrivo", "--midi-pipe", "in", "--midi-pipe", "b"}, true, "in", "", {"--midi-pipe", "b"}},
        {{"scrivo", "a", "--midi-pipe", "in"}, false, "", "", {"a", "--midi-pipe", "in"}},
    };
    for (const Case& c : cases) {
        const Run_arguments arguments = classifyRunArguments(c.args);
        // The cases have no names, so a failure shows the number of arguments to help find the
        // row.
        EXPECT_EQ(arguments.midiPipe, c.pipe) << c.args.size();
        EXPECT_EQ(arguments.midiPipePath, c.pipePath);
        EXPECT_EQ(arguments.screenshotPath, c.png);
        EXPECT_EQ(arguments.paths, c.paths);
    }
}

TEST(OsVersion, VersionTestsFollowMajorAndMinor)
{
    struct Case {
        int major, minor;
        bool xp, vista, eight;
    };
    const Case cases[] = {
        {5, 1, true, false, false}, {5, 2, false, false, false}, {6, 0, true, true, false},
        {6, 2, true, true, true},   {6, 3, true, true, true},    {10, 0, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(osIsXPOrLater(c.major, c.minor), c.xp) << c.major << "." << c.minor;
        EXPECT_EQ(osIsVistaOrLater(c.major, c.minor), c.vista) << c.major << "." << c.minor;
        EXPECT_EQ(osIsWindows8OrLater(c.major, c.minor), c.eight) << c.major << "." << c.minor;
    }
    const ustring text = linuxVersionText();
    // More than six characters means that something follows the word and its space. The rest
    // depends on the machine and is not compared.
    ASSERT_GT(text.size(), 6u);
    EXPECT_EQ(text.substr(0, 6), u"Linux ");
}

// Pixels are divided by the width in inches: 508 mm are 20 inches, so 1920 pixels give 96 and 3840
// give 192. When either number is zero there is nothing to compute, and the result is 96.
TEST(OsVersion, ScreenDpiFromPixelsAndMillimetres)
{
    EXPECT_FLOAT_EQ(screenDpi(1920, 508), 96.0f);
    EXPECT_FLOAT_EQ(screenDpi(3840, 508), 192.0f);
    EXPECT_FLOAT_EQ(screenDpi(1024, 0), 96.0f);
    EXPECT_FLOAT_EQ(screenDpi(0, 300), 96.0f);
}

// One row for each variant tried, with the names, filters and titles it gets. Variants 0 and 13
// have no document type, so their first four texts are empty, but the two titles still fall back
// to the common ones.
TEST(ProductVariants, TablesPerVariant)
{
    struct Case {
        int variant;
        const char16_t *type, *extension, *open, *save, *shipped, *rehearsal;
    };
    // Shared by variants 1 and 11, which open more types than they save: the save list holds only
    // the first three patterns.
    const char16_t* full = u"*.scrivo;*.plek;*.cond;*.svo;*.sp1;*.stt;*.vrt";
    const Case cases[] = {
        {1, u"Scrivo Files", u"scrivo", full, u"*.scrivo;*.plek;*.cond", u"Bundled Scores", u"Rehearsal Marks"},
        {2, u"Plekto Files", u"plek", u"*.plek", u"*.plek", u"Bundled Scores", u"Rehearsal Marks"},
        {3, u"Conducting Files", u"cond", u"*.cond", u"*.cond", u"Workbook Scores", u"Rehearsal Marks"},
        {4, u"Show Files", u"scrivo", u"*.scrivo", u"*.scrivo", u"Master Score(s)", u"Song Selection"},
        {5, u"Scores", u"scrivo", u"*.scrivo", u"*.scrivo", u"Example Scores", u"Rehearsal Marks"},
        {6, u"Scores", u"scrivo", u"*.scrivo", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
        {7, u"Show Files", u"scrivo", u"*.brogane", u"*.brogane", u"Master Score(s)", u"Rehearsal Marks"},
        {8, u"Scores", u"scrivo", u"*.scrivo;*.plek;", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
        {10, u"Scores", u"scrivo", u"*.scrivo;*.plek;", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
        {11, u"Scrivo Files", u"scrivo", full, u"*.scrivo;*.plek;*.cond", u"Bundled Scores", u"Rehearsal Marks"},
        {12, u"Plekto Files", u"plek", u"*.plek", u"*.plek", u"Bundled Scores", u"Rehearsal Marks"},
        {0, u"", u"", u"", u"", u"Bundled Scores", u"Rehearsal Marks"},
        {13, u"", u"", u"", u"", u"Bundled Scores", u"Rehearsal Marks"},
    };
    for (const Case& c : cases) {
        // Adds the variant's number to each failure, since six checks share one row.
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(documentTypeName(c.variant), c.type);
        EXPECT_EQ(defaultDocumentExtension(c.variant), c.extension);
        EXPECT_EQ(openFileFilters(c.variant), c.open);
        EXPECT_EQ(saveFileFilters(c.variant), c.save);
        EXPECT_EQ(shippedScoresMenuTitle(c.variant), c.shipped);
        EXPECT_EQ(rehearsalListTitle(c.variant), c.rehearsal);
    }
    // The forms without an argument answer for the variant of this build, so they have to agree
    // with row 1 of the table.
    EXPECT_EQ(productVariant(), 1);
    EXPECT_EQ(documentTypeName(), u"Scrivo Files");
    EXPECT_EQ(mergeFileTypeName(), u"Scrivo Files");
}

TEST(ProductDefinition, TemplatesLinksAndFeeds)
{
    const std::vector<LaunchTemplateScore> templates = launchTemplateScores();
    // The order is that of the list and not of the action numbers: 892, 895 and 896 come before
    // 889. A sorted list would fail here.
    const std::vector<std::pair<int, ustring>> expected = {
        {885, u"Full Orchestra"}, {886, u"Chamber Orchestra"}, {887, u"String Orchestra"},
        {888, u"Big Band"},       {892, u"Jazz Combo"},        {895, u"Lead Sheet"},
        {896, u"SATB"},           {889, u"String Quartet"},    {890, u"Wind Quintet"},
        {891, u"Brass Quintet"}};
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(templates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(templates[i].action, expected[i].first);
        EXPECT_EQ(templates[i].title, expected[i].second);
        EXPECT_TRUE(templates[i].subtitle.empty());
    }
    // The number in a key is not the position in the list: the fifth entry has key 6 and the tenth
    // has key 5. Code that looks up a template must use the key as given and not build it from an
    // index.
    EXPECT_EQ(templates[0].key, u"launch_score_1");
    EXPECT_EQ(templates[4].key, u"launch_score_6");
    EXPECT_EQ(templates[9].key, u"launch_score_5");

    // The build's settings: tests run against the local host only.
    EXPECT_EQ(programUpdateFeedAddress(), u"https://127.0.0.1/scrivo6/scrivo6-win.xml");
    EXPECT_EQ(soundsUpdateFeedAddress(), u"https://127.0.0.1/scrivo6/scrivo6-sounds.xml");
    // Seventeen characters cover the scheme and the host, so the rest of the address may change
    // without breaking this test.
    EXPECT_EQ(accountSiteAddress().substr(0, 17), u"https://127.0.0.1");
    const ustring id = sharingServiceClientId();
    // The value itself is left open. Only its form is fixed: 32 hexadecimal digits in either case.
    ASSERT_EQ(id.size(), 32u);
    for (char16_t c : id)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));

    // Kinds 0 to 9 all have a link. The neighbours on both sides, -1 and 10, give an empty text,
    // so a caller can pass an unknown kind and test the result.
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_FALSE(productLink(kind).empty()) << kind;
    EXPECT_NE(productLink(0), productLink(2));
    EXPECT_TRUE(productLink(-1).empty());
    EXPECT_TRUE(productLink(10).empty());
}

}  // namespace
