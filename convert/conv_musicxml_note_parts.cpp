// The pieces a MusicXML note is read with: pitches, note values, tuplets,
// lyrics and melismas, and the closing of a tuplet group.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A written duration within 3 percent of a tuplet value is that value.
constexpr double kTupletTolerance = 0.03;
// Durations without a note type are snapped to this grid of a whole note.
constexpr std::uint32_t kTupletGrid = 512;
// With a step index of 0 to 6, these octaves give diatonic values from -42 to 48, which fit the
// int8 that readPitch stores them in.
constexpr std::int32_t kMinOctave = -2;
constexpr std::int32_t kMaxOctave = 10;
constexpr double kMaxAlter = 2;

// count / divis reduced, when it fits 32 bits.
std::optional<Score_dur> reduced(std::uint64_t count, std::uint64_t divis)
{
    if (divis == 0)
        return std::nullopt;
    // The gcd of 0 and divis is divis itself, so a zero count comes out as 0/1.
    const std::uint64_t g = std::gcd(count, divis);
    if (g > 1) {
        count /= g;
        divis /= g;
    }
    // The range is checked after reducing, so a 64-bit product that is too large as multiplied
    // still passes if its lowest terms fit.
    if (count > UINT32_MAX || divis > UINT32_MAX)
        return std::nullopt;
    return Score_dur(std::uint32_t(count), std::uint32_t(divis));
}

// Gives a divided by b, by cross-multiplying in doubles so that no 32-bit product can overflow.
// The result is 1 for equal durations; b must have a non-zero count and a a non-zero divisor.
double ratio(Score_dur a, Score_dur b)
{
    return (double(a.m_count) * double(b.m_divis)) / (double(a.m_divis) * double(b.m_count));
}

// A property that is not set reads as 0, which fitTupletDuration takes to mean that there is no
// tuplet ratio.
std::uint32_t uintProperty(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    if (packet.hasProperty(property))
        packet.getUInt32(property, value);
    return value;
}

}  // namespace

// The caller names the child elements, so one routine can read pitches that are spelled with
// different tags. The order matters: the step sets the pitch afresh, then the alteration is filled
// in, then the octave shifts the diatonic value. A missing or unreadable part leaves what the
// pitch already held, and the result is true in either case. For step G, alter -1 and octave 5 the
// diatonic value is 4 + 35 - 28 = 11, with m_chromat at -1.
bool Conv_musicxml_reader::readPitch(Util_markup& markup, std::int32_t elem, ustring_view step_name,
                                     ustring_view alter_name, ustring_view octave_name, Score_pitch& pitch)
{
    const Conv_xml xml(markup);
    if (const std::int32_t step = xml.child(elem, step_name)) {
        const ustring text = xml.text(step);
        if (text.size() == 1) {
            static constexpr char16_t kLetters[] = u"cdefgab";
            // Capital letters are folded to small ones by their distance of 32, so 'G' and 'g'
            // both find index 4.
            const char16_t letter = text[0] >= u'A' && text[0] <= u'Z' ? char16_t(text[0] + 32) : text[0];
            const char16_t* found = std::char_traits<char16_t>::find(kLetters, 7, letter);
            if (found != nullptr)
                pitch.set(std::int8_t(found - kLetters), 0);
            else
                logMessage(kLogErrors, u"MusicXML: bad pitch step '%s'", text.c_str());
        }
    }
    if (const std::int32_t alter = xml.child(elem, alter_name)) {
        float value = 0;
        // Beyond a double sharp or flat no pitch can hold it: the alteration stays.
        if (parseFloat(xml.text(alter), value) && std::fabs(value) <= kMaxAlter) {
            // The cast truncates towards zero and the remainder is kept in halves: 1.5 gives 1 and
            // 1, -0.5 gives 0 and -1. A remainder smaller than a half is dropped.
            const std::int32_t alteration = std::int32_t(value);
            pitch.m_chromat = std::int8_t(alteration);
            pitch.m_quarter = std::int8_t(std::int32_t((value - float(alteration)) * 2));
        }
    }
    if (const std::int32_t octave = xml.child(elem, octave_name)) {
        std::int32_t value = 0;
        // Octave 4 is the zero point, since 7 * 4 - 28 = 0, so its c has diatonic value 0 and its
        // b has 6. The shift is added to the step already stored, so it must run once, after the
        // step.
        if (parseIntInRange(xml.text(octave), value, kMinOctave, kMaxOctave))
            pitch.m_diatone = std::int8_t(pitch.m_diatone + 7 * value - 28);
    }
    return true;
}

