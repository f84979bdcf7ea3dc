/*
 * Drives a MIDI file writer with hand-made messages and compares the file it builds, mostly byte
 * for byte. Messages go into a link, collectLink turns them into track records, and buildFile puts
 * a conductor track ahead of those records that the instrument order names. Instrument order and
 * conductor entries are state of the writer, so a test sets them before it builds. Later tests
 * write to disk under a file size limit and read the result back through the MIDI reader.
 * Throughout, a score time of 1.0 is 768 ticks, or four quarters of 192.
 */
#include "playback/dispatcher/ply_midi_writer.h"

#include "convert/conv_midi_tm_reader.h"
#include "core/core_byte_reader.h"
#include "core/core_property_ids.h"
#include "quiet_link.h"
#include "score/document/score_document.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A link whose recorded list the test fills, message by message.
class Recording_link final : public Quiet_link {
public:
    std::int32_t linkType() const override { return kLinkTypeMidiExport; }
    bool rendersAudio() const override { return false; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}

    // record takes no time argument, so the clock has to be set first: the message is stamped with
    // whatever time the link holds at that moment. Times may go backwards between calls, which the
    // ordering test relies on.
    void add(std::uint32_t track, double time, const Ply_midi_message& message)
    {
        setClock(2.0, time, time);
        record(track, message);
    }
};

// Programs count from 1 here and from 0 in the file: 69 is written as 68. The default 0 means no
// program of its own, and the tests expect byte 0 for it.
Score_instrument instrumentOf(std::uint32_t ref, const std::u16string& name, std::uint8_t program = 0)
{
    Score_instrument instrument;
    instrument.m_track_ref = ref;
    instrument.m_track_name.assign(name.begin(), name.end());
    instrument.m_midi_program = program;
    // An instrument id no list has.
    instrument.m_instrument_id = 0x7FFFFF01;
    instrument.m_playback_link = kLinkTypeMidiExport;
    return instrument;
}

// Chunk length 6, format 1, one track, and a division of 0x00C0, which is 192 ticks a quarter. The
// track count is the 16-bit field at bytes 10 and 11.
const Bytes kEmptyHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 0xC0};
// The end-of-track event comes one tick after the last event, so its delta is 1 and not 0.
const Bytes kEnd = {0x01, 0xFF, 0x2F, 0x00};

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Wraps events as a track chunk. The big-endian length counts the end event too, so a track
// without events has length 4.
Bytes track(const Bytes& events)
{
    const Bytes body = concat({events, kEnd});
    const auto n = static_cast<std::uint32_t>(body.size());
    return concat({{'M', 'T', 'r', 'k', static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                    static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)},
                   body});
}

Bytes header(std::uint8_t tracks)
{
    Bytes out = kEmptyHeader;
    // Only the low byte of the count is patched, which is enough for up to 255 tracks. The count
    // includes the conductor track.
    out[11] = tracks;
    return out;
}

// Track and instrument names of "Flute", then the program change on each
// channel the track plays on.
Bytes flutePrologue(std::uint8_t program, std::initializer_list<std::uint8_t> channels = {0})
{
    // Both names are meta events at delta 0 with a length byte of 5: type 0x03 is the track name,
    // 0x04 the instrument name.
    Bytes out = {0, 0xFF, 0x03, 5, 'F', 'l', 'u', 't', 'e', 0, 0xFF, 0x04, 5, 'F', 'l', 'u', 't', 'e'};
    for (std::uint8_t channel : channels)
        out.insert(out.end(), {0, static_cast<std::uint8_t>(0xC0 | channel), program});
    return out;
}

// Starts each test with two instruments on the link and in the file order. The oboe has the lower
// reference but comes second, so sorting by reference would show up as swapped tracks.
struct MidiWriter : ::testing::Test {
    MidiWriter()
    {
        link.setChannel(1, instrumentOf(20, u"Flute"));
        link.setChannel(1, instrumentOf(10, u"Oboe", 69));
        writer.setInstrumentOrder({instrumentOf(20, u"Flute"), instrumentOf(10, u"Oboe", 69)});
    }
    Bytes build(const Score_document* document = nullptr)
    {
        Bytes out;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns bytes.
        EXPECT_TRUE(writer.buildFile(document, out));
        return out;
    }

    Recording_link link;
    Ply_midi_writer writer;
};

TEST_F(MidiWriter, EmptyRunIsTheHeaderAndTheConductorTrack)
{
    // Both instruments have channels but no messages, so neither gets a track and the header still
    // counts 1.
    writer.collectLink(1, link);
    EXPECT_EQ(build(), concat({kEmptyHeader, track({})}));
}

