// The packet builders of the demo scores.
#include "tools/make-demo/demo_packets.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_layout_defaults.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score/values/score_pitch.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_effect.h"
#include "score_tools/score_text_helpers.h"
#include "text/text_convert.h"

#include <stdexcept>
#include <string>

namespace demo_build {

namespace {

// Builds the packets of the demo scores in two layers: small functions return one packet by value,
// and the add functions append packets to a part, the metapart or the document header. Positions
// and lengths count eighths over kLcm, so a quarter note is 2 of 8. List order matters: a marker
// point opens a measure and the packets behind it belong to that measure. An instrument has to be
// added before the part header that uses it, because adding it yields the track reference. A bad
// pitch name, a missing measure or an unknown list entry throws std::runtime_error.
constexpr std::uint32_t kSlurStart = 0x73747274;  // "strt"
// The start and end pair serves hairpins as well as slurs.
constexpr std::uint32_t kSlurEnd = 0x656E6420;  // "end "
// The sampler: the "Playback link" of the built-in list's instruments.
constexpr std::int32_t kSamplerLink = 3;

// The common base of single notes and chords. It sets no pitches, so the caller has to add
// PROP_PITCHES. The length is a fraction of a whole note: 4 eighths become 4/8, a half note.
Core_packet notesAt(std::uint32_t at, std::uint32_t eighths)
{
    Core_packet packet = atCount(PACKET_NOTES, at);
    packet.setUInt32(PROP_DURATION_COUNT, eighths);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, 1);
    return packet;
}

// Repeats the position as a count with its own divisor, beside the rhythmic count that atCount has
// already set. Callers pass the same count to both so that the two agree.
Core_packet entered(Core_packet packet, std::uint32_t count)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    return packet;
}

// Anchors the text at the horizontal centre; the caller chooses top or bottom. objnum has to
// differ between the texts of one document, and addDemoLayout uses 1 and 2.
Core_packet demoPageText(std::uint32_t objnum, const char16_t* text, std::uint16_t metadata, std::uint16_t vert,
                         float padding)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setString(PROP_PAGE_TEXT, text);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    packet.setEnumCode(PROP_METADATA_ID, metadata);
    packet.setEnumCode(PROP_VERT_ANCHOR, vert);
    packet.setEnumCode(PROP_HORZ_ANCHOR, ENUM_HORZ_ANCHOR_CENTER);
    packet.setFloat(PROP_PADDING_VERTICAL, padding);
    return packet;
}

}  // namespace

Core_packet markerPoint(std::uint32_t measure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    // Marker and measure number are the same 1-based value here. addToMeasureStart searches by
    // PROP_MARKER, so the marker has to stay unique within a list.
    packet.setUInt32(PROP_MARKER, measure);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_MEASURE_NUMBER, measure);
    return packet;
}

// The count has no divisor of its own: it is read against the rhythmic LCM of the measure's marker
// point, so 6 is the fourth quarter of a 4/4 measure.
Core_packet atCount(std::int32_t type, std::uint32_t count)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

Core_packet eventPacket(const Event& event)
{
    // This test has to come before the pitch is made: kRest is 99, which fits in an int8_t and
    // would otherwise pass as an ordinary diatone.
    if (event.diatone == kRest)
        return restPacket(event.at, event.eighths);
    Core_packet packet = notesAt(event.at, event.eighths);
    // Diatones count staff steps from middle C at 0, seven to the octave: 4 is the G above it and
    // -10 the G on the bottom line of the bass staff.
    const Score_pitch pitch(static_cast<std::int8_t>(event.diatone), 0);
    packet.setUInt16Vector(PROP_PITCHES, {pitch.toCode()});
    return packet;
}

Core_packet chordPacket(std::uint32_t at, std::uint32_t eighths, const std::vector<const char16_t*>& names)
{
    Core_packet packet = notesAt(at, eighths);
    std::vector<std::uint16_t> codes;
    for (const char16_t* name : names) {
        Score_pitch pitch;
        // A name that doesn't parse stops the build, rather than leaving a chord with a note
        // missing. The codes keep the order of names.
        if (!pitch.parseName(name))
            throw std::runtime_error("demo score: bad pitch name " + toUtf8(ustring(name)));
        codes.push_back(pitch.toCode());
    }
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

Core_packet chordPacket(std::uint32_t at, std::uint32_t eighths, const std::vector<const char16_t*>& names,
                        const std::vector<std::uint8_t>& symbols)
{
    Core_packet packet = chordPacket(at, eighths, names);
    // Symbols pair with pitches by index, so the caller passes one for each name, in the same
    // order.
    packet.setUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    return packet;
}

// Sets the same position, length and voice as notesAt, but under the rest type and without
// pitches.
Core_packet restPacket(std::uint32_t at, std::uint32_t eighths)
{
    Core_packet packet = atCount(PACKET_REST, at);
    packet.setUInt32(PROP_DURATION_COUNT, eighths);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, 1);
    return packet;
}

