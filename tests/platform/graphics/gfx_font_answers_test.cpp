// Font matches kept between runs: a run that answers from them resolves
// every request as fontconfig's own configuration does, and a change of what
// the answers depend on sends the run back to fontconfig. Each run is this
// test program again, in a process of its own with its own cache folder.

#include "platform/graphics/gfx_font_answers.h"
#include "platform/graphics/gfx_internal.h"

#include "tests/graphics/run_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTableOutVariable = "SCRIVO_FONT_TABLE_OUT";

struct Font_request_row {
    const char* family;
    gfx::FontStyle style;
    char32_t character;  // 0: a family and style match
};

constexpr gfx::FontStyle kBoldItalic{gfx::kWeightBold, gfx::kWidthNormal, gfx::Slant::italic};
constexpr gfx::FontStyle kCondensed{gfx::kWeightNormal, 3, gfx::Slant::upright};

// Metric aliases, generic names, stand-ins of missing families, synthetic
// styles and per-character fallback.
const Font_request_row kFontRequestRows[] = {
    {"Times New Roman", {}, 0},
    {"Times New Roman", kBoldItalic, 0},
    {"Arial", {}, 0},
    {"Helvetica", {gfx::kWeightBold}, 0},
    {"Courier New", {}, 0},
    {"Liberation Serif", kBoldItalic, 0},
    {"DejaVu Sans", kCondensed, 0},
    {"DejaVu Sans", {100}, 0},
    {"serif", {}, 0},
    {"sans-serif", {}, 0},
    {"monospace", {}, 0},
    {"", {}, 0},
    {"No Such Family 42", {}, 0},
    {"Palatino Linotype", {}, 0},
    {"Bravura", {}, 0},
    {"Liberation Serif", {}, U'\u21c4'},
    {"Liberation Serif", {}, U'\U0010FFFD'},
    {"", {}, U'\u00e9'},
    {"DejaVu Sans", {}, U'\U0001D11E'},
};

std::string describe(const gfx::TypefacePtr& face)
{
    if (!face)
        return "none";
    const gfx::Typeface::Impl& impl = face->impl();
    std::ostringstream out;
    out << impl.family << " w" << impl.style.weight << " d" << impl.style.width << " s"
        << static_cast<int>(impl.style.slant) << " " << impl.file.string() << "#" << impl.index << " chars "
        << (impl.charset ? FcCharSetCount(impl.charset) : 0);
    return out.str();
}

// One run of this program that resolves the table into a file, under the
// configuration given, with the environment changed as given; its lines, the
// last one saying whether the run read fontconfig's configuration.
std::vector<std::string> resolveInChild(const fs::path& config, const fs::path& cache,
                                        const std::vector<std::string>& environment = {})
{
    const fs::path out = cache / "table.txt";
    fs::remove(out);
    std::vector<std::string> args{"env"};
    args.insert(args.end(), environment.begin(), environment.end());
    args.push_back("FONTCONFIG_FILE=" + config.string());
    args.push_back("XDG_CACHE_HOME=" + cache.string());
    args.push_back(std::string(kTableOutVariable) + "=" + out.string());
    args.push_back(fs::read_symlink("/proc/self/exe").string());
    args.push_back("--gtest_filter=FontAnswersChild.ResolvesTheTable");
    std::string output;
    EXPECT_TRUE(runTool(args, output)) << output;
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Font_answers_case : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("font-answers-test-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "cache");
        fs::create_directories(m_folder / "fresh");
        // A copy of the configuration the tests run under: the answers
        // depend on the folder of every file read, and other tests write
        // beside the build's own copy.
        m_config = "/etc/fonts/fonts.conf";
        if (const char* tests_config = std::getenv("FONTCONFIG_FILE")) {
            m_config = m_folder / "base" / "fonts.conf";
            fs::create_directories(m_config.parent_path());
            fs::copy_file(tests_config, m_config);
        }
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::vector<std::string> resolve(const fs::path& cache, const std::vector<std::string>& environment = {})
    {
        return resolveInChild(m_config, cache, environment);
    }

    fs::path m_folder;
    fs::path m_config;
};

}  // namespace

