// The MIDI import's score assembly: Sequence parts, instruments, measures
// of the metapart with signatures, tempos and rehearsal marks in place.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/dispatcher/ply_drum_set.h"
#include "score/records/score_note_items.h"
#include "score/tracks/score_instruments.h"
#include "tests/convert/conv_midi_support.h"

#include <string>

namespace {

using midi_test::Bytes;
using midi_test::Track;

// The ids come in score order, so an expected list checks both the number of measures and their
// numbering. A marker point whose id can't be read is left out and shows up as a shorter list.
std::vector<std::uint32_t> measureIds(const Score_document& document)
{
    std::vector<std::uint32_t> ids;
    for (const Core_packet& packet : packetsOf(document.metapart().packetList())) {
        std::uint32_t id = 0;
        if (packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, id) == kPacketOk)
            ids.push_back(id);
    }
    return ids;
}

// Builds an evenly spaced series: steps(121, 20, 3) gives 121, 141, 161. It spells out the marker
// ids expected of consecutive measures.
std::vector<std::uint32_t> steps(std::uint32_t first, std::uint32_t step, std::size_t count)
{
    std::vector<std::uint32_t> out;
    for (std::size_t n = 0; n < count; ++n)
        out.push_back(first + std::uint32_t(n) * step);
    return out;
}

// The packets of the metapart's measure (0-based) after its "Marker point".
std::vector<Core_packet> measure(const Score_document& document, std::size_t index)
{
    std::vector<Core_packet> out;
    std::size_t seen = 0;
    for (const Core_packet& packet : packetsOf(document.metapart().packetList())) {
        if (packet.type() == PACKET_MARKER_POINT) {
            ++seen;
            continue;
        }
        // Packets ahead of the first marker point have seen == 0 and never match, since index + 1
        // is at least 1. An index past the last measure gives an empty list, not a failure.
        if (seen == index + 1)
            out.push_back(packet);
    }
    return out;
}

// A place inside a measure is a fraction of a whole note, count over divis. The statuses of the
// two reads are dropped; both values start at 0, so a count of 0 means the start of the measure.
std::pair<std::uint32_t, std::uint32_t> position(const Core_packet& packet)
{
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    packet.getUInt32(PROP_SPECIFIC_COUNT, count);
    packet.getUInt32(PROP_SPECIFIC_DIVIS, divis);
    return {count, divis};
}

// Goes from the part's use-instrument packet through its first track reference to the instrument
// in the document. A reference that doesn't resolve lets the search go on to the next packet, and
// 0 means that none led to an instrument.
std::uint32_t instrumentIdOfPart(const Score_document& document, std::size_t part)
{
    for (const Core_packet& packet : packetsOf(document.partAt(part)->packetList())) {
        std::vector<std::uint32_t> refs;
        if (packet.type() == PACKET_USE_INSTRUMENT && packet.getUInt32Vector(PROP_TRACK_REFS, refs) == kPacketOk &&
            !refs.empty()) {
            Score_instrument instrument;
            if (getInstrument(document, refs[0], instrument))
                return instrument.m_instrument_id;
        }
    }
    return 0;
}

// The status of the read is dropped, so a missing property shows only as a text that differs from
// the expected one.
ustring stringOf(const Core_packet& packet, std::int32_t property)
{
    ustring out;
    packet.getString(property, out);
    return out;
}

// The answer points into the caller's vector. Keep that vector in a named variable for as long as
// the pointer is used; passing the result of packetsOf() directly would leave the pointer
// dangling. Null means no such packet, hence the ASSERT_NE before each dereference.
const Core_packet* firstOfType(const std::vector<Core_packet>& packets, std::int32_t type)
{
    for (const Core_packet& packet : packets) {
        if (packet.type() == type)
            return &packet;
    }
    return nullptr;
}

