// The shipped instrument lists: read whole and without a complaint, every
// entry listed with sounds, the ids and numbers the importers and the
// document repair rely on, every General MIDI program found once, and
// import names that the name search can find.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <map>
#include <set>

namespace {

// Loads the built-in and the legacy list and checks their entries against the raw packets, against
// each other, and against the ids, programs and names used to look them up. load() reads a file
// twice, once as packets for the ids and warnings and once through loadPacketList for the entries.
// Each test loads its lists anew, but the app data folder that load() sets is not set back. Legacy
// entries point into the built-in list through m_upgrade_id, so the tests that follow this link
// need both.
const std::filesystem::path kInstrumentResources = SCRIVO_RESOURCES_FOLDER;

// Keeps the loaded list beside what the file itself held, so a test can notice an entry that was
// lost on the way into the list.
struct Shipped {
    UI_instrument_list list;
    std::set<std::uint32_t> packet_ids;  // of every "List instrument" packet
    std::size_t warnings = 0;
};

Shipped load(std::int32_t kind, const char* file)
{
    Shipped s;
    Core_storage storage;
    Core_packet_list packets;
    EXPECT_TRUE(storage.readPacketFile(utf8StringToWide((kInstrumentResources / "Lists" / file).string()),
                                       kStorageFormatXml, packets));
    s.warnings = storage.warnings().size();
    // Packets of another type, and instruments whose id can't be read, add nothing to packet_ids.
    for (const Core_packet_node* n = packets.firstNode(); n != packets.endNode(); n = n->m_next) {
        std::uint32_t id = 0;
        if (n->m_packet.type() == PACKET_LIST_INSTRUMENT && n->m_packet.getUInt32(PROP_INSTRUMENT_ID, id) == kPacketOk)
            s.packet_ids.insert(id);
    }
    // loadPacketList is given a kind and no path, so the folder has to be set before the call.
    setAppDataFolder(utf8StringToWide(kInstrumentResources.string()));
    loadPacketList(s.list, kind, true);
    return s;
}

// Ids 100 to 999 are legacy apart from 680: 526 gives true, while 99, 680 and 1000 give false and
// so are accepted only in the built-in list.
bool isLegacyId(std::uint32_t id)
{
    return id >= 100 && id <= 999 && id != 680;
}

TEST(ShippedInstruments, BothListsLoadWholeWithSoundsOnly)
{
    // Cleared once before both loads, so the check at the end covers the two lists together.
    platform::CrashLog_test_access::clear();
    for (const auto& [kind, file] :
         {std::pair{kBuiltinListKind, "BuiltinInstruments.tpk"}, std::pair{kLegacyListKind, "LegacyInstruments.tpk"}}) {
        const Shipped s = load(kind, file);
        EXPECT_EQ(s.warnings, 0u) << file;
        std::set<std::uint32_t> listed;
        for (const auto& [id, e] : s.list.m_entries) {
            listed.insert(id);
            EXPECT_FALSE(e.m_setup_denote.empty()) << file << " " << id;
            EXPECT_TRUE(e.m_sounds_enabled) << file << " " << id;
            EXPECT_FALSE(e.m_names.empty()) << file << " " << id;
            // Comparing two truth values tests both directions: a legacy id in the built-in list
            // fails, and so does any other id in the legacy list.
            EXPECT_EQ(isLegacyId(id), kind == kLegacyListKind) << file << " " << id << ": ids 100-999 are legacy";
            // An entry has no sounding or exactly one. With two, the size 2 is compared with 1 and
            // fails.
            EXPECT_EQ(e.m_soundings.size(), e.m_soundings.empty() ? 0u : 1u) << id;
        }
        // Comparing whole sets also catches an id that is listed but not in the file.
        EXPECT_EQ(listed, s.packet_ids) << file << ": every entry in the file is listed";
    }
    EXPECT_TRUE(platform::CrashLog::instance().entries().empty());
}

TEST(ShippedInstruments, IdsTheImportersAndTheRepairNameExist)
{
    const Shipped builtin = load(kBuiltinListKind, "BuiltinInstruments.tpk");
    const Shipped legacy = load(kLegacyListKind, "LegacyInstruments.tpk");
    // One entry is reused for all lookups. Where its fields are read, ASSERT_TRUE comes first, so
    // that values from an earlier lookup are not tested by mistake.
    UI_instrument_entry e;
    for (std::uint32_t id : {96u, 97u, 98u, 99u, 2100u, 2572u, 2690u, 2710u, 2800u, 2801u, 2830u, 2900u})
        EXPECT_TRUE(builtin.list.findEntry(id, e)) << "built-in " << id;
    for (std::uint32_t id : {100u, 526u, 528u, 532u, 536u, 538u, 540u, 602u, 690u, 900u, 902u})
        EXPECT_TRUE(legacy.list.findEntry(id, e)) << "legacy " << id;

    ASSERT_TRUE(builtin.list.findEntry(2690, e));
    EXPECT_EQ(e.m_drum_set_id, 99u) << "the drum set maps its notes through drum set 99";
    for (std::uint32_t id : {2800u, 2801u, 2830u}) {
        ASSERT_TRUE(builtin.list.findEntry(id, e));
        EXPECT_EQ(e.m_part_setup_type, 5) << id << ": a staff and a tablature staff";
        // Four tuning entries for 2830, six for 2800 and 2801.
        EXPECT_EQ(e.m_tab_tuning.size(), id == 2830 ? 4u : 6u) << id;
    }
    ASSERT_TRUE(UI_instrument_list::findByCompatId(legacy.list, 447, e));
    EXPECT_EQ(e.m_part_setup_type, 7) << "number 447 is unpitched percussion";

    // Gathers the compat ids to prove them unique: if two legacy entries shared a number, a search
    // by that number could give only one of them.
    std::set<std::uint32_t> compat;
    for (const auto& [id, entry] : legacy.list.m_entries) {
        EXPECT_TRUE(builtin.list.findEntry(entry.m_upgrade_id, e)) << id << " upgrades to " << entry.m_upgrade_id;
        EXPECT_TRUE(compat.insert(entry.m_compat_id).second) << id << ": compat id " << entry.m_compat_id << " twice";
        EXPECT_LE(entry.m_compat_id, 1000u);
    }
    EXPECT_EQ(compat.count(0), 0u) << "a missing number finds no entry";
}

TEST(ShippedInstruments, EveryGeneralMidiProgramFindsOneEntry)
{
    const Shipped builtin = load(kBuiltinListKind, "BuiltinInstruments.tpk");
    // Programs count from 1 to 128 and are used directly as the index, hence 129 slots, with slot
    // 0 left for a program of 0.
    std::vector<int> holders(129, 0);
    for (const auto& [id, e] : builtin.list.m_entries) {
        for (std::uint8_t p : e.m_gm_import) {
            // Has to stop the test, since a larger value would index past the end of holders.
            ASSERT_LE(p, 128) << id;
            ++holders[p];
        }
        // The first imported program is also the exported one. Entries that import none are left
        // to EveryEntryThatPlaysExportsAProgram.
        if (!e.m_gm_import.empty()) {
            EXPECT_EQ(e.m_gm_export, e.m_gm_import.front()) << id;
        }
    }
    EXPECT_EQ(holders[0], 0) << "a track without a program change must reach the later rules";
    for (int p = 1; p <= 128; ++p)
        EXPECT_EQ(holders[static_cast<std::size_t>(p)], 1) << "program " << p;

    struct Case {
        std::int32_t program;  // counted from 1
        std::uint32_t id;
    } cases[] = {{1, 2100},  {2, 2713},  {25, 2801}, {26, 2803}, {27, 2800},
                 {32, 2812}, {33, 2830}, {40, 2771}, {41, 2200}};
    for (const Case& c : cases) {
        UI_instrument_entry e;
        ASSERT_TRUE(builtin.list.findByGmProgram(c.program, e)) << c.program;
        EXPECT_EQ(e.m_instrument_id, c.id) << "program " << c.program;
    }
    // The sampler finds sounds by base id: an entry that aliases another id
    // would play that id's sounds, not its program's.
    std::map<std::uint32_t, int> bases;
    for (int p = 1; p <= 128; ++p) {
        UI_instrument_entry e;
        ASSERT_TRUE(builtin.list.findByGmProgram(p, e)) << p;
        Score_instrument track;
        // updateBaseId() works on the instrument id, so the id must be set before the call.
        track.m_instrument_id = e.m_instrument_id;
        track.updateBaseId();
        EXPECT_EQ(track.m_base_id, e.m_instrument_id) << "program " << p;
        // emplace leaves an existing pair alone, so on a clash owner still holds the earlier
        // program for the message.
        const auto [owner, fresh] = bases.emplace(track.m_base_id, p);
        EXPECT_TRUE(fresh) << "programs " << owner->second << " and " << p << " share base id " << track.m_base_id;
    }
}

// The MIDI export and MIDI playback take an entry's "GM export": every entry
// that plays has one, an alias the program of the sounds it plays, a legacy
// entry its upgrade's; the drum set plays program 1 (the standard kit).
TEST(ShippedInstruments, EveryEntryThatPlaysExportsAProgram)
{
    const Shipped builtin = load(kBuiltinListKind, "BuiltinInstruments.tpk");
    const Shipped legacy = load(kLegacyListKind, "LegacyInstruments.tpk");
    const std::set<std::uint32_t> silent = {96, 97, 99};  // audio, silent, metronome
    for (const auto& [id, e] : builtin.list.m_entries) {
        // Both sides are truth values: a silent entry must export 0, and every other entry must
        // export something else.
        EXPECT_EQ(e.m_gm_export == 0, silent.count(id) == 1) << id;
        EXPECT_LE(e.m_gm_export, 128) << id;
        Score_instrument track;
        track.m_instrument_id = id;
        track.updateBaseId();
        UI_instrument_entry base;
        // An entry that is its own base, or whose base is not in this list, has nothing to be
        // compared with.
        if (track.m_base_id != id && builtin.list.findEntry(track.m_base_id, base)) {
            EXPECT_EQ(e.m_gm_export, base.m_gm_export) << id << " plays the sounds of " << track.m_base_id;
        }
    }
    UI_instrument_entry drums;
    ASSERT_TRUE(builtin.list.findEntry(2690, drums));
    EXPECT_EQ(drums.m_gm_export, 1);
    for (const auto& [id, e] : legacy.list.m_entries) {
        UI_instrument_entry upgrade;
        ASSERT_TRUE(builtin.list.findEntry(e.m_upgrade_id, upgrade)) << id;
        EXPECT_EQ(e.m_gm_export, upgrade.m_gm_export) << id;
    }
}

TEST(ShippedInstruments, ImportNamesAreFoundAsPartNames)
{
    const Shipped builtin = load(kBuiltinListKind, "BuiltinInstruments.tpk");
    for (const auto& [id, e] : builtin.list.m_entries) {
        for (const ustring& name : e.m_import_names) {
            // The name is compared with a lower-case copy of itself, so "Piano" would fail against
            // "piano".
            ustring key = name;
            for (char16_t& c : key)
                c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
            EXPECT_FALSE(name.empty()) << id;
            EXPECT_EQ(key, name) << id << ": a name with a capital is never found";
            EXPECT_FALSE(std::iswspace(name.front()) || std::iswspace(name.back())) << id << ": " << toUtf8(name);
        }
    }
    // The part names are written as a score might have them, with capitals and, in "Viola ", a
    // trailing space, although the stored import names have neither. Different names may lead to
    // one entry: "drumset" and "Percussion" both give 2690.
    struct Case {
        const char16_t* part_name;
        std::uint32_t id;
    } cases[] = {{u"Piano", 2100},    {u"basic", 2900},  {u"drumset", 2690}, {u"Violin", 2200},
                 {u"Clarinet", 2304}, {u"Horn", 2401},   {u"Alto", 2951},    {u"Bass", 2830},
                 {u"Viola ", 2202},   {u"Guitar", 2801}, {u"Flute", 2301},   {u"Percussion", 2690}};
    for (const Case& c : cases) {
        UI_instrument_entry e;
        ASSERT_TRUE(builtin.list.findByImportNameInGenreOrder(c.part_name, e)) << toUtf8(c.part_name);
        EXPECT_EQ(e.m_instrument_id, c.id) << toUtf8(c.part_name);
    }
}

}  // namespace
