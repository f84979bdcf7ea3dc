// MusicXML directions: the direction loop, its direction-type children, the
// words that become expressions or texts, the one position all packets of a
// direction share, and their filing in the part or the metapart. The marks
// themselves are read in conv_musicxml_direction_marks.cpp.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/records/pitch_list_packets.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>

namespace {

constexpr std::uint8_t kNoteSymbolX = 1;  // x notehead
// Spaces from a dynamic's place to the words after it, and to the end of
// the words before it (which keep their right padding clear of it), where
// the dynamic's glyph is not known.
constexpr float kAfterDynamicSpaces = 1.5f;
constexpr float kBeforeDynamicSpaces = 2.5f;
// Spaces between a dynamic's glyph and the words beside it.
constexpr float kDynamicWordsGap = 0.5f;

// Shared by the direction types that map straight to one expression and by expressionFromWords,
// which passes the ident of the import name it matched.
Core_packet expressionPacket(std::uint32_t code)
{
    // Without a definition the packet stays a bare "Expression".
    Core_packet packet(PACKET_EXPRESSION);
    writeExpressionPacketForIdent(code, packet);
    return packet;
}

// A packet of another type, or an octave packet whose start-or-end code can't be read, counts as
// no stop and keeps the direction's own place.
bool isOctaveStopPacket(const Core_packet& packet)
{
    std::uint16_t end = 0;
    return packet.type() == PACKET_OCTAVE && packet.getEnumCode(PROP_START_OR_END, end) == kPacketOk &&
           end == ENUM_START_OR_END_END;
}

// An octave line's end is the last note under it, while MusicXML writes the
// stop after that note, where the next one would begin: the end moves back
// to the last note that began before it, in the previous measure when the
// stop opens a measure that has no note yet.
void moveToLastCoveredNote(const Conv_musicxml_measure& measure, Conv_musicxml_measure* previous, Score_dur& at,
                           Conv_musicxml_measure*& target)
{
    // The place moves back, not forward. With quarter notes begun at 0/4 and 1/4 and the stop
    // written at 2/4, the line ends at 1/4, the start of the last note it covers. A stop already
    // at or before that start is left alone.
    if (measure.m_end_pos.m_count != 0) {
        if (convLess(measure.m_last_note_pos, at))
            at = measure.m_last_note_pos;
        return;
    }
    // Both outputs change together here, because a place is counted within its own measure: the
    // previous measure's last note position would mean another spot in this one. If there is no
    // previous measure, or it holds nothing, the stop stays where it was written.
    if (at.m_count == 0 && previous != nullptr && previous->m_end_pos.m_count != 0) {
        at = previous->m_last_note_pos;
        target = previous;
    }
}

// An expression found from a direction's words prints them as the file
// writes them ("Cresc.", "ritard") where its own text differs.
void keepWrittenWords(const ustring& words, Core_packet& expression)
{
    // The comparison is exact, so a difference in case or a closing full stop is enough to store
    // the written form. An expression whose definition has no text is left as it is, since there
    // is nothing the written words would replace.
    const ustring written = convTrim(words);
    ustring ident;
    Score_expression_def def;
    if (written.empty() || expression.getString(PROP_EXPRESSION_IDENT, ident) != kPacketOk ||
        !findExpressionDef(ident, def) || def.m_text.empty() || def.m_text == written)
        return;
    expression.setString(PROP_SCORE_TEXT, written);
}

// A direction written just before a grace note belongs to that grace: its
// number in the run of graces before the main note (1 for the first), or 0
// when the next note is no grace. The run is counted among the graces of the
// last voice read that stand at the running position.
std::uint32_t graceOfNextNote(const Conv_xml& xml, std::int32_t elem, const Conv_musicxml_measure& measure,
                              const Score_pos& pos)
{
    // Elements that may stand between a direction and its note without taking up a place in the
    // run are stepped over, so several directions in a row find the same grace.
    std::int32_t e = xml.next(elem);
    while (e != 0 && (xml.is(e, u"direction") || xml.is(e, u"harmony") || xml.is(e, u"print") || xml.is(e, u"sound")))
        e = xml.next(e);
    // A grace note that is a further member of a chord begins no new grace, so it gives 0 like an
    // ordinary note.
    if (!xml.is(e, u"note") || xml.child(e, u"grace") == 0 || xml.child(e, u"chord") != 0)
        return 0;
    std::uint32_t before = 0;
    // Graces take no time, so those already read share the running position with the one to come.
    // If two are found there, the next note is the third and the result is 3.
    const auto [first, last] = measure.m_slots.equal_range(Conv_musicxml_slot_key{measure.m_last_voice, pos});
    for (auto it = first; it != last; ++it) {
        bool grace = false;
        if (it->second.type() == PACKET_NOTES && it->second.getBool(PROP_IS_GRACE_NOTE, grace) == kPacketOk && grace)
            ++before;
    }
    return before + 1;
}

// The glyph set an import uses, at a staff space of 1: its metrics are in
// staff spaces.
const Canvas_glyphset& importGlyphset()
{
    // A function-local static is filled on the first call and shared by later ones, so the glyph
    // set is read once per run and not for each dynamic.
    static const Canvas_glyphset set = [] {
        Canvas_glyphset read;
        readGlyphset(read, 1.0f, false, kImportGlyphset, Core_packet_list());
        return read;
    }();
    return set;
}

// How far the glyph of a dynamic or accented dynamic reaches left and right
// of its note's place, in staff spaces; false when it shows no glyph of the
// import's glyph set.
bool dynamicReach(const Core_packet& dynamic, float& left, float& right)
{
    // The fallback id doubles as "no glyph": a packet that is neither a dynamic nor an expression
    // keeps it and fails the test further down.
    std::int32_t glyph_id = kGlyphFallback;
    std::uint16_t alignment = ENUM_ALIGNMENT_TUCKED;
    if (dynamic.type() == PACKET_DYNAMIC) {
        std::uint16_t code = 0;
        if (dynamic.getEnumCode(PROP_DYNAMIC, code) != kPacketOk)
            return false;
        glyph_id = dynamicGlyph(code);
    } else if (dynamic.type() == PACKET_EXPRESSION) {
        ustring ident;
        Score_expression_def def;
        if (dynamic.getString(PROP_EXPRESSION_IDENT, ident) != kPacketOk || !findExpressionDef(ident, def))
            return false;
        glyph_id = def.m_glyph_id;
        alignment = static_cast<std::uint16_t>(def.m_alignment);
        // An alignment set on the packet itself takes the place of the one its definition gives.
        dynamic.getEnumCode(PROP_ALIGNMENT, alignment);
    }
    const Canvas_glyphset& set = importGlyphset();
    const auto found = set.m_glyphs.find(glyph_id);
    if (glyph_id == kGlyphFallback || found == set.m_glyphs.end())
        return false;
    const Canvas_glyph_define& g = found->second;
    // The shift is how far the alignment moves the glyph to the left of its place; left alignment
    // moves it by nothing. It adds to the left reach and comes off the right one, so the total
    // width stays the same. With a left extent of 0.1, a right extent of 1.6 and a shift of 0.8,
    // the glyph reaches 0.9 to the left and 0.8 to the right.
    float shift = 0.0f;
    if (alignment == ENUM_ALIGNMENT_CENTER)
        shift = g.m_x_to_center;
    else if (alignment == ENUM_ALIGNMENT_RIGHT)
        shift = g.m_x_to_right;
    else if (alignment == ENUM_ALIGNMENT_TUCKED)
        shift = g.m_x_to_tucked;
    left = shift + g.m_left_extent;
    right = g.m_right_extent - shift;
    return true;
}

// The start of the last note or rest of the staff (graces left out) that
// begins at or before `at` and is still sounding there, if any.
std::optional<Score_dur> startOfItemAt(const Conv_musicxml_measure& measure, std::uint8_t staff, Score_dur at)
{
    std::optional<Score_dur> start;
    for (const auto& [slot, item] : measure.m_slots) {
        if (item.type() != PACKET_NOTES && item.type() != PACKET_REST)
            continue;
        bool grace = false;
        if (item.canHaveProperty(PROP_IS_GRACE_NOTE))
            item.getBool(PROP_IS_GRACE_NOTE, grace);
        // An item without a staff property counts as being on staff 1. Items that stand at a
        // marker and not inside the measure have no sounding time to compare.
        if (grace || slot.m_pos.m_marker != kConvInsideMarker || slot.m_pos.m_grace_num != 0 ||
            convByteProperty(item, PROP_STAFF, 1) != staff)
            continue;
        const Score_dur begins(slot.m_pos.m_count, slot.m_pos.m_divis);
        // An item without a full duration keeps a length of zero. It ends where it begins, so the
        // test below can't find it sounding.
        Score_dur length(0, 1);
        if (item.hasProperty(PROP_DURATION_COUNT) && item.hasProperty(PROP_DURATION_DIVIS)) {
            item.getUInt32(PROP_DURATION_COUNT, length.m_count);
            item.getUInt32(PROP_DURATION_DIVIS, length.m_divis);
        }
        // The start belongs to the item and the end does not. A half note at 0/4 covers 1/4 but
        // not 2/4, which is where the next item begins. An end that can't be computed leaves the
        // item out.
        const std::optional<Score_dur> ends = convAdd(begins, length);
        if (convLess(at, begins) || !ends.has_value() || !convLess(at, *ends))
            continue;
        // Voices can overlap, and the latest start wins: with a whole note from 0 and a quarter
        // note from 1/4, a place at 3/8 gives 1/4.
        if (!start.has_value() || convLess(*start, begins))
            start = begins;
    }
    return start;
}

// A missing or unknown justify value gives the tucked alignment.
std::uint16_t alignmentFromJustify(const ustring& justify)
{
    if (justify == u"center")
        return ENUM_ALIGNMENT_CENTER;
    if (justify == u"left")
        return ENUM_ALIGNMENT_LEFT;
    if (justify == u"right")
        return ENUM_ALIGNMENT_RIGHT;
    return ENUM_ALIGNMENT_TUCKED;
}

}  // namespace

