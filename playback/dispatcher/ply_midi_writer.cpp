/*
 * Turns recorded link messages into the bytes of a Standard MIDI File. Collecting a link splits
 * its messages by track and appends time-ordered records; building then walks the instrument
 * order, matches each instrument to a record and a part, and writes the header, the conductor
 * track and the part tracks. Instrument order, conductor entries and links must be in place before
 * building. Helpers append to one growing byte vector, and each track's length is filled in once
 * its end is known.
 */
#include "playback/dispatcher/ply_midi_writer.h"

#include "core/core_packet.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/file_storage_context.h"
#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_link.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_scale.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr std::uint32_t kLargestQuantity = 0x0FFFFFFF;
constexpr std::uint32_t kMidiFormat = 1;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kMetaTrackName = 0x03;
constexpr std::uint8_t kMetaInstrumentName = 0x04;
constexpr std::uint8_t kMetaProgramName = 0x08;
constexpr std::uint8_t kMetaPort = 0x21;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaTimeSignature = 0x58;
constexpr std::uint8_t kMetaKeySignature = 0x59;
constexpr std::uint8_t kMetaSequencer = 0x7F;
constexpr char kKorv[] = "Korv";
constexpr std::uint8_t kKorvUuid = 2;
constexpr std::uint8_t kKorvPart = 4;
constexpr std::uint8_t kKorvMetapart = 5;
// The "Tonic" code of C: key signatures count from it.
constexpr std::int32_t kTonicC = 2;
constexpr std::uint32_t kMaxTempoMicroseconds = 0xFFFFFF;

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, the order MIDI files use for their numbers.
void put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Writes 7 bits per byte, highest group first, with the top bit set on all but the last byte.
// Leading zero groups are dropped, but zeros after the first written group are kept. 192 becomes
// 0x81 0x40, and 0 is a single zero byte. Larger values are clamped to what four bytes can hold.
void putQuantity(Bytes& out, std::uint64_t value)
{
    const auto v = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, kLargestQuantity));
    bool started = false;
    for (int shift = 21; shift > 0; shift -= 7) {
        const auto group = static_cast<std::uint8_t>((v >> shift) & 0x7F);
        if (group != 0 || started) {
            out.push_back(static_cast<std::uint8_t>(group | 0x80));
            started = true;
        }
    }
    out.push_back(static_cast<std::uint8_t>(v & 0x7F));
}

// Whole notes to ticks, rounded down: a quarter note, 0.25, gives 192.
std::uint64_t ticksOf(double score_time)
{
    const double ticks = std::floor(Ply_midi_writer::kDivision * 4.0 * score_time);
    // Written as a negated comparison so that NaN, like zero and negative times, ends up as 0.
    if (!(ticks > 0.0))
        return 0;
    if (ticks >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ticks);
}

// The delta from the track's previous event; 0 when the time does not move on.
void putDelta(Bytes& out, std::uint64_t& previous, double score_time)
{
    const std::uint64_t ticks = ticksOf(score_time);
    if (ticks <= previous) {
        out.push_back(0);
        return;
    }
    // The difference is taken between absolute tick values, so the rounding of single events does
    // not add up along the track.
    putQuantity(out, ticks - previous);
    previous = ticks;
}

// Text as one byte per UTF-16 unit, its low 7 bits, after its unit count.
void putSevenBitText(Bytes& out, const std::u16string& text)
{
    putQuantity(out, text.size());
    for (char16_t unit : text)
        out.push_back(static_cast<std::uint8_t>(unit & 0x7F));
}

void putTextEvent(Bytes& out, std::uint8_t kind, const std::u16string& text)
{
    out.push_back(0);
    out.push_back(kMeta);
    out.push_back(kind);
    putSevenBitText(out, text);
}

std::u16string midiWriterUnitsText(const unit_vector& units)
{
    return std::u16string(units.begin(), units.end());
}

// The time-signature event stores the denominator as a power of two, so 8 gives 3. Both 16 and
// values not listed give 4.
std::uint8_t denominatorPower(std::uint32_t denominator)
{
    switch (denominator) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 32:
        return 5;
    case 64:
        return 6;
    default:
        return 4;
    }
}

// Accepts 0x80 to 0xE0 with the low four bits clear, because the channel is kept apart and merged
// in when the byte is written. 0x90 passes; 0x95 and 0xF0 do not.
bool isChannelStatus(std::uint32_t status)
{
    return status >= 0x80 && status <= 0xE0 && (status & 0x0F) == 0;
}

