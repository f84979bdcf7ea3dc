// The MIDI file reader's decoding: header, chunks, track events and the
// conductor lists they feed. Every length, count and offset is checked
// against the bytes left before it is used.
#include "convert/conv_midi_tm_reader.h"

#include "core/core_byte_reader.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "core/core_storage_reader.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "playback/dispatcher/ply_drum_set.h"
#include "score/document/score_uuid.h"
#include "score/tracks/score_instruments.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_chord_text.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace {

constexpr std::int32_t kTmReaderLogImport = 1;
constexpr std::uint32_t kPacketChunkVersion = 4;
constexpr std::size_t kKorvHeaderBytes = 5;  // "Korv" and the kind
constexpr std::size_t kKorvChunkStart = 13;  // after the chunk tag and the part id
constexpr std::size_t kReadBlockBytes = 16384;
// A note shorter than this part of a quarter (a 128th note) is shorter than
// the notation can write.
constexpr std::int64_t kShortestNotatedPartOfQuarter = 32;

constexpr char16_t kNotValid[] = u"This is not a valid MIDI file.";
constexpr char16_t kTruncated[] = u"The MIDI file is truncated.";
constexpr char16_t kAbsurdChunk[] = u"A chunk size is absurdly large.";

// Types of the Standard MIDI File format that readMetaEvent tells apart. Those from sequence
// number to key signature that have a fixed length are tried in its switch; texts and sequencer
// data go through the general path.
enum Meta_type : std::uint8_t {
    kMetaSequenceNumber = 0x00,
    kMetaTrackName = 0x03,
    kMetaInstrumentName = 0x04,
    kMetaMarker = 0x06,
    kMetaProgramName = 0x08,
    kMetaChannelPrefix = 0x20,
    kMetaPort = 0x21,
    kMetaEndOfTrack = 0x2F,
    kMetaTempo = 0x51,
    kMetaSmpteOffset = 0x54,
    kMetaTimeSignature = 0x58,
    kMetaKeySignature = 0x59,
    kMetaSequencer = 0x7F,
};

// The byte after the "Korv" mark. Part and meta payloads are read alike, into the track's packets;
// which of them become a part is decided later by the track's id and notes.
enum Korv_kind : std::uint8_t {
    kKorvUuid = 2,
    kKorvChord = 3,
    kKorvPart = 4,
    kKorvMeta = 5,
};

ustring readerText(const char16_t* message)
{
    return translate(message, __FILE__, u"conv_midi_tm_reader");
}