// A slur is two packets, a start and an end, tied together by the region id. Both calls need the
// same id, and slurs that are to stay separate in a part need different ones.
Core_packet enteredSlur(std::uint32_t count, std::uint16_t region, bool start)
{
    Core_packet packet = atCount(PACKET_SLUR, count);
    packet.setUInt16(PROP_REGION_ID, region);
    packet.setEnum(PROP_START_OR_END, start ? kSlurStart : kSlurEnd);
    return entered(packet, count);
}

Core_packet enteredHairpin(std::uint32_t count, std::uint16_t region, bool start, std::uint16_t direction)
{
    Core_packet packet = atCount(PACKET_HAIRPIN, count);
    packet.setUInt16(PROP_REGION_ID, region);
    packet.setEnum(PROP_START_OR_END, start ? kSlurStart : kSlurEnd);
    // The direction goes on the opening packet alone; for an end the argument is ignored.
    if (start)
        packet.setEnumCode(PROP_HAIRPIN_DIRECTION, direction);
    return entered(packet, count);
}

// Takes a four-character value such as kDynamicMf, while dynamicCodePacket writes the same
// property from a 16-bit enum code. The two kinds of value are not interchangeable.
Core_packet dynamicPacket(std::uint32_t count, std::uint32_t dynamic)
{
    Core_packet packet = atCount(PACKET_DYNAMIC, count);
    packet.setEnum(PROP_DYNAMIC, dynamic);
    return packet;
}

Core_packet dynamicCodePacket(std::uint32_t count, std::uint16_t code)
{
    Core_packet packet = atCount(PACKET_DYNAMIC, count);
    packet.setEnumCode(PROP_DYNAMIC, code);
    return packet;
}

// Call this on a new part before adding clef or measures, since it appends at the end of the list.
void addPartHeader(Score_part& part, const char16_t* name, const char16_t* abbreviation, std::uint32_t track_ref,
                   std::uint16_t staff_type)
{
    Core_packet control(PACKET_PART_CONTROL);
    control.setString(PROP_PART_NAME, name);
    control.setString(PROP_PART_ABBR, abbreviation);
    control.setEnumCode(PROP_PART_TYPE, ENUM_PART_TYPE_NOTATION);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
    part.packetList().pushBack(control);
    // Reference 0 stands for no instrument, and the part then gets no packet for it.
    if (track_ref != 0) {
        Core_packet use;
        makeUseInstrumentPacket(use, static_cast<std::int32_t>(track_ref));
        part.packetList().pushBack(use);
    }
    Core_packet staff(PACKET_STAFF_CONTROL);
    staff.setUInt8(PROP_STAFF, 1);
    staff.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
    if (staff_type != 0)
        staff.setEnumCode(PROP_STAFF_TYPE, staff_type);
    part.packetList().pushBack(staff);
}

// Comes last, once the measures are written: the end marker closes the last measure, and the
// section break behind it carries the final bar.
void addEnd(Core_packet_list& list)
{
    list.pushBack(Core_packet(PACKET_END_MARKER));
    Core_packet final_bar(PACKET_SECTION_BREAK);
    final_bar.setBool(PROP_FINAL_BAR, true);
    list.pushBack(final_bar);
}

void addDocumentHeader(Score_document& document, const char16_t* title)
{
    document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    Core_packet header(PACKET_DOCUMENT);
    header.setUInt32(PROP_FILE_VERSION, 1);
    header.setUInt32(PROP_FILE_CREATION, kDemoCreation);
    header.setString(PROP_DOCUMENT_TITLE, title);
    document.headerPackets().pushBack(header);
}

// Appends to the header list, so it runs after addDocumentHeader to keep the document packet in
// front. parts is passed on to the default layout and should match the number of parts the caller
// adds.
void addDemoLayout(Score_document& document, const char16_t* title, std::uint32_t parts)
{
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, parts, true, false);
    Core_packet_list& header = document.headerPackets();
    header.pushBack(layout);
    Core_packet heading = demoPageText(1, title, ENUM_METADATA_ID_TITLE, ENUM_VERT_ANCHOR_TOP, 36.0f);
    heading.setEnumCode(PROP_SHOW_ON_FIRST, ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY);
    header.pushBack(heading);
    header.pushBack(demoPageText(2, u"#", ENUM_METADATA_ID_PAGE_NUMBER, ENUM_VERT_ANCHOR_BOTTOM, 24.0f));
}

