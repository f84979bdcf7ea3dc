/*
 * Small sample libraries are laid out on disk to check what Ply_sound_catalogue makes of them by
 * three routes: walking the folders, reading the pack files stored in a folder, and reading the
 * per-user definition cache. The fixture's helpers write the wav, pset and other text files, and a
 * scan or read call turns them into the sets and rules the tests inspect. XDG_DATA_HOME points
 * into the same temporary tree, so the cache stays away from the user's own data. The tests of
 * damaged input first let the catalogue write good bytes, then alter them and read them into
 * another catalogue. Log_capture is set up before the call whose messages matter.
 */
#include "playback/sampler/ply_sound_catalogue.h"

#include "log_capture.h"
#include "riff_writer.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A library tree under a fresh temporary folder, and a per-user data folder
// for the cache, both removed afterwards.
class Library_tree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs at the same time from deleting each other's tree, and the
        // test name does the same for tests within a run.
        m_root = fs::temp_directory_path() / ("scrivo_catalogue_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "data");
        const char* saved = std::getenv("XDG_DATA_HOME");
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid after the environment changes.
        m_saved_data_home = saved != nullptr ? saved : "";
        // An empty variable and an unset one both leave an empty string above; this flag tells
        // them apart so that TearDown can restore the right state.
        m_had_data_home = saved != nullptr;
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_had_data_home)
            ::setenv("XDG_DATA_HOME", m_saved_data_home.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code error;
        // The error_code overloads keep a failed cleanup from throwing out of TearDown. Owner
        // rights are added to the root itself only, not to what lies below it.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_root, error);
    }

    ustring folder(const std::string& rel) const { return utf8StringToWide((m_root / rel).string()); }

    // Note 60 gives inst(60, 58, 62). The assertion needs a void function, and when it fails it
    // leaves only this helper: the calling test is marked as failed but runs on.
    void wav(const std::string& rel, std::uint8_t note)
    {
        fs::create_directories((m_root / rel).parent_path());
        ASSERT_TRUE(Riff_writer::writeFile(
            (m_root / rel).string(), Riff_writer().fmt(1, 44100).inst(note, note - 2, note + 2).data(64).bytes()));
    }
    void text(const std::string& rel, const std::string& content)
    {
        fs::create_directories((m_root / rel).parent_path());
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // the next call reads it. An existing file is overwritten, which the pack tests use to put
        // an edited pack back.
        std::ofstream(m_root / rel) << content;
    }
    // Only the instrument id varies; it becomes the key under which the set is found in
    // m_sample_sets. The dynamic range is the same for all sets.
    void pset(const std::string& rel, std::uint32_t instrument)
    {
        text(rel, "<sampleset><property name='Instrument ID'>" + std::to_string(instrument) +
                      "</property><property name='Dynamic low'>pp</property>"
                      "<property name='Dynamic high'>ff</property></sampleset>");
    }
    // A file that cannot be opened gives an empty string, not an error.
    std::string read(const std::string& rel) const
    {
        std::ifstream in(m_root / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_root;
    std::string m_saved_data_home;
    bool m_had_data_home = false;
};

// Names come in the container's own order. One instrument id can hold several sets, as the walk
// test shows with three under id 40.
std::vector<ustring> setNames(const Ply_sound_catalogue& catalogue)
{
    std::vector<ustring> names;
    for (const auto& [id, set] : catalogue.m_sample_sets)
        names.push_back(set.m_debug_name);
    return names;
}

TEST_F(Library_tree, WalkFormsOneSetPerFolderSubfoldersFirst)
{
    pset("lib/Strings/set.pset", 40);
    wav("lib/Strings/a.wav", 60);
    // Names that start with a dot are passed over, for files and for whole folders. If either of
    // these two were read, the sample count below would be off.
    wav("lib/Strings/.hidden.wav", 62);
    wav("lib/Strings/.skip/c.wav", 64);
    wav("lib/Strings/Sub/b.wav", 70);
    fs::create_directories(m_root / "lib/Strings/Empty");
    Log_capture log;
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({folder("lib")});
    // Sub and Empty inherit the parent's set and its sample; "Empty" stands
    // with the parent's sample under its own name.
    ASSERT_EQ(catalogue.m_sample_sets.size(), 3u);
    const std::vector<ustring> names = setNames(catalogue);
    EXPECT_EQ(names.back(), u"Strings");
    // Strings has a.wav, Sub has b.wav and the inherited a.wav, and Empty has the inherited a.wav:
    // 1 + 2 + 1 = 4. An inherited sample counts again in each set that holds it.
    EXPECT_EQ(catalogue.sampleCount(), 4u);
    // Sample ids start at 1 and run on without gaps from one set to the next, in the order the
    // sets are stored.
    std::uint32_t expected_id = 1;
    for (const auto& [id, set] : catalogue.m_sample_sets) {
        EXPECT_EQ(id, 40u);
        for (const Ply_sample_def& sample : set.m_samples)
            EXPECT_EQ(sample.m_sample_id, expected_id++);
    }
    EXPECT_TRUE(log.has("Sampler: 3 samplesets, 4 samples"));
}

TEST_F(Library_tree, MissingFolderLogsOnlyTheScanAndFolderIsScannedOncePerLoad)
{
    pset("lib/set.pset", 40);
    wav("lib/a.wav", 60);
    Log_capture log;
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({folder("missing")});
    EXPECT_TRUE(catalogue.m_sample_sets.empty());
    // The single line belongs to the scan itself; a folder that does not exist adds no message of
    // its own.
    EXPECT_EQ(log.lines().size(), 1u);
    // The sounds folder alone, then again in the full list: its sets once.
    catalogue.scanLibraryFolders({folder("lib")});
    catalogue.scanLibraryFolders({folder("missing"), folder("lib")});
    EXPECT_EQ(catalogue.m_sample_sets.size(), 1u);
    // Clearing must also forget which folders were scanned. Otherwise the scan after it would skip
    // lib and leave the catalogue empty.
    catalogue.clear();
    catalogue.scanLibraryFolders({folder("lib")});
    EXPECT_EQ(catalogue.m_sample_sets.size(), 1u);
}

TEST_F(Library_tree, LegacyFoldersInAnyCaseAreHandedOn)
{
    wav("lib/LEGACY/a.wav", 60);
    pset("lib/LEGACY/set.pset", 40);
    std::vector<ustring> handed;
    Ply_sound_catalogue catalogue;
    // The handler gets the two subfolder paths, spelled with the folder's name as found on disk.
    // Neither subfolder exists here, so the paths are passed on without that being a condition.
    // The wav and pset in LEGACY form no set, since the walk leaves the folder to the handler.
    catalogue.m_handoffs.legacy = [&](Ply_sound_catalogue&, const ustring& bundled, const ustring& kits) {
        handed = {bundled, kits};
    };
    catalogue.scanLibraryFolders({folder("lib")});
    EXPECT_TRUE(catalogue.m_sample_sets.empty());
    EXPECT_EQ(handed, (std::vector<ustring>{folder("lib/LEGACY/bundled"), folder("lib/LEGACY/kits")}));
}

TEST_F(Library_tree, PackFilesStandForTheFolderAndRoundTripToTheSameFiles)
{
    pset("lib/Piano/set.pset", 1);
    wav("lib/Piano/a.wav", 60);
    wav("lib/Piano/Soft/b.wav", 50);
    text("lib/Piano/piano.prules",
         "<?xml version='1.0'?><rule-set><instrument id='1'><rule name='r'><transpose halfsteps='2'/></rule>"
         "</instrument></rule-set>");
    // Needs no catalogue object: the call reads the folder and stores the result in it as one pack
    // for sets and one for rules.
    Ply_sound_catalogue::writeFolderPackFiles(folder("lib/Piano"));
    ASSERT_TRUE(fs::exists(m_root / "lib/Piano/_samplesets.pdef"));
    ASSERT_TRUE(fs::exists(m_root / "lib/Piano/_rules.pdef"));
    EXPECT_EQ(read("lib/Piano/_samplesets.pdef").find((m_root / "lib").string()), std::string::npos)
        << "paths in a pack file are relative";
    // A file the walk would read, were it not for the pack files.
    wav("lib/Piano/late.wav", 72);

    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({folder("lib")});
    // One set for Soft, with b.wav and the inherited a.wav, and one for Piano.
    ASSERT_EQ(catalogue.m_sample_sets.size(), 2u);
    for (const auto& [id, set] : catalogue.m_sample_sets) {
        for (const Ply_sample_def& sample : set.m_samples) {
            // Asks whether both paths lead to the same file, so the spelling of the joined path
            // does not matter. A sample from late.wav would match neither and show that the folder
            // had been walked.
            EXPECT_TRUE(fs::equivalent(fs::path(toUtf8(sample.m_file_path)), m_root / "lib/Piano/a.wav") ||
                        fs::equivalent(fs::path(toUtf8(sample.m_file_path)), m_root / "lib/Piano/Soft/b.wav"))
                << toUtf8(sample.m_file_path);
        }
    }
    // The rules come back from their own pack file, under the id given in the instrument element.
    ASSERT_NE(catalogue.m_rules.findRuleSet(1), nullptr);
    EXPECT_EQ(catalogue.m_rules.findRuleSet(1)->m_rules.size(), 1u);
}

TEST_F(Library_tree, EmptyCatalogueDeletesThePackFileAndWritesNone)
{
    text("lib/_samplesets.pdef", "old");
    text("lib/_rules.pdef", "old");
    Ply_sound_catalogue empty;
    // With nothing to store, success means that the stale pack is gone; left in place, it would go
    // on standing for the folder. A folder that does not exist is still a failure, as the last
    // check shows.
    EXPECT_TRUE(empty.writeSampleSetsPackFile(folder("lib")));
    EXPECT_TRUE(empty.writeRulesPackFile(folder("lib")));
    EXPECT_FALSE(fs::exists(m_root / "lib/_samplesets.pdef"));
    EXPECT_FALSE(fs::exists(m_root / "lib/_rules.pdef"));
    EXPECT_FALSE(empty.writeSampleSetsPackFile(folder("missing")));
}

TEST_F(Library_tree, OtherPackVersionIsSkippedSilentlyAndTheFolderWalked)
{
    pset("lib/set.pset", 1);
    wav("lib/a.wav", 60);
    Ply_sound_catalogue::writeFolderPackFiles(folder("lib"));
    std::string pack = read("lib/_samplesets.pdef");
    const std::size_t at = pack.find("<m_cache_ver>14</m_cache_ver>");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 13 + 2 + 14 = 29 characters long and its replacement has the same
    // length, so only the version number changes.
    pack.replace(at, 29, "<m_cache_ver>13</m_cache_ver>");
    text("lib/_samplesets.pdef", pack);
    // Added after the pack was written, so the sample count tells the two routes apart: 1 from the
    // pack, 2 from the walk.
    wav("lib/b.wav", 62);
    Log_capture log;
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({folder("lib")});
    ASSERT_EQ(catalogue.m_sample_sets.size(), 1u);
    EXPECT_EQ(catalogue.m_sample_sets.begin()->second.sampleCount(), 2u) << "walked, not read from the pack";
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("pdef"), std::string::npos) << line;
}