// Text that matches no entry gives kNoteheadShapeNone, which can still get the open bit. Several
// names share a shape, so the text cannot be recovered from the result.
std::uint8_t Conv_musicxml_reader::noteheadSymbol(ustring_view text, ustring_view filled)
{
    // The shape-note syllables whose heads the common shapes draw.
    static constexpr struct {
        const char16_t* name;
        std::uint8_t shape;
    } kShapes[] = {
        {u"x", kNoteheadShapeX},
        {u"triangle", kNoteheadShapeTriangle},
        {u"slashed", kNoteheadShapeSlashed},
        {u"circle-x", kNoteheadShapeCircleX},
        {u"diamond", kNoteheadShapeDiamond},
        {u"square", kNoteheadShapeSquare},
        {u"inverted triangle", kNoteheadShapeTriangleDown},
        {u"cross", kNoteheadShapeCross},
        {u"none", kNoteheadShapeHidden},
        {u"do", kNoteheadShapeTriangle},
        {u"mi", kNoteheadShapeDiamond},
        {u"la", kNoteheadShapeSquare},
    };
    std::uint8_t shape = kNoteheadShapeNone;
    for (const auto& entry : kShapes) {
        if (text == entry.name)
            shape = entry.shape;
    }
    // Only an explicit "no" opens the head; an empty or different value leaves the shape as the
    // table gives it. A hidden head stays exactly kNoteheadShapeHidden, without the extra bit.
    if (filled == u"no" && shape != kNoteheadShapeHidden)
        shape |= kNoteheadOpen;
    return shape;
}

// The duration is a copy, so stripping and reducing it leave the caller's value alone. Dots have
// to go first: 3/16 taken as it stands would give log2(16 / 12), which truncates to no flag at
// all.
std::int32_t Conv_musicxml_reader::flagCount(Score_dur duration)
{
    stripDots(duration);
    reduceDuration(duration);
    if (duration.m_count == 0 || duration.m_divis == 0) {
        logMessage(kLogErrors, u"MusicXML: cannot compute number of flags for zero duration.");
        return 0;
    }
    // A quarter or longer has no flag. The product is widened to 64 bits so that a large count
    // cannot wrap, and past this test the argument of the logarithm is above 1, so the result is
    // not negative.
    if (std::uint64_t(duration.m_count) * 4 >= duration.m_divis)
        return 0;
    // Each halving below a quarter adds one flag: 1/8 gives log2(8 / 4) = 1 and 1/16 gives log2(16
    // / 4) = 2.
    return std::int32_t(std::log2(double(duration.m_divis) / (4.0 * double(duration.m_count))));
}

// Returns the actual note count, or 0 when either number is missing or below 1. The normal type
// and normal count are stored in the note even when the result is 0, while the packet gets its two
// tuplet properties only as a pair.
std::uint32_t Conv_musicxml_reader::readTimeModification(Util_markup& markup, std::int32_t elem,
                                                         Conv_musicxml_note& note)
{
    const Conv_xml xml(markup);
    std::int32_t actual = 0;
    std::int32_t normal = 0;
    const bool has_actual = parseIntInRange(xml.childText(elem, u"actual-notes"), actual, 1, INT32_MAX);
    const bool has_normal = parseIntInRange(xml.childText(elem, u"normal-notes"), normal, 1, INT32_MAX);
    if (const std::int32_t type = xml.child(elem, u"normal-type"))
        note.m_normal_type_duration = noteTypeDuration(xml.text(type));
    if (has_normal)
        note.m_normal_notes = std::uint32_t(normal);
    if (!has_actual || !has_normal)
        return 0;
    // A triplet stores 3 here and 2 below; fitTupletDuration reads both back from the packet, so
    // it has to run after this.
    note.m_packet.setUInt32(PROP_TUPLET_FITS, std::uint32_t(actual));
    note.m_packet.setUInt32(PROP_TUPLET_INTO, std::uint32_t(normal));
    return std::uint32_t(actual);
}