// Joins two pieces of text with one space unless the seam is tight. "poco" and "rit." become "poco
// rit.", while "(" and "ad lib." or "ad lib" and ")" join directly. The empty checks must come
// first, as back() and front() need at least one character.
ustring convJoinedWords(const ustring& before, const ustring& after)
{
    if (before.empty())
        return after;
    if (after.empty())
        return before;
    const char16_t last = before.back();
    const char16_t next = after.front();
    const bool tight = std::iswspace(std::wint_t(last)) || std::iswspace(std::wint_t(next)) || last == u'(' ||
                       last == u'[' || ustring_view(u")],.;:!?").find(next) != ustring_view::npos;
    return tight ? before + after : before + u" " + after;
}

// Works in three stages. The children are gathered into one Conv_musicxml_direction, with the
// packets and the words kept apart. The words are then offered in turn to a tempo mark, a line, a
// dynamic, an expression and last a plain text; m_handled closes the later choices. Finally one
// position is worked out and stamped on the packets, which go to the metapart, to the measure's
// start list or to the list of offset dynamics.
void Conv_musicxml_reader::readDirection(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                                         Conv_musicxml_measure* previous, Util_markup& markup, std::int32_t elem,
                                         const Conv_musicxml_measure_key& key, const Score_pos& pos)
{
    const Conv_xml xml(markup);
    Conv_musicxml_direction d;
    d.m_placement = placementAttribute(markup, elem);
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"direction-type") {
            for (std::int32_t c = xml.firstChild(e); c != 0; c = xml.next(c))
                readDirectionType(part, measure, markup, c, key, d);
        } else if (tag == u"offset") {
            // The value is parsed into a local, so text that is no number leaves the direction
            // without an offset.
            std::int32_t offset = 0;
            if (parseInt(xml.text(e), offset))
                d.m_offset = offset;
        } else if (tag == u"staff") {
            // The file counts staves within the part, and partStaff turns that number into the one
            // packets carry. A result of 0 means there is no such staff, and the direction keeps
            // its default.
            std::int32_t staff = 1;
            if (parseIntInRange(xml.text(e), staff, 1, INT32_MAX) && part.partStaff(staff) != 0)
                d.m_staff = part.partStaff(staff);
        } else if (tag == u"sound") {
            double tempo = 0;
            // Zero, negative, infinite and not-a-number tempos are dropped here, so a later test
            // for a value above 0 is enough to know that a playable tempo was given.
            if (parseDouble(xml.attr(e, u"tempo"), tempo) && tempo > 0 && std::isfinite(tempo))
                d.m_sound_tempo = tempo;
        } else {
            unreadElement(u"direction", markup, e);
        }
    }
    // An index below the packet count means a tempo mark was read. This waits until all children
    // are in, because the sound element with its tempo, and further words, can follow the
    // metronome.
    if (d.m_tempo_index < d.m_packets.size()) {
        finishTempoMark(d);
        if (d.m_words_elem != 0)
            readTextFont(markup, d.m_words_elem, d.m_packets[d.m_tempo_index]);
    }

    // Words after a line's start are its text.
    if (d.m_line_start < d.m_packets.size()) {
        giveLineItsLaterWords(part, d);
        // The words' font goes to the line only when the line shows exactly the gathered words. If
        // its text came from elsewhere, the font would belong to other words.
        ustring shown;
        Core_packet& line = d.m_packets[d.m_line_start];
        if (d.m_words_elem != 0 && line.getString(PROP_SCORE_TEXT, shown) == kPacketOk && shown == d.m_pending_text &&
            !shown.empty())
            readTextFont(markup, d.m_words_elem, line);
    }

    // The dynamic has already set m_handled, so the steps below won't look at these words; they
    // become a text of their own here. A line start in the same direction has first claim on them.
    if (d.m_dynamic && !d.m_score_wide && d.m_line_start == SIZE_MAX && !d.m_pending_text.empty()) {
        d.m_packets.push_back(textBesideDynamic(d));
        if (d.m_words_elem != 0)
            readTextFont(markup, d.m_words_elem, d.m_packets.back());
    }

    // Words become a mark of their own only when nothing else took them.
    if (m_from_legacy_reader && !d.m_handled) {
        // A known cross-reference settles which expression is meant without matching words; the
        // words then only replace its printed text, along with alignment and side. If the
        // reference is not found, m_handled stays false and the words are tried next.
        Score_expression_def entry;
        if (findExpressionDefByXref(d.m_xref, entry)) {
            Core_packet packet(PACKET_EXPRESSION);
            writeExpressionPacket(entry, packet);
            if (!d.m_pending_text.empty()) {
                packet.setString(PROP_SCORE_TEXT, d.m_pending_text);
                packet.setEnumCode(PROP_ALIGNMENT, d.m_alignment);
                packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
            }
            packet.setBool(PROP_HIDDEN, d.m_hidden);
            d.m_packets.push_back(packet);
            d.m_handled = true;
        }
    }
    if (!d.m_handled) {
        Core_packet packet;
        if (expressionFromWords(d.m_pending_text, packet)) {
            // The match ignores case and a closing full stop, so the form the file wrote has to be
            // put back afterwards.
            keepWrittenWords(d.m_pending_text, packet);
            if (d.m_words_elem != 0)
                readTextFont(markup, d.m_words_elem, packet);
            packet.setBool(PROP_HIDDEN, d.m_hidden);
            packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
            ustring ident;
            packet.getString(PROP_EXPRESSION_IDENT, ident);
            // This has to be set before directionPosition runs, which reads the flag to choose
            // between the current position and the start of the last note.
            if (m_from_legacy_reader && ident == u"solo")
                d.m_at_current_pos = true;
            d.m_packets.push_back(packet);
            d.m_handled = true;
        }
    }
    // Words of nothing but white space print nothing.
    if (!d.m_handled && !convTrim(d.m_pending_text).empty()) {
        Core_packet text(PACKET_TEXT);
        text.setString(PROP_SCORE_TEXT, d.m_pending_text);
        text.setEnumCode(PROP_ALIGNMENT, d.m_alignment);
        text.setBool(PROP_HIDDEN, d.m_hidden);
        text.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
        if (d.m_text_border != 0)
            text.setEnumCode(PROP_TEXT_BORDER, d.m_text_border);
        if (d.m_words_elem != 0)
            readTextFont(markup, d.m_words_elem, text);
        d.m_packets.push_back(text);
    }
    // A sound tempo without a metronome mark plays without being drawn.
    std::optional<Core_packet> sound_tempo;
    if (d.m_sound_tempo > 0 && d.m_tempo_index >= d.m_packets.size())
        sound_tempo = hiddenTempo(d.m_sound_tempo);
    // Leaving here also spares a direction that produced nothing from a warning about its offset.
    if (d.m_packets.empty() && !sound_tempo.has_value())
        return;

    // directionPosition may point target at the previous measure, and the place it returns then
    // counts within that measure.
    Conv_musicxml_measure* target = &measure;
    const Score_dur at = directionPosition(d, measure, target, previous, pos);
    if (sound_tempo.has_value())
        addSoundTempo(key, at, *sound_tempo);
    const Score_dur running(pos.m_count, pos.m_divis);
    // Neither place being less than the other means they are equal as fractions, so 2/8 matches
    // 1/4. Once an offset has moved the direction away, the note that follows it in the file no
    // longer says which grace it belongs to.
    const bool at_running = target == &measure && !convLess(at, running) && !convLess(running, at);
    const std::uint32_t grace = at_running && !d.m_score_wide ? graceOfNextNote(xml, elem, measure, pos) : 0;
    // The note an offset lands in may not have been read yet, so such a dynamic is held back for
    // fileOffsetDynamics. One packet with a known dynamic glyph is enough to hold back the
    // direction's packets for this measure, which keeps words and dynamic at one place.
    const bool offset_dynamic = d.m_offset != 0 && !d.m_score_wide && target == &measure &&
                                std::any_of(d.m_packets.begin(), d.m_packets.end(), [](const Core_packet& packet) {
                                    float left = 0.0f;
                                    float right = 0.0f;
                                    return dynamicReach(packet, left, right);
                                });
    // Each direction opens its own group, because the packets of a group are later moved together.
    if (offset_dynamic)
        measure.walk().m_offset_dynamics.emplace_back();
    for (Core_packet& packet : d.m_packets) {
        Score_dur packet_at = at;
        Conv_musicxml_measure* packet_target = target;
        // An octave stop gets its own place and maybe its own measure; the other packets keep the
        // shared ones. One that moves to the previous measure is filed there at once, even if the
        // rest of the direction is held back.
        if (isOctaveStopPacket(packet))
            moveToLastCoveredNote(measure, previous, packet_at, packet_target);
        if (packet.canHaveProperty(PROP_SPECIFIC_COUNT)) {
            packet.setUInt32(PROP_SPECIFIC_COUNT, packet_at.m_count);
            packet.setUInt32(PROP_SPECIFIC_DIVIS, packet_at.m_divis);
        }
        if (packet.canHaveProperty(PROP_STAFF))
            packet.setUInt8(PROP_STAFF, d.m_staff);
        if (grace != 0 && packet.canHaveProperty(PROP_SPECIFIC_GRACE))
            packet.setUInt32(PROP_SPECIFIC_GRACE, grace);
        if (d.m_score_wide)
            addMetaPacket(key, at, packet);
        else if (offset_dynamic && packet_target == &measure)
            measure.walk().m_offset_dynamics.back().push_back(packet);
        else
            packet_target->addAtStart(packet);  // in reading order; the real place is in the packet
    }
}