TEST_F(MidiWriter, PartTrackBytesAreExact)
{
    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    link.add(20, 0.25, {0x90, 0, 60, 0, 0});
    // Program change and channel pressure carry one data byte, so the 99 must not reach the file.
    // Written out, it would be read as the start of the next delta.
    link.add(20, 0.25, {0xC0, 3, 5, 99, 0});
    link.add(20, 0.25, {0xD0, 3, 64, 99, 0});
    // A quarter after the previous message: 0.25 * 768 = 192 ticks, stored as 0x81 0x40 because
    // 192 = 1 * 128 + 64.
    link.add(20, 0.5, {0xE0, 3, 0, 64, 0});
    writer.collectLink(1, link);
    // An unknown instrument without a program of its own: program 1, on both
    // channels its messages use.
    const Bytes events = concat({flutePrologue(0, {0, 3}), {0x00, 0x90, 60,   80,   0x81, 0x40, 0x90, 60,   0, 0x00,
                                                            0xC3, 5,    0x00, 0xD3, 64,   0x81, 0x40, 0xE3, 0, 64}});
    EXPECT_EQ(build(), concat({header(2), track({}), track(events)}));
}

TEST_F(MidiWriter, TracksFollowTheInstrumentOrderAndKeepRecordedOrderAtOneTime)
{
    // Recorded first, later in time: sorted by time within its track.
    link.add(10, 0.25, {0x90, 1, 70, 1, 0});
    link.add(20, 0.0, {0x90, 0, 61, 1, 0});
    link.add(10, 0.0, {0x90, 1, 71, 1, 0});
    link.add(20, 0.0, {0x90, 0, 62, 1, 0});
    link.add(10, 0.0, {0x90, 1, 72, 1, 0});
    // A track the link has no channel for: dropped.
    link.add(30, 0.0, {0x90, 2, 50, 1, 0});
    writer.collectLink(1, link);
    // Reference 30 made no record. The oboe's record is first although the flute leads the file,
    // so the final order is applied in buildFile and not while collecting.
    ASSERT_EQ(writer.trackRecords().size(), 2u);
    EXPECT_EQ(writer.trackRecords()[0].instrument.m_track_ref, 10u);
    const Bytes flute = concat({flutePrologue(0), {0, 0x90, 61, 1, 0, 0x90, 62, 1}});
    // Keys 71 and 72 share time 0 and keep the order they were recorded in, so the sort has to be
    // stable. Key 70, recorded first, ends up last with a delta of 192.
    const Bytes oboe = {0, 0xFF, 0x03, 4, 'O',  'b', 'o', 'e', 0,    0xFF, 0x04, 4,    'O',  'b',  'o', 'e',
                        0, 0xC1, 68,   0, 0x91, 71,  1,   0,   0x91, 72,   1,    0x81, 0x40, 0x91, 70,  1};
    EXPECT_EQ(build(), concat({header(3), track({}), track(flute), track(oboe)}));
}

TEST_F(MidiWriter, LongDeltaIsClampedToTheLargestQuantity)
{
    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    // 1.0e9 * 768 ticks is far beyond 32 bits as well as the four-byte limit of 0x0FFFFFFF, so the
    // clamp has to come before any narrowing to an integer. The largest quantity is written FF FF
    // FF 7F.
    link.add(20, 1.0e9, {0x90, 0, 60, 0, 0});
    writer.collectLink(1, link);
    const Bytes events = concat({flutePrologue(0), {0x00, 0x90, 60, 80, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 0}});
    EXPECT_EQ(build(), concat({header(2), track({}), track(events)}));
}

TEST_F(MidiWriter, MessageThatIsNotAChannelMessageIsLeftOut)
{
    // Rules files can pack any status; 0x10 and 0xF0 would break the file.
    link.add(20, 0.0, {0x10, 0, 60, 80, 0});
    link.add(20, 0.0, {0xF0, 0, 60, 80, 0});
    link.add(20, 0.25, {0x90, 0, 60, 80, 0});
    writer.collectLink(1, link);
    // The kept message has its full delta of 192 from the start of the track, and the two dropped
    // ones leave no bytes behind.
    const Bytes events = concat({flutePrologue(0), {0x81, 0x40, 0x90, 60, 80}});
    EXPECT_EQ(build(), concat({header(2), track({}), track(events)}));
}