// Replaces a rounded written duration by the exact tuplet value it stands for. With a known note
// type the value is computed from the type; without one it is found by undoing the ratio and
// snapping to a grid. A duration that fits neither way stays as written.
void Conv_musicxml_reader::fitTupletDuration(Conv_musicxml_note& note)
{
    const std::uint64_t actual = uintProperty(note.m_packet, PROP_TUPLET_FITS);
    const std::uint64_t normal = uintProperty(note.m_packet, PROP_TUPLET_INTO);
    if (actual == 0 || normal == 0)
        return;
    const Score_dur written = note.m_duration;
    // An eighth in a 3:2 triplet becomes (1 * 2) / (8 * 3) = 1/12. A written 33/400 is within one
    // percent of that and is replaced, while a written 1/8 is too far off and stays, unless
    // m_from_old_own is set, which skips the comparison.
    if (note.m_type_duration.m_count != 0) {
        const std::optional<Score_dur> t =
            reduced(note.m_type_duration.m_count * normal, std::uint64_t(note.m_type_duration.m_divis) * actual);
        if (t.has_value() && (m_from_old_own || std::fabs(1 - ratio(written, *t)) < kTupletTolerance))
            note.m_duration = *t;
    } else if (written.m_count != 0) {
        // The tuplet ratio is undone first, because the plain value is what lies on the grid. A
        // written 83/1000 in a 3:2 triplet becomes 249/2000, or 63.744 grid steps; that rounds to
        // 64, and 64 * 2 / (512 * 3) reduces to 1/12.
        const std::optional<Score_dur> u = reduced(written.m_count * actual, std::uint64_t(written.m_divis) * normal);
        if (u.has_value()) {
            const double grid = double(u->m_count) / double(u->m_divis) * kTupletGrid;
            const std::int32_t g = roundToInt(grid);
            // Testing g first keeps a value that rounds to no grid step out of the division. The
            // error is relative, so short durations must lie closer to a step than long ones.
            if (g > 0 && std::fabs(1 - grid / g) < kTupletTolerance) {
                if (const auto fitted = reduced(std::uint64_t(g) * normal, std::uint64_t(kTupletGrid) * actual))
                    note.m_duration = *fitted;
            }
        }
    }
    // A note without a written duration keeps none, and is dropped as such.
    if (note.m_duration.m_count != 0) {
        // The packet is brought in line with m_duration here, also when the fitting left the
        // duration as it was.
        note.m_packet.setUInt32(PROP_DURATION_COUNT, note.m_duration.m_count);
        note.m_packet.setUInt32(PROP_DURATION_DIVIS, note.m_duration.m_divis);
    }
}

// Only the side of diatonic value 0 on which the pitch lies survives: above becomes 7, equal
// becomes 6 and below becomes 5. The alteration is dropped, and a second call would turn all three
// into 7.
void Conv_musicxml_reader::squeezeToOneLine(Score_pitch& pitch)
{
    if (pitch.m_diatone > 0)
        pitch = Score_pitch(7, 0);
    else if (pitch.m_diatone == 0)
        pitch = Score_pitch(6, 0);
    else
        pitch = Score_pitch(5, 0);
}

