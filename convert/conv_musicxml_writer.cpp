// MusicXML export: the file frame (prologue, header, defaults, part list),
// the part and measure loops, the time line of a measure (backup, forward,
// hidden rests) and the helpers the other files share.
#include "convert/conv_musicxml_writer.h"

#include "convert/conv_base_reader.h"
#include "convert/conv_musicxml_records.h"
#include "core/core_property_ids.h"
#include "platform/safe_file.h"
#include "score/document/score_document.h"
#include "score/queries/score_marker_queries.h"
#include "score/tracks/score_instruments.h"
#include "score/values/key_spelling.h"
#include "score/values/value_list.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>

namespace {

// Turns a score document and one of its layouts into a partwise MusicXML 3.0 stream. write opens
// the output and hands it to writeTo, which runs writeDocument: first the header, then every part
// measure by measure through writeMeasure. For a measure, collectPackets sorts marks into timed
// lists of directions and attachments, and writePass walks the notes and rests, taking marks out
// of those lists as it writes them. The position p follows the written durations, and backup and
// forward elements bridge the differences. The file, indent and error text are members, so one
// writer runs one export at a time.
constexpr double kPointsPerMillimetre = 2.8346456692913384;
constexpr float kDefaultSpaceHeight = 5.0f;
constexpr std::uint32_t kMidiChannelCount = 16;
// General MIDI keeps channel 10 for percussion, so the part list steps over it when it numbers the
// parts.
constexpr std::uint32_t kDrumChannel = 10;
// Voice 5 and staff 2 are what the hidden rest of an empty tab pass names in a part of several
// staves; the ordinary pass names voice 1 and staff 1.
constexpr std::uint8_t kTabPassVoice = 5;
constexpr std::uint8_t kTabPassStaff = 2;

constexpr std::uint32_t kMarkerPickup = convFourCc("pick");

// Offsets compared exactly, by cross-multiplying in 64 bits.
bool durLess(Score_dur a, Score_dur b)
{
    // 1/4 is less than 3/8 because 1 * 8 = 8 is less than 3 * 4 = 12. Divisors must not be 0: 0/0
    // would compare equal to every offset, which is why callers put 1 in place of a 0 divisor.
    return std::uint64_t(a.m_count) * b.m_divis < std::uint64_t(b.m_count) * a.m_divis;
}

// Offsets need not be reduced to match: 1/2 equals 2/4, since both products are 4, while a
// comparison field by field would tell them apart.
bool durEqual(Score_dur a, Score_dur b)
{
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

// The fraction is cut off, not rounded: with a staff space of 5 the factor is 2, and a length of
// 595.3 gives 1190.
std::int32_t tenths(float length, double factor)
{
    return static_cast<std::int32_t>(double(length) * factor);
}

const Core_packet* findLayout(const Score_document& document, std::int32_t layout_id)
{
    // Layouts are numbered without a gap, so the first null ends the search. A layout without an
    // id counts as id 0, and the first match wins.
    for (std::size_t n = 0;; ++n) {
        const Core_packet* layout = document.layoutControlPacket(n);
        if (layout == nullptr)
            return nullptr;
        if (convIntOr(*layout, PROP_LAYOUT_ID, 0) == layout_id)
            return layout;
    }
}

// The display text of a staff title: the name, and the key the staff adds
// to it when its instrument shows its transposition.
std::string staffTitleDisplay(const Score_instrument& instrument, const std::string& name)
{
    // The name goes into the markup as it stands, so the caller must have escaped it already.
    std::string out = "<display-text>" + name;
    if (instrument.m_show_transposition != ENUM_SHOW_TRANSPOSITION_INKEY)
        return out + "</display-text>";
    out += " in ";
    // The letter index counts from C and must lie within 0 to 6, as it indexes the string
    // directly.
    out += "CDEFGAB"[noteNameLetterIndex(instrument.m_sounding_pitch)];
    out += "</display-text>";
    // The accidental is an element of its own after the display text: a clarinet sounding in B
    // flat gives the text "Clarinet in B" and then the accidental "flat". Only the sign of the
    // alteration counts, and a natural key adds nothing.
    const std::int32_t alteration = noteNameAlteration(instrument.m_sounding_pitch);
    if (alteration != 0)
        out += alteration < 0 ? "<accidental-text>flat</accidental-text>" : "<accidental-text>sharp</accidental-text>";
    return out;
}

// The part voice a slur's "Apply to voice" names (its staff voice on its
// staff) or a syllable's "Voice"; 0 for other packets and for slurs of no
// one voice.
std::uint8_t markVoice(const Core_packet& packet)
{
    // A voice outside 1 to 8 is pulled to the nearest end, so 9 becomes 8, and a missing one
    // counts as 1. The result is therefore never 0, which would mean "no voice".
    if (packet.type() == PACKET_LYRIC)
        return std::uint8_t(std::clamp(convIntOr(packet, PROP_VOICE, 1), 1, 8));
    if (packet.type() != PACKET_SLUR)
        return 0;
    const std::uint32_t code = convEnumOr(packet, PROP_APPLY_TO_VOICE, 0);
    const std::uint32_t codes[] = {convFourCc("voc1"), convFourCc("voc2"), convFourCc("voc3"), convFourCc("voc4")};
    // Part voices 1 to 4 belong to staff 1 and 5 to 8 to staff 2. The third voice code on staff 2
    // gives n = 2 and so 2 + 1 + 4 * 1 = 7. A code outside the four falls through to 0.
    for (std::uint8_t n = 0; n < 4; ++n)
        if (code == codes[n])
            return std::uint8_t(n + 1 + 4 * (std::clamp(convIntOr(packet, PROP_STAFF, 1), 1, 2) - 1));
    return 0;
}

// The staff a mark of a part of more staves names for itself (dynamics,
// expressions, lyrics); 0 when it names none or names a staff the part lacks.
std::uint8_t ownStaff(const Core_packet& packet, std::uint8_t staff_count)
{
    // A slur is left out because markVoice already ties it to a voice, which settles its staff as
    // well. In a part of one staff there is nothing to choose between.
    if (staff_count < 2 || packet.type() == PACKET_SLUR || !packet.canHaveProperty(PROP_STAFF) ||
        !packet.hasProperty(PROP_STAFF))
        return 0;
    const std::int32_t staff = convIntOr(packet, PROP_STAFF, 0);
    return staff >= 1 && staff <= staff_count ? std::uint8_t(staff) : 0;
}

// True when a note or rest of any voice starts at the place on the table's staff.
bool startsAt(const Score_rhythm_table& table, const Score_pos& at)
{
    // The table is searched by voice, so all eight are tried. The grace number is part of the
    // match: a grace note at the same count does not stand for the main note there.
    for (std::uint8_t voice = 1; voice <= 8; ++voice) {
        if (table.findItem(at.m_count, at.m_grace_num, voice) != nullptr)
            return true;
    }
    return false;
}

// Whether a clef packet enters the part's clef map of its staff: the
// measure's attributes write such a clef when it starts the measure.
bool opensMeasureClef(Score_part& part, const Core_packet& packet)
{
    // Only the type and the staff are tested here; collectPackets checks that the clef stands at
    // offset 0. A staff without a clef map gives false, so its clef is still written as a
    // direction.
    std::uint16_t type = 0;
    if (!packet.canHaveProperty(PROP_CLEF_TYPE) || packet.getEnumCode(PROP_CLEF_TYPE, type) != kPacketOk)
        return false;
    const std::int32_t staff = convIntOr(packet, PROP_STAFF, 1);
    return staff >= 1 && staff <= part.staffCount() && std::size_t(staff) <= part.maps().clef_maps.size();
}

// The instrument the part opens with; false when it uses none.
bool openingInstrument(const Score_document& document, const Score_part& part, Score_instrument& out)
{
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        // The first marker opens the first measure, so an instrument change from there on is not
        // the one the part opens with.
        if (packet.type() == PACKET_MARKER_POINT)
            return false;
        std::vector<std::uint32_t> refs;
        // A change without track references is passed over and the search goes on. Of several
        // references the first decides.
        if (packet.type() == PACKET_USE_INSTRUMENT && packet.getUInt32Vector(PROP_TRACK_REFS, refs) == kPacketOk &&
            !refs.empty())
            return getInstrument(document, refs.front(), out);
    }
    return false;
}

}  // namespace