TEST_F(Library_tree, PackPathsThatLeaveTheFolderAreRefused)
{
    pset("lib/Kit/set.pset", 1);
    wav("lib/Kit/a.wav", 60);
    Ply_sound_catalogue::writeFolderPackFiles(folder("lib/Kit"));
    const std::string pack = read("lib/Kit/_samplesets.pdef");
    // What counts is where the path ends up: "./x/../a.wav" enters x and comes back, so it stays
    // inside, while "x/../../a.wav" climbs one level too far. Backslashes and drive letters are
    // judged as well, and "..\Kit\a.wav" is refused even though it would lead back into Kit.
    const struct {
        const char* path;
        bool kept;
    } cases[] = {
        {"a.wav", true},        {"./x/../a.wav", true},   {"..\\Kit\\a.wav", false},
        {"/etc/passwd", false}, {"x/../../a.wav", false}, {"C:\\a.wav", false},
    };
    for (const auto& c : cases) {
        std::string edited = pack;
        const std::size_t at = edited.find("<m_file_path>a.wav</m_file_path>");
        ASSERT_NE(at, std::string::npos);
        // 13 + 5 + 14 = 32 characters cover both tags and the name a.wav between them.
        edited.replace(at, 32, std::string("<m_file_path>") + c.path + "</m_file_path>");
        Log_capture log;
        Ply_sound_catalogue catalogue;
        // A refused path does not make the read fail. Only the sample is dropped, and as it was
        // the only one, its set is not added either, hence the 0 below.
        ASSERT_TRUE(catalogue.readPackBytes(folder("lib/Kit"), u"pack",
                                            {reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size()}));
        EXPECT_EQ(catalogue.m_sample_sets.size(), c.kept ? 1u : 0u) << c.path;
        EXPECT_EQ(log.has("leaves its folder"), !c.kept) << c.path;
    }
}