void Conv_musicxml_reader::readLyric(Conv_musicxml_measure& measure, Score_dur start, Util_markup& markup,
                                     std::int32_t elem, std::uint8_t staff, std::uint8_t voice,
                                     const ustring& verse_text)
{
    const Conv_xml xml(markup);
    // A lyric that only carries an extender on is no syllable.
    if (xml.child(elem, u"text") == 0 && xml.child(elem, u"extend") != 0)
        return;
    bool continues = false;
    ustring text;
    // The first "text" ends the walk: a later "syllabic" is not read.
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        if (tag == u"syllabic") {
            const ustring syllabic = xml.text(e);
            if (syllabic == u"begin" || syllabic == u"middle")
                continues = true;
        } else if (tag == u"text") {
            text = xml.text(e);
            break;
        }
    }
    // This must run before the text is stored, since it can append further syllables and overrule
    // whether the word continues.
    joinElidedSyllables(xml, elem, text, continues);
    Core_packet lyric(PACKET_LYRIC);
    lyric.setString(PROP_LYRIC_TEXT, text);
    // Verse text that is not a number leaves the property unset; addToMelisma then treats the
    // lyric as verse 0, and extendMelisma passes over it.
    std::int32_t verse = 0;
    if (parseIntInRange(verse_text, verse, 0, INT32_MAX))
        lyric.setUInt32(PROP_LYRIC_VERSE_NUM, std::uint32_t(verse));
    lyric.setUInt32(PROP_SPECIFIC_COUNT, start.m_count);
    lyric.setUInt32(PROP_SPECIFIC_DIVIS, start.m_divis);
    lyric.setUInt8(PROP_STAFF, staff);
    // Voice 1 is the packet's default, as on notes.
    if (voice > 1)
        lyric.setUInt8(PROP_VOICE, voice);
    if (continues)
        lyric.setBool(PROP_WORD_CONTINUES, true);
    measure.addAtStart(lyric);
}

// Searches backwards from the last measure for the latest lyric whose verse equals the element's
// number, and lengthens its melisma by one note. Unlike in addToMelisma, a lyric without a verse
// number cannot match here.
void Conv_musicxml_reader::extendMelisma(Conv_musicxml_part_state& part, Util_markup& markup, std::int32_t elem)
{
    const std::int32_t verse = numberAttribute(markup, elem);
    for (auto m = part.m_measures.rbegin(); m != part.m_measures.rend(); ++m) {
        for (auto it = m->second.m_slots.rbegin(); it != m->second.m_slots.rend(); ++it) {
            Core_packet& packet = it->second;
            std::uint32_t number = 0;
            if (packet.type() != PACKET_LYRIC || !packet.hasProperty(PROP_LYRIC_VERSE_NUM) ||
                packet.getUInt32(PROP_LYRIC_VERSE_NUM, number) != kPacketOk || std::int64_t(number) != verse)
                continue;
            std::int32_t count = 0;
            if (packet.hasProperty(PROP_MELISMA_COUNT))
                packet.getInt(PROP_MELISMA_COUNT, count);
            // The count is stored in 16 bits, so it stops at 65535 instead of wrapping to 0. The
            // search ends at this lyric either way, so an earlier syllable is not lengthened in
            // its place.
            if (count >= 0 && count < UINT16_MAX)
                packet.setUInt16(PROP_MELISMA_COUNT, std::uint16_t(count + 1));
            return;
        }
    }
}

void Conv_musicxml_reader::joinElidedSyllables(const Conv_xml& xml, std::int32_t elem, ustring& text, bool& continues)
{
    // Each "elision" joins the next "text" to the syllable; the syllabic of
    // the last joined one says whether the word goes on.
    bool elided = false;
    // The walk starts behind the first "text", which readLyric has already taken, because the
    // condition steps to the next sibling before each pass. An element without "text" ends it at
    // once.
    for (std::int32_t e = xml.child(elem, u"text"); e != 0 && (e = xml.next(e)) != 0;) {
        const ustring tag = xml.name(e);
        if (tag == u"elision") {
            elided = true;
        } else if (tag == u"syllabic" && elided) {
            const ustring syllabic = xml.text(e);
            continues = syllabic == u"begin" || syllabic == u"middle";
        } else if (tag == u"text" && elided) {
            // The syllables are joined with an undertie, so "a", an elision and "b" give "a‿b".
            // Clearing the flag afterwards means that a further "text" needs an elision of its
            // own.
            text += u'\u203F';
            text += xml.text(e);
            elided = false;
        }
    }
}