TEST_F(Midi_reader_test, TracksGiveSequencePartsAndSixteenMeasuresAtTheLeast)
{
    // The first argument of each event is a delta from the event before it. Track a therefore
    // lasts 30,000 ticks and alone decides the number of measures, since b ends at 960.
    const Track a = Track().noteOn(0, 0, 60, 100).noteOff(30000, 0, 60).end();
    const Track b = Track().noteOn(0, 1, 67, 100).noteOff(960, 1, 67).end();
    ASSERT_TRUE(read(midi_test::file(1, 480, {a, b})));
    ASSERT_EQ(m_document.partCount(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        const std::vector<Core_packet> packets = packetsOf(m_document.partAt(n)->packetList());
        const Core_packet* control = firstOfType(packets, PACKET_PART_CONTROL);
        ASSERT_NE(control, nullptr);
        // Starts from 0 so that a failed read isn't mistaken for the expected code by way of a
        // leftover value.
        std::uint16_t type = 0;
        control->getEnumCode(PROP_PART_TYPE, type);
        EXPECT_EQ(type, ENUM_PART_TYPE_SEQUENCE);
    }
    // 30,000 ticks round up to 30,720: sixteen 4/4 measures of 1920.
    EXPECT_EQ(measureIds(m_document), steps(121, 20, 16));
}

TEST_F(Midi_reader_test, FileWithoutTracksGivesOnlyTheMetapart)
{
    // The header announces no tracks and nothing follows it. The read still succeeds, and the
    // metapart is filled up to the same sixteen measures that a short piece gets.
    ASSERT_TRUE(read(midi_test::header(1, 0, 480)));
    EXPECT_EQ(m_document.partCount(), 0u);
    EXPECT_EQ(measureIds(m_document), steps(101, 4, 16));
}

TEST_F(Midi_reader_test, ASignatureInsideAMeasureActsFromTheNextOne)
{
    // The key signature has delta 0, so both signatures sit at tick 2000, inside the second
    // measure (1920 to 3840). The denominator is given as a power of two: 3, 2 means 3/4.
    const Track conductor = Track().timeSignature(2000, 3, 2).keySignature(0, 2, 0);
    ASSERT_TRUE(read(midi_test::file(1, 480, {conductor})));
    // The first measure starts before the event and the second contains it. Neither may show the
    // new time signature, because a measure that has begun keeps its length.
    for (std::size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        const std::vector<Core_packet> packets = measure(m_document, n);
        EXPECT_EQ(firstOfType(packets, PACKET_TIME_SIGNATURE), nullptr);
    }
    const std::vector<Core_packet> third = measure(m_document, 2);  // starts at 3840
    const Core_packet* time = firstOfType(third, PACKET_TIME_SIGNATURE);
    ASSERT_NE(time, nullptr);
    std::vector<std::uint32_t> counts;
    time->getUInt32Vector(PROP_METER_COUNTS, counts);
    EXPECT_EQ(counts, std::vector<std::uint32_t>{3});
    // The key signature waits for the same barline as the time signature, although a key change
    // wouldn't alter any measure length.
    EXPECT_NE(firstOfType(third, PACKET_KEY_SIGNATURE), nullptr);
}

TEST_F(Midi_reader_test, TemposKeepTheirPlaceInsideTheirMeasure)
{
    // The deltas add up to ticks 2000 and 2300, both in the second measure. Unlike signatures,
    // tempos aren't moved to a barline.
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().tempo(2000, 500000).tempo(300, 600000)})));
    const std::vector<Core_packet> second = measure(m_document, 1);  // starts at 1920
    // The pointers refer to packets in second, which stays unchanged while they are used.
    std::vector<const Core_packet*> tempos;
    for (const Core_packet& packet : second) {
        if (packet.type() == PACKET_TEMPO)
            tempos.push_back(&packet);
    }
    ASSERT_EQ(tempos.size(), 2u);
    // Tick 2000 is 80 ticks into the measure, and 80/1920 of a whole note reduces to 1/24. Tick
    // 2300 is 380 ticks in, and 380/1920 reduces to 19/96. The expected pairs are in lowest terms,
    // so an unreduced but equal fraction would fail.
    EXPECT_EQ(position(*tempos[0]), std::make_pair(1u, 24u));
    EXPECT_EQ(position(*tempos[1]), std::make_pair(19u, 96u));
    bool abbr = false;
    EXPECT_EQ(tempos[0]->getBool(PROP_SHOW_TEMPO_ABBR, abbr), kPacketOk);
    EXPECT_TRUE(abbr);
    // Only the first of the two tempos carries the property. On the second it must be absent, not
    // merely false.
    EXPECT_FALSE(tempos[1]->hasProperty(PROP_SHOW_TEMPO_ABBR));
    double bpm = 0;
    tempos[0]->getDouble(PROP_BEATS_PER_MIN, bpm);
    // 500,000 microseconds a quarter make 60,000,000 / 500,000 = 120 beats a minute.
    EXPECT_DOUBLE_EQ(bpm, 120.0);
}