// Has to run when the measure's notes and rests are in their slots, since a note that is not there
// yet can't be found as the one sounding at the offset.
void Conv_musicxml_reader::fileOffsetDynamics(Conv_musicxml_measure& measure)
{
    // An offset that lands inside a note would print the dynamic between
    // two notes, where nothing is played; it belongs to the note it falls in.
    for (std::vector<Core_packet>& packets : measure.walk().m_offset_dynamics) {
        // The packets of a group were stamped with one place, so the first that carries a position
        // speaks for the group. Its staff decides which notes are searched.
        const auto placed = std::find_if(packets.begin(), packets.end(), [](const Core_packet& packet) {
            return packet.hasProperty(PROP_SPECIFIC_COUNT) && packet.hasProperty(PROP_SPECIFIC_DIVIS);
        });
        std::optional<Score_dur> start;
        if (placed != packets.end()) {
            Score_dur at(0, 1);
            placed->getUInt32(PROP_SPECIFIC_COUNT, at.m_count);
            placed->getUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
            start = startOfItemAt(measure, convByteProperty(*placed, PROP_STAFF, 1), at);
        }
        // An offset to 3/8 inside a quarter note that began at 1/4 moves the group to 1/4. Where
        // nothing sounds at the offset, the packets are filed at the place they already have.
        for (Core_packet& packet : packets) {
            if (start.has_value() && packet.canHaveProperty(PROP_SPECIFIC_COUNT)) {
                packet.setUInt32(PROP_SPECIFIC_COUNT, start->m_count);
                packet.setUInt32(PROP_SPECIFIC_DIVIS, start->m_divis);
            }
            measure.addAtStart(packet);
        }
    }
    // Emptying the list keeps a second call from filing the same packets twice.
    measure.walk().m_offset_dynamics.clear();
}

