// Instrument lists on their own: look-ups by every key, groups, the ids of
// the generated lists, the reading of list packets and the writing of an
// entry into an "Instrument" packet.
#include "score_tools/instruments/ui_instrument_list.h"

#include "core/core_packet_list.h"
#include "score/records/pitch_list_packets.h"
#include "tests/score_tools/instrument_packets.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Sends the packets through the real reader in the order given, which matters when two share an
// id. The list kind passed here is what the entries later carry as their playback link. Sounding
// instruments only is the default, so packets for new entries need the sounds flag.
UI_instrument_list read(std::initializer_list<List_instrument> packets, bool soundsOnly = true)
{
    Core_packet_list list;
    for (const List_instrument& p : packets)
        list.pushBack(p.packet());
    UI_instrument_list out;
    readInstrumentPackets(out, kBuiltinListKind, soundsOnly, list, "BuiltinInstruments.tpk");
    return out;
}

// An entry with just the fields the import look-ups use; everything else keeps its default. The id
// is stored in the entry as well as being the map key, since the tests recognise a found entry by
// it.
UI_instrument_entry named(std::uint32_t id, std::int32_t genre, std::vector<ustring> imports)
{
    UI_instrument_entry e;
    e.m_instrument_id = id;
    e.m_import_genre = genre;
    e.m_import_names = std::move(imports);
    return e;
}

// ---- look-ups

TEST(InstrumentLookups, ImportNameLowerCasesAndTrimsOnlyTheQuery)
{
    // Entries are put straight into the map, not read from packets, so the stored names keep
    // exactly these capitals and blanks. The query is lower-cased and trimmed but the stored name
    // is not: the query Viola becomes viola, which does not equal the stored Viola.
    UI_instrument_list list;
    list.m_entries[10] = named(10, 3, {u"violin"});
    list.m_entries[11] = named(11, 3, {u"Viola"});
    list.m_entries[12] = named(12, 3, {u" cello"});
    list.m_entries[13] = named(13, 6, {u"bass"});
    list.m_entries[14] = named(14, 5, {u"bass"});
    struct Case {
        const char* what;
        std::int32_t genre;
        const char16_t* query;
        std::uint32_t found;  // 0: nothing
    } cases[] = {
        {"capitals and a trailing blank find a lower-case name", 3, u"VIOLIN ", 10},
        {"a stored capital is never found", 3, u"Viola", 0},
        {"a stored leading blank is never found", 3, u" cello", 0},
        {"another genre's name is not found", 3, u"bass", 0},
        {"the genre picks between equal names", 5, u"Bass", 14},
        {"an empty query finds nothing", 3, u"   ", 0},
    };
    for (const Case& c : cases) {
        UI_instrument_entry out;
        // 777 belongs to no entry, so finding it afterwards shows that a failed look-up left the
        // output alone.
        out.m_instrument_id = 777;
        const bool found = list.findByImportName(c.genre, c.query, out);
        EXPECT_EQ(found, c.found != 0) << c.what;
        EXPECT_EQ(out.m_instrument_id, c.found != 0 ? c.found : 777u) << c.what;
    }
}

TEST(InstrumentLookups, GenreOrderPrefersOrchestralThenChamberThenPopJazz)
{
    // All three horns would match by name. Entry 3 wins with genre 6 although entries 1 and 2 have
    // lower ids, so the genre ranks before the id. The harp is held by genre 1 alone and must not
    // be found, which leaves the output's id at its default of 0.
    UI_instrument_list list;
    list.m_entries[1] = named(1, 4, {u"horn"});
    list.m_entries[2] = named(2, 5, {u"horn", u"voice"});
    list.m_entries[3] = named(3, 6, {u"horn", u"voice", u"tuba"});
    list.m_entries[4] = named(4, 1, {u"harp"});
    struct Case {
        const char16_t* name;
        std::uint32_t found;
    } cases[] = {{u"Horn", 3}, {u"voice", 3}, {u"tuba", 3}, {u"harp", 0}};
    for (const Case& c : cases) {
        UI_instrument_entry out;
        EXPECT_EQ(list.findByImportNameInGenreOrder(c.name, out), c.found != 0);
        EXPECT_EQ(out.m_instrument_id, c.found) << "genre 1 (none) is never searched";
    }
    // Genre 2 ranks before genre 6, so the new entry wins although it has the highest id.
    list.m_entries[5] = named(5, 2, {u"horn"});
    UI_instrument_entry out;
    ASSERT_TRUE(list.findByImportNameInGenreOrder(u"horn", out));
    EXPECT_EQ(out.m_instrument_id, 5u) << "chamber before pop jazz";
}