TEST_F(Midi_reader_test, MarkerBecomesARehearsalMarkWithARectangle)
{
    // At 480 ticks a quarter, tick 3840 is two 4/4 measures of 1920 in, so the mark belongs
    // exactly at the start of the third.
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().marker(3840, "Verse")})));
    const std::vector<Core_packet> third = measure(m_document, 2);
    const Core_packet* mark = firstOfType(third, PACKET_REHEARSAL);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(stringOf(*mark, PROP_SCORE_TEXT), u"Verse");
    std::uint32_t border = 0;
    mark->getEnum(PROP_TEXT_BORDER, border);
    EXPECT_EQ(border, fourCharCodeFromText(u"tbrc"));
    // Only the count is compared: at the start of the measure it is 0, whatever the divisor.
    EXPECT_EQ(position(*mark).first, 0u);
}

TEST_F(Midi_reader_test, NotesBecomeSequenceNotesInWholeNotes)
{
    // E flat major: key 63 is spelled E flat, not D sharp.
    const Track track = Track().keySignature(0, -3, 0).noteOn(960, 0, 63, 127).noteOff(480, 0, 63);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    ASSERT_EQ(m_document.partCount(), 1u);
    // The notes of a Sequence part are in its timeline list. A part made from carried packets has
    // them in its ordinary packet list instead, as CarriedPacketsMakeThePartAsTheyAre shows.
    const std::vector<Core_packet> notes = packetsOf(m_document.partAt(0)->timelineList());
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].type(), PACKET_SEQUENCE_NOTE);
    double start = 0;
    double stop = 0;
    notes[0].getDouble(PROP_START_RTIME, start);
    notes[0].getDouble(PROP_STOP_RTIME, stop);
    // A whole note is 4 * 480 = 1920 ticks. The note starts at 960, which is 0.5, and stops at 960
    // + 480 = 1440, which is 0.75.
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(stop, 0.75);
    Score_note_items items;
    ASSERT_EQ(items.readFromPacket(notes[0]), 0);
    ASSERT_EQ(items.begin()->m_pitch.toString(), u"Eb4");
    // Velocity 127 is the top of the MIDI range and becomes intensity 1.
    EXPECT_FLOAT_EQ(items.begin()->m_intensity, 1.0f);
}