// Counts are checked against the bytes left before anything is sized, and a
// damaged pack file adds nothing, not even the sets read before the fault.
TEST_F(Library_tree, DamagedPackFileAddsNothing)
{
    pset("lib/Kit/set.pset", 1);
    wav("lib/Kit/a.wav", 60);
    wav("lib/Kit/Sub/b.wav", 62);
    Ply_sound_catalogue::writeFolderPackFiles(folder("lib/Kit"));
    const std::string pack = read("lib/Kit/_samplesets.pdef");
    // Each case swaps one piece of a good pack for a broken one and names the log text to expect.
    // A null "to" cuts the file off at the match instead.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"<count>2</count>", "<count>4000000000</count>", "exceeds"},
        {"<count>14</count>", "<count>99999999</count>", "exceeds"},
        {"<m_instrument_id>1</m_instrument_id>", "<m_instrument_id>x</m_instrument_id>", "Sampler: error reading pdef"},
        {"<rules ", nullptr, "Sampler: error reading pdef"},  // cut off before the rules
        // The archive's closing tag is read inside the reader, not when the archive goes.
        {"</boost_serialization>", "</boost_serialization", "Sampler: error reading pdef"},
        // An end tag longer than the element's name.
        {"</m_sample_id>", "</m_sample_id_and_then_some_more_letters>", "Sampler: error reading pdef"},
    };
    for (const auto& c : cases) {
        std::string edited = pack;
        // The last match is taken, so a fault in the sets comes as late as possible, after earlier
        // content has been read. That content has to be dropped too.
        const std::size_t at = edited.rfind(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        if (c.to != nullptr)
            edited.replace(at, std::strlen(c.from), c.to);
        else
            edited.resize(at);
        Log_capture log;
        Ply_sound_catalogue catalogue;
        EXPECT_FALSE(catalogue.readPackBytes(folder("lib/Kit"), u"pack",
                                             {reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size()}))
            << c.from;
        EXPECT_TRUE(catalogue.m_sample_sets.empty()) << c.from;
        EXPECT_TRUE(log.has(c.message)) << c.from;
    }
}