TEST(InstrumentLookups, ProgramCompatIdAndIdFindTheFirstInIdOrder)
{
    // Entry 30 is added before entry 20, and both hold program 28 and compat id 447. Getting 20
    // back therefore shows that the order of ids decides and not the order of adding.
    UI_instrument_list list;
    list.m_entries[30] = named(30, 1, {});
    list.m_entries[30].m_gm_import = {27, 28};
    list.m_entries[30].m_compat_id = 447;
    list.m_entries[20] = named(20, 1, {});
    list.m_entries[20].m_gm_import = {28};
    list.m_entries[20].m_compat_id = 447;
    list.m_entries[20].m_names = {{units(u"Guitar"), units(u"Gtr.")}, {units(u"Axe"), units(u"A.")}};
    // Runs one look-up on an output marked with 777. An expected id of 0 means that nothing may be
    // found and the mark must survive.
    auto run = [&](const char* what, auto lookup, std::uint32_t expected) {
        UI_instrument_entry out;
        out.m_instrument_id = 777;
        const bool found = lookup(out);
        EXPECT_EQ(found, expected != 0) << what;
        EXPECT_EQ(out.m_instrument_id, expected != 0 ? expected : 777u) << what;
    };
    run(
        "program held by two: the lower id", [&](auto& o) { return list.findByGmProgram(28, o); }, 20);
    // 256 + 27 is 283, whose low byte is 27, a program that only entry 30 holds.
    run(
        "program's low byte counts", [&](auto& o) { return list.findByGmProgram(256 + 27, o); }, 30);
    run(
        "program nobody holds", [&](auto& o) { return list.findByGmProgram(0, o); }, 0);
    run(
        "compat id held by two", [&](auto& o) { return UI_instrument_list::findByCompatId(list, 447, o); }, 20);
    run(
        "unknown compat id", [&](auto& o) { return UI_instrument_list::findByCompatId(list, 448, o); }, 0);
    run(
        "entry by id", [&](auto& o) { return list.findEntry(30, o); }, 30);
    run(
        "unknown id", [&](auto& o) { return list.findEntry(31, o); }, 0);

    // Checks that the first of several names is taken, then that a miss leaves the pair alone.
    // Entry 30 exists but has no names, and 99 does not exist; both count as a miss.
    UI_instrument_name_pair pair{units(u"keep"), {}};
    EXPECT_TRUE(list.firstNames(20, pair));
    EXPECT_EQ(pair.m_name, units(u"Guitar"));
    pair.m_name = units(u"keep");
    EXPECT_FALSE(list.firstNames(30, pair)) << "an entry without names";
    EXPECT_FALSE(list.firstNames(99, pair));
    EXPECT_EQ(pair.m_name, units(u"keep"));
}

// ---- groups