// Handles one child and records in d what the whole direction needs later: m_handled stops the
// words from becoming a mark of their own, m_score_wide sends the packets to the metapart, and
// m_at_current_pos and m_measure_end steer directionPosition. The flags are only switched on, so
// one child's choice holds for its neighbours too.
void Conv_musicxml_reader::readDirectionType(Conv_musicxml_part_state& part, Conv_musicxml_measure& measure,
                                             Util_markup& markup, std::int32_t elem,
                                             const Conv_musicxml_measure_key& key, Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    const ustring tag = xml.name(elem);
    const bool legacy = m_from_legacy_reader;
    if (tag == u"rehearsal") {
        if (m_from_old_dolet) {
            // The text joins the ordinary words and m_handled stays as it was, so it can still end
            // up as an expression or a plain text.
            d.m_pending_text = convJoinedWords(d.m_pending_text, xml.text(elem));
            return;
        }
        const ustring text = xml.text(elem);
        // Several rehearsal marks of one direction are one mark of their texts.
        const auto earlier = std::find_if(d.m_packets.begin(), d.m_packets.end(),
                                          [](const Core_packet& p) { return p.type() == PACKET_REHEARSAL; });
        ustring shown;
        // Marks "A" and "1" become one mark "A 1", which keeps the border and font of the first.
        if (!text.empty() && earlier != d.m_packets.end() && earlier->getString(PROP_SCORE_TEXT, shown) == kPacketOk) {
            earlier->setString(PROP_SCORE_TEXT, convJoinedWords(shown, text));
        } else if (!text.empty()) {
            Core_packet packet(PACKET_REHEARSAL);
            packet.setEnumCode(PROP_TEXT_BORDER,
                               enclosureBorder(convTrim(xml.attr(elem, u"enclosure")), ENUM_TEXT_BORDER_RECTANGLE));
            packet.setString(PROP_SCORE_TEXT, text);
            readTextFont(markup, elem, packet);
            d.m_packets.push_back(packet);
        }
        d.m_handled = d.m_score_wide = true;
    } else if (tag == u"segno" || tag == u"coda") {
        Core_packet packet(PACKET_FLOW);
        packet.setEnumCode(PROP_FLOW_DIRECTION, tag == u"segno" ? ENUM_FLOW_DIRECTION_SEGNO : ENUM_FLOW_DIRECTION_CODA);
        d.m_packets.push_back(packet);
        d.m_handled = d.m_score_wide = true;
    } else if (tag == u"words") {
        d.m_pending_text = convJoinedWords(d.m_pending_text, xml.text(elem));
        // Set anew by each words element, so the last one decides the side: true if a dynamic had
        // been read before it. The font element and the alignment also come from the last words,
        // while a border from earlier words stays unless a later one brings its own.
        d.m_words_after_dynamic = d.m_dynamic;
        if (const std::uint16_t border = enclosureBorder(convTrim(xml.attr(elem, u"enclosure")), 0);
            border != ENUM_TEXT_BORDER_NONE)
            d.m_text_border = border;
        d.m_words_elem = elem;
        d.m_alignment = alignmentFromJustify(xml.attr(elem, u"justify"));
        // Without a placement, a default-y over the staff's top line puts the
        // words above.
        double default_y = 0;
        // The side found here stays in d, so it also serves children read after these words. A
        // default-y of zero or below leaves the side open.
        if (d.m_placement == ENUM_MEASNUM_STAFF_SIDE_NONE && parseDouble(xml.attr(elem, u"default-y"), default_y) &&
            default_y > 0)
            d.m_placement = ENUM_MEASNUM_STAFF_SIDE_ABOVE;
        if (legacy) {
            std::int32_t xref = 0;
            if (parseInt(xml.attr(elem, u"xrefsymbol"), xref))
                d.m_xref = std::uint32_t(xref);
            if (xml.attr(elem, u"x-hidden") == u"yes")
                d.m_hidden = true;
        }
    } else if (tag == u"wedge") {
        readWedge(part, markup, elem, d);
        d.m_handled = d.m_at_current_pos = true;
    } else if (tag == u"dynamics") {
        const Core_packet packet = readDynamics(markup, elem, d.m_placement);
        // A packet type of 0 means no dynamic was recognised. The element's free text is then
        // tried, and m_dynamic is not set, so words are not placed beside it as beside a real
        // dynamic.
        if (packet.type() != 0)
            d.m_packets.push_back(packet);
        else
            readOtherDynamics(markup, elem, d);
        d.m_dynamic = d.m_dynamic || packet.type() != 0;
        d.m_measure_end = true;
        d.m_handled = true;
    } else if (tag == u"pedal") {
        readPedal(markup, elem, d);
        d.m_handled = d.m_at_current_pos = true;
    } else if (tag == u"metronome") {
        readMetronome(markup, elem, key, measure, d);
        d.m_handled = d.m_score_wide = d.m_at_current_pos = true;
    } else if (tag == u"octave-shift") {
        readOctaveShift(part, markup, elem, d);
        d.m_handled = true;
    } else if (tag == u"harp-pedals") {
        readHarpPedals(markup, elem, d);
        d.m_handled = true;
    } else if (tag == u"string-mute") {
        // Con sordino and senza sordino.
        const ustring type = xml.attr(elem, u"type");
        if (type == u"on" || type == u"off") {
            Core_packet packet = expressionPacket(convFourCc(type == u"on" ? "sord" : "snsd"));
            if (d.m_placement != ENUM_MEASNUM_STAFF_SIDE_NONE)
                packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
            d.m_packets.push_back(packet);
        }
        d.m_handled = true;
    } else if (tag == u"dashes" || tag == u"bracket") {
        readExtensionLine(part, markup, elem, d);
        d.m_handled = d.m_at_current_pos = true;
    } else if (legacy && tag == u"stir") {
        const ustring type = xml.attr(elem, u"type");
        if (type == u"start" || type == u"stop") {
            Core_packet packet = expressionPacket(convFourCc(type == u"start" ? "stir" : "nstr"));
            packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
            d.m_packets.push_back(packet);
        }
        d.m_handled = d.m_at_current_pos = true;
    } else if (legacy && (tag == u"lvib" || tag == u"x-fingered")) {
        Core_packet packet = expressionPacket(convFourCc(tag == u"lvib" ? "lvib" : "fing"));
        packet.setEnumCode(PROP_STAFF_SIDE, d.m_placement);
        d.m_packets.push_back(packet);
        d.m_handled = true;
    } else if (legacy && tag == u"x-palm-mute") {
        readPalmMute(part, markup, elem, d);
        d.m_handled = true;
    } else if (legacy && tag == u"x-slap") {
        readSlap(part, markup, elem, d);
        d.m_handled = true;
    } else if (legacy && tag == u"x-lh-mute") {
        // Left-hand mutes mark the last chord read with x noteheads.
        if (Core_packet* notes = measure.lastNotes()) {
            std::vector<std::uint16_t> pitches;
            notes->getUInt16Vector(PROP_PITCHES, pitches);
            notes->setUInt8Vector(PROP_NOTE_SYMBOLS, std::vector<std::uint8_t>(pitches.size(), kNoteSymbolX));
        }
    } else if (legacy && tag == u"beam") {
        // The flag is kept on the reader and not in d, so it outlives this direction.
        m_direction_beam_flag = true;
        d.m_handled = true;
    } else if (legacy && tag == u"cut") {
        readCut(markup, elem, d);
        d.m_handled = d.m_score_wide = d.m_at_current_pos = true;
    } else {
        unreadElement(u"direction-type", markup, elem);
    }
}