void addMetapart(Score_document& document, std::uint32_t measures, double beats_per_minute, const char16_t* tempo)
{
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t measure = 1; measure <= measures; ++measure) {
        meta.pushBack(markerPoint(measure));
        // Later measures are bare marker points; the key, meter and tempo of measure 1 stay in
        // force until something else is inserted. With measures at 0 the list holds just the end
        // packets.
        if (measure != 1)
            continue;
        Core_packet key = atCount(PACKET_KEY_SIGNATURE, 0);
        key.setEnum(PROP_TONIC, kTonicG);
        key.setEnum(PROP_TONIC_MODE, kModeMajor);
        meta.pushBack(key);
        Core_packet meter = atCount(PACKET_TIME_SIGNATURE, 0);
        meter.setUInt32Vector(PROP_METER_COUNTS, {4});
        meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
        meta.pushBack(meter);
        Core_packet mark = atCount(PACKET_TEMPO, 0);
        mark.setUInt32(PROP_BEAT_COUNT, 1);
        mark.setUInt32(PROP_BEAT_DIVIS, 4);
        mark.setDouble(PROP_BEATS_PER_MIN, beats_per_minute);
        mark.setString(PROP_SCORE_TEXT, tempo);
        meta.pushBack(mark);
    }
    addEnd(meta);
}

void addClef(Core_packet_list& list, std::uint16_t clef)
{
    Core_packet packet = atCount(PACKET_CLEF, 0);
    packet.setEnumCode(PROP_CLEF_TYPE, clef);
    list.pushBack(packet);
}

// The packet lands directly behind the marker, ahead of what the measure already holds, so of two
// packets inserted into one measure the later call ends up first. The markers must already be in
// the list; without a match it throws.
void addToMeasureStart(Core_packet_list& list, std::uint32_t measure, const Core_packet& packet)
{
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0 &&
            marker == measure) {
            list.insertBefore(node->m_next, packet);
            return;
        }
    }
    throw std::runtime_error("demo score: no measure " + std::to_string(measure));
}

std::uint32_t addListedInstrument(Score_document& document, std::uint32_t entry_id, std::uint8_t seed)
{
    UI_instrument_entry entry;
    if (!UI_instrument_list::builtin().findEntry(entry_id, entry))
        throw std::runtime_error("The built-in instrument list has no entry " + std::to_string(entry_id) +
                                 " (is the data folder set?)");
    Core_packet packet(PACKET_INSTRUMENT);
    entry.writeInstrumentPacket(kSamplerLink, packet);
    Score_instrument instrument;
    // The entry is written to a packet and read back, which turns the list's data into the
    // Score_instrument that addInstrument takes.
    instrument.readProperties(packet);
    instrument.m_track_uuid.assign(kUuidBytes, 0);
    // Each byte is the sum modulo 256: seed 1 gives 109, 138, 167 and so on. Different seeds give
    // different first bytes, because 17 is odd, so instruments of one document need distinct
    // seeds.
    for (std::size_t i = 0; i < kUuidBytes; ++i)
        instrument.m_track_uuid[i] = static_cast<std::uint8_t>(0x5C + seed * 17 + i * 29);
    const std::uint32_t ref = addInstrument(document, instrument, 0);
    // The readers take an empty text for an absent property; the packet
    // leaves out the empty preset ident, so that a saved and reopened demo
    // writes the same bytes again.
    Core_packet_list& header = document.headerPackets();
    // Matching on the track reference limits the change to the instrument just added. Removing a
    // property leaves the node in place, so the walk can go on.
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        std::uint32_t node_ref = 0;
        ustring preset;
        if (node->m_packet.type() == PACKET_INSTRUMENT &&
            node->m_packet.getUInt32(PROP_TRACK_REFERENCE, node_ref) == 0 && node_ref == ref &&
            node->m_packet.getString(PROP_PRESET_IDENT, preset) == 0 && preset.empty())
            node->m_packet.removeProperty(PROP_PRESET_IDENT);
    }
    return ref;
}

Core_packet masterEffect(std::uint32_t slot, std::int32_t kind)
{
    // The setting is addressed by the master reference and the slot, so two effects on the master
    // channel need different slots.
    Core_packet packet = makePluginSetting(kMasterRef, slot);
    packet.setBool(PROP_PLUGIN_ENABLED, true);
    Score_effect_settings(kind).writeProperties(packet);
    return packet;
}

}  // namespace demo_build
