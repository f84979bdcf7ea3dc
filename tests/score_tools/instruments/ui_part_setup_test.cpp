// The part setup record: staff kinds and their read-back, an entry's
// instrument settings, the record read from a part's header, the getters
// and setters, and the write into a new part.
#include "score_tools/instruments/ui_part_setup.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/records/pitch_list_packets.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_text_helpers.h"
#include "util/util_localization.h"

#include <gtest/gtest.h>

namespace {

// Serves for staff controls and clefs alike, since both name their staff through the same
// property.
Core_packet staffPacket(std::int32_t type, std::uint8_t staff)
{
    Core_packet packet(type);
    // Raw, so that a staff number outside 1..4 can stand as a file may hold it.
    packet.setRaw(PROP_STAFF, &staff, 1);
    return packet;
}

// The object number makes one text packet differ from another, so a comparison shows which packet
// was kept.
Core_packet textPacket(std::uint32_t objnum)
{
    Core_packet packet(PACKET_TEXT);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// A part whose header is the packets given, then one empty measure.
Score_part& partWithHeader(Score_document& document, const std::vector<Core_packet>& header)
{
    // The part lives in the document, so the returned reference is good only as long as the
    // document is.
    Score_part& part = *document.addPart(0);
    for (const Core_packet& packet : header)
        part.packetList().pushBack(packet);
    // This marker point ends the header. It is not counted as part of it: a part given no header
    // packets reads back with a header count of 0.
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 100);
    part.packetList().pushBack(point);
    return part;
}

// Reads as 1, the standard staff, when the property is absent, because getEnumCode leaves the
// variable alone in that case.
std::int32_t staffType(const Core_packet& staff)
{
    std::uint16_t code = 1;
    staff.getEnumCode(PROP_STAFF_TYPE, code);
    return code;
}

std::int32_t clefType(const Core_packet& clef)
{
    std::uint16_t code = 0;
    clef.getEnumCode(PROP_CLEF_TYPE, code);
    return code;
}

TEST(PartSetup, StaffKindsSetStavesTypesAndClefs)
{
    // The second staff is checked for one-staff kinds too: its slot must be back at type 1 and a
    // treble clef, with nothing left from an earlier kind.
    struct Case {
        std::int32_t kind;
        std::uint8_t staves;
        std::int32_t type1, type2;
        std::int32_t clef1, clef2;
    };
    // Kind 9 is past the last known kind, 7, and is treated like kind 1. Kind 3 has three staves,
    // of which the table covers the first two.
    const Case cases[] = {
        {1, 1, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TREBLE},
        {2, 2, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_BASS},
        {3, 3, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_BASS},
        {4, 1, 3, 1, ENUM_CLEF_TYPE_TAB, ENUM_CLEF_TYPE_TREBLE},
        {5, 2, 1, 3, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TAB},
        {6, 1, 5, 1, ENUM_CLEF_TYPE_PERCUSSION, ENUM_CLEF_TYPE_TREBLE},
        {7, 1, 4, 1, ENUM_CLEF_TYPE_PERCUSSION, ENUM_CLEF_TYPE_TREBLE},
        {9, 1, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TREBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UI_part_setup setup;
        setup.setStaffKind(kStaffKindGrand);  // what a kind leaves behind is cleared
        setup.setStaffKind(c.kind);
        // The number of staves is held twice, in this field and in the part control packet, and
        // the two must agree.
        EXPECT_EQ(setup.m_staff_count, c.staves);
        std::int32_t count = 0;
        setup.m_part_control.getInt(PROP_NUMBER_OF_STAFFS, count);
        EXPECT_EQ(count, std::int32_t(c.staves));
        EXPECT_EQ(staffType(setup.m_staff_controls[0]), c.type1);
        EXPECT_EQ(staffType(setup.m_staff_controls[1]), c.type2);
        EXPECT_EQ(clefType(setup.m_clefs[0]), c.clef1);
        EXPECT_EQ(clefType(setup.m_clefs[1]), c.clef2);
    }
}

TEST(PartSetup, EntryGivesInstrumentSettings)
{
    UI_instrument_entry entry;
    entry.m_instrument_id = 2200;
    entry.m_midi_program = 0;
    // A plug-in id marks the entry as a plug-in entry, which is what puts it on channel 1 below.
    entry.m_plugin_id = 0x41424344;
    entry.m_plugin_data = {1, 2, 3};
    // The first string of the pair becomes the part name, so "Vn" is expected and not "V".
    entry.m_names.push_back({{u'V', u'n'}, {u'V'}});
    entry.m_clef_type = ENUM_CLEF_TYPE_ALTO;
    UI_part_setup setup;
    // Set beforehand so that the removal can be seen; on a fresh record the property would be
    // missing anyway.
    setup.m_instrument.setUInt8(PROP_MIDI_PROGRAM, 9);
    setup.applyInstrumentEntry(entry, true);
    EXPECT_FALSE(setup.m_instrument.hasProperty(PROP_MIDI_PROGRAM));  // program 0 removes it
    std::int32_t channel = 0;
    setup.m_instrument.getInt(PROP_MIDI_CHANNEL, channel);
    EXPECT_EQ(channel, 1);  // a plug-in entry plays on channel 1
    EXPECT_EQ(setup.m_plugin_data, entry.m_plugin_data);
    ustring name;
    setup.m_part_control.getString(PROP_PART_NAME, name);
    EXPECT_EQ(name, u"Vn");
    EXPECT_EQ(setup.notationClef(), ENUM_CLEF_TYPE_ALTO);
    // A part type that is not accepted is reported through the return value; 3 is accepted.
    EXPECT_FALSE(setup.setPartType(9));
    EXPECT_TRUE(setup.setPartType(3));
}

TEST(PartSetup, NewPartGetsItsHeaderAndTheDocumentItsInstrument)
{
    Score_document document;
    UI_part_setup setup(document);
    UI_instrument_entry entry;
    entry.m_instrument_id = 2100;
    // The grand staff kind gives two staves, hence the two staff controls and two clefs in the
    // expected header.
    entry.m_part_setup_type = kStaffKindGrand;
    setup.applyInstrumentEntry(entry, true);
    setup.setTrackPan(-1.0f, 1.0f);
    setup.setTrackUuid({1, 2, 3});  // not a uuid: the record keeps its own
    // The document has no instrument under the record's track reference yet, so the action is 0.
    // After applyToNewPart has added it, the same call gives 1.
    setup.readInstrument(document);
    EXPECT_EQ(setup.m_action, 0);
    Score_part& part = *document.addPart(0);
    setup.applyToNewPart(document, part);
    std::vector<std::int32_t> types;
    // The end node is a marker behind the last packet and holds none of the header, so the walk
    // stops before it.
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        types.push_back(node->m_packet.type());
    // The order counts as well as the content: part control, use instrument, all staff controls,
    // then all clefs.
    const std::vector<std::int32_t> expected = {PACKET_PART_CONTROL,  PACKET_USE_INSTRUMENT, PACKET_STAFF_CONTROL,
                                                PACKET_STAFF_CONTROL, PACKET_CLEF,           PACKET_CLEF};
    EXPECT_EQ(types, expected);
    Score_instrument instrument;
    // The part holds just a reference; the instrument itself is stored in the document, under the
    // record's track reference.
    ASSERT_TRUE(getInstrument(document, setup.trackReference(), instrument));
    EXPECT_EQ(instrument.m_instrument_id, 2100u);
    // A uuid has 16 bytes. The 3-byte value passed above was refused, so the record's own one was
    // written.
    EXPECT_EQ(instrument.m_track_uuid.size(), 16u);
    EXPECT_FLOAT_EQ(instrument.m_track_panL, -1.0f);
    setup.readInstrument(document);
    EXPECT_EQ(setup.m_action, 1);
}

TEST(PartSetup, ReadFromPartSortsTheHeaderIntoItsSlots)
{
    Score_document document;
    Score_instrument violin;
    violin.m_instrument_id = 2200;
    // The returned reference ties the part to the instrument: the use instrument packet carries
    // it, and the record must read the same number back.
    const std::uint32_t ref = addInstrument(document, violin, 0);
    Core_packet control(PACKET_PART_CONTROL);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 2);
    control.setString(PROP_PART_NAME, u"Violin");
    Core_packet use;
    makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
    Core_packet staff2 = staffPacket(PACKET_STAFF_CONTROL, 2);
    staff2.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
    Core_packet clef2 = staffPacket(PACKET_CLEF, 2);
    clef2.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TAB);
    Score_part& part = partWithHeader(document, {control, use, staffPacket(PACKET_STAFF_CONTROL, 1), staff2,
                                                 staffPacket(PACKET_CLEF, 1), clef2, textPacket(7)});
    UI_part_setup setup;
    setup.readFromPart(document, part);
    // Counts the whole header, including the text packet that has no slot, but not the marker
    // point after it.
    EXPECT_EQ(setup.m_header_count, 7u);
    EXPECT_EQ(setup.partNumber(), part.partId());
    EXPECT_EQ(setup.m_staff_count, 2);
    EXPECT_EQ(setup.partName(), u"Violin");
    EXPECT_EQ(setup.trackReference(), ref);
    EXPECT_EQ(setup.instrumentId(), 2200u);
    EXPECT_EQ(staffType(setup.m_staff_controls[1]), ENUM_STAFF_TYPE_TABLATURE);
    EXPECT_EQ(clefType(setup.m_clefs[1]), ENUM_CLEF_TYPE_TAB);
    // Six of the seven packets have a slot in the record. The text packet has none and is kept
    // here unchanged.
    ASSERT_EQ(setup.m_other_packets.count(), 1u);
    EXPECT_EQ(setup.m_other_packets.packetAt(0), textPacket(7));
    setup.readInstrument(document);
    EXPECT_EQ(setup.m_action, 1);
    // The kind is not stored in the header but worked out from the staves: two of them, the first
    // without a type, which counts as standard, and the second tablature.
    EXPECT_EQ(setup.staffKind(), kStaffKindStandardAndTab);
}