// Where the chunk's length goes; patched by endTrack.
std::size_t beginTrack(Bytes& out)
{
    out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    // An offset rather than a pointer, since the vector may move its storage while the track
    // grows.
    return out.size();
}

// The end event belongs to the chunk, so it is appended before the length is measured. The length
// leaves out the 8 header bytes, and its own four bytes lie just before start.
void endTrack(Bytes& out, std::size_t start)
{
    out.insert(out.end(), {0x01, kMeta, kMetaEndOfTrack, 0x00});
    const auto length = static_cast<std::uint32_t>(out.size() - start);
    for (int i = 0; i < 4; ++i)
        out[start - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

// Packet lists too large for one event's length.
struct Oversized_chunk {};

}  // namespace

// Appends, so a chunk delivered in several calls ends up as one run of bytes.
bool Ply_midi_writer::ScrivexWriter::write(const void* bytes, std::size_t length)
{
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), begin, begin + length);
    return true;
}

std::uint8_t midiProgramOf(const Score_instrument& instrument)
{
    if (instrument.m_midi_program != 0)
        return instrument.m_midi_program;
    UI_instrument_entry entry;
    if (UI_instrument_list::listOfKind(instrument.m_playback_link).findEntry(instrument.m_instrument_id, entry))
        return listedProgram(entry);
    return 1;
}

namespace {

// The channels (0..15) a track's messages use, in order of first use.
std::vector<std::uint8_t> trackChannels(const Ply_midi_writer::Track_record& record)
{
    std::vector<std::uint8_t> channels;
    for (const Ply_recorded_message& event : record.events) {
        const auto channel = static_cast<std::uint8_t>(event.message.channel & 0x0F);
        if (isChannelStatus(event.message.status) &&
            std::find(channels.begin(), channels.end(), channel) == channels.end())
            channels.push_back(channel);
    }
    // A track without channel messages falls back to the instrument's own channel, which counts
    // from 1: 10 becomes 9, and a value outside 1 to 16 becomes 0.
    if (channels.empty()) {
        const std::uint8_t own = record.instrument.m_midi_channel;
        channels.push_back(static_cast<std::uint8_t>(own >= 1 && own <= 16 ? own - 1 : 0));
    }
    return channels;
}

}  // namespace

void Ply_midi_writer::collectLink(std::uint32_t document_id, const Ply_link& link)
{
    std::vector<Ply_recorded_message> recorded;
    link.copyRecorded(recorded);
    // Sorting by track brings each track's messages together, so the loop below can cut the list
    // into runs. A stable sort keeps the recorded order within a track.
    std::stable_sort(
        recorded.begin(), recorded.end(),
        [](const Ply_recorded_message& a, const Ply_recorded_message& b) { return a.track_ref < b.track_ref; });
    // Stays in scope for the whole loop, across the findChannel calls and the use of the pointers
    // they return.
    Ply_link::Channel_reader reader(link);
    for (std::size_t first = 0; first < recorded.size();) {
        const std::uint32_t ref = recorded[first].track_ref;
        std::size_t end = first;
        while (end < recorded.size() && recorded[end].track_ref == ref)
            ++end;
        const Score_instrument* channel = link.findChannel(document_id, ref);
        if (channel != nullptr && channel->m_track_ref != 0) {
            Track_record record;
            record.instrument = *channel;
            record.program = midiProgramOf(*channel);
            record.events.assign(recorded.begin() + static_cast<std::ptrdiff_t>(first),
                                 recorded.begin() + static_cast<std::ptrdiff_t>(end));
            // Stable again: messages with equal times keep the order in which they were recorded,
            // which matters for a note off and a note on at the same moment.
            std::stable_sort(record.events.begin(), record.events.end(),
                             [](const Ply_recorded_message& a, const Ply_recorded_message& b) {
                                 return a.score_time < b.score_time;
                             });
            m_tracks.push_back(std::move(record));
        }
        first = end;
    }
}