// ---- the export

bool Conv_musicxml_writer::write(Score_document& document, const ustring& path)
{
    m_error_text.clear();
    // Looked up before the output is opened, so an unknown layout id leaves the file system alone.
    if (findLayout(document, m_layout_id) == nullptr) {
        m_error_text = formatWideString(u"The score has no layout with the id %d to export.", m_layout_id);
        return false;
    }
    platform::SafeFileWriter output{std::filesystem::path(toUtf8(path))};
    if (!output.open()) {
        m_error_text = u"The file could not be created: " + utf8StringToWide(std::strerror(output.error()));
        return false;
    }
    // writeTo has already set the error text when it fails, so it is kept as it is. Such an output
    // is abandoned and never reaches the commit.
    if (!writeTo(document, output.file())) {
        output.abandon();
        return false;
    }
    if (!output.commit()) {
        m_error_text = u"The file could not be written: " + utf8StringToWide(std::strerror(output.error()));
        return false;
    }
    return true;
}

bool Conv_musicxml_writer::writeTo(Score_document& document, std::FILE* file)
{
    m_error_text.clear();
    const Core_packet* layout = findLayout(document, m_layout_id);
    if (layout == nullptr) {
        m_error_text = formatWideString(u"The score has no layout with the id %d to export.", m_layout_id);
        return false;
    }
    m_file = file;
    m_write_failed = false;
    // The document is passed on as non-const, so the export reads the layout's values from a copy
    // instead of through a pointer obtained from the document.
    const Core_packet layout_copy = *layout;
    const bool ok = writeDocument(document, layout_copy);
    // The many small writes are not checked one by one; their failures are gathered here. fflush
    // pushes out what is still buffered, so a full disk turns up now and makes the export fail.
    if (ok && (m_write_failed || std::fflush(file) != 0 || std::ferror(file) != 0)) {
        m_error_text = u"The file could not be written: " + utf8StringToWide(std::strerror(errno));
        m_file = nullptr;
        return false;
    }
    // The file belongs to the caller, who may close it next. The pointer is dropped on the failing
    // way out as well, so none is left over for a later call.
    m_file = nullptr;
    return ok;
}

namespace {

// "Min multirest measures" of the document's first part layout, 0 without one.
std::uint32_t partLayoutMultirestMinimum(const Score_document& document)
{
    // The first layout control packet flagged as a part layout decides, even when its minimum is
    // 0; later part layouts are not consulted.
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        bool part_layout = false;
        if (packet.type() == PACKET_LAYOUT_CONTROL && packet.getBool(PROP_PART_LAYOUT, part_layout) == kPacketOk &&
            part_layout)
            return convUIntOr(packet, PROP_MIN_MULTIREST_MEASURES, 0);
    }
    return 0;
}

}  // namespace