// Not a test of its own (CTest leaves ...Child suites out): the body of each run above.
TEST(FontAnswersChild, ResolvesTheTable)
{
    const char* out_path = std::getenv(kTableOutVariable);
    if (!out_path)
        GTEST_SKIP() << "run by the FontAnswers tests";
    std::ofstream out(out_path);
    // As the converter does: kept answers read ahead, else the configuration.
    gfx::prepareFontConfiguration();
    for (const Font_request_row& row : kFontRequestRows) {
        const gfx::TypefacePtr face = row.character == 0
                                          ? gfx::matchFamilyStyle(row.family, row.style)
                                          : gfx::matchFamilyStyleCharacter(row.family, row.style, row.character);
        out << "'" << row.family << "' " << row.style.weight << "/" << row.style.width << "/"
            << static_cast<int>(row.style.slant) << " U+" << std::hex << static_cast<std::uint32_t>(row.character)
            << std::dec << " -> " << describe(face) << "\n";
    }
    out << "configuration read: " << (gfx::fontConfigurationRead() ? "yes" : "no") << "\n";
}

TEST_F(Font_answers_case, KeptAnswersResolveEveryRequestAsTheSystemConfigurationDoes)
{
    const std::vector<std::string> first = resolve(m_folder / "cache");
    ASSERT_EQ(first.size(), std::size(kFontRequestRows) + 1);
    EXPECT_EQ(first.back(), "configuration read: yes");
    EXPECT_NE(first[0].find("-> Liberation Serif w400 d5 s0 "
                            "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf#0"),
              std::string::npos)
        << "metric alias";
    ASSERT_FALSE(fs::is_empty(m_folder / "cache" / "Scrivo Music"));

    const std::vector<std::string> second = resolve(m_folder / "cache");
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second.back(), "configuration read: no");
    // A run without kept answers: the system configuration's own answers.
    const std::vector<std::string> live = resolve(m_folder / "fresh");
    ASSERT_EQ(live.size(), first.size());
    for (std::size_t i = 0; i + 1 < first.size(); ++i) {
        EXPECT_EQ(second[i], live[i]);
        EXPECT_EQ(first[i], live[i]);
    }
}

TEST_F(Font_answers_case, ChangesOfWhatTheAnswersDependOnSendTheRunBackToFontconfig)
{
    const fs::path home = m_folder / "home";
    fs::create_directories(home);
    // The configuration the tests run under, reading the user's font folder too.
    const fs::path config = m_folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <include>" << m_config.string()
                          << "</include>\n  <dir>~/.fonts</dir>\n</fontconfig>\n";
    const std::vector<std::string> environment{"-u", "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "HOME=" + home.string()};
    const std::vector<std::string> first = resolveInChild(config, m_folder / "cache", environment);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(resolveInChild(config, m_folder / "cache", environment).back(), "configuration read: no");

    // Another language; then a user font folder or configuration appearing.
    std::vector<std::string> other_language = environment;
    other_language.push_back("LC_ALL=ja_JP.UTF-8");
    EXPECT_EQ(resolveInChild(config, m_folder / "cache", other_language).back(), "configuration read: yes");
    EXPECT_EQ(resolveInChild(config, m_folder / "cache", environment).back(), "configuration read: yes");
    EXPECT_EQ(resolveInChild(config, m_folder / "cache", environment).back(), "configuration read: no");
    fs::create_directories(home / ".fonts");
    EXPECT_EQ(resolveInChild(config, m_folder / "cache", environment).back(), "configuration read: yes");
    fs::create_directories(home / ".config" / "fontconfig");
    EXPECT_EQ(resolveInChild(config, m_folder / "cache", environment).back(), "configuration read: yes");

    // A damaged file is not read.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder / "cache" / "Scrivo Music")) {
        fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
    }
    const std::vector<std::string> cut = resolveInChild(config, m_folder / "cache", environment);
    EXPECT_EQ(cut.back(), "configuration read: yes");
    EXPECT_EQ(std::vector<std::string>(cut.begin(), cut.end() - 1),
              std::vector<std::string>(first.begin(), first.end() - 1));
}