TEST_F(MidiWriter, HeaderCountsOnlyTheTracksWritten)
{
    link.setChannel(1, instrumentOf(30, u"Harp"));
    link.add(30, 0.0, {0x90, 0, 60, 80, 0});
    writer.collectLink(1, link);
    // Collected twice (two links with the same track): written once.
    writer.collectLink(1, link);
    // collectLink adds a record on each call without merging, and only for tracks that have
    // messages. The harp therefore counts twice, while the flute and oboe do not appear.
    ASSERT_EQ(writer.trackRecords().size(), 2u);
    // Neither record's instrument is in the order.
    EXPECT_EQ(build(), concat({kEmptyHeader, track({})}));
}

// A track without a channel message still names its program, on its own
// channel; a file whose tracks span ports names every track's port.
TEST_F(MidiWriter, ProgramGoesToTheTrackChannelAndPortsAreNamed)
{
    Score_instrument silent = instrumentOf(30, u"Harp", 47);
    // The track's channel counts from 1, so 5 is channel nibble 4 in the file. The bus is written
    // unchanged: 1 becomes port 1.
    silent.m_midi_channel = 5;
    Score_instrument second_port = instrumentOf(40, u"Tuba", 59);
    second_port.m_midi_channel = 2;
    second_port.m_midi_bus = 1;
    for (const Score_instrument& instrument : {silent, second_port})
        link.setChannel(1, instrument);
    writer.setInstrumentOrder({instrumentOf(20, u"Flute"), silent, second_port});
    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    link.add(30, 0.0, {0xB0, 4, 7, 100, 0});
    link.add(40, 0.0, {0x90, 1, 40, 80, 0});
    writer.collectLink(1, link);
    // The flute is on port 0 and still gets the port event 0xFF 0x21, since the tuba's port 1
    // makes the file span two ports. The event sits between the names and the program change.
    const Bytes flute = {0,   0xFF, 0x03, 5, 'F',  'l',  'u', 't', 'e', 0,    0xFF, 0x04, 5,    'F', 'l',
                         'u', 't',  'e',  0, 0xFF, 0x21, 1,   0,   0,   0xC0, 0,    0,    0x90, 60,  80};
    const Bytes harp = {0,   0xFF, 0x03, 4,    'H',  'a', 'r', 'p', 0,    0xFF, 0x04, 4,    'H', 'a',
                        'r', 'p',  0,    0xFF, 0x21, 1,   0,   0,   0xC4, 46,   0,    0xB4, 7,   100};
    const Bytes tuba = {0,   0xFF, 0x03, 4,    'T',  'u', 'b', 'a', 0,    0xFF, 0x04, 4,    'T', 'u',
                        'b', 'a',  0,    0xFF, 0x21, 1,   1,   0,   0xC1, 58,   0,    0x91, 40,  80};
    EXPECT_EQ(build(), concat({header(4), track({}), track(flute), track(harp), track(tuba)}));

    // Without messages of any channel the track's own channel gets it.
    Ply_midi_writer alone;
    alone.setInstrumentOrder({silent});
    Recording_link quiet;
    quiet.setChannel(1, silent);
    // A status of 0xF0 is left out of the file, yet it is enough for the track to be recorded.
    // With no channel taken from messages, the program falls back to channel 5, giving 0xC4 and 46
    // (0x2E).
    quiet.add(30, 0.0, {0xF0, 0, 1, 2, 0});
    alone.collectLink(1, quiet);
    Bytes out;
    ASSERT_TRUE(alone.buildFile(nullptr, out));
    const std::string text(out.begin(), out.end());
    // The explicit length is needed because the pattern starts with a zero byte, which would end a
    // plain C string at once.
    EXPECT_NE(text.find(std::string("\x00\xC4\x2E", 3)), std::string::npos);
}