bool Conv_musicxml_writer::writeDocument(Score_document& document, const Core_packet& layout)
{
    resetState();
    m_transposition = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
    std::uint16_t code = 0;
    if (layout.canHaveProperty(PROP_SCORE_TRANSPOSITION) && layout.getEnumCode(PROP_SCORE_TRANSPOSITION, code) == 0)
        m_transposition = code;
    // Must come before the first measure is written, because writeMeasure finds its label by
    // marker in the map this fills.
    buildMeasureLabels(document);
    m_first_marker = document.metapart().firstMarker();
    // The layout folds resting runs only where it shows one part; a full
    // score of several parts writes the runs its part layout folds.
    m_multirest_minimum = 0;
    bool part_layout = false;
    layout.getBool(PROP_PART_LAYOUT, part_layout);
    if (part_layout || document.partCount() == 1)
        m_multirest_minimum = convUIntOr(layout, PROP_MIN_MULTIREST_MEASURES, 0);
    else
        m_multirest_minimum = partLayoutMultirestMinimum(document);

    writeLine("<?xml version='1.0' encoding='UTF-8'?>");
    writeLine("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.0 Partwise//EN\" "
              "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    writeLine("<score-partwise version='3.0'>");
    m_indent = 1;

    // The DTD fixes the order of what follows: work, movement title, identification, defaults,
    // credits, part list, parts. Within the identification it is creator, rights, encoding. Each
    // text is escaped before it is written, and an empty one gives no element.
    std::string text = toUtf8(m_work_title);
    escapeText(text);
    if (!text.empty()) {
        writeLine("<work>");
        ++m_indent;
        writeLine("<work-title>%s</work-title>", text.c_str());
        --m_indent;
        writeLine("</work>");
    }
    text = toUtf8(m_movement_title);
    escapeText(text);
    if (!text.empty())
        writeLine("<movement-title>%s</movement-title>", text.c_str());

    writeLine("<identification>");
    ++m_indent;
    text = toUtf8(m_composer);
    escapeText(text);
    if (!text.empty())
        writeLine("<creator type='composer'>%s</creator>", text.c_str());
    writeRights();
    text = toUtf8(m_software);
    escapeText(text);
    if (!text.empty()) {
        writeLine("<encoding>");
        ++m_indent;
        writeLine("<software>%s</software>", text.c_str());
        --m_indent;
        writeLine("</encoding>");
    }
    --m_indent;
    writeLine("</identification>");

    writeDefaults(layout);
    writeCredits(document);
    // The part list and the part loop below both follow this order, so the parts come in the
    // sequence in which the list declares their ids.
    const std::vector<std::uint32_t> order = partOrder(document, layout);
    writePartList(document, order);

    // The measures come from the metapart once, and each part then walks the same markers.
    // Partwise MusicXML needs this: measures correspond across parts, so every part must have the
    // same ones. A marker of 0 is no measure.
    std::vector<std::uint32_t> markers;
    const Core_packet_list& meta = document.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0 &&
            marker != 0)
            markers.push_back(marker);
    }
    bool first_part = true;
    for (const std::uint32_t id : order) {
        Score_part* part = document.findPart(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        // Open endings, repeats, slurs, glissandos, wavy lines and tremolos
        // belong to one part: a part never closes what another one opened.
        resetState();
        collectTieEnds(*part);
        m_staff_count = part->staffCount();
        m_indent = 1;
        writeLine("<part id='P%u'>", id);
        ++m_indent;
        for (const std::uint32_t marker : markers)
            writeMeasure(document, *part, marker, first_part);
        --m_indent;
        writeLine("</part>");
        // Cleared only after a part was really written. If the first id in the order has no part,
        // the next one found takes its place and carries the marks of the whole score.
        first_part = false;
    }
    --m_indent;
    writeLine("</score-partwise>");
    return true;
}

void Conv_musicxml_writer::buildMeasureLabels(const Score_document& document)
{
    m_measure_labels.clear();
    std::set<std::string> used;
    const Core_packet_list& meta = document.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::uint32_t marker = 0;
        // The same test as for the marker list in writeDocument, so each measure written there has
        // its label here.
        if (packet.type() != PACKET_MARKER_POINT || packet.getUInt32(PROP_MARKER, marker) != 0 || marker == 0)
            continue;
        const std::string base = convUtf8(packet, PROP_MEASNUM_TEXT);
        std::string label = base;
        // Repeated numbers get a counter, always added to the original text: three measures "1"
        // become "1", "1.1" and "1.2". If "1.1" is already taken by another measure, the counter
        // simply moves on. Measures without a text become the empty label, ".1", ".2" and so on.
        for (std::uint32_t n = 1; used.count(label) != 0; ++n)
            label = base + "." + std::to_string(n);
        used.insert(label);
        m_measure_labels[marker] = label;
    }
}

void Conv_musicxml_writer::writeDefaults(const Core_packet& layout)
{
    float space = convFloatOr(layout, PROP_SPACE_HEIGHT, kDefaultSpaceHeight);
    // Written as a negation so that a NaN, for which every comparison is false, also falls back to
    // the default.
    if (!(space > 0.0f))
        space = kDefaultSpaceHeight;  // a space of 0 from a file gives no scale
    // A staff space is 10 tenths, as a staff of four spaces is 40. A space of 5 gives a factor of
    // 2.
    const double factor = 10.0 / double(space);
    writeLine("<defaults>");
    ++m_indent;
    writeLine("<scaling>");
    ++m_indent;
    // The height of a staff of four spaces in millimetres, which the 40 tenths below stand for: 5
    // / 2.8346 * 4 gives 7.0556.
    writeLine("<millimeters>%.4f</millimeters>", double(space) / kPointsPerMillimetre * 4.0);
    writeLine("<tenths>40</tenths>");
    --m_indent;
    writeLine("</scaling>");
    writeLine("<page-layout>");
    ++m_indent;
    // Height before width, and margins as left, right, top, bottom: the DTD asks for this order. A
    // measurement the layout lacks is written as 0.
    writeLine("<page-height>%d</page-height>", tenths(convFloatOr(layout, PROP_PAGE_HEIGHT, 0), factor));
    writeLine("<page-width>%d</page-width>", tenths(convFloatOr(layout, PROP_PAGE_WIDTH, 0), factor));
    writeLine("<page-margins type='both'>");
    ++m_indent;
    writeLine("<left-margin>%d</left-margin>", tenths(convFloatOr(layout, PROP_LEFT_MARGIN, 0), factor));
    writeLine("<right-margin>%d</right-margin>", tenths(convFloatOr(layout, PROP_RIGHT_MARGIN, 0), factor));
    writeLine("<top-margin>%d</top-margin>", tenths(convFloatOr(layout, PROP_TOP_MARGIN, 0), factor));
    writeLine("<bottom-margin>%d</bottom-margin>", tenths(convFloatOr(layout, PROP_BOTTOM_MARGIN, 0), factor));
    --m_indent;
    writeLine("</page-margins>");
    --m_indent;
    writeLine("</page-layout>");
    --m_indent;
    writeLine("</defaults>");
}