TEST_F(Library_tree, CacheRoundTripReplacesAReadOnlyCache)
{
    pset("lib/set.pset", 7);
    wav("lib/a.wav", 60);
    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({folder("lib")});
    ASSERT_TRUE(catalogue.writeDefinitionCache());
    // Lies below the XDG_DATA_HOME set by the fixture. SetUp makes only the data folder, so the
    // writer has to create the one inside it.
    const fs::path cache = m_root / "data/Scrivo Music/SamplerDef64.cache";
    ASSERT_TRUE(fs::exists(cache));
    // With no option given, this replaces all rights, leaving the file readable by its owner and
    // not writable. The second write has to succeed all the same.
    fs::permissions(cache, fs::perms::owner_read);
    // Marks the second write: if the old cache were still in place, the name read back would not
    // be "renamed".
    catalogue.m_sample_sets.begin()->second.m_debug_name = u"renamed";
    ASSERT_TRUE(catalogue.writeDefinitionCache());

    Ply_sound_catalogue back;
    ASSERT_TRUE(back.readDefinitionCache());
    ASSERT_EQ(back.m_sample_sets.size(), 1u);
    const Ply_sample_set& set = back.m_sample_sets.begin()->second;
    const Ply_sample_set& original = catalogue.m_sample_sets.begin()->second;
    EXPECT_EQ(set.m_debug_name, u"renamed");
    EXPECT_EQ(set.m_instrument_id, 7u);
    EXPECT_EQ(set.m_dynamic_low, original.m_dynamic_low);
    ASSERT_EQ(set.m_samples.size(), 1u);
    EXPECT_EQ(set.m_samples[0].m_file_path, original.m_samples[0].m_file_path);
    EXPECT_EQ(set.m_samples[0].m_sample_id, 1u);
    EXPECT_EQ(set.m_samples[0].m_base_pitch, original.m_samples[0].m_base_pitch);
    EXPECT_EQ(set.m_gain_map.m_values, original.m_gain_map.m_values);
}