// Gives each pair of number and name in a part its own verse, and the same verse whenever the pair
// returns. If "1" without a name comes first it keeps 1; "1" with the name "chorus" then finds 1
// taken and gets 2.
ustring Conv_musicxml_reader::lyricVerse(Conv_musicxml_part_state& part, const ustring& number, const ustring& name)
{
    const auto key = std::make_pair(number, name);
    if (const auto known = part.m_lyric_verses.find(key); known != part.m_lyric_verses.end())
        return formatWideString(u"%d", std::int32_t(known->second));
    std::int32_t plain = 0;
    const bool numbered = parseIntInRange(number, plain, 0, INT32_MAX);
    // With neither number nor name there is nothing to tell verses apart, so the empty text goes
    // back and no verse is recorded.
    if (!numbered && name.empty() && number.empty())
        return number;
    std::uint32_t last = 0;
    bool taken = false;
    for (const auto& [other, verse] : part.m_lyric_verses) {
        last = std::max(last, verse);
        taken = taken || (numbered && verse == std::uint32_t(plain));
    }
    if (numbered && !taken) {
        part.m_lyric_verses[key] = std::uint32_t(plain);
        return number;
    }
    // No higher verse would fit the range that the verse text is parsed with, so the result is
    // empty and the pair stays unrecorded.
    if (last == INT32_MAX)
        return {};
    // A verse without a number follows verse 1 at least.
    const std::uint32_t verse = std::max<std::uint32_t>(last, 1) + 1;
    part.m_lyric_verses[key] = verse;
    return formatWideString(u"%d", std::int32_t(verse));
}

Conv_musicxml_reader::Lyric_extender Conv_musicxml_reader::lyricExtender(Util_markup& markup, std::int32_t elem,
                                                                         const ustring& verse_text)
{
    const Conv_xml xml(markup);
    Lyric_extender found;
    std::int32_t verse = 0;
    if (parseIntInRange(verse_text, verse, 0, INT32_MAX))
        found.m_verse = std::uint32_t(verse);
    found.m_text = xml.child(elem, u"text") != 0;
    // An "extend" without a type counts as a start. At most one of the three flags is set, and an
    // unknown type sets none.
    if (const std::int32_t extend = xml.child(elem, u"extend")) {
        const ustring type = xml.attr(extend, u"type");
        found.m_start = type.empty() || type == u"start";
        found.m_stop = type == u"stop";
        found.m_continue = type == u"continue";
    }
    return found;
}

// Open extenders of the note's voice are advanced before the note's own are opened, so a
// syllable's own note is not counted. With a start on note 1, a plain note 2 and a stop on note 3,
// the melisma ends with a count of 2.
void Conv_musicxml_reader::continueLyricExtenders(Conv_musicxml_part_state& part, const Conv_musicxml_note& note,
                                                  const std::vector<Lyric_extender>& lyrics)
{
    for (auto it = part.m_open_extenders.begin(); it != part.m_open_extenders.end();) {
        const auto [voice, verse] = *it;
        if (voice != note.m_voice) {
            ++it;
            continue;
        }
        const auto own = std::find_if(lyrics.begin(), lyrics.end(),
                                      [verse](const Lyric_extender& lyric) { return lyric.m_verse == verse; });
        // A rest ends the extender unless it carries it on, uncounted (a
        // held syllable counts notes); the verse's next syllable ends it on
        // its own note, which the held syllable's line reaches.
        if (note.m_rest) {
            it = own != lyrics.end() && own->m_continue ? std::next(it) : part.m_open_extenders.erase(it);
            continue;
        }
        if (own != lyrics.end() && own->m_text) {
            // The new syllable's lyric must already be in the part's measures: it is the latest of
            // this verse, and passing over it is what makes the count go to the held syllable
            // before it.
            addToMelisma(part, verse, true);
            it = part.m_open_extenders.erase(it);
            continue;
        }
        addToMelisma(part, verse);
        // The note that carries the stop has been counted just above, so it still belongs to the
        // melisma.
        if (own != lyrics.end() && own->m_stop)
            it = part.m_open_extenders.erase(it);
        else
            ++it;
    }
    if (note.m_rest)
        return;
    for (const Lyric_extender& lyric : lyrics) {
        if (lyric.m_text && lyric.m_start)
            part.m_open_extenders.insert({note.m_voice, lyric.m_verse});
    }
}

