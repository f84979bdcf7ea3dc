// The font configuration the build writes for the tests holds the program's
// own fonts and the fonts of the packages the build names, and reads no
// configuration of the machine's or the user's.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kDejavuFolder = "/usr/share/fonts/truetype/dejavu";
const fs::path kLiberationFolder = "/usr/share/fonts/truetype/liberation";
// fonts-dejavu-core's files; fonts-dejavu-extra shares their folder.
const char* const kDejavuCoreFiles[] = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                        "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};

std::set<std::string> strings(FcStrList* list)
{
    std::set<std::string> out;
    for (FcChar8* s = FcStrListNext(list); s != nullptr; s = FcStrListNext(list))
        out.insert(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
    return out;
}

}  // namespace

TEST(TestFontConfiguration, HoldsOnlyTheProgramsFontsAndTheNamedPackages)
{
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(SCRIVO_TEST_FONTCONFIG), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));

    std::set<std::string> expected;
    for (const char* file : kDejavuCoreFiles)
        expected.insert((kDejavuFolder / file).string());
    for (const fs::path& folder : {kLiberationFolder, fs::path(SCRIVO_TEST_PROGRAM_FONTS)}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".ttf" || extension == ".otf")
                expected.insert(entry.path().string());
        }
    }
    std::set<std::string> listed;
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            listed.insert(reinterpret_cast<const char*>(file));
    }
    EXPECT_EQ(listed, expected);

    // Its own file and the packages' rule files, none of conf.d or the user's.
    for (const std::string& file : strings(FcConfigGetConfigFiles(config))) {
        SCOPED_TRACE(file);
        const std::string folder = fs::path(file).parent_path().string();
        EXPECT_TRUE(file == SCRIVO_TEST_FONTCONFIG || folder == "/usr/share/fontconfig/conf.avail" ||
                    folder == "/etc/fonts/conf.avail");
    }
    FcConfigDestroy(config);
}

// The palette's technique names ask for "JazzText": the configuration maps
// it to a narrow face of fonts-liberation, not to the default face.
TEST(TestFontConfiguration, MapsJazzTextToTheNarrowFace)
{
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(SCRIVO_TEST_FONTCONFIG), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("JazzText"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
    EXPECT_EQ(fs::path(reinterpret_cast<const char*>(file)), kLiberationFolder / "LiberationSansNarrow-Regular.ttf");
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}