std::vector<std::uint32_t> Conv_musicxml_writer::partOrder(const Score_document& document,
                                                           const Core_packet& layout) const
{
    // The ids come from the document's parts, and the layout's list serves only as the reference
    // for sorting them. Without such a list they keep the document's order.
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < document.partCount(); ++i)
        ids.push_back(static_cast<std::int32_t>(document.partAt(i)->partId()));
    std::vector<std::int32_t> reference;
    if (layout.canHaveProperty(PROP_PART_ORDER)) {
        std::vector<std::uint32_t> listed;
        if (layout.getUInt32Vector(PROP_PART_ORDER, listed) == 0) {
            for (const std::uint32_t id : listed)
                reference.push_back(static_cast<std::int32_t>(id));
            sortByReferenceOrder(ids, reference);
        }
    }
    return std::vector<std::uint32_t>(ids.begin(), ids.end());
}

void Conv_musicxml_writer::writePartList(const Score_document& document, const std::vector<std::uint32_t>& order)
{
    writeLine("<part-list>");
    ++m_indent;
    std::vector<Group_span> groups = namedGroupSpans(document, order);
    // The symbol spans join the named groups in one vector, so an index into it can number both
    // kinds without a clash.
    addSymbolSpans(document, order, groups);
    std::uint32_t channel = 1;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::uint32_t id = order[at];
        const Score_part* part = document.findPart(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        writeGroupStarts(groups, at);
        std::string part_name;
        std::uint32_t instrument_id = 0;
        bool have_control = false;
        bool have_instrument = false;
        const Core_packet_list& list = part->packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            if (!have_control && packet.type() == PACKET_PART_CONTROL) {
                part_name = convUtf8(packet, PROP_PART_NAME);
                have_control = true;
            } else if (!have_instrument && packet.type() == PACKET_INSTRUMENT) {
                instrument_id = convUIntOr(packet, PROP_INSTRUMENT_ID, 0);
                have_instrument = true;
            }
            // Both packets are looked for ahead of the first measure only, and the first of each
            // kind counts. The scan ends early once it has both.
            if ((have_control && have_instrument) || packet.type() == PACKET_MARKER_POINT)
                break;
        }
        escapeText(part_name);
        UI_instrument_entry entry;
        const bool found = UI_instrument_list::builtin().findEntry(instrument_id, entry);
        // The part's own name stands unless the builtin list offers something better: its export
        // name first, then the first of its names. Ids 0 and 98 keep the part's name even when the
        // list has an entry.
        std::string instrument_name = part_name;
        if (found && entry.m_instrument_id != 0 && entry.m_instrument_id != 98) {
            if (!entry.m_export_name.empty())
                utf16ToUtf8(entry.m_export_name, instrument_name);
            else if (!entry.m_names.empty())
                utf16ToUtf8(entry.m_names.front().m_name, instrument_name);
            escapeText(instrument_name);
        }
        writeLine("<score-part id='P%u'>", id);
        ++m_indent;
        writePartNames(document, *part, part_name);
        // midi-instrument below repeats this id, for example P3-I1, since that is how MusicXML
        // ties the sound to the instrument. The two must stay the same.
        writeLine("<score-instrument id='P%u-I%d'>", id, 1);
        ++m_indent;
        writeLine("<instrument-name>%s</instrument-name>", instrument_name.c_str());
        --m_indent;
        writeLine("</score-instrument>");
        writeLine("<midi-instrument id='P%u-I%d'>", id, 1);
        ++m_indent;
        writeLine("<midi-channel>%u</midi-channel>", channel);
        // MusicXML counts programs from 1 to 128, so 0 can stand for "none given" and is left out.
        if (found && entry.m_midi_program != 0)
            writeLine("<midi-program>%d</midi-program>", entry.m_midi_program);
        --m_indent;
        writeLine("</midi-instrument>");
        --m_indent;
        writeLine("</score-part>");
        // Goes backwards, so spans later in the vector stop before earlier ones. A span whose last
        // index is 2 is stopped after the third entry of the order, under the number of its place
        // in the vector plus 1.
        for (std::size_t g = groups.size(); g-- > 0;) {
            if (groups[g].m_last == at)
                writeLine("<part-group type='stop' number='%zu'/>", g + 1);
        }
        // Parts 1 to 9 get channels 1 to 9, the tenth gets 11 and the fifteenth 16. Any further
        // parts share 16, because the count stops there.
        if (channel < kMidiChannelCount)
            ++channel;
        if (channel == kDrumChannel)
            ++channel;
    }
    --m_indent;
    writeLine("</part-list>");
}

// The first page's texts of the layout that the titles, composer and
// rights above do not give, each a credit of page 1.
void Conv_musicxml_writer::writeCredits(const Score_document& document)
{
    const Core_packet_list& header = document.headerPackets();
    bool in_layout = false;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_LAYOUT_CONTROL) {
            // The header is one flat list in which the packets after a layout control belong to
            // that layout. The next layout control therefore ends the run of the exported one, and
            // the rest need not be read.
            if (in_layout)
                break;
            in_layout = convIntOr(packet, PROP_LAYOUT_ID, 0) == m_layout_id;
            continue;
        }
        if (!in_layout || packet.type() != PACKET_PAGE_TEXT)
            continue;
        ustring text;
        packet.getString(PROP_PAGE_TEXT, text);
        // Compared before escaping, as the member texts are unescaped too. Only an exact match is
        // dropped: a page text that holds the composer among other words is still written.
        if (text.empty() || text == m_work_title || text == m_movement_title || text == m_composer || text == m_rights)
            continue;
        const std::uint32_t horz = convEnumOr(packet, PROP_HORZ_ANCHOR, 0);
        // An anchor that is missing or has another code gives "left", and in the next line "top".
        const char* justify = horz == convFourCc("cntr") ? "center" : horz == convFourCc("rght") ? "right" : "left";
        const char* valign = convEnumOr(packet, PROP_VERT_ANCHOR, 0) == convFourCc("bttm") ? "bottom" : "top";
        std::string words = toUtf8(text);
        escapeText(words);
        writeLine("<credit page='1'>");
        ++m_indent;
        writeLine("<credit-words justify='%s' valign='%s'>%s</credit-words>", justify, valign, words.c_str());
        --m_indent;
        writeLine("</credit>");
    }
}