TEST(PartSetup, ReadFromPartKeepsWhatHasNoSlot)
{
    // The count covers all header packets, the others only those without a slot. With a second use
    // instrument the first one takes the slot, so the count is 3 and one packet is left over.
    struct Case {
        const char* what;
        std::vector<Core_packet> header;
        std::uint32_t count;
        std::size_t others;
    };
    Core_packet control(PACKET_PART_CONTROL);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 2);
    Core_packet staff3 = staffPacket(PACKET_STAFF_CONTROL, 3);
    staff3.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_PERCUSSION);
    Core_packet use;
    makeUseInstrumentPacket(use, 10000);
    Core_packet second_use;
    makeUseInstrumentPacket(second_use, 10001);
    const Case cases[] = {
        {"no header", {}, 0, 0},
        {"staff 3 of two", {control, staff3}, 2, 0},
        // Kept, so that writing the record back does not drop them.
        {"staff 5", {control, staffPacket(PACKET_STAFF_CONTROL, 5)}, 2, 1},
        {"clef of staff 5", {control, staffPacket(PACKET_CLEF, 5)}, 2, 1},
        {"a second use instrument", {control, use, second_use}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_document document;
        UI_part_setup setup;
        setup.readFromPart(document, partWithHeader(document, c.header));
        EXPECT_EQ(setup.m_header_count, c.count);
        EXPECT_EQ(setup.m_other_packets.count(), c.others);
        // In each case with a leftover, it is the last packet of the header, so that is the one to
        // compare with.
        if (c.others == 1) {
            EXPECT_EQ(setup.m_other_packets.packetAt(0), c.header.back());
        }
    }
    Score_document document;
    UI_part_setup setup;
    setup.readFromPart(document, partWithHeader(document, {control, staff3}));
    // The record has a slot for staff 3 even when the part shows two staves, so the packet is
    // stored there and not among the others. The number of staves still comes from the part
    // control and stays 2.
    EXPECT_EQ(staffType(setup.m_staff_controls[2]), ENUM_STAFF_TYPE_PERCUSSION);
    EXPECT_EQ(setup.m_staff_count, 2);
}