// A variable-length number of at most kMidiMaxNumberBytes bytes at the
// reader's position. False when the bytes end inside it or it runs longer.
bool readNumber(Core_byte_reader& reader, std::uint32_t& out, bool& too_long)
{
    out = 0;
    too_long = false;
    for (std::size_t n = 0; n < kMidiMaxNumberBytes; ++n) {
        std::uint8_t byte = 0;
        if (!reader.readU8(byte))
            return false;
        // Seven bits a byte, highest first, and a set top bit means that more follow: 0x81 0x48
        // gives (1 << 7) | 0x48 = 200.
        out = (out << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return true;
    }
    // Told apart from bytes that simply run out, because readTrack warns of an overlong number but
    // ends quietly on a cut one.
    too_long = true;
    return false;
}

std::string bytesText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace

ustring stripDatePrefix(const ustring& name)
{
    static constexpr char16_t kPattern[] = u"dddd-dd-dd ";
    constexpr std::size_t kLength = std::size(kPattern) - 1;
    if (name.size() < kLength)
        return name;
    // A 'd' stands for one digit and other characters for themselves: "1234-56-78 Song" becomes
    // "Song". Only the shape is tested, not whether it is a real date. A name that is nothing but
    // the prefix comes out empty.
    for (std::size_t i = 0; i < kLength; ++i) {
        const char16_t c = name[i];
        const bool fits = kPattern[i] == u'd' ? (c >= u'0' && c <= u'9') : c == kPattern[i];
        if (!fits)
            return name;
    }
    return name.substr(kLength);
}

bool Conv_midi_tm_reader::acceptsExtension(ustring_view extension) const
{
    return asciiLower(extension) == u"midi";
}

void Conv_midi_tm_reader::reset()
{
    m_use_sequencer_staves = false;
    m_is_scrivex = false;
    m_doc_settings = Core_packet(PACKET_DOCUMENT);
    // The drum sets are shared by all imports, so they are loaded once and kept.
    // writeSequenceNotes needs them for drum tracks.
    if (globalDrumSets().empty())
        loadDrumSets(globalDrumSets());
}

void Conv_midi_tm_reader::setImportOptions(bool use_sequencer_staves, const Conv_import_options& options)
{
    m_use_sequencer_staves = use_sequencer_staves;
    m_options = options;
}

void Conv_midi_tm_reader::setMessage(const char16_t* text)
{
    m_error = readerText(text);
}

// Reads the whole file into memory and hands it to readBytes. The name is set first, as the title
// text is made from it, and so is the scrivex flag, without which no presets are looked for. The
// file's own folder goes along, because preset paths are relative to it.
bool Conv_midi_tm_reader::read(Score_document& document, const ustring& path)
{
    m_name = stripDatePrefix(pathStem(path));
    m_is_scrivex = pathExtension(path) == u".scrivex";
    const std::filesystem::path file_path(toUtf8(path));
    ustring reason;
    const int fd = openRegularFileForReading(file_path.string(), reason);
    if (fd < 0) {
        m_error = readerText(u"The file could not be opened:") + u" " + reason;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bool read_error = false;
    std::uint8_t block[kReadBlockBytes];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal can interrupt the call before a byte arrives; that is no error and the read is
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        read_error = got < 0;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(fd);
    const bool ok = readBytes(document, bytes, file_path.parent_path());
    // What a failing disk left is kept, as a file cut short is.
    if (ok && read_error && m_error.empty())
        setMessage(kTruncated);
    return ok;
}

// Decodes the file in one pass over its chunks. The header comes first, since positions need the
// division; then the document's header packets and the default signatures; then each track is read
// and at once made into a part; the metapart comes last, when every list is filled. Only a bad
// header returns false. A fault in a later chunk sets the message, stops the loop and keeps the
// tracks read so far.
bool Conv_midi_tm_reader::readBytes(Score_document& document, const std::vector<std::uint8_t>& bytes,
                                    const std::filesystem::path& folder)
{
    m_tracks.clear();
    m_markers.clear();
    m_chords.clear();
    m_tempos.clear();
    m_lengthened_notes = 0;
    m_very_short_notes = 0;
    Core_byte_reader file(bytes.data(), bytes.size());
    if (!readHeader(file))
        return false;

    Core_packet_list& header = document.headerPackets();
    header.pushBack(m_doc_settings);
    loadGlyphset(kImportGlyphset, header);
    addPageTexts(document, m_track_count);
    ensureDefaultChannels(document, m_master_plugin_settings);

    const std::int64_t whole = 4 * std::int64_t(m_division);
    // One key and one time signature at tick 0, C major and 4/4, stand in until the file says
    // otherwise. Thanks to them the lists are never empty, which front() in the score assembly
    // relies on. Assigning also drops the entries of an earlier read.
    m_key_sigs.assign(1, Conv_midi_key_sig{0, kNoteNameC, kModeMajor});
    m_time_sigs.assign(1, Conv_midi_time_sig{0, 4, 4, 24, 8, whole, whole});

    while (file.remaining() >= 4) {
        std::uint8_t id[4];
        file.readBytes(id, 4);
        std::uint32_t length = 0;
        if (!file.readU32BE(length)) {
            setMessage(kTruncated);
            break;
        }
        // A stated length is tested against the limit and then against the bytes left, so peek
        // below covers the whole chunk.
        if (length > kMidiMaxChunkBytes) {
            setMessage(kAbsurdChunk);
            break;
        }
        if (length > file.remaining()) {
            setMessage(kTruncated);
            break;
        }
        const std::uint8_t* body = file.peek(length);
        // Skipped before the tag is tested, so chunks of an unknown kind are stepped over whole.
        file.skip(length);
        if (std::memcmp(id, "MTrk", 4) != 0)
            continue;
        const std::vector<std::uint8_t> chunk(body, body + length);
        // Type 0 has all channels in one track. The chunk is read sixteen times, each pass keeping
        // the notes of one channel, so that every channel with notes gets its own part. Only the
        // pass for channel 0 fills the tempo, signature, marker and chord lists; otherwise each
        // entry would come in sixteen times.
        if (m_format == 0) {
            for (std::uint8_t channel = 0; channel < 16; ++channel) {
                m_tracks.emplace_back();
                m_tracks.back().m_channel = channel;
                m_conductor_pass = channel == 0;
                readTrack(chunk, m_tracks.back());
                makePart(document, m_tracks.back());
            }
            m_conductor_pass = true;
        } else {
            m_tracks.emplace_back();
            readTrack(chunk, m_tracks.back());
            // Must come before makePart, which uses the preset, and after readTrack, which finds
            // its name.
            readPresetForTrack(m_tracks.back(), folder);
            makePart(document, m_tracks.back());
        }
    }
    buildMetapart(document);
    warnAboutNotes();
    return true;
}

// Reports once for the whole file, with counts, instead of once for each note. Lengthened notes
// are in the score and so are not counted as dropped, while very short and never ended ones are.
void Conv_midi_tm_reader::warnAboutNotes()
{
    if (m_lengthened_notes != 0)
        warn(u"MIDI import: " + groupedCount(m_lengthened_notes) +
             (m_lengthened_notes == 1 ? u" note ends on the tick it starts and was given a length of one tick"
                                      : u" notes end on the tick they start and were given a length of one tick"));
    if (m_very_short_notes != 0) {
        warn(u"MIDI import: " + groupedCount(m_very_short_notes) +
             (m_very_short_notes == 1
                  ? u" note is shorter than a 128th note; the notation does not keep its length"
                  : u" notes are shorter than a 128th note; the notation does not keep their length"));
        countDropped(m_very_short_notes);
    }
    // What is still in the open lists had a note-on but no note-off. In a type 0 file a note is
    // opened only in the pass of its own channel, so none is counted twice.
    std::size_t unended = 0;
    for (const Conv_midi_track& track : m_tracks)
        for (const auto& [slot, notes] : track.m_open_notes)
            unended += notes.size();
    if (unended == 0)
        return;
    warn(u"MIDI import: " + groupedCount(unended) +
         (unended == 1 ? u" note has no note-off and is left out" : u" notes have no note-off and are left out"));
    countDropped(unended);
}

// Checks the 14 bytes of the header: tag, length 6, type, track count and division. Each refusal
// sets its own message. m_division is stored last, so after a true result it lies between 1 and
// 32767.
bool Conv_midi_tm_reader::readHeader(Core_byte_reader& file)
{
    std::uint8_t id[4];
    std::uint32_t length = 0;
    if (!file.readBytes(id, 4) || std::memcmp(id, "MThd", 4) != 0 || !file.readU32BE(length) || length != 6) {
        setMessage(kNotValid);
        return false;
    }
    if (!file.readU16BE(m_format)) {
        setMessage(kNotValid);
        return false;
    }
    if (m_format > 1) {
        setMessage(u"Only type 0 and type 1 MIDI files are supported.");
        return false;
    }
    std::uint16_t division = 0;
    if (!file.readU16BE(m_track_count) || !file.readU16BE(division)) {
        setMessage(kNotValid);
        return false;
    }
    // A set top bit means that the division is given in SMPTE frames and not in ticks to the
    // quarter note.
    if (static_cast<std::int16_t>(division) < 0) {
        setMessage(u"MIDI files with SMPTE code are not supported.");
        return false;
    }
    // Every position is a tick count over the division: 0 has no meaning.
    if (division == 0) {
        setMessage(kNotValid);
        return false;
    }
    m_division = division;
    return true;
}

// Goes through the chunk as pairs of delta and event, adding up the deltas in m_tick, which the
// event methods read as the current position. Those methods return how many bytes they used,
// counted from the event's first byte, and this loop alone moves the reader on. An end of track
// event, or a fault that sets the same flag, stops the loop and fixes the end tick.
void Conv_midi_tm_reader::readTrack(const std::vector<std::uint8_t>& chunk, Conv_midi_track& track)
{
    track.m_tick = 0;
    Core_byte_reader reader(chunk.data(), chunk.size());
    while (!reader.atEnd()) {
        std::uint32_t delta = 0;
        bool too_long = false;
        if (!readNumber(reader, delta, too_long)) {
            if (too_long) {
                warn(u"MIDI import: a position delta is longer than four bytes; the rest of the track is dropped");
                track.m_end_of_track = true;
                track.m_end_tick = track.m_tick;
            }
            return;
        }
        // The event is kept, but at the position of the one before it, so one broken delta does
        // not push the rest of the track far out.
        if (delta > kMidiMaxDelta) {
            logMessage(kTmReaderLogImport, u"MIDI import: huge position delta");
            delta = 0;
        }
        track.m_tick += delta;
        if (reader.atEnd())
            return;
        const std::size_t at = reader.position();
        const std::size_t used =
            chunk[at] == 0xFF ? readMetaEvent(chunk, at, track) : readChannelEvent(chunk, at, track, chunk[at] < 0x80);
        // Moves at least one byte, so the loop comes to an end whatever the event methods return.
        reader.seek(at + std::max<std::size_t>(used, 1));
        if (track.m_end_of_track) {
            track.m_end_tick = track.m_tick;
            return;
        }
    }
}

// Returns the bytes used from the 0xFF on. Types of known length are taken only when the length
// byte and the bytes left both fit; in that case the result is 3 plus the payload. When they do
// not fit, the event falls through to the general path, which goes by the stated length and
// ignores its content, so the stream stays in step.
std::size_t Conv_midi_tm_reader::readMetaEvent(const std::vector<std::uint8_t>& chunk, std::size_t at,
                                               Conv_midi_track& track)
{
    const std::size_t avail = chunk.size() - at;
    if (avail < 2)
        return avail;
    const std::uint8_t type = chunk[at + 1];
    const std::uint8_t* data = chunk.data() + at + 3;
    if (avail >= 3) {
        const std::uint8_t length = chunk[at + 2];
        const auto fixed = [&](std::uint8_t wanted) { return length == wanted && avail >= 3u + wanted; };
        switch (type) {
        case kMetaSequenceNumber:
            // Both forms of the event are accepted: with a two-byte number, or empty.
            if (fixed(2))
                return 5;
            if (fixed(0))
                return 3;
            break;
        case kMetaChannelPrefix:
        case kMetaPort:
            if (fixed(1))
                return 4;
            break;
        case kMetaEndOfTrack:
            if (fixed(0)) {
                track.m_end_of_track = true;
                return 3;
            }
            break;
        case kMetaTempo:
            if (fixed(3)) {
                // Three bytes, highest first, give the microseconds per quarter: 07 A1 20 is
                // 500000, half a second, so 120 beats a minute. Zero is caught before the
                // division, and the event's 6 bytes are used up even when the tempo is not stored.
                const std::uint32_t us = (std::uint32_t(data[0]) << 16) | (std::uint32_t(data[1]) << 8) | data[2];
                if (!m_conductor_pass) {
                } else if (us == 0) {
                    warn(u"MIDI import: a tempo of 0 microseconds per quarter note is ignored");
                } else {
                    m_tempos.push_back({track.m_tick, 60.0 / (double(us) / 1000000.0)});
                }
                return 6;
            }
            break;
        case kMetaSmpteOffset:
            if (fixed(5))
                return 8;
            break;
        case kMetaTimeSignature:
            if (fixed(4)) {
                if (m_conductor_pass)
                    timeSignature(track.m_tick, data);
                return 7;
            }
            break;
        case kMetaKeySignature:
            if (fixed(2)) {
                if (m_conductor_pass)
                    keySignature(track.m_tick, data);
                return 5;
            }
            break;
        default:
            break;
        }
    }
    // Any other event: type, variable-length length and that many bytes.
    Core_byte_reader reader(chunk.data(), chunk.size());
    reader.seek(at + 2);
    std::uint32_t length = 0;
    bool too_long = false;
    // With a length that cannot be right, the next event cannot be found. Returning all the bytes
    // left ends the track in readTrack.
    if (!readNumber(reader, length, too_long) || length > reader.remaining()) {
        warn(u"MIDI import: a meta event runs past the end of its track; the rest of the track is dropped");
        return avail;
    }
    const std::uint8_t* body = reader.peek(length);
    // The reader stands at the body, so its distance from the event covers type and length bytes.
    // A track name of 4 letters gives 3 + 4 = 7.
    const std::size_t used = reader.position() - at + length;
    // These types hold text. If a track has a name event more than once, the last one stays.
    // Markers go to a list for the whole score and are therefore taken in the conductor pass only.
    if (type >= 0x01 && type <= 0x0F) {
        const std::string text = bytesText(body, length);
        if (type == kMetaTrackName)
            track.m_name = utf8StringToWide(text);
        else if (type == kMetaInstrumentName)
            track.m_instrument_name = utf8StringToWide(text);
        else if (type == kMetaProgramName)
            track.m_program_name = utf8StringToWide(text);
        else if (type == kMetaMarker && m_conductor_pass)
            addMarker(track.m_tick, text);
    } else if (type == kMetaSequencer) {
        readKorvPayload(body, length, track);
    }
    return used;
}

// Works out how many ticks a measure and a whole note take. The denominator comes as a power of
// two, and bb is the number of 32nd notes to a MIDI quarter, normally 8. For 6/8 at a division of
// 480: denominator 2^3 = 8, measure 480 * 6 * 4 / 8 = 1440, whole 480 * 8 * 4 / 8 = 1920.
void Conv_midi_tm_reader::timeSignature(std::int64_t tick, const std::uint8_t* data)
{
    const std::uint32_t nn = data[0];
    const std::uint32_t dd = data[1];
    const std::uint32_t cc = data[2];
    const std::uint32_t bb = data[3];
    if (nn == 0 || dd == 0 || cc == 0 || bb == 0)
        return;
    // The denominator is held in 8 bits: 2^8 and above have no place.
    if (dd >= 8) {
        warn(u"MIDI import: a time signature with a denominator above 128 is ignored");
        return;
    }
    const std::uint64_t denominator = 1u << dd;
    const std::uint64_t division = m_division;
    const std::uint64_t measure = ((division * nn * 4) / denominator) * bb / 8;
    const std::uint64_t whole = division * bb * 4 / 8;
    // Integer division can reach 0: at a division of 1, a 1/128 measure is 4 / 128 = 0 ticks. A
    // measure of 0 would keep buildMetapart from moving on, and a whole of 0 would be a divisor in
    // tickToRtime.
    if (measure == 0 || whole == 0) {
        warn(u"MIDI import: a time signature whose measure comes out 0 ticks long is ignored");
        return;
    }
    const Conv_midi_time_sig entry{tick,
                                   static_cast<std::int32_t>(nn),
                                   static_cast<std::int32_t>(denominator),
                                   static_cast<std::int32_t>(cc),
                                   static_cast<std::int32_t>(bb),
                                   static_cast<std::int64_t>(measure),
                                   static_cast<std::int64_t>(whole)};
    // Replaces the default or an earlier entry at tick 0, so the first entry is the only one there
    // and stays in front when the list is sorted.
    if (tick == 0)
        m_time_sigs.front() = entry;
    else
        m_time_sigs.push_back(entry);
}

void Conv_midi_tm_reader::keySignature(std::int64_t tick, const std::uint8_t* data)
{
    // The byte is signed: 0xFD is -3, three flats. A minor tonic lies three fifths above the major
    // one with the same signature, so no sharps or flats in minor gives 0 + 3 = 3 fifths above C,
    // which is A.
    const std::int32_t sf = static_cast<std::int8_t>(data[0]);
    const bool minor = data[1] != 0;
    const Conv_midi_key_sig entry{tick, fifthsToNoteName(minor ? sf + 3 : sf), minor ? kModeMinor : kModeMajor};
    if (tick == 0)
        m_key_sigs.front() = entry;
    else
        m_key_sigs.push_back(entry);
}

void Conv_midi_tm_reader::addMarker(std::int64_t tick, std::string text)
{
    // "End" is left out wherever it stands, "Start" only at the very beginning. A "Start" further
    // on becomes a rehearsal mark.
    if (text.empty() || text == "End" || (text == "Start" && tick == 0))
        return;
    m_markers.push_back({tick, std::move(text)});
}

// Handles sequencer data marked "Korv" and passes over that of other programs without a warning.
// The byte after the mark selects the content: an id, a chord symbol or a list of packets. Of
// these, chords go to a list for the whole score and so are read in the conductor pass only.
void Conv_midi_tm_reader::readKorvPayload(const std::uint8_t* data, std::size_t size, Conv_midi_track& track)
{
    Core_byte_reader payload(data, size);
    const std::uint8_t* magic = payload.peek(4);
    if (magic == nullptr || std::memcmp(magic, "Korv", 4) != 0 || size < kKorvHeaderBytes)
        return;
    payload.skip(4);
    std::uint8_t kind = 0;
    payload.readU8(kind);
    switch (kind) {
    case kKorvUuid:
        readTrackUuid(payload, track);
        break;
    case kKorvChord:
        if (m_conductor_pass)
            readChordText(payload, track);
        break;
    case kKorvPart:
    case kKorvMeta: {
        // With fewer bytes than this the packet data has not begun. With exactly this many the
        // body is an empty vector.
        if (size < kKorvChunkStart)
            return;
        const std::vector<std::uint8_t> body(data + kKorvChunkStart, data + size);
        Core_storage_reader reader(body);
        Core_storage storage;
        if (!storage.readPacketChunk(reader, kPacketChunkVersion, track.m_packets))
            warn(u"MIDI import: the packets of a track could not be read whole: " + storage.errorText());
        break;
    }
    default:
        break;
    }
}

// The id decides what a track is: makePart lets a track without notes become a part only if it has
// one, and buildMetapart looks for carried measures in a first track that has none.
void Conv_midi_tm_reader::readTrackUuid(Core_byte_reader& payload, Conv_midi_track& track)
{
    std::string text = bytesText(payload.peek(payload.remaining()), payload.remaining());
    std::erase(text, '{');
    std::erase(text, '}');
    std::vector<std::uint8_t> uuid;
    if (!parseUuidText(text, uuid))
        return;
    // An id of zeros only is treated as no id and leaves m_uuid empty, just like text that does
    // not parse.
    if (std::any_of(uuid.begin(), uuid.end(), [](std::uint8_t b) { return b != 0; }))
        track.m_uuid = std::move(uuid);
}

void Conv_midi_tm_reader::readChordText(Core_byte_reader& payload, const Conv_midi_track& track)
{
    const ustring text = utf8StringToWide(bytesText(payload.peek(payload.remaining()), payload.remaining()));
    TChord_diagram chord;
    parseChordSymbol(text, chord);
    // Text in which no root is found is left out without a warning. The track serves only for its
    // current tick.
    if (!chord.m_root_missing)
        m_chords.push_back({track.m_tick, text, chord});
}

// Decodes one channel event and returns its length in bytes. A note-on opens a note, the matching
// note-off closes it and moves it to m_notes; the first program change is kept, and other commands
// are only stepped over. With running set, the event has no status byte and the track's last one
// is used, so the data starts at the first byte.
std::size_t Conv_midi_tm_reader::readChannelEvent(const std::vector<std::uint8_t>& chunk, std::size_t at,
                                                  Conv_midi_track& track, bool running)
{
    std::size_t pos = at;
    std::uint8_t status = track.m_running_status;
    if (!running) {
        status = chunk[pos++];
        track.m_running_status = status;
    }
    if (status >= 0xF0) {
        // System exclusive and the rest: up to and including the next F7.
        while (pos < chunk.size() && chunk[pos] != 0xF7)
            ++pos;
        if (pos < chunk.size())
            ++pos;
        return pos - at;
    }
    const std::uint8_t command = status & 0xF0;
    // Program change and channel pressure have one data byte, the other channel commands two.
    const std::size_t needed = (command == 0xC0 || command == 0xD0) ? 1 : 2;
    std::uint8_t data[2] = {0, 0};
    for (std::size_t n = 0; n < needed; ++n) {
        // A data byte has its top bit clear. If one is missing or has it set, the place of the
        // next event is lost, so the track ends here and keeps the notes closed so far.
        if (pos + n >= chunk.size() || chunk[pos + n] >= 0x80) {
            logMessage(kTmReaderLogImport, u"MIDI import: wrong number of bytes follow command %02x",
                       unsigned(command));
            track.m_end_of_track = true;
            return chunk.size() - at;
        }
        data[n] = chunk[pos + n];
    }
    const std::uint8_t channel = status & 0x0F;
    // Comes after the status is stored and the data bytes are checked, so a pass for one channel
    // stays in step with the events of the others.
    if (m_format == 0 && channel != track.m_channel)
        return pos - at + needed;
    // One number for channel and key: key 36 on channel index 9 is 9 * 128 + 36 = 1188. The
    // largest is 2047.
    const std::uint16_t slot = static_cast<std::uint16_t>(channel * 128 + data[0]);
    switch (command) {
    case 0xC0:
        // Stored one higher than in the file, so that 0 can mean none: program byte 0 becomes 1.
        // Later changes in the same track are ignored.
        if (track.m_program == 0)
            track.m_program = static_cast<std::uint8_t>(data[0] + 1);
        break;
    case 0x80:
    case 0x90:
        // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
        if (command == 0x90 && data[1] > 0) {
            Conv_midi_note note;
            note.m_channel = channel;
            note.m_key = data[0];
            note.m_velocity = float(data[1]) / 127.0f;
            note.m_start_tick = track.m_tick;
            // The same key can be struck again before it is released, so each slot holds a queue
            // and not a single note.
            track.m_open_notes[slot].push_back(note);
        } else {
            const auto open = track.m_open_notes.find(slot);
            // A note-off ends the oldest open note of its slot. One with no open note is ignored.
            if (open != track.m_open_notes.end() && !open->second.empty()) {
                Conv_midi_note note = open->second.front();
                open->second.pop_front();
                note.m_end_tick = track.m_tick;
                // A note of no length (a drum hit, often) would make no
                // sequence note at all.
                if (note.m_end_tick == note.m_start_tick) {
                    ++note.m_end_tick;
                    ++m_lengthened_notes;
                } else if ((note.m_end_tick - note.m_start_tick) * kShortestNotatedPartOfQuarter <
                           std::int64_t(m_division)) {
                    ++m_very_short_notes;
                }
                note.m_length = note.m_end_tick - note.m_start_tick;
                track.m_notes.push_back(note);
            }
        }
        break;
    default:
        break;
    }
    return pos - at + needed;
}