// One "rights" element per line of the document's rights.
void Conv_musicxml_writer::writeRights()
{
    std::string rights = toUtf8(m_rights);
    // For "A", a line break and "B" the first round takes 0 to 1 and goes on at 2. The second
    // finds no break, takes the rest and sets start past the size, which ends the loop. Blank
    // lines give no element.
    for (std::size_t start = 0; start < rights.size();) {
        std::size_t end = rights.find('\n', start);
        if (end == std::string::npos)
            end = rights.size();
        std::string line = rights.substr(start, end - start);
        escapeText(line);
        if (!line.empty())
            writeLine("<rights>%s</rights>", line.c_str());
        start = end + 1;
    }
}

// A name the staves do not show (the opening instrument's name is empty
// while the part has one) is written with print-object='no'.
void Conv_musicxml_writer::writePartNames(const Score_document& document, const Score_part& part,
                                          const std::string& part_name)
{
    Score_instrument instrument;
    const bool shown = openingInstrument(document, part, instrument);
    // Hidden only when an opening instrument exists and its staff title is empty; without such an
    // instrument the name is written as visible.
    const bool name_hidden = shown && instrument.m_track_name.empty() && !part_name.empty();
    writeLine("<part-name%s>%s</part-name>", name_hidden ? " print-object='no'" : "", part_name.c_str());
    if (shown) {
        std::string title;
        utf16ToUtf8(instrument.m_track_name, title);
        escapeText(title);
        const std::string display = staffTitleDisplay(instrument, title);
        // Both sides are escaped texts, since writePartList escaped the part name before the call.
        // The display is needed only where it differs: an added key is enough, even if the names
        // are the same.
        if (!title.empty() && display != "<display-text>" + part_name + "</display-text>")
            writeLine("<part-name-display>%s</part-name-display>", display.c_str());
    }
    std::string abbreviation;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() == PACKET_PART_CONTROL) {
            abbreviation = convUtf8(node->m_packet, PROP_PART_ABBR);
            break;
        }
    }
    escapeText(abbreviation);
    if (shown && instrument.m_track_abbr.empty() && !abbreviation.empty())
        writeLine("<part-abbreviation print-object='no'>%s</part-abbreviation>", abbreviation.c_str());
    if (shown) {
        std::string title;
        utf16ToUtf8(instrument.m_track_abbr, title);
        escapeText(title);
        if (!title.empty() && title != abbreviation) {
            // When the part has no abbreviation of its own, the staff's short title serves as both
            // the plain and the displayed one.
            if (abbreviation.empty())
                writeLine("<part-abbreviation>%s</part-abbreviation>", title.c_str());
            writeLine("<part-abbreviation-display><display-text>%s</display-text></part-abbreviation-display>",
                      title.c_str());
        }
    }
}

// ---- measures

void Conv_musicxml_writer::writeMeasure(Score_document& document, Score_part& part, std::uint32_t marker,
                                        bool first_part)
{
    Measure measure;
    measure.m_marker = marker;
    measure.m_first_part = first_part;
    measure.m_first_measure = marker == m_first_marker;
    measure.m_last_measure = findNextMarker(document.metapart(), marker) == 0;
    // Any value other than the pickup code would do. It makes a measure an ordinary one when its
    // marker packet cannot be read or has no type.
    std::uint32_t marker_type = kMarkerPickup + 1;
    {
        Score_part_cursor cursor = document.metapart().cursorAtMarker(marker);
        // The cursor starts in front of the marker, so one step is needed to reach the packet that
        // holds the measure's length.
        if (cursor.stepForward() && cursor.isType(PACKET_MARKER_POINT)) {
            const Core_packet& point = *cursor.packet();
            measure.m_lcm = convUIntOr(point, PROP_RHYTHMIC_LCM, 1);
            measure.m_bound = convUIntOr(point, PROP_RHYTHMIC_BOUND, 0);
            marker_type = convEnumOr(point, PROP_MARKER_TYPE, marker_type);
        }
    }
    if (measure.m_lcm == 0)
        measure.m_lcm = 1;  // never a divisor of 0; the check reports such a measure
    // A multiple of the measure's own grid that can also be divided by 4, so a quarter is a whole
    // number: an lcm of 8 stays 8, an lcm of 3 becomes 12.
    measure.m_divisions = measure.m_lcm % 4 == 0 ? measure.m_lcm : measure.m_lcm * 4;

    // Needs the bound and lcm read above, from which it takes the measure's length, and must run
    // before writePass, which empties the lists it fills.
    collectPackets(document, part, measure);

    const std::string& label = m_measure_labels[marker];
    writeLine("<!--//////////////////// Part %u | Measure %s ////////////////////-->", part.partId(), label.c_str());
    // A pickup is marked implicit, which tells readers not to show or count its number; it still
    // needs one to match the measure across parts.
    if (marker_type == kMarkerPickup)
        writeLine("<measure number='%s' implicit='yes'>", label.c_str());
    else
        writeLine("<measure number='%s'>", label.c_str());
    ++m_indent;
    if (measure.m_first_measure)
        writePrint(part, measure);
    else
        writeBreak(document, part, measure);
    writeAttributes(document, part, measure);
    writeLeftBarline(document, measure);

    // One rhythm table per staff of the part, index staff - 1.
    std::vector<Score_rhythm_table> tables(part.staves().size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const Score_sys_staff& staff = part.staves()[i];
        // A staff can draw its notes from another staff's data, named by m_data_staff_num. With 0
        // it reads its own, which is the table index plus 1.
        const std::uint8_t data_staff = staff.m_data_staff_num != 0 ? staff.m_data_staff_num : std::uint8_t(i + 1);
        tables[i].setStaff(staff);
        tables[i].build(part, 0, data_staff, marker, m_transposition, true, false);
        tables[i].resolveItems(part, data_staff, marker);
        tables[i].computeAccidentals(part, data_staff, marker, m_transposition);
    }

    Pass pass;
    pass.m_multi_staff = part.staffCount() > 1;
    {
        Score_instrument instrument;
        const Score_part_maps& maps = part.maps();
        if (maps.instrument_maps.size() > 1 &&
            maps.instrumentMapAt(1).valueAt(Score_pos(marker, 0, 1, 0), instrument)) {
            const std::uint32_t base = instrument.m_base_id;
            pass.m_family_200 = (base >= 200 && base <= 299) || (base >= 2200 && base <= 2299);
        }
    }
    {
        const Score_pos start(marker, 0, 1, 0);
        pass.m_capo = part.tabTuningAt(start).capo();
        TKeysig_info key;
        // The key matters only together with a capo. It is read from staff 1 at the start of the
        // measure, so a later change within the measure does not alter it.
        if (pass.m_capo != 0 && !part.maps().keysig_maps.empty() && part.maps().keysigMap(1).valueAt(start, key)) {
            pass.m_key_tonic = key.m_tonic;
            pass.m_key_mode = key.m_tonic_mode;
        }
    }
    const std::uint32_t tab_staff = part.tabStaff();
    Score_dur p(0, 1);
    // A lone tab staff needs a single pass, written as tab. A tab staff beside another takes two:
    // the ordinary one, a backup to the start of the measure, then the same notes as tab. By then
    // the first pass has used up the directions, so they are not written twice.
    if (tab_staff != 0 && part.staffCount() == 1) {
        pass.m_tab = true;
        writePass(part, measure, pass, tables, p);
    } else if (tab_staff != 0) {
        writePass(part, measure, pass, tables, p);
        // An empty time line needs no way back, and MusicXML wants durations above 0.
        if (p.m_count != 0)
            writeBackup(p, measure.m_divisions);
        p = Score_dur(0, 1);
        pass.m_tab = true;
        writePass(part, measure, pass, tables, p);
    } else {
        writePass(part, measure, pass, tables, p);
    }

    writeRightBarline(document, measure);
    --m_indent;
    writeLine("</measure>");
}