TEST(InstrumentGroups, GroupsNumberInCreationOrderAndKeepTheirFirstText)
{
    // The first mention of a name creates its group, so Brass gets index 0 and Strings index 1.
    // Later calls with the name Brass add their id to the same group, and the text second is
    // dropped because the group already has one.
    UI_instrument_list list;
    list.addToGroup(units(u"Brass"), u"first", 5);
    list.addToGroup(units(u"Strings"), 7);
    list.addToGroup(units(u"Brass"), u"second", 6);
    list.addToGroup(units(u"Brass"), 5);
    ASSERT_EQ(list.m_groups.size(), 2u);
    EXPECT_EQ(list.m_groups[0].m_text, u"first");
    EXPECT_EQ(list.m_groups[0].m_ids, (std::vector<std::uint32_t>{5, 6, 5})) << "an id added twice is held twice";
    EXPECT_EQ(list.m_groups[1].m_index, 1);

    // The default is the first id of the first group, here the 5 added first to Brass.
    std::uint32_t id = 0;
    ASSERT_TRUE(list.defaultId(id));
    EXPECT_EQ(id, 5u);
    // Ids map back to the index of their group, with -1 for an id in no group; a group index past
    // the end gives an empty list instead of an error.
    EXPECT_EQ(list.groupOfId(7), 1);
    EXPECT_EQ(list.groupOfId(8), -1);
    EXPECT_EQ(list.idsOfGroup(1), (std::vector<std::uint32_t>{7}));
    EXPECT_TRUE(list.idsOfGroup(2).empty());

    struct Case {
        const char* what;
        const char16_t* name;
        std::uint32_t id;
        bool found;
        std::array<std::int32_t, 2> position;
        std::int32_t result;
    } cases[] = {
        {"id 0 names the group", u"Strings", 0, true, {1, -5}, 1},
        {"an id gives its place", u"Brass", 6, true, {0, 1}, 2},
        {"an id the group lacks", u"Strings", 5, false, {-5, -5}, -5},
        {"no group of the name", u"Voices", 0, false, {-5, -5}, -5},
    };
    for (const Case& c : cases) {
        // Both outputs start at -5 to show which parts are written. With id 0 just the group is
        // looked for, so Strings gives {1, -5}; with id 6 the place in Brass is written too,
        // giving {0, 1}. A miss writes nothing, even when the group itself exists.
        std::array<std::int32_t, 2> position{-5, -5};
        std::int32_t result = -5;
        EXPECT_EQ(list.findGroup(units(c.name), c.id, position, result), c.found) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(InstrumentGroups, EmptyListHasNoDefaultAndChoicesNameTheirEntry)
{
    // Two ways to have no default: no groups at all, and a first group without ids. The id is
    // cleared by hand because addToGroup puts one in. In both cases the caller's 42 must stay.
    UI_instrument_list list;
    std::uint32_t id = 42;
    EXPECT_FALSE(list.defaultId(id));
    list.addToGroup(units(u"Empty"), ustring(), 0);
    list.m_groups[0].m_ids.clear();
    EXPECT_FALSE(list.defaultId(id));
    EXPECT_EQ(id, 42u);

    // addEntry files the entry under its id and joins it to the group, whose text comes from the
    // entry's preset source. The second addEntry for id 12 brings an entry without names, so two
    // names left over prove that the first entry was kept.
    UI_instrument_list choices;
    UI_instrument_entry entry;
    entry.m_names = {{units(u"Flute"), units(u"Fl.")}, {units(u"Flauto"), units(u"Fl.")}};
    entry.m_preset_source = u"My presets";
    choices.addEntry(entry, 12, units(u"Winds"));
    choices.addToGroup(units(u"Winds"), 13);  // no entry behind it
    UI_instrument_entry other;
    choices.addEntry(other, 12, units(u"Winds"));
    EXPECT_EQ(choices.m_entries.at(12).m_names.size(), 2u) << "an id already present keeps its entry";
    EXPECT_EQ(choices.m_groups[0].m_text, u"My presets");

    UI_instrument_name_pair pair;
    std::uint32_t chosen = 0;
    // A choice is group, item, name, each from 0: {0, 0, 1} is the first item of Winds, id 12, and
    // its second name.
    EXPECT_TRUE(choices.namesOfChoice({0, 0, 1}, chosen, pair));
    EXPECT_EQ(pair.m_name, units(u"Flauto"));
    // Reset before each call so that an id written by the call before cannot pass for a new one.
    chosen = 0;
    EXPECT_FALSE(choices.namesOfChoice({0, 1, 0}, chosen, pair));
    EXPECT_EQ(chosen, 13u) << "the id is written before its entry is looked up";
    chosen = 0;
    EXPECT_FALSE(choices.namesOfChoice({0, 0, 2}, chosen, pair)) << "no third name";
    EXPECT_FALSE(choices.namesOfChoice({0, 3, 0}, chosen, pair)) << "no such item";
    EXPECT_FALSE(choices.namesOfChoice({1, 0, 0}, chosen, pair)) << "no such group";
}

// ---- ids of the generated lists

TEST(InstrumentListIds, MidiAndRewireIdsPackPortBusAndChannel)
{
    // The id is the port or bus times 256 plus the channel: 3 * 256 + 16 = 784 and 16 * 256 + 16 =
    // 4112. Channels go in as they are, from 1, so channel 16 is stored as 16. Each part is cut to
    // its low byte first, so 0x103 and 0x110 become 3 and 16.
    EXPECT_EQ(UI_instrument_list::midiPortOfId(784), 3u) << "port D, channel 16";
    EXPECT_EQ(UI_instrument_list::makeMidiId(3, 16), 784u);
    EXPECT_EQ(UI_instrument_list::makeMidiId(0x103, 0x110), 784u) << "low bytes only";
    EXPECT_EQ(UI_instrument_list::makeRewireId(16, 16), 4112u);
    EXPECT_EQ(UI_instrument_list::rewireBusOfId(4112), 16u);
    EXPECT_EQ(UI_instrument_list::channelsPerPort(), 16u);
    // Runs past both ends of the range, so 17 and 22 are checked as not being MIDI kinds.
    for (std::int32_t kind = 0; kind <= 23; ++kind)
        EXPECT_EQ(UI_instrument_list::isMidiKind(kind), kind >= 18 && kind <= 21) << kind;
    // The kinds must come back as 1 to 22 in rising order, without gaps.
    std::vector<std::int32_t> all;
    for (std::int32_t k = 1; k <= 22; ++k)
        all.push_back(k);
    EXPECT_EQ(UI_instrument_list::playbackLinkKinds(), all);
}

// ---- reading list packets

TEST(InstrumentListReading, PacketsWithoutIdOrDenoteAddNothing)
{
    // The first packet has no id, the second no denote and the third an empty one. The middle two
    // share id 5 with the good packet after them, so a half-made entry left by either would show
    // up as an extra name or a wrong denote. The groups named by the first two must not appear
    // either.
    const UI_instrument_list list = read({
        List_instrument().text(PROP_SETUP_DENOTE, u"No id").text(PROP_SETUP_GROUP, u"G"),
        List_instrument(5).text(PROP_TRACK_NAME, u"Lost").text(PROP_SETUP_GROUP, u"G").flag(PROP_SOUNDS_ENABLED, true),
        List_instrument(5).text(PROP_SETUP_DENOTE, u"").flag(PROP_SOUNDS_ENABLED, true),
        List_instrument::entry(5, u"Later").text(PROP_TRACK_NAME, u"Kept"),
    });
    ASSERT_EQ(list.m_entries.size(), 1u);
    const UI_instrument_entry& e = list.m_entries.at(5);
    EXPECT_EQ(e.m_setup_denote, units(u"Later"));
    ASSERT_EQ(e.m_names.size(), 1u) << "the dropped packets gave no name";
    EXPECT_EQ(e.m_names[0].m_name, units(u"Kept"));
    EXPECT_TRUE(list.m_groups.empty());
}
TEST(InstrumentListReading, SoundsOnlyDropsEntriesWithoutSounds)
{
    // A missing sounds flag counts the same as a false one. The list variable keeps its packets
    // alive for both reads, which differ only in whether sounds are required.
    const auto packets = {
        List_instrument(1).text(PROP_SETUP_DENOTE, u"absent"),
        List_instrument(2).text(PROP_SETUP_DENOTE, u"false").flag(PROP_SOUNDS_ENABLED, false),
        List_instrument::entry(3, u"true"),
    };
    EXPECT_EQ(read(packets).m_entries.size(), 1u);
    EXPECT_EQ(read(packets, false).m_entries.size(), 3u);
}

TEST(InstrumentListReading, SecondPacketOfAnIdAddsNamesGroupsAndSoundingsOnly)
{
    // The second packet lacks the sounds flag, yet its additions are taken although this read
    // requires sounds, because id 7 already has an entry. Its denote and range are not taken: the
    // low range stays 34 and does not become 20.
    const UI_instrument_list list = read({
        List_instrument::entry(7, u"Horn")
            .text(PROP_TRACK_NAME, u"Horn in F")
            .text(PROP_TRACK_ABBR, u"Hn.")
            .text(PROP_SETUP_GROUP, u"Brass")
            .enumValue(PROP_SOUNDING_DIRECTION, u"down")
            .enumValue(PROP_SOUNDING_PITCH, u"f")
            .number(PROP_INSTRUMENT_RANGE_LOW, 34),
        List_instrument(7)
            .text(PROP_SETUP_DENOTE, u"Ignored")
            .text(PROP_TRACK_NAME, u"French Horn")
            .text(PROP_SETUP_GROUP, u"Orchestra")
            .flag(PROP_INCLUDE_IN_BASIC_GROUP, true)
            .enumValue(PROP_SOUNDING_DIRECTION, u"down")
            .number(PROP_SOUNDING_OCTAVE, 1)
            .number(PROP_INSTRUMENT_RANGE_LOW, 20),
    });
    ASSERT_EQ(list.m_entries.size(), 1u);
    const UI_instrument_entry& e = list.m_entries.at(7);
    EXPECT_EQ(e.m_setup_denote, units(u"Horn"));
    EXPECT_EQ(e.m_range_low, 34) << "the second packet's other properties are ignored";
    ASSERT_EQ(e.m_names.size(), 2u);
    EXPECT_EQ(e.m_names[1].m_name, units(u"French Horn"));
    EXPECT_TRUE(e.m_names[1].m_abbr.empty());
    ASSERT_EQ(e.m_soundings.size(), 2u);
    // The pitch F has code 11. The second packet gives an octave but no pitch, so its sounding
    // falls back to the default code 2 and does not inherit the 11. The single m_sounding follows
    // the latest packet.
    EXPECT_EQ(e.m_soundings[0], (UI_instrument_sounding{3, 11, 0, 0}));
    EXPECT_EQ(e.m_soundings[1], (UI_instrument_sounding{3, 2, 1, 0})) << "each sounding starts from the defaults";
    EXPECT_EQ(e.m_sounding, e.m_soundings[1]);
    ASSERT_EQ(list.m_groups.size(), 3u);
    EXPECT_EQ(list.m_groups[0].m_name, units(u"Brass"));
    EXPECT_EQ(list.m_groups[1].m_name, units(u"Orchestra"));
    // The basic flag puts the id in a further group, created after the one the packet names.
    EXPECT_EQ(list.m_groups[2].m_name, units(u"Basic"));
    EXPECT_EQ(e.m_playback_link, kBuiltinListKind);
    EXPECT_EQ(e.m_instrument_id, 7u);
}

TEST(InstrumentListReading, AltSetupGroupTakesThePlaceOfTheSetupGroup)
{
    // Entry 1 names both groups and joins Alt alone, so Main is never created. Entry 2 has an
    // alternative but no setup group to replace.
    const UI_instrument_list list = read({
        List_instrument::entry(1, u"a").text(PROP_SETUP_GROUP, u"Main").text(PROP_ALT_SETUP_GROUP, u"Alt"),
        List_instrument::entry(2, u"b").text(PROP_ALT_SETUP_GROUP, u"Alone"),
    });
    ASSERT_EQ(list.m_groups.size(), 1u) << "an alternative without a setup group joins nothing";
    EXPECT_EQ(list.m_groups[0].m_name, units(u"Alt"));
    EXPECT_EQ(list.m_groups[0].m_ids, (std::vector<std::uint32_t>{1}));
}

TEST(InstrumentListReading, ImportNamesSplitAtCommasAndSemicolonsUntrimmed)
{
    // The text loses its outer leading blank before it is split, but blanks at inner separators
    // stay, as in the name with a blank on each side of Viola. Neighbouring separators and a
    // closing one give empty names, while a text of blanks gives no names at all. Since look-ups
    // trim the query and not the stored name, a name kept with blanks cannot be found.
    struct Case {
        const char16_t* text;
        std::vector<ustring> names;
    } cases[] = {
        {u" Violin, Viola ;Cello", {u"Violin", u" Viola ", u"Cello"}},
        {u"a,,b;", {u"a", u"", u"b", u""}},
        {u"  ", {}},
    };
    for (const Case& c : cases) {
        const UI_instrument_list list = read({List_instrument::entry(1, u"x").text(PROP_IMPORT_NAMES, c.text)});
        EXPECT_EQ(list.m_entries.at(1).m_import_names, c.names);
    }
}

TEST(InstrumentListReading, OtherPacketTypesArePassedOver)
{
    // The tempo packet comes first, so the reader must go on past it to reach the instrument. The
    // legacy kind also shows that the playback link is the kind passed in, not a fixed value.
    Core_packet_list packets;
    Core_packet tempo(PACKET_TEMPO);
    packets.pushBack(tempo);
    packets.pushBack(List_instrument::entry(4, u"kept").packet());
    UI_instrument_list list;
    readInstrumentPackets(list, kLegacyListKind, true, packets, "LegacyInstruments.tpk");
    ASSERT_EQ(list.m_entries.size(), 1u);
    EXPECT_EQ(list.m_entries.at(4).m_playback_link, kLegacyListKind);
}

// ---- writing an entry

TEST(InstrumentPacketWriting, WritesOnlyWhatTheEntryHas)
{
    // Apart from its id the entry is untouched. The playback link comes from the argument and is
    // written regardless; the properties listed below must be missing altogether, not stored as
    // zero or empty.
    UI_instrument_entry bare;
    bare.m_instrument_id = 2100;
    Core_packet packet(PACKET_INSTRUMENT);
    bare.writeInstrumentPacket(3, packet);
    std::uint16_t code = 0;
    EXPECT_EQ(packet.getEnumCode(PROP_PLAYBACK_LINK, code), kPacketOk);
    EXPECT_EQ(code, 3);
    for (std::int32_t absent : {PROP_MIDI_CHANNEL, PROP_MIDI_BUS, PROP_MIDI_PROGRAM, PROP_DRUM_SET_ID,
                                PROP_SOUNDING_DIRECTION, PROP_SOUNDING_PITCH, PROP_TRACK_NAME, PROP_FIXED_PITCHES})
        EXPECT_FALSE(packet.hasProperty(absent)) << absent;

    // Where an entry has several names or soundings, the packet takes the first of each. The
    // second sounding has another code, 2, so reading 19 proves the choice.
    UI_instrument_entry full = bare;
    full.m_midi_channel = 10;
    full.m_midi_program = 5;
    full.m_drum_set_id = 99;
    full.m_names = {{units(u"Drums"), units(u"Dr.")}, {units(u"Kit"), units(u"K.")}};
    full.m_soundings = {{3, 19, 1, 1}, {2, 2, 0, 0}};
    full.m_fixed_pitches = {Score_pitch(0, 0), Score_pitch(4, 0)};
    full.m_gliss_style = 5;
    full.m_show_transposition = 2;
    // A new packet, so nothing written for the bare entry can pass for the work of this call.
    Core_packet written(PACKET_INSTRUMENT);
    full.writeInstrumentPacket(2, written);
    std::uint32_t value = 0;
    EXPECT_EQ(written.getUInt32(PROP_DRUM_SET_ID, value), kPacketOk);
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(written.getEnumCode(PROP_SOUNDING_PITCH, code), kPacketOk);
    EXPECT_EQ(code, 19) << "the first sounding";
    EXPECT_EQ(written.getEnumCode(PROP_GLISS_STYLE, code), kPacketOk);
    EXPECT_EQ(code, 5);
    ustring name;
    EXPECT_EQ(written.getString(PROP_TRACK_NAME, name), kPacketOk);
    EXPECT_EQ(name, u"Drums");
    std::vector<Score_pitch> pitches;
    // Fixed pitches are read back as a list and compared whole, which checks their order as well
    // as their values.
    EXPECT_EQ(readPitchList(pitches, written, PROP_FIXED_PITCHES), kPacketOk);
    EXPECT_EQ(pitches, full.m_fixed_pitches);
}

TEST(InstrumentPacketWriting, CodeOutsideItsTableIsAPacketError)
{
    // A glissando style of 9 and a playback link of 23 both lie outside their code tables; the
    // link kinds end at 22. The writer must throw and not store such a code. The second entry has
    // default fields, so the link alone can be the cause.
    UI_instrument_entry entry;
    entry.m_gliss_style = 9;
    Core_packet packet(PACKET_INSTRUMENT);
    EXPECT_THROW(entry.writeInstrumentPacket(3, packet), Core_packet_error);
    UI_instrument_entry link;
    EXPECT_THROW(link.writeInstrumentPacket(23, packet), Core_packet_error);
}

TEST(InstrumentUpgradeMap, HighestIdWinsASharedUpgradeId)
{
    // Entries 300 and 310 both upgrade to 2300. The map runs from the new id to the old one and
    // can hold one of them, and it must be 310 although 305 is added after it.
    UI_instrument_list list;
    for (const auto& [id, upgrade] : {std::pair{300u, 2300u}, std::pair{310u, 2300u}, std::pair{305u, 2305u}}) {
        list.m_entries[id].m_instrument_id = id;
        list.m_entries[id].m_upgrade_id = upgrade;
    }
    // Starts with a pair that belongs to no entry, so the comparison also shows that the map is
    // emptied before it is filled.
    std::map<std::uint32_t, std::uint32_t> map{{1, 1}};
    UI_instrument_list::buildUpgradeMap(list, map);
    EXPECT_EQ(map, (std::map<std::uint32_t, std::uint32_t>{{2300, 310}, {2305, 305}}));
}

}  // namespace