void Conv_musicxml_reader::readHarpPedals(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    static constexpr char16_t kSteps[] = u"CDEFGAB";
    std::vector<Score_pitch> pitches;
    for (std::int32_t t = xml.child(elem, u"pedal-tuning"); t != 0; t = xml.child(elem, u"pedal-tuning", t)) {
        const ustring step = convTrim(xml.childText(t, u"pedal-step"));
        std::int32_t alter = 0;
        // A missing, unreadable or out-of-range alteration counts as natural.
        if (!parseIntInRange(convTrim(xml.childText(t, u"pedal-alter")), alter, -1, 1))
            alter = 0;
        // A step's index in kSteps is its step number, 0 for C to 6 for B; E with an alteration of
        // -1 becomes the pitch (2, -1). The search covers 7 characters and so leaves out the
        // closing null. One unknown step drops the whole diagram, because packets are added only
        // at the end.
        const char16_t* found = step.size() == 1 ? std::char_traits<char16_t>::find(kSteps, 7, step[0]) : nullptr;
        if (found == nullptr)
            return;  // not a pedal diagram the staff can show
        pitches.emplace_back(std::int8_t(found - kSteps), std::int8_t(alter));
    }
    if (pitches.empty())
        return;
    Core_packet packet(PACKET_HARP_TUNING);
    writePitchList(pitches, packet, PROP_HARP_PITCHES);
    d.m_packets.push_back(packet);
}