TEST(PartSetup, ReadFromPartTakesStemModeAndCirclesFromStaffOne)
{
    Core_packet staff1 = staffPacket(PACKET_STAFF_CONTROL, 1);
    staff1.setEnumCode(PROP_VOICE_STEM_MODE, ENUM_VOICE_STEM_MODE_JOINED_STEMS);
    staff1.setBool(PROP_SHOW_CIRCLES_IN_TAB, true);
    // Names its staff and nothing else, to show what the record falls back to when the properties
    // are absent.
    Core_packet bare = staffPacket(PACKET_STAFF_CONTROL, 1);
    struct Case {
        const char* what;
        Core_packet staff;
        std::int32_t mode;
        bool circles;
    };
    const Case cases[] = {
        {"set on staff 1", staff1, ENUM_VOICE_STEM_MODE_JOINED_STEMS, true},
        {"absent", bare, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_document document;
        UI_part_setup setup;
        // Set to a mode that neither case expects, so the absent case proves that reading resets
        // the mode and does not keep the record's old one.
        setup.m_voice_stem_mode = ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE;
        setup.readFromPart(document, partWithHeader(document, {c.staff}));
        EXPECT_EQ(setup.voiceStemMode(), c.mode);
        EXPECT_EQ(setup.showCirclesInTab(), c.circles);
    }
}

TEST(PartSetup, SettersKeepTheirRules)
{
    UI_part_setup setup;
    // One call sets several properties: besides direction, pitch and octave, the C octave checked
    // below also becomes 1.
    setup.setTransposition(ENUM_SOUNDING_DIRECTION_UP, 5, 1);
    std::int32_t direction = 0, pitch = 0, octave = 0;
    setup.transposition(direction, pitch, octave);
    EXPECT_EQ(direction, ENUM_SOUNDING_DIRECTION_UP);
    EXPECT_EQ(pitch, 5);
    EXPECT_EQ(octave, 1);
    std::int32_t c_octave = 0;
    setup.m_instrument.getInt(PROP_SOUNDING_C_OCTAVE, c_octave);
    EXPECT_EQ(c_octave, 1);

    std::int32_t kept = 9;
    // One variable stands for all three outputs, so a write to any of them would show.
    UI_part_setup().transposition(kept, kept, kept);
    EXPECT_EQ(kept, 9);  // absent: left alone

    for (const std::int32_t refused : {1, 4, 15, 16, 22}) {
        SCOPED_TRACE(refused);
        UI_part_setup record;
        // Given a link other than the default first; the check after the refusal then shows that
        // the old value was kept and not reset.
        record.setPlaybackLink(ENUM_PLAYBACK_LINK_VSTI);
        EXPECT_FALSE(record.setPlaybackLink(refused));
        EXPECT_EQ(record.playbackLink(), ENUM_PLAYBACK_LINK_VSTI);
    }
    EXPECT_TRUE(setup.setPlaybackLink(ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_D));
    EXPECT_EQ(setup.playbackLink(), ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_D);

    // A fresh record has chords transposed, part type notation and MIDI channel 1, although none
    // of these was set.
    EXPECT_TRUE(UI_part_setup().chordsTransposed());
    setup.setChordsTransposed(false);
    EXPECT_FALSE(setup.chordsTransposed());
    EXPECT_EQ(UI_part_setup().partType(), ENUM_PART_TYPE_NOTATION);
    EXPECT_EQ(UI_part_setup().midiChannel(), 1);
}

TEST(PartSetup, InstrumentListIdFollowsThePlaybackLink)
{
    struct Case {
        std::int32_t link;
        std::uint32_t id;
    };
    // For ReWire the id is the bus times 256 plus the channel: 3 * 256 + 7 = 775. For external
    // MIDI the port letter takes the place of the bus, with A as 0 and C as 2, so C gives 2 * 256
    // + 7 = 519 and the bus property plays no part.
    const Case cases[] = {
        {ENUM_PLAYBACK_LINK_BUILT_IN_3, 2200},   {ENUM_PLAYBACK_LINK_GPO, 2200},
        {ENUM_PLAYBACK_LINK_VSTI, 0x41424344},   {ENUM_PLAYBACK_LINK_REWIRE_MIDI, (3u << 8) | 7u},
        {ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A, 7}, {ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_C, 0x207},
        {ENUM_PLAYBACK_LINK_MIDI_EXPORT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Each record holds all the possible sources at once, so the result depends on the link
        // alone.
        UI_part_setup setup;
        setup.m_instrument.setUInt32(PROP_INSTRUMENT_ID, 2200);
        setup.m_instrument.setUInt32(PROP_PLUGIN_ID, 0x41424344);
        setup.m_instrument.setUInt32(PROP_MIDI_BUS, 3);
        setup.m_instrument.setUInt8(PROP_MIDI_CHANNEL, 7);
        // Written straight into the packet, so the cases don't depend on which links
        // setPlaybackLink accepts.
        setup.m_instrument.setEnumCode(PROP_PLAYBACK_LINK, static_cast<std::uint16_t>(c.link));
        EXPECT_EQ(setup.instrumentListId(), c.id);
    }
}

TEST(PartSetup, TablatureThenNotationAndTabMovesTheTuning)
{
    UI_part_setup setup;
    setup.setStaffKind(kStaffKindTablature);
    const std::vector<Score_pitch> tuning = {Score_pitch(-12, 0), Score_pitch(-9, 0), Score_pitch(-5, 0)};
    setup.m_staff_controls[0].checkStatus(writePitchList(tuning, setup.m_staff_controls[0], PROP_TAB_TUNING),
                                          PROP_TAB_TUNING);
    // The tablature staff moves from the first slot to the second, and its tuning has to move
    // along; left behind, it would sit on a notation staff.
    setup.setStaffKind(kStaffKindStandardAndTab);
    EXPECT_FALSE(setup.m_staff_controls[0].hasProperty(PROP_TAB_TUNING));
    std::vector<Score_pitch> moved;
    readPitchList(moved, setup.m_staff_controls[1], PROP_TAB_TUNING);
    EXPECT_EQ(moved, tuning);
    // tabTuning finds the tablature staff by itself, so callers need not know which slot it is in.
    EXPECT_EQ(setup.tabTuning(), tuning);
}

TEST(PartSetup, GrandThenSingleClearsStaffTwo)
{
    UI_part_setup setup;
    setup.setStaffKind(kStaffKindGrand);
    setup.setStaffKind(kStaffKindStandard);
    std::int32_t staves = 0;
    setup.m_part_control.getInt(PROP_NUMBER_OF_STAFFS, staves);
    EXPECT_EQ(staves, 1);
    // The properties of the unused staff are removed, not set to a default, while its clef is put
    // back to treble.
    EXPECT_FALSE(setup.m_staff_controls[1].hasProperty(PROP_STAFF_TYPE));
    EXPECT_FALSE(setup.m_staff_controls[1].hasProperty(PROP_VOICE_STEM_MODE));
    EXPECT_EQ(clefType(setup.m_clefs[1]), ENUM_CLEF_TYPE_TREBLE);
}

TEST(PartSetup, StaffKindReadsBackEveryKind)
{
    for (std::int32_t kind = kStaffKindStandard; kind <= kStaffKindPercussion; ++kind) {
        SCOPED_TRACE(kind);
        UI_part_setup setup;
        // Starting from three staves shows that a smaller kind clears what the organ kind set;
        // leftovers could make staffKind report the wrong kind.
        setup.setStaffKind(kStaffKindOrgan);
        setup.setStaffKind(kind);
        EXPECT_EQ(setup.staffKind(), kind);
    }
}

TEST(PartSetup, TwoTabStavesHaveNoNotationClef)
{
    UI_part_setup setup;
    // Set up by hand, because no staff kind gives two tablature staves.
    for (std::size_t n = 0; n < 2; ++n) {
        setup.m_staff_controls[n].setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
        setup.m_clefs[n].setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TAB);
    }
    // With no notation staff to take a clef from, the getter answers treble. The setter below
    // finds no staff to write to and must leave both tab clefs alone.
    EXPECT_EQ(setup.notationClef(), ENUM_CLEF_TYPE_TREBLE);
    setup.setNotationClef(ENUM_CLEF_TYPE_BASS);
    EXPECT_EQ(clefType(setup.m_clefs[0]), ENUM_CLEF_TYPE_TAB);
    EXPECT_EQ(clefType(setup.m_clefs[1]), ENUM_CLEF_TYPE_TAB);
}

TEST(PartSetup, StemModesOutsideTheTableChangeNothing)
{
    struct Case {
        std::int32_t mode;
        std::int32_t result;
    };
    // Modes 0 and 4 are refused and leave the 3 that a fresh record starts with; 2 is accepted and
    // replaces it.
    const Case cases[] = {{0, 3}, {4, 3}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        UI_part_setup setup;
        setup.setVoiceStemMode(c.mode);
        EXPECT_EQ(setup.voiceStemMode(), c.result);
        // The mode is written to all staff controls, not just to those of the staves in use, so a
        // staff added later already agrees with the rest.
        for (const Core_packet& staff : setup.m_staff_controls) {
            // Starts at 3, so a staff without the property counts as the default; for mode 2 the
            // value has to come from the packet.
            std::uint16_t code = 3;
            staff.getEnumCode(PROP_VOICE_STEM_MODE, code);
            EXPECT_EQ(code, c.result);
        }
    }
    UI_part_setup setup;
    setup.setShowCirclesInTab(true);
    for (const Core_packet& staff : setup.m_staff_controls) {
        // Starts as false, so true can come only from the packet.
        bool circles = false;
        staff.getBool(PROP_SHOW_CIRCLES_IN_TAB, circles);
        EXPECT_TRUE(circles);
    }
}

TEST(PartSetup, LabelsOfKindsAndModes)
{
    EXPECT_EQ(UI_part_setup::staffKindLabel(kStaffKindStandardAndTab), u"Notation and tab");
    EXPECT_EQ(UI_part_setup::staffKindLabel(kStaffKindPercussion), u"Single-line staff");
    // Kinds 0 and 8 lie just outside the valid range of 1 to 7, one at each end.
    EXPECT_EQ(UI_part_setup::staffKindLabel(0), u"");
    EXPECT_EQ(UI_part_setup::staffKindLabel(8), u"");
    EXPECT_EQ(UI_part_setup::voiceStemModeLabel(ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE), u"Per measure");
    EXPECT_EQ(UI_part_setup::voiceStemModeLabel(4), u"");
}

TEST(PartSetup, ResetForEntryStartsAFreshHeader)
{
    Score_document document;
    UI_part_setup setup;
    // Leaves the record with a part number, a header count of 2 and two packets without a slot,
    // all of which the reset has to clear.
    setup.readFromPart(document, partWithHeader(document, {textPacket(3), textPacket(4)}));
    UI_instrument_entry entry;
    entry.m_instrument_id = 2400;
    entry.m_part_setup_type = kStaffKindGrand;
    // The record must no longer point to the part it was read from: part number and header count
    // return to 0, while the staff kind and instrument id come from the entry.
    setup.resetForEntry(entry);
    EXPECT_EQ(setup.partNumber(), 0u);
    EXPECT_EQ(setup.m_header_count, 0u);
    EXPECT_TRUE(setup.m_other_packets.empty());
    EXPECT_EQ(setup.staffKind(), kStaffKindGrand);
    EXPECT_EQ(setup.instrumentId(), 2400u);
}

}  // namespace