// Writes the event without its delta time, which the caller must have pushed just before. The
// chunk is serialised into a sink first, because its length has to precede it.
void Ply_midi_writer::writePacketEvent(Bytes& out, const Score_part& part, bool metapart)
{
    ScrivexWriter sink(*this);
    m_storage.writePacketChunk(sink, metapart ? "meta" : "part", part.partId(), part.packetList());
    // The 5 extra bytes are the four letters of the tag and the kind byte, so a 100-byte chunk is
    // announced as 105.
    const std::size_t length = sink.bytes().size() + 5;
    if (length > kLargestQuantity)
        throw Oversized_chunk{};
    out.push_back(kMeta);
    out.push_back(kMetaSequencer);
    putQuantity(out, length);
    out.insert(out.end(), kKorv, kKorv + 4);
    out.push_back(metapart ? kKorvMetapart : kKorvPart);
    out.insert(out.end(), sink.bytes().begin(), sink.bytes().end());
}

void Ply_midi_writer::writeConductor(Bytes& out, const Score_document* document)
{
    const std::size_t start = beginTrack(out);
    if (document != nullptr) {
        out.push_back(0);
        writePacketEvent(out, document->metapart(), true);
    }
    std::uint64_t previous = 0;
    // Each entry yields one event, with tempo tested before meter and meter before key. The
    // entries should be in time order, as one that lies earlier than its predecessor gets a delta
    // of 0.
    for (const Ply_conductor_entry& entry : m_conductor) {
        const bool tempo = entry.tempo > 0.0 && std::isfinite(entry.tempo);
        const bool meter = entry.numerator > 0 && entry.denominator > 0;
        // An entry that changes nothing would leave a delta without its event.
        if (!tempo && !meter && !entry.key_flag)
            continue;
        putDelta(out, previous, entry.score_time);
        if (tempo) {
            // Seconds per whole note become microseconds per quarter: 2.0 gives 500000, written as
            // 07 A1 20. The event has three bytes for the value, hence the cap.
            const double microseconds = std::round(entry.tempo * 0.25 * 1000000.0);
            const auto value = static_cast<std::uint32_t>(std::min<double>(microseconds, kMaxTempoMicroseconds));
            out.insert(out.end(), {kMeta, kMetaTempo, 0x03, static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
        } else if (meter) {
            out.insert(out.end(), {kMeta, kMetaTimeSignature, 0x04, static_cast<std::uint8_t>(entry.numerator & 0x7F),
                                   denominatorPower(entry.denominator), 0x18, 0x08});
        } else {
            const Score_scale scale(entry.key, entry.mode, kTonicC);
            const bool minor = entry.mode == 2 || entry.mode == 4;
            // The count of fifths is signed; a negative one is stored in two's complement, so -3
            // becomes 0xFD.
            out.insert(out.end(), {kMeta, kMetaKeySignature, 0x02, static_cast<std::uint8_t>(scale.fifths()),
                                   static_cast<std::uint8_t>(minor ? 1 : 0)});
        }
    }
    endTrack(out, start);
}

// The set-up events all carry delta 0 and stand before the recorded messages, so names, port and
// programs are in force when the first note sounds.
void Ply_midi_writer::writePartTrack(Bytes& out, const Track_record& record, const Score_document* document,
                                     const Score_part* part, bool several_ports)
{
    const std::size_t start = beginTrack(out);
    const Score_instrument& instrument = record.instrument;
    const std::u16string name = midiWriterUnitsText(instrument.m_track_name);
    putTextEvent(out, kMetaTrackName, name);
    putTextEvent(out, kMetaInstrumentName, name);
    if (several_ports)
        out.insert(out.end(), {0x00, kMeta, kMetaPort, 0x01, static_cast<std::uint8_t>(instrument.m_midi_bus & 0x7F)});
    // On every channel the track plays on: a program change on channel 1
    // alone would leave the other parts to the players' default piano.
    if (record.program != 0) {
        // The record counts programs from 1 and the file from 0, so 41 is sent as 40. Anything
        // above 127 after that is held at 127, since a data byte has 7 bits.
        for (std::uint8_t channel : trackChannels(record))
            out.insert(out.end(), {0x00, static_cast<std::uint8_t>(0xC0 | channel),
                                   static_cast<std::uint8_t>(std::min(record.program - 1, 127))});
    }
    if (instrument.usesVstLink()) {
        // The preset is named by the track reference: track 12 gives ./Presets/12.fxb.
        const std::u16string preset =
            u"./Presets/" + utf8StringToWide(std::to_string(instrument.m_track_ref)) + u".fxb";
        putTextEvent(out, kMetaProgramName, preset);
    }
    ustring uuid = instrument.uuidTextBraced();
    if (!uuid.empty()) {
        // Changes only the letters a to z, leaving digits, braces and hyphens alone.
        std::transform(uuid.begin(), uuid.end(), uuid.begin(),
                       [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; });
        out.insert(out.end(), {0x00, kMeta, kMetaSequencer});
        // As in the packet event, 5 covers the tag and the kind byte.
        putQuantity(out, uuid.size() + 5);
        out.insert(out.end(), kKorv, kKorv + 4);
        out.push_back(kKorvUuid);
        for (char16_t unit : uuid)
            out.push_back(static_cast<std::uint8_t>(unit & 0x7F));
    }
    if (document != nullptr && part != nullptr) {
        out.push_back(0);
        writePacketEvent(out, *part, false);
    }
    std::uint64_t previous = 0;
    for (const Ply_recorded_message& event : record.events) {
        const Ply_midi_message& message = event.message;
        // A status that is not a channel message would turn the bytes after
        // it into nonsense; such a message is left out.
        if (!isChannelStatus(message.status))
            continue;
        putDelta(out, previous, event.score_time);
        out.push_back(static_cast<std::uint8_t>(message.status | (message.channel & 0x0F)));
        out.push_back(static_cast<std::uint8_t>(message.data1 & 0x7F));
        // Program change and channel pressure have one data byte; a second one would be read as
        // the next delta time.
        if (message.status != 0xC0 && message.status != 0xD0)
            out.push_back(static_cast<std::uint8_t>(message.data2 & 0x7F));
    }
    endTrack(out, start);
}

bool Ply_midi_writer::buildFile(const Score_document* document, std::vector<std::uint8_t>& out)
{
    // The tracks written: per instrument of the order, its first record.
    std::vector<std::pair<const Track_record*, const Score_part*>> written;
    for (const Score_instrument& instrument : m_order) {
        // When several collected links recorded the same track, the record added first is the one
        // written. An instrument with no record gets no track.
        auto found = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track_record& record) {
            return record.instrument.m_track_ref == instrument.m_track_ref;
        });
        if (found == m_tracks.end())
            continue;
        const Score_part* part = nullptr;
        if (document != nullptr) {
            for (const Score_part& candidate : document->partsVector()) {
                // The first part in document order that uses the track supplies the packet list.
                // Without such a part, the track is still written, but without one.
                if (candidate.maps().usedTrackRefs().count(instrument.m_track_ref) != 0) {
                    part = &candidate;
                    break;
                }
            }
        }
        written.emplace_back(&*found, part);
    }
    // Ports are named only in a file that needs more than one.
    const bool several_ports = std::any_of(written.begin(), written.end(), [](const auto& track) {
        // Only a bus from 1 to 127 calls for port events. Once one track has such a bus, the
        // tracks on bus 0 name their port too, so that buses 0 and 1 are told apart.
        return track.first->instrument.m_midi_bus != 0 && track.first->instrument.m_midi_bus <= 0x7F;
    });
    // The header counts the tracks that follow it.
    if (written.size() + 1 > 0xFFFF)
        return false;
    Bytes bytes = {'M', 'T', 'h', 'd'};
    // The header body is three 16-bit fields: format, track count and division.
    put32(bytes, 6);
    put16(bytes, kMidiFormat);
    // One more than the part tracks, for the conductor track.
    put16(bytes, static_cast<std::uint32_t>(written.size() + 1));
    put16(bytes, kDivision);
    // Serialising a packet list can throw halfway through a track. The bytes so far are in a local
    // vector, so they are dropped and the caller's vector stays untouched.
    try {
        writeConductor(bytes, document);
        for (const auto& [record, part] : written)
            writePartTrack(bytes, *record, document, part, several_ports);
    } catch (const Core_packet_error&) {
        return false;
    } catch (const Oversized_chunk&) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool Ply_midi_writer::writeFile(const std::filesystem::path& path, const Score_document* document)
{
    Bytes bytes;
    // The stream takes its length as a signed 32-bit number, so a larger file is refused before
    // the casts below could overflow.
    if (!buildFile(document, bytes) ||
        bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    Core::IO::MemoryStream stream;
    if (stream.writeBytes(bytes.data(), static_cast<std::int32_t>(bytes.size())) !=
        static_cast<std::int32_t>(bytes.size()))
        return false;
    return Core::Portable::FileStorageContext::instance().saveFile(path.c_str(), stream,
                                                                   Core::Portable::kTransformNone);
}