Core_packet Conv_musicxml_reader::textBesideDynamic(const Conv_musicxml_direction& d)
{
    Core_packet text(PACKET_TEXT);
    text.setString(PROP_SCORE_TEXT, d.m_pending_text);
    // Words after the dynamic are left-aligned and grow away from it; words before it are
    // right-aligned, so their end stays put however long they are.
    text.setEnumCode(PROP_ALIGNMENT, d.m_words_after_dynamic ? ENUM_ALIGNMENT_LEFT : ENUM_ALIGNMENT_RIGHT);
    float offset = d.m_words_after_dynamic ? kAfterDynamicSpaces : -kBeforeDynamicSpaces;
    for (const Core_packet& packet : d.m_packets) {
        float left = 0.0f;
        float right = 0.0f;
        if (dynamicReach(packet, left, right)) {
            // A border stands out by its padding on each side of the words.
            const float gap = kDynamicWordsGap + (d.m_text_border != 0 ? importGlyphset().m_text_border_padding : 0.0f);
            // The first packet with a known glyph sets the distance. If it reaches 0.9 to the left
            // and 0.8 to the right, words before it end at -1.4 and words after it start at 1.3. A
            // border padding of 0.25 would make these -1.65 and 1.55.
            offset = d.m_words_after_dynamic ? right + gap : -(left + gap);
            break;
        }
    }
    text.setFloat(PROP_HORIZONTAL_OFFSET, offset);
    text.setEnumCode(PROP_STAFF_SIDE,
                     d.m_placement == ENUM_MEASNUM_STAFF_SIDE_NONE ? ENUM_MEASNUM_STAFF_SIDE_BELOW : d.m_placement);
    if (d.m_text_border != 0)
        text.setEnumCode(PROP_TEXT_BORDER, d.m_text_border);
    text.setBool(PROP_HIDDEN, d.m_hidden);
    return text;
}