TEST_F(Midi_reader_test, ChannelTenWithoutProgramIsADrumSetMappedThroughSet99)
{
    // A drum map with one sound: sample pitch C2, which is MIDI key 36, is notated as F4 with an
    // x. The two pitches differ so that the test can tell a mapped note from one left at its own
    // pitch.
    Ply_drum_set drums;
    const std::string file = "<drum-map id=\"99\"><sound name=\"Kick\"><notated-pitch>F4</notated-pitch>"
                             "<notated-symbol>x</notated-symbol><sample-component>1</sample-component>"
                             "<sample-pitch>C2</sample-pitch></sound></drum-map>";
    ASSERT_TRUE(readDrumSetBytes(drums, file.data(), file.size()));
    // A reference to the process-wide list, so the push below is seen by the readers made in the
    // loop. The copy in saved is what the last line puts back, to keep set 99 out of other tests.
    std::vector<Ply_drum_set>& sets = globalDrumSets();
    const std::vector<Ply_drum_set> saved = sets;
    sets.push_back(drums);
    struct Case {
        const char* what;
        Track track;
        std::uint32_t instrument;
        const char16_t* pitch;
        std::uint8_t symbol;
    };
    // Channels are counted from 0 here, so 9 is channel ten. Key 36 is played in all three rows,
    // but only channel ten without a program change goes through the drum map and gives F4 with
    // symbol 1. The others keep C2 and symbol 0, and each row leads to a different instrument.
    const Case cases[] = {
        {"no program", Track().noteOn(0, 9, 36, 100).noteOff(240, 9, 36), 2690, u"F4", 1},
        {"a program", Track().program(0, 9, 0).noteOn(0, 9, 36, 100).noteOff(240, 9, 36), 2100, u"C2", 0},
        {"channel 1", Track().noteOn(0, 0, 36, 100).noteOff(240, 0, 36), 2900, u"C2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own reader and document, so tracks, program and parts of one row
        // can't affect the next.
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        ASSERT_TRUE(reader.readBytes(document, midi_test::file(1, 480, {c.track}), {}));
        ASSERT_EQ(document.partCount(), 1u);
        EXPECT_EQ(instrumentIdOfPart(document, 0), c.instrument);
        Score_note_items items;
        // at(0) throws if the part has no notes, where an index would read past the end of the
        // vector.
        items.readFromPacket(packetsOf(document.partAt(0)->timelineList()).at(0));
        EXPECT_EQ(items.begin()->m_pitch.toString(), c.pitch);
        EXPECT_EQ(items.begin()->m_note_symbol, c.symbol);
    }
    sets = saved;
}

TEST_F(Midi_reader_test, TrackNameNamesPartAndTrackAlike)
{
    // The track carries a name and, as text event 0x04, an instrument name. The first labels the
    // part and its track; the second picks the instrument. No program change is given, so the
    // instrument can't come from one.
    ASSERT_TRUE(read(midi_test::file(
        1, 480, {Track().name("Violin 1").text(0, 0x04, "Violin").noteOn(0, 0, 76, 90).noteOff(480, 0, 76)})));
    const std::vector<Core_packet> part = packetsOf(m_document.partAt(0)->packetList());
    const Core_packet* control = firstOfType(part, PACKET_PART_CONTROL);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(stringOf(*control, PROP_PART_NAME), u"Violin 1");
    EXPECT_EQ(stringOf(*control, PROP_PART_ABBR), u"Violin 1");
    const std::vector<Core_packet> header = packetsOf(m_document.headerPackets());
    const Core_packet* instrument = firstOfType(header, PACKET_INSTRUMENT);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(stringOf(*instrument, PROP_TRACK_NAME), u"Violin 1");
    EXPECT_EQ(stringOf(*instrument, PROP_TRACK_ABBR), u"Violin 1");
    EXPECT_EQ(instrumentIdOfPart(m_document, 0), 2200u);  // the instrument name is an import name
    float left = 0;
    float right = 0;
    instrument->getFloat(PROP_TRACK_PAN_L, left);
    instrument->getFloat(PROP_TRACK_PAN_R, right);
    // The left channel is panned fully left and the right one fully right.
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(-1.0f, 1.0f));
}