TEST(FontAnswers, KeepOnlyPatternsThatReadBackEqual)
{
    gfx::Font_answers answers;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>("/fonts/a\tb.ttf"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Odd\\Name:with=marks"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    // A music font supports no language: an empty set, which reads back empty.
    FcLangSet* no_languages = FcLangSetCreate();
    FcPatternAddLangSet(pattern, FC_LANG, no_languages);
    FcLangSetDestroy(no_languages);
    EXPECT_TRUE(answers.add("style\tOdd\n", pattern));
    EXPECT_TRUE(answers.add("character\tnone", nullptr));
    const fs::path file = fs::temp_directory_path() / ("font-answers-unit-" + std::to_string(::getpid()));
    ASSERT_TRUE(answers.save(file, gfx::Font_answers::stampOf(nullptr, {})));

    gfx::Font_answers read;
    ASSERT_TRUE(read.load(file, {}));
    FcPattern* back = nullptr;
    ASSERT_TRUE(read.match("style\tOdd\n", back));
    ASSERT_NE(back, nullptr);
    FcChar8* backFile = nullptr;
    ASSERT_EQ(FcPatternGetString(back, FC_FILE, 0, &backFile), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(backFile), "/fonts/a\tb.ttf");
    EXPECT_TRUE(FcPatternEqual(back, pattern));
    FcPatternDestroy(back);
    FcPattern* none = pattern;
    EXPECT_TRUE(read.match("character\tnone", none)) << "an answer of no face is kept";
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(read.match("character\tnever asked", none));
    // Other program fonts: another stamp.
    EXPECT_FALSE(read.load(file, {"/fonts/extra.ttf"}));
    EXPECT_TRUE(read.empty());

    // A pattern without a file is no answer to keep.
    FcPattern* fileless = FcPatternCreate();
    EXPECT_FALSE(answers.add("style\tx", fileless));
    FcPatternDestroy(fileless);
    FcPatternDestroy(pattern);
    fs::remove(file);

    // Requests share answers; their number is bounded, whatever a run asks.
    gfx::Font_answers many;
    std::size_t kept = 0;
    for (int i = 0; i < 5000; ++i)
        kept += many.add("character\t" + std::to_string(i), nullptr) ? 1 : 0;
    EXPECT_GT(kept, 1000u);
    EXPECT_LT(kept, 5000u);
    EXPECT_TRUE(many.add("character\t0", nullptr)) << "a kept request may be answered again";
}

// Copies of one program whose font files lie in other folders (two builds, an
// install) keep their answers in files of their own, so that running one does
// not throw the other's away; the order the fonts were given in does not count.
TEST(FontAnswers, ProgramCopiesWithFontsElsewhereKeepFilesApart)
{
    const fs::path cache = fs::temp_directory_path() / ("font-answers-copies-" + std::to_string(::getpid()));
    const char* old_cache = std::getenv("XDG_CACHE_HOME");
    const std::string kept_cache = old_cache ? old_cache : "";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::vector<fs::path> first{"/a/Fonts/Bravura.otf", "/a/Fonts/PetalumaScript.otf"};
    const std::vector<fs::path> reordered{"/a/Fonts/PetalumaScript.otf", "/a/Fonts/Bravura.otf"};
    const std::vector<fs::path> elsewhere{"/b/Fonts/Bravura.otf", "/b/Fonts/PetalumaScript.otf"};
    const fs::path first_file = gfx::Font_answers::defaultFile(first);
    const fs::path other_file = gfx::Font_answers::defaultFile(elsewhere);
    EXPECT_EQ(first_file, gfx::Font_answers::defaultFile(reordered));
    EXPECT_NE(first_file, other_file);
    EXPECT_EQ(first_file.parent_path(), cache / "Scrivo Music");
    EXPECT_EQ(other_file.parent_path(), first_file.parent_path());

    // Each copy's run saves; the first copy's answers still load.
    gfx::Font_answers answers;
    ASSERT_TRUE(answers.add("character\tnone", nullptr));
    ASSERT_TRUE(answers.save(first_file, gfx::Font_answers::stampOf(nullptr, first)));
    ASSERT_TRUE(answers.save(other_file, gfx::Font_answers::stampOf(nullptr, elsewhere)));
    gfx::Font_answers read;
    EXPECT_TRUE(read.load(first_file, reordered));
    FcPattern* none = nullptr;
    EXPECT_TRUE(read.match("character\tnone", none));

    if (old_cache)
        ::setenv("XDG_CACHE_HOME", kept_cache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(cache);
}