void Conv_musicxml_writer::collectPackets(Score_document& document, Score_part& part, Measure& measure)
{
    const Score_dur length(measure.m_bound, measure.m_lcm);
    auto offsetOf = [&length](const Score_pos& at) {
        // The end of the measure is stored as a special count, not as an offset. With a bound of
        // 12 and an lcm of 16 it becomes 12/16, which sorts and compares like any other place.
        if (at.m_count == kMeasureEndCount)
            return length;
        return Score_dur(at.m_count, at.m_divis == 0 ? 1 : at.m_divis);
    };
    auto add = [](std::vector<Conv_timed_packet>& list, Score_dur at, const Core_packet& packet) {
        // Stable: packets at one offset keep their order.
        auto place = std::upper_bound(list.begin(), list.end(), at,
                                      [](Score_dur a, const Conv_timed_packet& b) { return durLess(a, b.m_at); });
        list.insert(place, Conv_timed_packet{at, packet});
    };
    {
        Score_part_filter filter;
        filter.setMarker(measure.m_marker);
        Score_part_cursor cursor = part.cursorAtMarkerFiltered(measure.m_marker, filter);
        while (cursor.stepForward()) {
            if (!cursor.isInMarker(measure.m_marker))
                break;
            const Core_packet& packet = *cursor.packet();
            const std::int32_t type = packet.type();
            const Score_dur at = offsetOf(cursor.position());
            // The idents listed below, and those muteName knows, become directions with a place of
            // their own on the time line. Any other expression is held as an attachment until a
            // note or rest at its offset takes it.
            if (type == PACKET_EXPRESSION) {
                ustring ident;
                if (packet.canHaveProperty(PROP_EXPRESSION_IDENT))
                    packet.getString(PROP_EXPRESSION_IDENT, ident);
                if (ident == u"pizz" || ident == u"arco" || ident == u"sord" || ident == u"snsd" || ident == u"pddn" ||
                    ident == u"pdup" || muteName(ident)[0] != '\0')
                    add(measure.m_directions, at, packet);
                else
                    add(measure.m_attachments, at, packet);
            } else if (isFingeringText(packet)) {
                add(measure.m_attachments, at, packet);
            } else if (type == PACKET_CLEF && at.m_count == 0 && opensMeasureClef(part, packet)) {
                // The measure's attributes already write a clef at its start.
                continue;
            } else if (type == PACKET_CHORD_SYMBOL || type == PACKET_CLEF || type == PACKET_TEXT ||
                       type == PACKET_HAIRPIN || type == PACKET_OCTAVE || type == PACKET_GUITAR_TECHNIQUE ||
                       type == PACKET_HARP_TUNING) {
                add(measure.m_directions, at, packet);
            } else if (type == PACKET_DYNAMIC || type == PACKET_LYRIC || type == PACKET_SLIDE || type == PACKET_BEND ||
                       type == PACKET_TRILL || type == PACKET_PAUSE || type == PACKET_GLISS ||
                       type == PACKET_JAZZ_BEND || type == PACKET_SLUR) {
                add(measure.m_attachments, at, packet);
            }
        }
    }
    // Chord symbols, tempos and rehearsal marks of the metapart hold for the whole score, so one
    // part alone carries them. At equal offsets they follow the part's own directions, having been
    // added later.
    if (!measure.m_first_part)
        return;
    Score_part_filter filter;
    filter.setMarker(measure.m_marker);
    Score_part_cursor cursor = document.metapart().cursorAtMarkerFiltered(measure.m_marker, filter);
    while (cursor.stepForward()) {
        if (!cursor.isInMarker(measure.m_marker))
            break;
        const std::int32_t type = cursor.packet()->type();
        if (type == PACKET_CHORD_SYMBOL || type == PACKET_TEMPO || type == PACKET_REHEARSAL)
            add(measure.m_directions, offsetOf(cursor.position()), *cursor.packet());
    }
}