TEST_F(Midi_reader_test, TwoStaffInstrumentKeepsItsGrandStaffOnlyWhenAsked)
{
    for (const bool grand : {false, true}) {
        SCOPED_TRACE(grand);
        Conv_midi_tm_reader reader;
        reader.reset();
        Conv_import_options options;
        options.m_use_grand_staff = grand;
        // The options are set after reset() and before the read that uses them.
        reader.setImportOptions(false, options);
        Score_document document;
        // Program 47, the harp, is a grand-staff entry.
        const Track harp = Track().program(0, 0, 46).noteOn(0, 0, 60, 90).noteOff(480, 0, 60);
        ASSERT_TRUE(reader.readBytes(document, midi_test::file(1, 480, {harp}), {}));
        // The choice of instrument doesn't depend on the option; only the number of staves made
        // for it does.
        EXPECT_EQ(instrumentIdOfPart(document, 0), 2210u);
        const std::vector<Core_packet> packets = packetsOf(document.partAt(0)->packetList());
        std::uint32_t staves = 0;
        for (const Core_packet& packet : packets)
            staves += packet.type() == PACKET_STAFF_CONTROL ? 1 : 0;
        EXPECT_EQ(staves, grand ? 2u : 1u);
    }
}

TEST_F(Midi_reader_test, CarriedPacketsMakeThePartAsTheyAre)
{
    // The carried list holds a text packet, and its notes have intensities. Neither comes through
    // into the part, while the clef, marker point and notes keep their order.
    Core_packet_list packets;
    Core_packet control(PACKET_PART_CONTROL);
    control.setEnumCode(PROP_PART_TYPE, ENUM_PART_TYPE_NOTATION);
    packets.pushBack(control);
    Core_packet text(PACKET_TEXT);
    packets.pushBack(text);
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    packets.pushBack(clef);
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 100);
    packets.pushBack(point);
    Core_packet notes(PACKET_NOTES);
    notes.setUInt16Vector(PROP_PITCHES, {5000});
    notes.setFloatVector(PROP_INTENSITIES, {0.5f});
    packets.pushBack(notes);
    // Gathers the serialized chunk in memory, so that it can be put into a track as the payload of
    // an event. It takes every write and never reports a failure.
    struct Collector final : Core_storage::IWriter {
        bool write(const void* bytes, std::size_t length) override
        {
            const auto* b = static_cast<const std::uint8_t*>(bytes);
            data.insert(data.end(), b, b + length);
            return true;
        }
        Bytes data;
    } chunk;
    Core_storage storage;
    storage.writePacketChunk(chunk, "part", 1, packets);
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const Track track = Track().korv(0, 2, Bytes(uuid.begin(), uuid.end())).korv(0, 4, chunk.data).end();
    // The first track is left empty because in such a file that place belongs to the metapart. It
    // makes no part, so the second track gives the only one.
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().end(), track})));
    ASSERT_EQ(m_document.partCount(), 1u);
    const std::vector<Core_packet> part = packetsOf(m_document.partAt(0)->packetList());
    std::vector<std::int32_t> types;
    for (const Core_packet& packet : part)
        types.push_back(packet.type());
    // The text packet is gone and a use-instrument packet has been put in right after the control.
    // The checks below rely on these places: part[0] is the control and part[4] the notes.
    const std::vector<std::int32_t> expected = {PACKET_PART_CONTROL, PACKET_USE_INSTRUMENT, PACKET_CLEF,
                                                PACKET_MARKER_POINT, PACKET_NOTES};
    EXPECT_EQ(types, expected);
    std::uint16_t type = 0;
    part[0].getEnumCode(PROP_PART_TYPE, type);
    EXPECT_EQ(type, ENUM_PART_TYPE_NOTATION);
    EXPECT_FALSE(part[0].hasProperty(PROP_NUMBER_OF_STAFFS));  // the carried control has none
    EXPECT_FALSE(part[4].hasProperty(PROP_INTENSITIES));
    // The instrument takes the track's uuid.
    const std::vector<Core_packet> header = packetsOf(m_document.headerPackets());
    const Core_packet* instrument = firstOfType(header, PACKET_INSTRUMENT);
    ASSERT_NE(instrument, nullptr);
    std::vector<std::uint8_t> bytes;
    instrument->getUInt8Vector(PROP_TRACK_UUID, bytes);
    // The first two hex digits of the uuid text, 0f, make the first byte.
    EXPECT_EQ(bytes.front(), 0x0f);
}