// Adds one note to the melisma of the latest lyric of the verse, or of the one before it when
// before_latest is set. If no such lyric exists, nothing changes.
void Conv_musicxml_reader::addToMelisma(Conv_musicxml_part_state& part, std::uint32_t verse, bool before_latest)
{
    bool skip = before_latest;
    for (auto m = part.m_measures.rbegin(); m != part.m_measures.rend(); ++m) {
        for (auto it = m->second.m_slots.rbegin(); it != m->second.m_slots.rend(); ++it) {
            Core_packet& packet = it->second;
            if (packet.type() != PACKET_LYRIC)
                continue;
            // The number stays 0 when the lyric has no verse property, so such a lyric matches
            // verse 0.
            std::uint32_t number = 0;
            if (packet.hasProperty(PROP_LYRIC_VERSE_NUM) && packet.getUInt32(PROP_LYRIC_VERSE_NUM, number) != kPacketOk)
                continue;
            if (number != verse)
                continue;
            if (skip) {
                skip = false;
                continue;
            }
            std::int32_t count = 0;
            if (packet.hasProperty(PROP_MELISMA_COUNT))
                packet.getInt(PROP_MELISMA_COUNT, count);
            if (count >= 0 && count < UINT16_MAX)
                packet.setUInt16(PROP_MELISMA_COUNT, std::uint16_t(count + 1));
            return;
        }
    }
}

// Writes the reduced sum of the group onto the closing packet and has the measure mark the group
// in that packet's voice.
void Conv_musicxml_reader::closeTupletGroup(Conv_musicxml_measure& measure, Core_packet& closing, Score_dur remaining)
{
    Score_dur group = measure.m_tuplet_sum;
    reduceDuration(group);
    // The sum is reset before the early return below, so the next group starts from zero even when
    // this packet cannot carry the group properties.
    measure.m_tuplet_sum = Score_dur(0, 1);
    if (!closing.canHaveProperty(PROP_TUPLETGRP_COUNT))
        return;
    closing.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
    closing.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
    // Voice 1 is left off packets, so a missing property means 1.
    std::int32_t voice = 1;
    if (closing.hasProperty(PROP_VOICE))
        closing.getInt(PROP_VOICE, voice);
    measure.markTupletGroup(group, remaining, std::uint8_t(voice));
}

// Closes a group that still has a sum, using the last note found for the tuplet's voice; a zero
// sum means that nothing is open.
void Conv_musicxml_reader::closeTupletGroupAtLastNote(Conv_musicxml_measure& measure)
{
    if (measure.m_tuplet_sum.m_count == 0)
        return;
    // The sum is passed by value, so the reset inside closeTupletGroup does not clear the
    // remaining duration it still has to hand on. Without a note to close at, the sum is discarded
    // so that it cannot run into a later group.
    if (Core_packet* last = measure.lastNoteOf(measure.walk().m_tuplet_voice, 0))
        closeTupletGroup(measure, *last, measure.m_tuplet_sum);
    else
        measure.m_tuplet_sum = Score_dur(0, 1);
}