TEST_F(Library_tree, BadCacheLeavesTheCatalogueAsItWas)
{
    pset("lib/set.pset", 7);
    wav("lib/a.wav", 60);
    Ply_sound_catalogue full;
    full.scanLibraryFolders({folder("lib")});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(full.writeDefinitionCacheBytes(bytes));

    Ply_sound_catalogue other;
    // Gives the catalogue a rule set and a sample set that are not in the cache bytes, so any
    // change made by a failed read would show. addSampleSet accepts a set without samples.
    other.m_rules.findOrAddRuleSet(3, u"node");
    Ply_sample_set kept;
    kept.m_instrument_id = 99;
    other.addSampleSet(kept);

    std::vector<std::uint8_t> version = bytes;
    // The header follows Boost's archive header; find the version 30 after the signature.
    const std::uint8_t signature[] = {0x68, 0x63, 0x63, 0x70};
    const auto at = std::search(version.begin(), version.end(), std::begin(signature), std::end(signature));
    ASSERT_NE(at, version.end());
    // Index 4 is the first byte after the four of the signature, where 30 becomes 29.
    at[4] = 29;
    // Keeps the first three quarters, for example 750 of 1000 bytes. The header with its version
    // stays whole, so this case gets past the version check and fails later, with a message.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 3 / 4));
    // Pointers, so that the checks below can tell by address which case is running. Both rounds
    // use the same catalogue, which must come through each of them unchanged.
    for (const std::vector<std::uint8_t>* damaged : {&version, &truncated}) {
        Log_capture log;
        EXPECT_FALSE(other.readDefinitionCacheBytes(*damaged));
        EXPECT_EQ(other.m_sample_sets.size(), 1u);
        EXPECT_EQ(other.m_sample_sets.begin()->first, 99u);
        EXPECT_NE(other.m_rules.findRuleSet(3), nullptr);
        // Another version is passed over without a word.
        EXPECT_EQ(log.lines().empty(), damaged == &version);
        EXPECT_EQ(log.has("Sampler: error accessing directory ("), damaged == &truncated);
    }
    // The undamaged bytes still load after two failures, and they replace the contents instead of
    // adding to them: rule set 3 is gone afterwards.
    EXPECT_TRUE(other.readDefinitionCacheBytes(bytes));
    EXPECT_EQ(other.m_sample_sets.begin()->first, 7u);
    EXPECT_EQ(other.m_rules.findRuleSet(3), nullptr);
}

}  // namespace
