// The process-wide instrument lists over list files written here: which list
// each playback-link kind reaches, building once under the lock, retrying a
// build that yielded nothing, the operations that must not build, the legacy
// upgrade of a document and the key ranges the score objects ask for.
// The lists build once per process; tests that need an unbuilt list skip
// when an earlier test in the same process built it.
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_instrument_range.h"

#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "score/tracks/score_instruments.h"
#include "score_obj/score_obj_services.h"
#include "score_tools/score_channel.h"
#include "tests/score_tools/instrument_packets.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <thread>

namespace {

// Atomic, because a builder runs on whichever thread asks for the list first. Both counts last for
// the whole process, so a test reads them as "builds so far", not as builds of its own.
std::atomic<int> g_vst_builds{0};
std::atomic<int> g_rewire_builds{0};

// Slow enough that threads released together overlap inside the build.
void buildVstList(UI_instrument_list& list, std::int32_t kind)
{
    // Counted on entry, before the slow loop, so a second build started by another thread would
    // show in the count even if its list were thrown away.
    g_vst_builds.fetch_add(1);
    for (std::uint32_t id = 1; id <= 5000; ++id) {
        UI_instrument_entry entry;
        entry.m_playback_link = kind;
        // The ids run 1 to 5000 without a gap, so the size alone tells a whole list from one still
        // being filled, and the first key is 1.
        list.m_entries.emplace(id, entry);
        list.addToGroup(units(u"Plug-ins"), id);
    }
}

// Nothing on the first call, one entry afterwards.
void buildRewireList(UI_instrument_list& list, std::int32_t kind)
{
    // fetch_add returns the count before the call: 0 on the first call, which leaves the list
    // empty, and 1 or more on later ones, which add the entry.
    if (g_rewire_builds.fetch_add(1) == 0)
        return;
    list.m_entries[UI_instrument_list::makeRewireId(1, 1)].m_playback_link = kind;
}

// One entry whose key is 1000 x the kind the builder was told.
void buildMarkedList(UI_instrument_list& list, std::int32_t kind)
{
    // The key shows which kind the builder was really given. Kinds 19 and 21 are expected to give
    // 18000, so they must arrive here as 18, not under their own number.
    list.m_entries[static_cast<std::uint32_t>(kind) * 1000].m_playback_link = kind;
}

// Must return void, as ASSERT_TRUE leaves the function with a plain return. A failed write ends
// this function, not its caller.
void writeList(const std::filesystem::path& path, std::initializer_list<List_instrument> packets)
{
    Core_packet_list list;
    for (const List_instrument& p : packets)
        list.pushBack(p.packet());
    Core_storage storage;
    ASSERT_TRUE(storage.writePacketFile(utf8StringToWide(path.string()), kStorageFormatXml, list));
}

// Puts the list files and builders in place once for the process, because the lists they feed are
// also built once per process and shared by the tests.
class Lists_environment : public ::testing::Environment {
public:
    // Runs before the first test. The files, the folder setting and the builders all have to be in
    // place before anything asks for a list, since a list that has been built is not built again
    // on the next request.
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-lists-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // pattern holds the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::create_directories(m_folder / "Lists");
        // Three packets give two listed entries, as 2300 has no sounds. Piano is in the first
        // group, which makes 2100 the id that a request for id 0 resolves to. The two names split
        // by a semicolon are both searchable.
        writeList(m_folder / "Lists" / "BuiltinInstruments.tpk",
                  {
                      List_instrument::entry(2100, u"Piano")
                          .text(PROP_SETUP_GROUP, u"Keyboards")
                          .text(PROP_IMPORT_NAMES, u"keyboard.piano;Piano")
                          .number(PROP_INSTRUMENT_RANGE_LOW, 21)
                          .number(PROP_INSTRUMENT_RANGE_HIGH, 108),
                      List_instrument::entry(2200, u"Violin")
                          .text(PROP_SETUP_GROUP, u"Strings")
                          .number(PROP_INSTRUMENT_RANGE_LOW, 55)
                          .number(PROP_INSTRUMENT_RANGE_HIGH, 103),
                      List_instrument(2300).text(PROP_SETUP_DENOTE, u"No sounds"),
                  });
        // No groups, and one entry without an upgrade id.
        writeList(m_folder / "Lists" / "LegacyInstruments.tpk",
                  {
                      List_instrument::entry(100, u"Legacy Piano").number(PROP_UPGRADE_IID, 2100),
                      List_instrument::entry(150, u"Old Thing"),
                  });
        setAppDataFolder(utf8StringToWide(m_folder.string()));
        // Kinds 5 and 17 get builders that count their calls, for the tests on building once and
        // on building again.
        UI_instrument_list::setListBuilder(5, buildVstList);
        UI_instrument_list::setListBuilder(17, buildRewireList);
        // Kinds 19 and 21 are not given a builder: requests for them are expected to end at the
        // list of kind 18.
        for (std::int32_t kind : {6, 7, 8, 9, 10, 11, 12, 13, 14, 18})
            UI_instrument_list::setListBuilder(kind, buildMarkedList);
    }
    // The error_code overload of remove_all reports a failure through its argument, so a folder
    // that can't be removed does not throw out of the teardown.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// Initialised before main, so the environment is registered by the time the tests run. googletest
// takes ownership of the object and deletes it; the pointer kept here must not be deleted.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new Lists_environment);

// Gives 0 for an empty list. No case expects 0, so a list that failed to build can't pass for one
// that was reached.
std::uint32_t firstKey(const UI_instrument_list& list)
{
    return list.m_entries.empty() ? 0 : list.m_entries.begin()->first;
}

// Kinds 0 and 23 stand for numbers without a list of their own and fall back to the built-in list.
// Kind 17 is not in the table: asking for it would use up its empty first build, and the test of
// the second try would then skip.
TEST(InstrumentRegistry, EveryKindReachesItsList)
{
    struct Case {
        std::int32_t kind;
        std::uint32_t first_key;  // of the list reached
    } cases[] = {
        {1, 2100}, {3, 2100}, {4, 2100},   {15, 2100},  {16, 2100},  {22, 2100},  {0, 2100},   {23, 2100}, {2, 100},
        {6, 6000}, {7, 7000}, {10, 10000}, {14, 14000}, {18, 18000}, {19, 18000}, {21, 18000}, {5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstKey(UI_instrument_list::listOfKind(c.kind)), c.first_key) << "kind " << c.kind;
    // Comparing addresses shows that both calls reach one and the same object; equal first keys
    // would show no more than equal content.
    EXPECT_EQ(&UI_instrument_list::listOfKind(15), &UI_instrument_list::builtin());
    EXPECT_EQ(&UI_instrument_list::listOfKind(2), &UI_instrument_list::legacy());
    EXPECT_EQ(&UI_instrument_list::listOfKind(20), &UI_instrument_list::midiChannels());
    EXPECT_EQ(&UI_instrument_list::vstLibraryPresets(9), &UI_instrument_list::listOfKind(9));
    EXPECT_EQ(&UI_instrument_list::userPresets(), &UI_instrument_list::listOfKind(6));
    EXPECT_EQ(UI_instrument_list::builtin().m_entries.size(), 2u) << "the entry without sounds is not listed";
}

TEST(InstrumentRegistry, ThreadsAskingFirstAtOnceBuildOneList)
{
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    // Sized before the threads start, so each thread writes its own element without a lock and
    // nothing is reallocated under it. The joins below make the writes visible to this thread.
    std::vector<const UI_instrument_list*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Blocks until all eight threads have arrived, so that none finishes the build before
            // the others have even started.
            start.arrive_and_wait();
            seen[static_cast<std::size_t>(t)] = &UI_instrument_list::vstInstruments();
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Holds in any test order: if an earlier test already asked for kind 5, the count is 1 before
    // the threads start and must stay there.
    EXPECT_EQ(g_vst_builds.load(), 1);
    for (const UI_instrument_list* list : seen) {
        EXPECT_EQ(list, seen.front());
        EXPECT_EQ(list->m_entries.size(), 5000u) << "no thread saw a list half built";
    }
}

TEST(InstrumentRegistry, BuildThatYieldsNothingIsTriedAgain)
{
    // The steps below need the very first build, the one that yields nothing. Once any build has
    // been counted, that state can't be brought back in this process.
    if (g_rewire_builds.load() != 0)
        GTEST_SKIP() << "needs a process in which the ReWire list was never asked for";
    // The first request builds an empty list, so the count is 1 and the list is not built. The
    // second tries again and gets an entry, count 2. The third finds a built list and leaves the
    // count at 2.
    EXPECT_FALSE(UI_instrument_list::rewireChannels().isBuilt());
    EXPECT_TRUE(UI_instrument_list::rewireChannels().isBuilt());
    EXPECT_TRUE(UI_instrument_list::rewireChannels().isBuilt());
    EXPECT_EQ(g_rewire_builds.load(), 2);
}

TEST(InstrumentRegistry, ExactNameSearchDoesNotBuildTheBuiltinList)
{
    // ifBuilt looks at the list without building it, which lets the test check the state and not
    // change it.
    if (UI_instrument_list::ifBuilt(kBuiltinListKind).isBuilt())
        GTEST_SKIP() << "needs a process in which the built-in list was never asked for";
    UI_instrument_entry out;
    // The name is in the list file, but the search must report nothing as long as the list has not
    // been built.
    EXPECT_FALSE(UI_instrument_list::findBuiltinByImportName(u"Piano", out));
    EXPECT_FALSE(UI_instrument_list::ifBuilt(kBuiltinListKind).isBuilt());
    // Called for its effect alone: it builds the list, so that the same search can now succeed.
    UI_instrument_list::builtin();
    struct Case {
        const char16_t* name;
        bool found;
    } cases[] = {{u"Piano", true}, {u"keyboard.piano", true}, {u"piano", false}, {u"Piano ", false}, {u"", false}};
    // A match needs the whole name with the same case: "piano" and "Piano " with a trailing space
    // both fail, although "Piano" is listed.
    for (const Case& c : cases)
        EXPECT_EQ(UI_instrument_list::findBuiltinByImportName(c.name, out), c.found) << toUtf8(c.name);
}

TEST(InstrumentRegistry, FindOrDefaultTakesTheFirstIdOfTheFirstGroupForIdZero)
{
    struct Case {
        const char* what;
        std::int32_t kind;
        std::uint32_t id;
        std::uint32_t found;  // 0: nothing
    } cases[] = {
        {"id 0: the default id", 3, 0, 2100},
        {"a known id", 22, 2200, 2200},
        {"an unknown id has no fallback", 3, 1234, 0},
        {"id 0 on a list without groups looks up 0", 2, 0, 0},
    };
    for (const Case& c : cases) {
        UI_instrument_entry out;
        // A marker that no list holds. When nothing is found it must still be there, which shows
        // that the output is left alone on failure.
        out.m_instrument_id = 777;
        EXPECT_EQ(UI_instrument_list::findOrDefault(c.kind, c.id, out), c.found != 0) << c.what;
        EXPECT_EQ(out.m_instrument_id, c.found != 0 ? c.found : 777u) << c.what;
    }
}

// Five instruments with references 10000 to 10004 in row order, so that a test can match row i
// with reference 10000 + i. Row 999 is an id that the legacy list lacks.
Score_document documentWithInstruments()
{
    Score_document document;
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    struct Row {
        std::int32_t link;  // 0: no "Playback link"
        std::uint32_t id;
    } rows[] = {{2, 100}, {2, 150}, {2, 999}, {0, 100}, {18, 100}};
    std::uint32_t ref = 10000;
    for (const Row& r : rows) {
        Core_packet packet(PACKET_INSTRUMENT);
        packet.setUInt32(PROP_TRACK_REFERENCE, ref++);
        packet.setUInt32(PROP_INSTRUMENT_ID, r.id);
        // Link 0 leaves the property out altogether, which is not the same as storing 0; such a
        // row reads back as link 1.
        if (r.link != 0)
            packet.setEnumCode(PROP_PLAYBACK_LINK, static_cast<std::uint16_t>(r.link));
        document.headerPackets().pushBack(packet);
    }
    // The packets were pushed straight into the header, so the instrument table has to be rebuilt
    // before getInstrument can find them.
    rebuildInstrumentTable(document);
    return document;
}

TEST(LegacyUpgrade, LegacyInstrumentsMoveToTheirBuiltinIds)
{
    // The upgrade uses the legacy list only if it is already built, so it has to be asked for
    // first; otherwise the document would stay as it is.
    UI_instrument_list::legacy();
    Score_document document = documentWithInstruments();
    UI_instrument_list::upgradeLegacyInstruments(document);
    // Row 150 ends as link 3 with id 0, which findOrDefault resolves to the default built-in
    // entry. Row 999 keeps both its link and its id, so it is still recognisable as legacy.
    struct Case {
        const char* what;
        std::int32_t link;
        std::uint32_t id;
    } expected[] = {
        {"a legacy entry moves to its upgrade id", 3, 2100},
        {"an entry without an upgrade id moves to 0", 3, 0},
        {"an id the legacy list lacks stays", 2, 999},
        {"no link counts as built in 3", 1, 100},
        {"another link stays", 18, 100},
    };
    for (std::uint32_t i = 0; i < 5; ++i) {
        Score_instrument instrument;
        ASSERT_TRUE(getInstrument(document, 10000 + i, instrument));
        EXPECT_EQ(instrument.m_instrument_id, expected[i].id) << expected[i].what;
        EXPECT_EQ(instrument.m_playback_link, expected[i].link) << expected[i].what << " (the table is rebuilt)";
    }
}

TEST(LegacyUpgrade, UpgradeDoesNotBuildTheLegacyList)
{
    if (UI_instrument_list::ifBuilt(kLegacyListKind).isBuilt())
        GTEST_SKIP() << "needs a process in which the legacy list was never asked for";
    Score_document document = documentWithInstruments();
    UI_instrument_list::upgradeLegacyInstruments(document);
    EXPECT_FALSE(UI_instrument_list::ifBuilt(kLegacyListKind).isBuilt());
    Score_instrument instrument;
    ASSERT_TRUE(getInstrument(document, 10000, instrument));
    // Still the legacy id; with the list built, this row would have become 2100.
    EXPECT_EQ(instrument.m_instrument_id, 100u);
}

TEST(InstrumentRange, ScoreObjectsGetTheRangeOfTheInstrumentsEntry)
{
    // Connects findInstrumentRange to the instrument lists; the calls below depend on it.
    registerInstrumentRangeSource();
    struct Case {
        const char* what;
        std::int32_t link;
        std::uint32_t id;
        bool found;
        std::uint8_t low, high;
    } cases[] = {
        {"an entry of the built-in list", 3, 2200, true, 55, 103},
        {"id 0: the list's default entry", 3, 0, true, 21, 108},
        {"an entry without a range", 2, 100, true, 0, 0},
        {"no entry", 3, 4321, false, 9, 9},
    };
    for (const Case& c : cases) {
        Score_instrument instrument;
        instrument.m_playback_link = c.link;
        instrument.m_instrument_id = c.id;
        // Starts at 9 to tell two outcomes apart: with no entry the outputs stay at 9, while an
        // entry without a range returns true and writes 0 and 0.
        std::uint8_t low = 9, high = 9;
        EXPECT_EQ(findInstrumentRange(instrument, low, high), c.found) << c.what;
        EXPECT_EQ(low, c.low) << c.what;
        EXPECT_EQ(high, c.high) << c.what;
    }
    // The source is shared by the process, so it is taken out again and later tests don't inherit
    // it.
    setInstrumentRangeSource(nullptr);
}

// Readers on other threads keep reading the list they took while refills
// publish new ones; each list they see is whole (its ids run 1..n).
TEST(InstrumentRegistry, RefillsPublishWhileReadersHoldTheListTheyTook)
{
    constexpr std::int32_t kUserPresets = 6;
    // The inner lambda captures the count by value, as it is called after fill has returned.
    const auto fill = [](std::uint32_t count) {
        return [count](UI_instrument_list& list) {
            for (std::uint32_t id = 1; id <= count; ++id)
                list.m_entries[id].m_playback_link = kUserPresets;
        };
    };
    // Published before the readers start: what they see is a refill's.
    UI_instrument_list::refill(kUserPresets, fill(1));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                // Taken once per pass. The loop below goes on reading this list while newer ones
                // are published, so a refill must neither change nor free it.
                const UI_instrument_list& list = UI_instrument_list::listOfKind(kUserPresets);
                // Counts along with the ids, so a gap, a wrong start or a half-filled list shows
                // up as a mismatch.
                std::uint32_t expected = 1;
                for (const auto& [id, entry] : list.m_entries)
                    if (id != expected++ || entry.m_playback_link != kUserPresets)
                        bad.fetch_add(1);
            }
        });
    }
    // Sizes run from 1 to 17 and drop back, for example 17 entries in round 16 and 1 in round 17,
    // so the readers meet shrinking lists as well as growing ones.
    for (std::uint32_t round = 1; round <= 200; ++round)
        UI_instrument_list::refill(kUserPresets, fill(round % 17 + 1));
    // Has to come before the joins, since the readers loop until they see it.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(bad.load(), 0);
    // The last refill is the one that stays: 200 % 17 is 13, so 14 entries.
    EXPECT_EQ(UI_instrument_list::userPresets().m_entries.size(), 200u % 17 + 1);
    // What the other tests of this process expect of the list.
    UI_instrument_list::refill(kUserPresets, [](UI_instrument_list& list) { buildMarkedList(list, kUserPresets); });
}

}  // namespace