// A note-export file's first track carries the metapart: its measure ids,
// its packets but chord symbols, and an end marker that ends the measures.
TEST_F(Midi_reader_test, CarriedMetapartGivesMeasureIdsAndStopsAtItsEnd)
{
    Core_packet_list packets;
    // The ids are 20 apart and start at 100, unlike the series that the other tests expect, so
    // finding them in the result shows that they were carried over and not newly drawn.
    for (const std::uint32_t id : {100u, 120u, 140u}) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, id);
        packets.pushBack(point);
        if (id == 100) {
            Core_packet text(PACKET_TEXT);
            packets.pushBack(text);
        }
        if (id == 120)
            packets.pushBack(Core_packet(PACKET_CHORD_SYMBOL));
    }
    packets.pushBack(Core_packet(PACKET_END_MARKER));
    struct Collector final : Core_storage::IWriter {
        bool write(const void* bytes, std::size_t length) override
        {
            const auto* b = static_cast<const std::uint8_t*>(bytes);
            data.insert(data.end(), b, b + length);
            return true;
        }
        Bytes data;
    } chunk;
    Core_storage storage;
    storage.writePacketChunk(chunk, "meta", 0, packets);
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().korv(0, 5, chunk.data).end()})));
    // The track only feeds the metapart and makes no part of its own.
    EXPECT_EQ(m_document.partCount(), 0u);
    // Three measures remain, fewer than the sixteen an ordinary file is filled up to, because the
    // end marker stops the measures.
    EXPECT_EQ(measureIds(m_document), (std::vector<std::uint32_t>{100, 120, 140}));
    const std::vector<Core_packet> first = measure(m_document, 0);
    // A text packet survives in the metapart, while one carried for a part is dropped.
    EXPECT_NE(firstOfType(first, PACKET_TEXT), nullptr);
    const std::vector<Core_packet> second = measure(m_document, 1);
    EXPECT_EQ(firstOfType(second, PACKET_CHORD_SYMBOL), nullptr);
}

TEST_F(Midi_reader_test, HugeDeltasCannotAskForEndlessMeasures)
{
    // The controller events serve only to move time on. 200 deltas of 16,777,216 ticks make
    // 3,355,443,200; at division 1 a 4/4 measure has 4 ticks, which would ask for 838,860,800
    // measures. The import stops at 20,000 and says so in a warning.
    Track track;
    for (int n = 0; n < 200; ++n)
        track.event(0x1000000, {0xB0, 7, 100});
    track.end();
    ASSERT_TRUE(read(midi_test::file(1, 1, {track})));
    EXPECT_EQ(measureIds(m_document).size(), 20000u);
    EXPECT_FALSE(m_reader.warnings().empty());
}

TEST_F(Midi_reader_test, PageTextsAndLayoutsComeInTheirOrder)
{
    ASSERT_TRUE(read(midi_test::file(1, 480, {})));
    std::vector<std::int32_t> types;
    // Other header packets may stand between these, so only the two types whose order matters are
    // collected.
    for (const Core_packet& packet : packetsOf(m_document.headerPackets())) {
        if (packet.type() == PACKET_LAYOUT_CONTROL || packet.type() == PACKET_PAGE_TEXT)
            types.push_back(packet.type());
    }
    // One page text follows the first layout control and two follow the second.
    const std::vector<std::int32_t> expected = {PACKET_LAYOUT_CONTROL, PACKET_PAGE_TEXT, PACKET_LAYOUT_CONTROL,
                                                PACKET_PAGE_TEXT, PACKET_PAGE_TEXT};
    EXPECT_EQ(types, expected);
}

}  // namespace