TEST_F(MidiWriter, ConductorEventsAreExact)
{
    struct Case {
        std::uint32_t denominator;
        std::uint8_t power;
    };
    std::vector<Ply_conductor_entry> entries;
    Bytes expected;
    // The meter event stores the denominator as a power of two, so 8 becomes 3. The values 3 and
    // 12 are no powers of two and are expected as 4, the same as 16.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {3, 4}, {12, 4}};
    for (const Case& c : cases) {
        Ply_conductor_entry meter;
        // Data bytes keep seven bits, so 0x85 is written as 0x05.
        meter.numerator = 0x85;
        meter.denominator = c.denominator;
        entries.push_back(meter);
        expected.insert(expected.end(), {0, 0xFF, 0x58, 4, 0x05, c.power, 0x18, 0x08});
    }
    Ply_conductor_entry tempo;
    tempo.score_time = 1.0;
    // Half a second is 500000 microseconds, or 0x07A120, the three bytes expected below. The delta
    // for score time 1.0 is 768 ticks, 0x86 0x00.
    tempo.tempo = 2.0;  // 0.5 s a quarter
    entries.push_back(tempo);
    expected.insert(expected.end(), {0x86, 0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
    // An entry with nothing set writes no event and must not move the delta base: the key at 2.0
    // is still 768 ticks after the tempo at 1.0, not 384 after this entry.
    Ply_conductor_entry nothing;
    nothing.score_time = 1.5;
    entries.push_back(nothing);
    Ply_conductor_entry key;
    key.score_time = 2.0;
    key.key_flag = true;
    key.key = 14;  // G
    key.mode = 1;
    entries.push_back(key);
    expected.insert(expected.end(), {0x86, 0x00, 0xFF, 0x59, 2, 0x01, 0x00});
    // push_back stored a copy, so changing the same entry leaves the major key intact. The time
    // stays 2.0, which makes this delta 0.
    key.key = 8;  // E minor: one sharp, like G major
    key.mode = 2;
    entries.push_back(key);
    expected.insert(expected.end(), {0x00, 0xFF, 0x59, 2, 0x01, 0x01});
    writer.setConductor(entries);
    EXPECT_EQ(build(), concat({kEmptyHeader, track(expected)}));
}

TEST_F(MidiWriter, VstInstrumentAndUuidMetaEventsInSevenBits)
{
    Score_instrument vst = instrumentOf(40, u"Str\u00e9", 1);
    vst.m_playback_link = 5;
    vst.m_track_uuid = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    link.setChannel(1, vst);
    writer.setInstrumentOrder({vst});
    link.add(40, 0.0, {0x90, 0, 60, 80, 0});
    writer.collectLink(1, link);
    const Bytes out = build();
    const std::string text(out.begin(), out.end());
    // "é" (0xE9) keeps its low 7 bits: 0x69.
    EXPECT_NE(text.find(std::string("\x00\xFF\x03\x04Stri", 8)), std::string::npos);
    // The preset path is built from the track reference 40 and is 16 characters long, hence the
    // length byte 0x10.
    EXPECT_NE(text.find(std::string("\x00\xFF\x08\x10./Presets/40.fxb", 20)), std::string::npos);
    const std::string uuid = toUtf8(vst.uuidTextBraced());
    // Braces, 32 digits and 4 hyphens make 38 characters. With the four letters of the tag and one
    // type byte the event is 43 long, the 0x2B below. The file has the digits in upper case.
    ASSERT_EQ(uuid.size(), 38u);
    std::string upper = uuid;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find(std::string("\x00\xFF\x7F\x2BKorv\x02", 9) + upper), std::string::npos);
}

TEST_F(MidiWriter, FailedWriteLeavesTheExistingFileAsItWas)
{
    Temp_folder folder;
    const std::filesystem::path path = folder.path() / "song.mid";
    const std::string old_text = "the old file";
    std::ofstream(path, std::ios::binary) << old_text;
    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    writer.collectLink(1, link);

    // Files may not grow past 16 bytes: the temporary file's write fails.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error that writeFile can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit
    // again.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writer.writeFile(path, nullptr);
    // Limit and signal handler belong to the whole process, so both are restored before the checks
    // and before anything else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_text);
    // A single entry means the failed write also removed its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_FALSE(writer.writeFile(folder.path() / "missing" / "song.mid", nullptr));

    ASSERT_TRUE(writer.writeFile(path, nullptr));
    std::ifstream again(path, std::ios::binary);
    const Bytes saved_bytes{std::istreambuf_iterator<char>(again), {}};
    Bytes built;
    ASSERT_TRUE(writer.buildFile(nullptr, built));
    EXPECT_EQ(saved_bytes, built);
}

// The application data folder is process-wide state, so it is pointed at the resources for each
// test and put back afterwards, even when a test fails.
struct MidiWriterReadBack : MidiWriter {
    void SetUp() override
    {
        m_saved_folder = appDataFolder();
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    }
    void TearDown() override { setAppDataFolder(m_saved_folder); }
    ustring m_saved_folder;
};

TEST_F(MidiWriterReadBack, FileReadsBackThroughTheMidiReader)
{
    Ply_conductor_entry tempo;
    tempo.tempo = 2.0;
    Ply_conductor_entry meter;
    meter.numerator = 3;
    meter.denominator = 4;
    writer.setConductor({tempo, meter});
    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    link.add(20, 0.25, {0x90, 0, 60, 0, 0});
    link.add(10, 0.5, {0x90, 1, 67, 100, 0});
    link.add(10, 1.0, {0x90, 1, 67, 0, 0});
    writer.collectLink(1, link);
    const Bytes bytes = build();

    Conv_midi_tm_reader reader;
    reader.reset();
    Score_document document;
    ASSERT_TRUE(reader.readBytes(document, bytes, {}));
    EXPECT_EQ(reader.m_format, 1);
    EXPECT_EQ(reader.m_division, 192);
    ASSERT_EQ(reader.m_tempos.size(), 1u);
    // Tempo 2.0 is two quarters a second, hence 120 a minute.
    EXPECT_DOUBLE_EQ(reader.m_tempos[0].m_bpm, 120.0);
    ASSERT_FALSE(reader.m_time_sigs.empty());
    EXPECT_EQ(reader.m_time_sigs.back().m_numerator, 3);
    // The conductor track is the reader's track 0, so the instruments start at index 1.
    ASSERT_EQ(reader.m_tracks.size(), 3u);
    const Conv_midi_track& flute = reader.m_tracks[1];
    EXPECT_EQ(flute.m_name, u"Flute");
    EXPECT_EQ(flute.m_program, 1);
    ASSERT_EQ(flute.m_notes.size(), 1u);
    EXPECT_EQ(flute.m_notes[0].m_key, 60);
    EXPECT_EQ(flute.m_notes[0].m_start_tick, 0);
    EXPECT_EQ(flute.m_notes[0].m_end_tick, 192);
    const Conv_midi_track& oboe = reader.m_tracks[2];
    EXPECT_EQ(oboe.m_name, u"Oboe");
    EXPECT_EQ(oboe.m_program, 69);
    ASSERT_EQ(oboe.m_notes.size(), 1u);
    EXPECT_EQ(oboe.m_notes[0].m_channel, 1);
    // 0.5 * 768 = 384 and 1.0 * 768 = 768. The note-on with velocity 0 is read as the end of the
    // note.
    EXPECT_EQ(oboe.m_notes[0].m_start_tick, 384);
    EXPECT_EQ(oboe.m_notes[0].m_end_tick, 768);
}

TEST_F(MidiWriterReadBack, NoteExportCarriesTheMetapartAndPartPackets)
{
    Score_document document;
    Core_packet meta(PACKET_INSTRUMENT);
    meta.setUInt32(PROP_TRACK_REFERENCE, 77);
    document.metapart().packetList().pushBack(meta);
    Score_part* part = document.addPart(3);
    ASSERT_NE(part, nullptr);
    Core_packet packet(PACKET_INSTRUMENT);
    packet.setUInt32(PROP_TRACK_REFERENCE, 20);
    part->packetList().pushBack(packet);
    // This entry ties track reference 20 to part 3, so the flute's track can carry that part's
    // packets.
    part->maps().instrumentMap(1).entries()[Score_pos()] = instrumentOf(20, u"Flute");

    link.add(20, 0.0, {0x90, 0, 60, 80, 0});
    writer.collectLink(1, link);
    const Bytes bytes = build(&document);

    Core_storage storage;
    // The expected bytes come from the writer's own serializer, so this test checks where the
    // chunk is placed and how it is wrapped, not its inner layout.
    Ply_midi_writer::ScrivexWriter meta_chunk(writer);
    storage.writePacketChunk(meta_chunk, "meta", document.metapart().partId(), document.metapart().packetList());
    Bytes meta_event = {0x00, 0xFF, 0x7F};
    // The 5 extra bytes are the four letters of the tag and the type byte. The length fits one
    // byte only below 128, which the limit of 100 on the chunk guarantees.
    meta_event.push_back(static_cast<std::uint8_t>(meta_chunk.bytes().size() + 5));
    meta_event.insert(meta_event.end(), {'K', 'o', 'r', 'v', 5});
    meta_event.insert(meta_event.end(), meta_chunk.bytes().begin(), meta_chunk.bytes().end());
    ASSERT_LT(meta_chunk.bytes().size(), 100u);
    // The conductor track starts with the metapart's event.
    EXPECT_TRUE(std::equal(meta_event.begin(), meta_event.end(), bytes.begin() + 22));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(std::string("Korv\x04part\x00\x00\x00\x03", 13)), std::string::npos);

    Conv_midi_tm_reader reader;
    reader.reset();
    Score_document read;
    ASSERT_TRUE(reader.readBytes(read, bytes, {}));
    ASSERT_EQ(reader.m_tracks.size(), 2u);
    std::size_t packets = 0;
    for (const Conv_midi_track& t : reader.m_tracks)
        packets += t.m_packets.count();
    // One packet from the metapart and one from part 3.
    EXPECT_EQ(packets, 2u);
}

}  // namespace