// Turns the free text of a dynamics element into a plain text, below the staff unless the
// direction names a side. Blank text adds nothing.
void Conv_musicxml_reader::readOtherDynamics(Util_markup& markup, std::int32_t elem, Conv_musicxml_direction& d)
{
    const Conv_xml xml(markup);
    const ustring shown = convTrim(xml.childText(elem, u"other-dynamics"));
    if (shown.empty())
        return;
    Core_packet text(PACKET_TEXT);
    text.setString(PROP_SCORE_TEXT, shown);
    text.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    text.setEnumCode(PROP_STAFF_SIDE,
                     d.m_placement == ENUM_MEASNUM_STAFF_SIDE_NONE ? ENUM_MEASNUM_STAFF_SIDE_BELOW : d.m_placement);
    d.m_packets.push_back(text);
}

// The whole text has to equal an import name, so "Dolce." matches "dolce" but a longer phrase
// containing it does not. The first entry that fits wins, and the packet is left untouched when
// the result is false.
bool Conv_musicxml_reader::expressionFromWords(const ustring& text, Core_packet& packet)
{
    // The import names are lower case; one closing full stop does not count.
    ustring words(text);
    for (char16_t& c : words)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    if (!words.empty() && words.back() == u'.')
        words.pop_back();
    words = convTrim(words);
    if (words.empty())
        return false;
    for (const Score_expression_entry& entry : expressionImports()) {
        if (entry.m_text == words) {
            packet = expressionPacket(entry.m_ident);
            return true;
        }
    }
    return false;
}