void Conv_musicxml_writer::moveTo(Score_dur& p, Score_dur q, std::uint32_t divisions)
{
    // The larger operand goes first, so the difference cannot go below 0. From p = 3/4 to q = 1/4
    // a backup of 1/2 is written, the other way round a forward of 1/2, and nothing when they are
    // equal.
    if (durLess(q, p))
        writeBackup(subtractDurations(p, q), divisions);
    else if (durLess(p, q))
        writeForward(subtractDurations(q, p), divisions);
    p = q;
}

void Conv_musicxml_writer::writeBackup(Score_dur d, std::uint32_t divisions)
{
    writeLine("<backup>");
    ++m_indent;
    // The cast fits the argument to %llu whatever integer type toDivisions returns, which a
    // variable argument list would not do by itself.
    writeLine("<duration>%llu</duration>", static_cast<unsigned long long>(toDivisions(d, divisions)));
    --m_indent;
    writeLine("</backup>");
}

void Conv_musicxml_writer::writeForward(Score_dur d, std::uint32_t divisions)
{
    writeLine("<forward>");
    ++m_indent;
    writeLine("<duration>%llu</duration>", static_cast<unsigned long long>(toDivisions(d, divisions)));
    --m_indent;
    writeLine("</forward>");
}

namespace {

// An octave line ends at the last note under it; MusicXML has its stop after
// that note, so the stop waits until the notes at its position are written.
bool writesAfterItsNotes(const Core_packet& packet)
{
    // The code has four characters, so the blank after "end" belongs to it.
    return packet.type() == PACKET_OCTAVE && convEnumOr(packet, PROP_START_OR_END, 0) == convFourCc("end ");
}

// 'hmon' or 'plof' when an expression of that ident waits at the note.
ustring hammerAt(const std::vector<Conv_timed_packet>& attachments, const Score_rhythm_item* note)
{
    // Called for the next note, whose attachments are still in the measure's list because they
    // leave it only when that note is written. So the current note can learn that a hammer-on or
    // pull-off leads on from it. A rest or a missing note gives an empty ident.
    if (note == nullptr || note->m_rest)
        return {};
    const Score_dur at(note->m_start.m_count, note->m_start.m_divis == 0 ? 1 : note->m_start.m_divis);
    for (const Conv_timed_packet& attached : attachments) {
        ustring ident;
        if (attached.m_packet.type() == PACKET_EXPRESSION && durEqual(attached.m_at, at) &&
            attached.m_packet.getString(PROP_EXPRESSION_IDENT, ident) == kPacketOk &&
            (ident == u"hmon" || ident == u"plof"))
            return ident;
    }
    return {};
}

}  // namespace

void Conv_musicxml_writer::writeOctaveEndsBefore(Score_part& part, Measure& measure, Score_dur q)
{
    for (auto it = measure.m_directions.begin(); it != measure.m_directions.end();) {
        // Strictly before q: an end at 1/4 waits while other voices still write notes at 1/4, and
        // goes out when the walk reaches 2/4.
        if (!writesAfterItsNotes(it->m_packet) || !durLess(it->m_at, q)) {
            ++it;
            continue;
        }
        writeDirection(it->m_packet,
                       part.tabTuningAt(Score_pos(measure.m_marker, it->m_at.m_count, it->m_at.m_divis, 0)));
        it = measure.m_directions.erase(it);
    }
}

void Conv_musicxml_writer::writeDirectionsAt(Score_part& part, Measure& measure, Score_dur q, Score_dur& p, bool all)
{
    auto it = measure.m_directions.begin();
    while (it != measure.m_directions.end()) {
        const bool after_notes = writesAfterItsNotes(it->m_packet);
        // Without "all", only the directions at q are written, and octave ends are held back. With
        // "all", everything left goes out and q plays no part, so the time line must be moved to
        // each place instead.
        if (!all && (!durEqual(it->m_at, q) || after_notes)) {
            ++it;
            continue;
        }
        // An octave end stays after the notes already written at its place.
        if (all && !(after_notes && !durLess(p, it->m_at)))
            moveTo(p, it->m_at, measure.m_divisions);
        const Score_tab_tuning tuning =
            part.tabTuningAt(Score_pos(measure.m_marker, it->m_at.m_count, it->m_at.m_divis, 0));
        writeDirection(it->m_packet, tuning);
        // Erasing what was written keeps the final call, or a second pass, from writing it again;
        // erase returns the next element to go on from.
        it = measure.m_directions.erase(it);
    }
}