// The steps run in a fixed order: a starting place, the offset, the move to the previous measure,
// then the limit at the measure's end. The later steps test the place the earlier ones produced.
Score_dur Conv_musicxml_reader::directionPosition(const Conv_musicxml_direction& d, Conv_musicxml_measure& measure,
                                                  Conv_musicxml_measure*& target, Conv_musicxml_measure* previous,
                                                  const Score_pos& running)
{
    Score_dur pos = measure.m_current_pos;
    if (m_from_old_own && !d.m_at_current_pos)
        pos = measure.m_last_note_pos;
    if (d.m_offset != 0) {
        // Widening to 64 bits before taking the absolute value matters for the lowest 32-bit
        // number, whose magnitude does not fit in 32 bits.
        const std::uint64_t magnitude = std::uint64_t(std::llabs(std::int64_t(d.m_offset)));
        const std::optional<Score_dur> step = convDuration(magnitude, std::uint64_t(m_divisions));
        // An offset counts from the running position and replaces the place chosen above. With 4
        // divisions to the quarter, an offset of -2 at 1/4 gives 1/8. The same offset at 1/16
        // would pass the start of the measure and stops at 0.
        const Score_dur base(running.m_count, running.m_divis);
        std::optional<Score_dur> moved;
        if (step.has_value()) {
            if (d.m_offset > 0)
                moved = convAdd(base, *step);
            else
                moved = convLess(base, *step) ? Score_dur(0, base.m_divis) : convSubtract(base, *step);
        }
        // If the step or the sum can't be represented, the place chosen before the offset stands
        // and the direction is still filed.
        if (moved.has_value())
            pos = *moved;
        else
            warn(formatWideString(u"MusicXML: a direction's offset of %d divisions does not fit its measure and "
                                  u"was not applied",
                                  d.m_offset));
    }
    // Older files of one encoder write a dynamic or hairpin end that belongs
    // to the end of a measure at the start of the next.
    if (m_from_legacy_reader && previous != nullptr && d.m_measure_end && pos.m_count == 0) {
        pos = previous->m_current_pos;
        target = previous;
    }
    // Never later than the measure's nominal end.
    const Score_dur end(measure.m_beats, measure.m_beat_type);
    // A beat type of 0 means the measure has no known length, so no limit applies; testing it
    // first also guards the division below.
    if (measure.m_beat_type != 0 && convLess(end, pos)) {
        // The limit is written in the place's own divisions where they allow it: in 4/4, 18/16
        // becomes 16/16. A place such as 7/6, whose divisions are no multiple of 4, becomes 4/4.
        if (pos.m_divis != 0 && pos.m_divis % measure.m_beat_type == 0)
            pos = Score_dur(std::uint32_t(std::uint64_t(measure.m_beats) * (pos.m_divis / measure.m_beat_type)),
                            pos.m_divis);
        else
            pos = end;
    }
    return pos;
}