void Conv_musicxml_writer::writePass(Score_part& part, Measure& measure, const Pass& base_pass,
                                     std::vector<Score_rhythm_table>& tables, Score_dur& p)
{
    p = Score_dur(0, 1);
    bool wrote = false;
    const std::uint8_t staff_count = part.staffCount();
    Score_part_filter filter;
    filter.setMarker(measure.m_marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(measure.m_marker, filter);
    while (cursor.stepForward()) {
        if (!cursor.isInMarker(measure.m_marker))
            break;
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        const Score_pos at = cursor.position();
        const Score_dur q(at.m_count, at.m_divis == 0 ? 1 : at.m_divis);
        std::uint8_t staff = static_cast<std::uint8_t>(convIntOr(packet, PROP_STAFF, 1));
        // A staff number the part lacks falls back to 1, so the note is still written.
        if (staff == 0 || staff > staff_count)
            staff = 1;
        const std::uint8_t voice = static_cast<std::uint8_t>(convIntOr(packet, PROP_VOICE, 1));
        std::size_t table_index = staff - 1u;
        // In a tab pass every note is read from the tab staff's table, whatever staff its packet
        // names.
        if (base_pass.m_tab && part.tabStaff() != 0)
            table_index = part.tabStaff() - 1u;
        if (table_index >= tables.size())
            continue;
        const Score_rhythm_table& table = tables[table_index];
        const Score_rhythm_item* item = table.findItem(at.m_count, at.m_grace_num, voice);
        if (item == nullptr)
            continue;  // nothing to write from; the time line stays where it is
        // The neighbours in the same voice: prev is overwritten until the item is reached and so
        // ends as the nearest before it, while next keeps the first one after. Comparing addresses
        // works because the item lies in the table's own sequence, which must be in time order.
        const Score_rhythm_item* prev = nullptr;
        const Score_rhythm_item* next = nullptr;
        for (const Score_rhythm_item& other : table.m_items) {
            if (&other == item || other.m_voice != item->m_voice)
                continue;
            if (&other < item)
                prev = &other;
            else if (next == nullptr)
                next = &other;
        }

        // The order matters. Octave ends go out while the time line still stands behind the
        // earlier notes; then it moves to q, and the directions at q are written before the note,
        // since MusicXML places them at the current position.
        writeOctaveEndsBefore(part, measure, q);
        moveTo(p, q, measure.m_divisions);
        writeDirectionsAt(part, measure, q, p, false);
        std::vector<Conv_timed_packet> attachments;
        for (auto it = measure.m_attachments.begin(); it != measure.m_attachments.end();) {
            // A slur or syllable of another voice that has a note here waits
            // for that note.
            const std::uint8_t owner = markVoice(it->m_packet);
            // So does a mark of another staff that has a note or rest here.
            const std::uint8_t own_staff = part.tabStaff() == 0 ? ownStaff(it->m_packet, staff_count) : 0;
            // If voices 1 and 2 both have a note here, a slur of voice 2 is passed over by voice
            // 1's note and taken by its own. If voice 2 has none here, the mark is not held back
            // and goes to the note at hand.
            const bool elsewhere =
                (owner != 0 && owner != voice && table.findItem(at.m_count, at.m_grace_num, owner) != nullptr) ||
                (own_staff != 0 && own_staff != staff && own_staff <= tables.size() &&
                 startsAt(tables[own_staff - 1u], at));
            if (durEqual(it->m_at, q) && !elsewhere) {
                // Moved out of the measure's list, so one note alone gets the mark; the emptied
                // element is erased right after.
                attachments.push_back(std::move(*it));
                it = measure.m_attachments.erase(it);
            } else {
                ++it;
            }
        }

        Note_context context;
        context.m_packet = &packet;
        context.m_item = item;
        context.m_prev = prev;
        context.m_next = next;
        context.m_attachments = &attachments;
        context.m_hammer_next = hammerAt(measure.m_attachments, next);
        context.m_divisions = measure.m_divisions;
        // A copy, so the octave setting made below for this note does not reach the next one.
        context.m_pass = base_pass;
        timeNote(context);
        if (packet.type() == PACKET_NOTES) {
            if (base_pass.m_tab) {
                Score_instrument instrument;
                const Score_part_maps& maps = part.maps();
                TClef_info clef;
                const bool has_clef = staff <= maps.clef_maps.size() && maps.clefMap(staff).valueAt(at, clef);
                // Read at the note's own position, so a change of instrument or clef within the
                // measure counts from there. A clef that shifts the octave itself leaves the flag
                // off.
                if (maps.instrument_maps.size() > 1 && maps.instrumentMapAt(1).valueAt(at, instrument))
                    context.m_pass.m_lower_octave = instrument.m_sounding_octave != 0 &&
                                                    (!has_clef || clefSign(clef.m_clef_type).m_octave_change == 0);
            }
            // Tells writeNote which note opens the chord; the others sound at the same time and
            // must not move the time line again.
            bool first = true;
            for (const Score_rhythm_note& note : item->m_notes) {
                writeNote(context, note, first);
                first = false;
            }
        } else {
            writeRest(context);
        }
        wrote = true;
        const std::uint32_t rhythmic = convUIntOr(packet, PROP_RHYTHMIC_DURATION, 0);
        const std::uint32_t divis = convUIntOr(packet, PROP_RHYTHMIC_DIVIS, 1);
        // Counts from q, the start of this note. After a half note at 0 in voice 1, p is 1/2; a
        // note of voice 2 at 0 then makes moveTo write a backup of 1/2. A packet without a
        // duration leaves p at q.
        p = addDurations(q, Score_dur(rhythmic, divis == 0 ? 1 : divis));
        reduceDuration(p);
    }

    // A pass that wrote nothing still has to fill the measure: a hidden whole rest takes the
    // length of the time signature. Without a usable time signature no rest is written and p stays
    // at 0.
    if (!wrote) {
        Score_timesig timesig;
        const Score_part_maps& maps = part.maps();
        if (!maps.timesig_maps.empty() && maps.timesigMap(1).valueAt(Score_pos(measure.m_marker, 0, 1, 0), timesig) &&
            timesig.m_measure_length.m_divis != 0) {
            writeLine("<note print-object='no'>");
            ++m_indent;
            writeLine("<rest/>");
            writeLine("<duration>%llu</duration>",
                      static_cast<unsigned long long>(toDivisions(timesig.m_measure_length, measure.m_divisions)));
            if (base_pass.m_multi_staff)
                writeLine("<voice>%d</voice>", base_pass.m_tab ? kTabPassVoice : 1);
            writeLine("<type>whole</type>");
            if (base_pass.m_multi_staff)
                writeLine("<staff>%d</staff>", base_pass.m_tab ? kTabPassStaff : 1);
            --m_indent;
            writeLine("</note>");
            // Advances p over the rest, so that writeMeasure backs up by its length before a tab
            // pass.
            p = addDurations(p, timesig.m_measure_length);
        }
    }
    // Writes what no note picked up: directions at places where nothing starts, and the octave
    // ends still waiting. This can move p, and writeMeasure relies on the final value for its
    // backup.
    writeDirectionsAt(part, measure, p, p, true);
}
