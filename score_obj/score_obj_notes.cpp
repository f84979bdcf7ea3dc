// Score_obj_notes: the slots that answer from the chord's data, and process.
#include "score_obj/score_obj_notes.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_dur.h"
#include "score_obj/score_obj_notes_shared.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_services.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace notes_detail;

namespace {

constexpr std::int32_t kObjectKindNotes = 2;
// Subtracted from the grace number to give negative suborders that rise with it: grace 1 gets -799
// and grace 3 gets -797, both below the 0 of an ordinary chord.
constexpr std::int16_t kNotesGraceSuborderBase = 800;
// Dotted counts: a count divisible by the factor has that many dots, and
// count / factor * undotted is the count of the undotted value.
struct Notes_dot_pattern {
    std::uint32_t factor;
    std::uint32_t undotted;
    std::uint8_t dots;
};
// The largest factor has to come first, because 15 is also divisible by 3 and would be taken for
// one dot. A count of 7 gives 7 / 7 * 4 = 4 with two dots.
constexpr Notes_dot_pattern kNotesDotPatterns[] = {{31, 16, 4}, {15, 8, 3}, {7, 4, 2}, {3, 2, 1}};
constexpr std::uint8_t kMaxFlags = 8;
constexpr std::int32_t kDiatoneMin = -49;
constexpr std::int32_t kDiatoneMax = 50;
// An entry of the rhythm table counts 5 units per accidental column.
constexpr std::int32_t kAccidentalPush = 5;
constexpr std::int32_t kArpeggioGap = 4;
constexpr float kTupletEndSpaces = 5.0f;
constexpr float kGraceLastWidthFactor = 1.5f;

// The rank carries the stem direction as well as the layer: 4 and above means up, 1 to 3 down, and
// 0 leaves the direction to the heads.
std::uint8_t notesRankOfStemCode(std::uint8_t code)
{
    switch (code) {
    case kStemLowerVoice:
        return 1;
    case kStemUpperVoice:
        return 4;
    case kStemInnerVoice:
        return 5;
    default:
        return 0;
    }
}

// A triangle head points up whatever its stem or layer; the inverted triangle
// is a shape of its own. With kNoteheadOpen a filled head is drawn open.
std::int32_t noteSymbolGlyph(std::uint8_t symbol, std::int32_t head)
{
    const bool open = (symbol & kNoteheadOpen) != 0;
    // Both this test and the slashed heads below depend on the glyph ids from double whole to half
    // being consecutive, in the same order in both sets.
    const bool hollow = open || (head >= kGlyphDblWholeNotehead && head <= kGlyphHalfNotehead);
    // The open flag shares the byte with the shape, so it is masked off before the shape is
    // compared.
    switch (symbol & ~kNoteheadOpen) {
    case kNoteheadShapeNone:
        // With no special shape the open flag changes only a quarter head. The longer heads are
        // open already.
        return open && head == kGlyphQuarterNotehead ? kGlyphHalfNotehead : head;
    case kNoteheadShapeX:
        return kGlyphXNotehead;
    case kNoteheadShapeTriangle:
        return hollow ? kGlyphTriangleUpHollowNotehead : kGlyphTriangleUpNotehead;
    case kNoteheadShapeSlashed:
        if (head >= kGlyphDblWholeNotehead && head <= kGlyphHalfNotehead)
            return kGlyphSlashedDblWholeNotehead + (head - kGlyphDblWholeNotehead);
        return open ? kGlyphSlashedHalfNotehead : kGlyphSlashedQuarterNotehead;
    case kNoteheadShapeCircleX:
        return kGlyphCircleXNotehead;
    case kNoteheadShapeDiamond:
        return hollow ? kGlyphDiamondHollowNotehead : kGlyphDiamondFilledNotehead;
    case kNoteheadShapeSquare:
        return hollow ? kGlyphSquareHollowNotehead : kGlyphSquareFilledNotehead;
    case kNoteheadShapeTriangleDown:
        return hollow ? kGlyphTriangleDnHollowNotehead : kGlyphTriangleDnNotehead;
    case kNoteheadShapeCross:
        return kGlyphCrossNotehead;
    case kNoteheadShapeHidden:
    default:
        return kGlyphNone;
    }
}

// A one-byte property ("Voice", "Staff", "Tremolo number": all UInt8), as
// its stored byte.
std::uint8_t readByte(const Core_packet_view& packet, std::int32_t property, std::uint8_t fallback)
{
    std::int32_t value = fallback;
    // The cast keeps the low byte, so a stored 300 would come back as 44. The fallback is used
    // only when the read fails.
    return packet.getInt(property, value) == kPacketOk ? static_cast<std::uint8_t>(value) : fallback;
}

bool notesReadFlag(const Core_packet_view& packet, std::int32_t property, bool fallback)
{
    bool value = fallback;
    return packet.getBool(property, value) == kPacketOk ? value : fallback;
}

std::int32_t readCode(const Core_packet_view& packet, std::int32_t property, std::int32_t fallback)
{
    std::uint16_t code = 0;
    return packet.getEnumCode(property, code) == kPacketOk ? code : fallback;
}

// A grace note's own "Show grace slash" wins over the layout's.
bool showsGraceSlash(const Core_packet_view& packet, const Score_layout* layout)
{
    bool own = false;
    if (packet.hasProperty(PROP_SHOW_GRACE_SLASH) && packet.getBool(PROP_SHOW_GRACE_SLASH, own) == kPacketOk)
        return own;
    return layout != nullptr && layout->m_show_grace_slash;
}

// The heads among the items, in order, in a list the thread reuses: the
// paste-up asks for them twice for every chord. Valid until the next call.
std::vector<TNoteobj_item*>& headsOf(std::vector<TNoteobj_item>& items)
{
    // The pointers lead into the items vector, so adding or sorting items makes the list stale as
    // well. Callers fetch it again after either.
    thread_local std::vector<TNoteobj_item*> heads;
    heads.clear();
    for (TNoteobj_item& item : items)
        if (item.item_type == kNoteItemHead)
            heads.push_back(&item);
    return heads;
}

}  // namespace

Score_obj_notes::~Score_obj_notes() = default;

Score_object* Score_obj_notes::clone() const
{
    return new Score_obj_notes(*this);
}

const char* Score_obj_notes::typeName() const
{
    return "notes";
}

std::int32_t Score_obj_notes::objectKind() const
{
    return kObjectKindNotes;
}

bool Score_obj_notes::isNoteObject() const
{
    return true;
}

bool Score_obj_notes::isGrace() const
{
    return m_info.has(Notes_flag::Grace);
}

bool Score_obj_notes::isCue() const
{
    return m_info.has(Notes_flag::Cue);
}

bool Score_obj_notes::isTacet() const
{
    return m_info.has(Notes_flag::Tacet);
}

bool Score_obj_notes::hasGraceSlash() const
{
    return m_info.has(Notes_flag::GraceSlash);
}

bool Score_obj_notes::isPartTm() const
{
    return m_info.has(Notes_flag::FromTimeline);
}

bool Score_obj_notes::isStemUp() const
{
    // A forced stem that disagrees with its beam gives way to the beam's direction. Rank 0 is left
    // out because its direction is in StemUp, which decideStem sets, and the rank comparison would
    // mean nothing for it.
    if (m_info.rank != 0 && followsItsBeam())
        return m_info.has(Notes_flag::BeamStemUp);
    return m_info.rank == 0 ? m_info.has(Notes_flag::StemUp) : m_info.rank >= 4;
}

// A beamed chord of one staff whose layer rank comes from a stem the file
// forces against its beam's direction: its stem goes the beam's way, so
// that it reaches the beam instead of ending in the beam at its head.
bool Score_obj_notes::followsItsBeam() const
{
    return m_info.has(Notes_flag::Beamed) && !m_info.has(Notes_flag::Grace) && !m_info.has(Notes_flag::CrossStaff) &&
           !anyCrossHead() && (m_info.rank >= 4) != m_info.has(Notes_flag::BeamStemUp);
}

bool Score_obj_notes::hasStem() const
{
    return m_info.has(Notes_flag::HasStem);
}

std::int32_t Score_obj_notes::noteRank() const
{
    return m_info.rank;
}

std::int32_t Score_obj_notes::voice() const
{
    return m_info.voice;
}

std::int32_t Score_obj_notes::tupletStatus() const
{
    return m_info.tuplet_status;
}

std::int32_t Score_obj_notes::flagCount() const
{
    return m_info.nflags;
}

std::int32_t Score_obj_notes::beamOverrides() const
{
    return m_info.beam_overrides;
}

std::int32_t Score_obj_notes::tremoloType() const
{
    return m_info.tremolo_type;
}

std::int32_t Score_obj_notes::tremoloNumber() const
{
    return m_info.tremolo_number;
}

void Score_obj_notes::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // The packet's scalars, read a dozen at a time, from one walk of it.
    processPacket(ctx, Core_packet_view(packet), position);
}

// Builds the chord's items and spacing from scratch. The result says whether vertical was filled,
// so it is false when the caller passes no vertical, when the rhythm table has no entry for the
// chord, and when the duration has a zero in it.
bool Score_obj_notes::processPacket(Score_pasteup_ctx& ctx, const Core_packet_view& view, TPosition_info& position,
                                    TBounds* vertical)
{
    const Core_packet& packet = view.packet();
    const Score_sys_staff& staff = contextStaff(ctx);
    // Starting from a fresh record drops flags set by an earlier run, as many of them are set only
    // when their case applies. The lists are emptied further down for the same reason.
    m_info = TNoteobj_info{};
    m_info.voice = readByte(view, PROP_VOICE, 1);
    const std::uint8_t packet_staff = readByte(view, PROP_STAFF, 1);
    // A chord's own setting wins. Without one, a rhythm staff turns the slash heads on.
    m_info.set(Notes_flag::ShowAsRhythm,
               notesReadFlag(view, PROP_SHOW_AS_RHYTHM, staff.m_staff_type == kStaffTypeRhythm));
    if (std::uint32_t grace = 0; view.getUInt32(PROP_GRACE_NUMBER, grace) == kPacketOk)
        m_grace_num = static_cast<std::int32_t>(grace);
    if (const std::int32_t arpeggio = readCode(view, PROP_ARPEGGIO, ENUM_ARPEGGIO_NONE); arpeggio != ENUM_ARPEGGIO_NONE)
        m_info.arpeggio = static_cast<std::uint8_t>(arpeggio);
    if (const std::int32_t tremolo = readCode(view, PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_NONE);
        tremolo != ENUM_TREMOLO_TYPE_NONE)
        m_info.tremolo_type = static_cast<std::uint8_t>(tremolo);
    // A stroke number outside 1 to kMaxTremoloStrokes is dropped, and the record keeps its
    // default.
    if (const std::uint8_t number = readByte(view, PROP_TREMOLO_NUMBER, 0); number >= 1 && number <= kMaxTremoloStrokes)
        m_info.tremolo_number = number;
    view.getFloat(PROP_ARTIC_VERTICAL_OFFSET, m_info.artic_vertical_offset);
    view.getFloat(PROP_ARTIC_HORIZONTAL_OFFSET, m_info.artic_horizontal_offset);
    m_info.set(Notes_flag::StemHidden, notesReadFlag(view, PROP_HIDE_STEM, false));
    m_items.clear();
    m_seq_items.clear();
    m_notes.clear();
    m_out_of_range.clear();

    const Score_pos chord_pos = chordPosition(ctx, *this, position.m_divis);
    std::uint8_t range_low = 0;
    std::uint8_t range_high = 0;

    std::uint32_t dur_count = 0;
    std::uint32_t dur_divis = 1;
    std::uint32_t beam_mode = kBeamNone;
    std::int8_t clef_offset = 0;
    const Score_rhythm_item* item = nullptr;
    const Score_rhythm_table* table = rhythmTable(ctx);
    if (table != nullptr) {
        // The table's notes are spelt already: of the chord's context only
        // the range is left to find.
        lookupChordRange(ctx, chord_pos, m_info.voice, range_low, range_high);
        item = table->findItem(static_cast<std::uint32_t>(m_rh_count), static_cast<std::uint32_t>(m_grace_num),
                               m_info.voice);
        // The lists are already empty here, so a chord that the table does not know is left with
        // no items.
        if (item == nullptr) {
            logMessage(kLogErrors, u"Score_obj_notes::process(): note info not found (grace %d, voice %d)", m_grace_num,
                       static_cast<int>(m_info.voice));
            return false;
        }
        m_score_objnum = static_cast<std::int32_t>(item->m_objnum);
        m_info.set(Notes_flag::ShiftSecond, item->m_second_shift);
        m_info.set(Notes_flag::ShiftUnison, item->m_unison_shift);
        m_info.set(Notes_flag::AccidentalsPushed, item->m_middle_shift);
        m_info.set(Notes_flag::Beamed, item->m_beam_mode != kBeamNone);
        m_info.set(Notes_flag::CrossStaff, item->m_has_cross_staff);
        m_info.set(Notes_flag::Cue, item->m_cue);
        m_info.set(Notes_flag::Grace, item->m_grace);
        m_info.set(Notes_flag::Tacet, item->m_tacet);
        m_info.set(Notes_flag::OverTimesig, item->m_overflow);
        m_info.set(Notes_flag::BeamStemUp, item->m_beam_stem_up);
        m_info.rank = notesRankOfStemCode(item->m_stem_code);
        m_info.tuplet_status = static_cast<std::uint8_t>(item->m_tuplet_state);
        m_info.beam_overrides = item->m_beam_overrides;
        m_notes = item->m_notes;
        beam_mode = item->m_beam_mode;
        clef_offset = item->m_clef_offset;
        // The value as written: a grace note takes no time, a tuplet's
        // notes less than they show. A chord without one keeps the time it
        // takes rather than vanish.
        const bool written = item->m_ndur_count != 0 && item->m_ndur_divis != 0;
        dur_count = written ? item->m_ndur_count : item->m_dur_count;
        dur_divis = written ? item->m_ndur_divis : item->m_dur_divis;
        // The slash goes on the first grace note of a group, not on the ones after it.
        if (item->m_grace && item->m_start.m_grace_num == 1 && showsGraceSlash(view, ctx.m_layout))
            m_info.set(Notes_flag::GraceSlash, true);
    } else {
        logMessage(kLogErrors, u"Score_obj_notes::draw -- NO NOTEINFO -- What valid case(s) don't have Note info, "
                               u"and need this case?");
        Chord_lookups lookups;
        lookupChordContext(ctx, chord_pos, m_info.voice, lookups);
        range_low = lookups.range_low;
        range_high = lookups.range_high;
        std::vector<Score_pitch> pitches;
        readPitchList(pitches, packet, PROP_PITCHES);
        std::vector<std::uint8_t> strings;
        packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
        if (ctx.m_layout != nullptr)
            ctx.m_layout->transposeForDisplay(lookups.instrument, pitches, lookups.key, lookups.capo);
        // Without a table the notes are built from the packet, and ids are given in pitch order
        // from kObjsubHead. Written and displayed pitch are the same here, and a pitch with no
        // string entry gets string 0.
        for (std::size_t i = 0; i < pitches.size(); ++i) {
            Score_rhythm_note note;
            note.m_written_pitch = pitches[i];
            note.m_display_pitch = pitches[i];
            note.m_note_id = static_cast<std::int16_t>(kObjsubHead + i);
            note.m_tab_string = i < strings.size() ? strings[i] : 0;
            m_notes.push_back(note);
        }
        packet.getUInt32(PROP_DURATION_COUNT, dur_count);
        packet.getUInt32(PROP_DURATION_DIVIS, dur_divis);
        clef_offset = lookups.clef_offset;
    }

    // Kept only for a chord with a note out of range: most chords have none.
    if (range_low < range_high) {
        for (std::size_t i = 0; i < m_notes.size(); ++i) {
            const std::uint8_t key = m_notes[i].m_written_pitch.midiKey();
            if (key >= range_low && key <= range_high)
                continue;
            // Sized to the notes at the first hit so that its indexes match those of m_notes. An
            // empty list means that no note is out of range.
            if (m_out_of_range.empty())
                m_out_of_range.assign(m_notes.size(), false);
            m_out_of_range[i] = true;
        }
    }

    if (dur_divis == 0) {
        // A divisor of 0 comes only from a damaged file: skip the chord.
        logMessage(kLogErrors, u"Note with duration divisor 0 skipped.");
        m_notes.clear();
        return false;
    }
    // chooseHead divides by a number derived from the count, so a zero must not reach it.
    if (dur_count == 0) {
        logMessage(kLogErrors, u"Note with duration 0.");
        return false;
    }
    std::int32_t head_glyph = kGlyphQuarterNotehead;
    chooseHead(dur_count, dur_divis, beam_mode, head_glyph);
    // Parts the file leaves unprinted take no room either.
    const std::uint8_t hidden_parts = readByte(view, PROP_PRINT_STYLE, 0);
    // This has to follow chooseHead, which sets the dots, and come before placeDots, which spreads
    // them only when there are some.
    if ((hidden_parts & kPrintStyleNoDots) != 0)
        m_info.dots = 0;

    // Each note's accidental, parentheses and head, and an articulation.
    m_items.reserve(3 * m_notes.size() + 1);
    // Rhythm notation shows one head for the whole chord, however many notes it has, and no
    // accidentals. The duration still picks its shape.
    if (m_info.has(Notes_flag::ShowAsRhythm)) {
        TNoteobj_item head;
        head.objsub = kObjsubWhole;
        head.glyph_id = static_cast<std::uint8_t>(head_glyph == kGlyphWholeNotehead  ? kGlyphRhythmWholeNotehead
                                                  : head_glyph == kGlyphHalfNotehead ? kGlyphRhythmHalfNotehead
                                                  : head_glyph == kGlyphFallback     ? kGlyphFallback
                                                                                     : kGlyphRhythmQuarterNotehead);
        head.staffidx = static_cast<std::int32_t>(ctx.m_staff_idx);
        head.item_type = kNoteItemHead;
        m_items.push_back(head);
    } else {
        buildItems(ctx, staff, packet_staff, clef_offset, head_glyph);
        if ((hidden_parts & kPrintStyleNoLedgers) != 0)
            for (TNoteobj_item& built : m_items)
                built.has_ledgers = false;
    }

    // The order of these steps matters. The stem direction decides which heads shift, the shifted
    // heads decide how far accidentals move, and dots and articulations need the stem. findWidest
    // stores an index, so it runs after the last item has been added and sorted.
    decideStem(ctx, staff, view);
    markHeadShifts(ctx);
    m_info.arpeggio_shift = static_cast<std::int8_t>(std::max(
        accidentalSpacing(ctx) + kArpeggioGap, accidentalsReach(ctx, staff.m_scaling, staff.m_spc) + kArpeggioGap));
    placeDots();
    addArticulation(ctx, staff, view);
    findWidest(ctx);
    // The items were reserved for the most a chord can have; the layout keeps
    // every chord's for as long as it stands.
    m_items.shrink_to_fit();
    const bool measured = fillPosition(ctx, staff, position, vertical);
    // Sequence bars need the start and duration held by the table's entry, so a chord read
    // straight from the packet gets none.
    if (item != nullptr)
        addSequenceItems(ctx, *item);
    return measured;
}

// Turns a duration in whole notes into a head, dots, flags and a stem. For 6/16, reduced to 3/8,
// the factor 3 matches: one dot and a base of 2. Then e is 4 * 8 / 2 = 16, which gives a filled
// head, and the ratio 8 / 8 = 1 gives no flags: a dotted quarter.
void Score_obj_notes::chooseHead(std::uint32_t count, std::uint32_t divis, std::uint32_t beam_mode,
                                 std::int32_t& head_glyph)
{
    const std::uint32_t common = gcd(count, divis);
    // Reducing first lets equal durations match the same dot pattern, and keeps a factor in an
    // unreduced fraction from being read as dots: 3/12 is 1/4 and has none.
    if (common > 0) {
        count /= common;
        divis /= common;
    }
    std::uint32_t base = count;
    m_info.dots = 0;
    for (const Notes_dot_pattern& pattern : kNotesDotPatterns) {
        if (count % pattern.factor == 0) {
            base = count / pattern.factor * pattern.undotted;
            m_info.dots = pattern.dots;
            break;
        }
    }
    m_info.set(Notes_flag::HasStem, true);
    m_info.nflags = 0;
    // A note of a two-note tremolo is shown at twice its duration, so 1/4 gets a half head. The
    // divisor is halved after the dots are found, which leaves their number alone.
    if ((beam_mode == kBeamTremoloBegin || beam_mode == kBeamTremoloEnd) && divis > 1)
        divis /= 2;
    // Four times the inverse of the undotted value: 2 for a breve, 4 for a whole, 8 for a half and
    // 16 for a quarter. The 64-bit product cannot overflow with a 32-bit divisor.
    const std::uint64_t e = 4ull * divis / base;
    if (e < 2) {
        // Longer than a breve (a long, a maxima): the breve's head with a stem.
        head_glyph = kGlyphDblWholeNotehead;
    } else if (e == 2) {
        head_glyph = kGlyphDblWholeNotehead;
        m_info.set(Notes_flag::HasStem, false);
    } else if (e == 4) {
        head_glyph = kGlyphWholeNotehead;
        m_info.set(Notes_flag::HasStem, false);
    } else if (e == 8) {
        head_glyph = kGlyphHalfNotehead;
    } else {
        head_glyph = kGlyphQuarterNotehead;
        const double ratio = static_cast<double>(divis) / (4.0 * base);
        // Each halving below a quarter adds a flag: 1/8 gives a ratio of 2 and one flag, 1/16
        // gives 4 and two. The small addend keeps a logarithm that lands just under a whole number
        // from losing a flag.
        const double flags = ratio > 1.0 ? std::floor(std::log2(ratio) + 1e-9) : 0.0;
        m_info.nflags = flags > 255.0 ? 255 : static_cast<std::uint8_t>(flags);
    }
    // 1/1024 has exactly eight flags and is still drawn as a note. 1/2048 would need nine and gets
    // the fallback glyph without flags.
    if (m_info.nflags > kMaxFlags) {
        m_info.nflags = 0;
        head_glyph = kGlyphFallback;
    }
}

// Makes up to three items for each note: accidental, ghost parentheses and head. The objsubs of
// accidental and head carry the note's index in m_notes, so a skipped note leaves a gap instead of
// renumbering the rest.
void Score_obj_notes::buildItems(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, std::uint8_t packet_staff,
                                 std::int8_t clef_offset, std::int32_t head_glyph)
{
    const bool cross_context = ctx.m_pair;
    // A context staff number of 0 means none was given, and the staff's own number stands in.
    const std::uint8_t staff_num =
        ctx.m_staff_num != 0 ? static_cast<std::uint8_t>(ctx.m_staff_num) : staff.m_staff_num;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const Score_rhythm_note& note = m_notes[i];
        Score_pitch pitch = note.m_display_pitch;
        pitch.respellWithin(2, 2);
        std::int32_t degree = std::clamp<std::int32_t>(pitch.m_diatone, kDiatoneMin, kDiatoneMax);
        // An ordinary note is built only on the staff its packet names. In a pair, a crossed note
        // is the reverse: skipped on its home staff and built from the other one. Without a pair,
        // a crossed note is built like an ordinary one, but with no test of the staff.
        if (!note.m_cross_staff && packet_staff != staff_num)
            continue;
        if (note.m_cross_staff && cross_context && packet_staff == staff_num)
            continue;
        std::int32_t staff_idx = static_cast<std::int32_t>(ctx.m_staff_idx);
        bool on_other_staff = false;
        if (note.m_cross_staff && cross_context) {
            // The table has placed the note on the staff it moved to.
            degree = note.m_staff_pos;
            staff_idx = note.m_moved_to_staff1   ? ctx.m_pair_staff_idx[0]
                        : note.m_moved_to_staff2 ? ctx.m_pair_staff_idx[1]
                                                 : otherPairStaff(ctx);
            on_other_staff = true;
        } else {
            // Only a degree derived from the pitch needs the clef offset. The table's position for
            // a crossed note is used as it stands.
            degree += clef_offset;
        }
        // Clamped to the range of a signed byte, because a plain cast would wrap an extreme degree
        // round to the other side of the staff.
        const auto deg = static_cast<std::int8_t>(std::clamp(degree, -128, 127));
        const std::uint16_t index = static_cast<std::uint16_t>(i);
        if (note.m_show_accidental && note.m_accidental_glyph != kGlyphNone) {
            TNoteobj_item accidental;
            accidental.objsub = static_cast<std::uint16_t>(kObjsubAccidental + index);
            accidental.glyph_id = static_cast<std::uint8_t>(note.m_accidental_glyph);
            accidental.staffidx = staff_idx;
            accidental.staffdeg = deg;
            accidental.sideshift = static_cast<std::int8_t>(std::clamp(note.m_accidental_offset, -128, 127));
            accidental.item_type = kNoteItemAccidental;
            accidental.cross_staff = on_other_staff;
            m_items.push_back(accidental);
        }
        if (note.m_ghost) {
            TNoteobj_item parens;
            parens.objsub = 0;
            parens.glyph_id = static_cast<std::uint8_t>(kGlyphGhostLeftParen);
            parens.staffidx = staff_idx;
            parens.staffdeg = deg;
            parens.item_type = kNoteItemGhostParens;
            parens.cross_staff = on_other_staff;
            m_items.push_back(parens);
        }
        TNoteobj_item head;
        head.objsub = static_cast<std::uint16_t>(kObjsubHead + index);
        std::int32_t glyph = head_glyph;
        if (note.m_note_symbol != 0)
            glyph = noteSymbolGlyph(note.m_note_symbol, head_glyph);
        head.glyph_id = static_cast<std::uint8_t>(glyph);
        head.staffidx = staff_idx;
        head.staffdeg = deg;
        // Ledger lines depend on the staff where the head is shown, which for a crossed note is
        // the other one of the pair. With a top line at 4, a head at 5 sits just above it and
        // needs none, while one at 6 does.
        const Score_sys_staff& head_staff = on_other_staff ? pairStaff(ctx, staff_idx, staff) : staff;
        // A head not drawn needs no ledger line.
        head.has_ledgers = glyph != kGlyphNone && (degree > head_staff.topStafflineDegree() + 1 ||
                                                   degree < head_staff.bottomStafflineDegree() - 1);
        head.item_type = kNoteItemHead;
        head.cross_staff = on_other_staff;
        m_items.push_back(head);
    }
    // decideStem reads the first and last heads as the two ends of the chord, so the items must be
    // in order before it runs.
    sortItems();
}

void Score_obj_notes::sortItems()
{
    // A stable insertion sort: a chord holds a few items, and std::stable_sort
    // would allocate its buffer for every chord of every paste-up.
    const auto before = [](const TNoteobj_item& a, const TNoteobj_item& b) {
        return a.staffidx != b.staffidx ? a.staffidx < b.staffidx : a.staffdeg < b.staffdeg;
    };
    for (std::size_t i = 1; i < m_items.size(); ++i) {
        // Only an item strictly before its neighbour moves, so items of equal staff and degree
        // keep the order in which they were built.
        if (!before(m_items[i], m_items[i - 1]))
            continue;
        const TNoteobj_item moving = m_items[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, m_items[j - 1]); --j)
            m_items[j] = m_items[j - 1];
        m_items[j] = moving;
    }
}

// Chooses the stem direction in layers, each overriding the one before: the heads, then grace,
// then beam or voice rank, then the staff pair. The articulation side comes last because it
// depends on the final direction.
void Score_obj_notes::decideStem(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, const Core_packet_view& packet)
{
    const TNoteobj_item* first = firstHead();
    const TNoteobj_item* last = lastHead();
    if (first == nullptr)
        return;
    const std::int32_t prefer = staff.m_center_line_stem;
    const std::int32_t a = last->staffdeg;
    const std::int32_t b = first->staffdeg;
    bool up = false;
    // The outer head farther from the centre line decides. Heads at -3 and 1 give up, heads at -1
    // and 4 give down. At equal distance the stem goes up unless the staff prefers down, but a
    // single head on the centre line goes up only if the staff asks for it.
    if (a == b)
        up = a < 0 || (a == 0 && prefer == kCenterLineStemUp);
    else if (std::abs(a) < std::abs(b))
        up = true;
    else if (std::abs(a) == std::abs(b))
        up = prefer != kCenterLineStemDown;

    if (m_info.has(Notes_flag::Grace))
        up = true;
    if (m_info.has(Notes_flag::Beamed))
        up = m_info.has(Notes_flag::BeamStemUp);
    else if (m_info.rank >= 1 && m_info.rank <= 6)
        up = m_info.rank >= 4;
    // accidentalSpacing tests this flag and then leaves out the extra room for a shifted head.
    if (m_info.rank == 5 || m_info.rank == 6)
        m_info.set(Notes_flag::ShiftSecond, true);

    // In a pair, a chord with a crossed head points down from the upper staff and up from the
    // lower. A chord flagged as cross-staff but with no crossed head here does the opposite.
    if (ctx.m_pair) {
        const bool upper = static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0];
        if (anyCrossHead())
            up = !upper;
        else if (m_info.has(Notes_flag::CrossStaff))
            up = upper;
    }

    const std::int32_t side = readCode(packet, PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_DEFAULT);
    bool above = true;
    if (side == ENUM_ARTICULATION_SIDE_BELOW)
        above = false;
    else if (side == ENUM_ARTICULATION_SIDE_DEFAULT)
        above = (m_info.rank == 0 || m_info.has(Notes_flag::StemLengthGiven) || forcedInLoneVoice(ctx)) ? !up : up;
    m_info.set(Notes_flag::StemUp, up);
    m_info.set(Notes_flag::ArticAbove, above);
}

// Marks go to the stem's side only for a voice that shares its staff.
bool Score_obj_notes::forcedInLoneVoice(Score_pasteup_ctx& ctx) const
{
    const Score_rhythm_table* table = rhythmTable(ctx);
    if (table == nullptr)
        return false;
    const Score_rhythm_item* own =
        table->findItem(static_cast<std::uint32_t>(m_rh_count), static_cast<std::uint32_t>(m_grace_num), m_info.voice);
    if (own == nullptr || own->m_forced_stem == kForcedStemNone)
        return false;
    // The whole table is searched, not just this count, so a second voice anywhere in it on the
    // same displayed staff makes the answer false.
    return std::none_of(table->m_items.begin(), table->m_items.end(), [&](const Score_rhythm_item& item) {
        return item.m_voice != own->m_voice && item.m_display_staff == own->m_display_staff;
    });
}

// Neighbouring heads one degree apart would overlap, so every other head of such a run is shifted.
// With an up stem, heads at 0, 1 and 2 are walked from the bottom: 1 shifts, and 2 stays because 1
// already has.
void Score_obj_notes::markHeadShifts(Score_pasteup_ctx& ctx)
{
    std::vector<TNoteobj_item*>& heads = headsOf(m_items);
    // With a down stem the walk starts at the top, unless a head is wide. This reverses the list
    // of pointers, while the items themselves keep their order.
    if (!(isStemUp() || hasWideHead()))
        std::reverse(heads.begin(), heads.end());
    const auto counted = [&](const TNoteobj_item& item) {
        const bool lower_pair = ctx.m_pair && item.staffidx == ctx.m_pair_staff_idx[1] &&
                                ctx.m_pair_staff_idx[1] != ctx.m_pair_staff_idx[0];
        // Degrees count from each staff's own centre, so those of the pair's lower staff are moved
        // down onto a common scale. Otherwise 0 on one staff and 1 on the other would look like
        // neighbours.
        return item.staffdeg - (lower_pair ? kCrossStaffDegrees : 0);
    };
    for (std::size_t k = 1; k < heads.size(); ++k) {
        if (std::abs(counted(*heads[k]) - counted(*heads[k - 1])) == 1 && !heads[k - 1]->is_headshift)
            heads[k]->is_headshift = true;
    }
}

// Returns the room the accidentals take and also moves them, so a second call on the same items
// would move them twice. If they are pushed and a shifted head lies on their side, each moves 5 +
// 5 = 10 and the result is width + 10 + 4.
std::int32_t Score_obj_notes::accidentalSpacing(Score_pasteup_ctx& ctx)
{
    const bool pushed = m_info.has(Notes_flag::AccidentalsPushed);
    std::int32_t r = pushed ? kAccidentalPush : 0;
    std::int32_t a = 0;
    if (!isStemUp() && !hasWideHead() && !m_info.has(Notes_flag::ShiftSecond) && anyHeadShifted()) {
        r = pushed ? 2 * kAccidentalPush : kAccidentalPush;
        a = kAccidentalPush;
    }
    const Score_rhythm_table* table = rhythmTable(ctx);
    const std::int32_t width = table == nullptr ? 0
                                                : table->accidentalWidthAt(static_cast<std::uint32_t>(m_rh_count),
                                                                           static_cast<std::uint32_t>(m_grace_num));
    // With no width in the table the accidentals stay where they are, and neither the width nor
    // the gap is added.
    if (width == 0)
        return r;
    for (TNoteobj_item& item : m_items)
        if (item.item_type == kNoteItemAccidental)
            item.sideshift = static_cast<std::int8_t>(item.sideshift + (pushed ? kAccidentalPush : 0) + a);
    return width + r + kArpeggioGap;
}

// Quarter spaces from the heads' edge to the left edge of the leftmost
// accidental: a column of one accidental counts no width in the spacing
// above, but an arpeggio must still clear it.
std::int32_t Score_obj_notes::accidentalsReach(Score_pasteup_ctx& ctx, float scaling, float space) const
{
    // Written as a negation so that a NaN is caught along with zero and negative values, before
    // the division below.
    if (!(space > 0.0f))
        return 0;
    float reach = 0.0f;
    for (const TNoteobj_item& item : m_items) {
        if (item.item_type != kNoteItemAccidental)
            continue;
        const Canvas_glyph_define& glyph = glyphOf(ctx, item.glyph_id);
        const float width = glyph.m_x_to_right + glyph.m_left_extent;
        // The side shift is already in quarter spaces, so the glyph's width is converted to match.
        // A shift of 5 and a width of 3 in a space of 6 at scale 1 reach 5 + 4 * 3 / 6 = 7.
        reach = std::max(reach, static_cast<float>(item.sideshift) + 4.0f * scaling * width / space);
    }
    return static_cast<std::int32_t>(std::ceil(reach));
}

void Score_obj_notes::placeDots()
{
    std::vector<TNoteobj_item*>& heads = headsOf(m_items);
    const bool dot_below_line = m_info.nflags == 1 && isStemUp() && !m_info.has(Notes_flag::Beamed);
    for (TNoteobj_item* head : heads) {
        // Even degrees are lines, also below the centre, since the remainder of a negative even
        // number is 0 too. A head in a space keeps its dot at its own degree; one on a line moves
        // it to the space above or below.
        const bool on_line = head->staffdeg % 2 == 0;
        head->dotdeg = static_cast<std::int8_t>(head->staffdeg + (on_line ? (dot_below_line ? -1 : 1) : 0));
    }
    if (m_info.dots == 0 || heads.size() < 2)
        return;
    // With heads at 0 and 1, both dots start at 1. Walking from the top, the head in the space is
    // remembered, and the one on the line gives way to -1.
    if (heads.size() == 2) {
        std::int32_t remembered = 127;
        for (auto it = heads.rbegin(); it != heads.rend(); ++it) {
            TNoteobj_item& head = **it;
            if (head.staffdeg % 2 != 0)
                remembered = head.dotdeg;
            else if (head.dotdeg == remembered)
                head.dotdeg = static_cast<std::int8_t>(head.dotdeg - 2);
        }
        return;
    }
    // The starting value is higher than any normal dot, so the top head has free room above it.
    std::int32_t remembered = 127;
    for (std::size_t k = heads.size(); k-- > 0;) {
        TNoteobj_item& head = *heads[k];
        const bool same_as_below = k > 0 && heads[k - 1]->dotdeg == head.dotdeg;
        // A dot shared with the head below moves up if the space above is free, otherwise the
        // lower head moves down on its turn. Heads at 0, 1 and 5 end with dots at 1, 3 and 5, and
        // heads at 0, 1 and 2 with -1, 1 and 3.
        if (same_as_below && head.dotdeg + 2 < remembered)
            head.dotdeg = static_cast<std::int8_t>(head.dotdeg + 2);
        else if (head.dotdeg == remembered)
            head.dotdeg = static_cast<std::int8_t>(head.dotdeg - 2);
        remembered = head.dotdeg;
    }
}

void Score_obj_notes::addArticulation(Score_pasteup_ctx& ctx, const Score_sys_staff& staff,
                                      const Core_packet_view& packet)
{
    if (firstHead() == nullptr)
        return;
    std::int32_t low = 0;
    std::int32_t high = 0;
    headRange(low, high);
    // The mark has to clear the stem as well as the heads. A beamed chord is left out here: its
    // stem end is supplied later through placeArticulationsForBeam.
    if (hasStem() && !m_info.has(Notes_flag::Beamed)) {
        float start = 0.0f;
        float end = 0.0f;
        stemExtent(ctx, start, end, false);
        // Doubling turns the stem end into half-space degrees, rounded back toward the heads: 3.3
        // on the up side gives 6.
        const auto degree = static_cast<std::int32_t>(isUpSide() ? std::floor(2.0f * end) : std::ceil(2.0f * end));
        low = std::min(low, degree);
        high = std::max(high, degree);
    }
    const std::int32_t kind = readCode(packet, PROP_ARTICULATION, ENUM_ARTICULATION_NONE);
    if (kind == ENUM_ARTICULATION_NONE)
        return;
    // A hidden mark still gets an item when the layout reveals hidden objects, and the flag
    // records that it is shown for that reason.
    if (notesReadFlag(packet, PROP_HIDE_ARTICULATION, false)) {
        if (ctx.m_layout == nullptr || !ctx.m_layout->m_reveal_hidden)
            return;
        m_info.set(Notes_flag::RevealedArtic, true);
    }
    m_info.artic_place =
        static_cast<std::uint8_t>(readCode(packet, PROP_ARTICULATION_PLACE, defaultArticulationPlace(kind)));
    TNoteobj_item item;
    item.objsub = kObjsubArticulation;
    // On the chord's own staff: a pair's other staff would move it there.
    item.staffidx = static_cast<std::int32_t>(ctx.m_staff_idx);
    item.item_type = kNoteItemArticulation;
    item.glyph_id = static_cast<std::uint8_t>(articulationGlyph(kind, m_info.has(Notes_flag::ArticAbove)));
    placeArticulation(staff, item, low, high);
    m_items.push_back(item);
    // The new item was appended at the end, so the order by staff and degree has to be restored.
    sortItems();
}

// Leaves low and high untouched when there are no heads. Callers check firstHead and set both to 0
// beforehand.
void Score_obj_notes::headRange(std::int32_t& low, std::int32_t& high) const
{
    bool any = false;
    for (const TNoteobj_item& item : m_items) {
        if (item.item_type != kNoteItemHead)
            continue;
        low = any ? std::min<std::int32_t>(low, item.staffdeg) : item.staffdeg;
        high = any ? std::max<std::int32_t>(high, item.staffdeg) : item.staffdeg;
        any = true;
    }
}

void Score_obj_notes::placeArticulation(const Score_sys_staff& staff, TNoteobj_item& item, std::int32_t low,
                                        std::int32_t high) const
{
    const std::int32_t h = articulationGlyphHeight(item.glyph_id);
    const bool above = m_info.has(Notes_flag::ArticAbove);
    const std::int32_t top = staff.topStafflineDegree();
    const std::int32_t bottom = staff.bottomStafflineDegree();
    const auto onLine = [](std::int32_t degree) { return degree % 2 == 0; };
    std::int32_t degree = 0;
    switch (m_info.artic_place) {
    // The mark sits its own height beyond the outermost head or stem end, even when that is on a
    // staff line.
    case ENUM_ARTICULATION_PLACE_IN_STAFF:
        degree = above ? high + h : low - h;
        break;
    case ENUM_ARTICULATION_PLACE_IN_SPACES:
        if (above) {
            degree = high + h;
            // A mark that would land on a line moves one degree outward while the chord's edge is
            // inside the staff. With an edge at 0, a height of 2 and a top line at 4, it goes to 3
            // instead of 2.
            if (onLine(degree) && high < top)
                ++degree;
        } else {
            degree = low - h;
            if (onLine(degree) && low > bottom)
                --degree;
        }
        break;
    default:
        // Otherwise the mark stays clear of the staff, even for a chord inside it. With a top line
        // at 4, an edge at 1 and a height of 2, it goes to 3 + 2 = 5.
        degree = above ? std::max(high, top - 1) + h : std::min(low, bottom + 1) - h;
        break;
    }
    item.staffdeg = static_cast<std::int8_t>(std::clamp(degree, -128, 127));
}

// Moves the marks once the beam has fixed the stem's end. It starts from the heads again and
// overwrites the old degree, so it can be called repeatedly as the beam changes.
void Score_obj_notes::placeArticulationsForBeam(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, float stem_end)
{
    if (firstHead() == nullptr)
        return;
    // Rounded away from the heads, unlike in addArticulation, so that the mark clears the full
    // stem: 3.3 on the up side gives 7.
    auto end = static_cast<std::int32_t>(isUpSide() ? std::ceil(2.0f * stem_end) : std::floor(2.0f * stem_end));
    if (ctx.m_pair)
        end += crossStaffShiftDegrees(ctx, *firstHead());
    std::int32_t low = 0;
    std::int32_t high = 0;
    headRange(low, high);
    for (TNoteobj_item& item : m_items)
        if (item.item_type == kNoteItemArticulation)
            placeArticulation(staff, item, std::min(low, end), std::max(high, end));
    sortItems();
}

void Score_obj_notes::setStemEnd(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, float height)
{
    placeArticulationsForBeam(ctx, staff, height);
}

// Stores the position in m_items of the item reaching farthest right; the first one wins a tie. An
// empty list also gives 0, which is why fillPosition checks the index against the size.
void Score_obj_notes::findWidest(Score_pasteup_ctx& ctx)
{
    float widest = 0.0f;
    m_info.widest_idx = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const float right = glyphOf(ctx, m_items[i].glyph_id).m_x_to_right;
        if (i == 0 || right > widest) {
            widest = right;
            m_info.widest_idx = static_cast<std::uint8_t>(i);
        }
    }
}

bool Score_obj_notes::fillPosition(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, TPosition_info& position,
                                   TBounds* vertical)
{
    TBounds bounds;
    getBounds(ctx, bounds, true);
    // getVerticalBounds measures the same heights as the bounds (the items
    // and the stem the chord draws, in the same context) where these are
    // measured at all.
    const bool measured = vertical != nullptr && m_info.widest_idx < m_items.size() && ctx.m_layout != nullptr;
    if (measured) {
        vertical->above = bounds.above;
        vertical->below = bounds.below;
    }
    const float space = staff.m_spc;
    const bool grace = m_info.has(Notes_flag::Grace);
    position.m_voice = m_info.voice;
    position.m_suborder = grace ? static_cast<std::int16_t>(m_grace_num - kNotesGraceSuborderBase) : 0;
    // The left bound is negative when something stands left of the column, so the sign is turned
    // and half as much again is added: a bound of -4 asks for 6.
    position.m_left_space = -1.5f * bounds.left;
    position.m_right_space = bounds.right;
    if (grace) {
        position.m_right_space += space / 4.0f;
        const Score_rhythm_item* item = findRhythmItem(ctx, *this);
        // The last grace note of a group is kept off the main chord by at least 1.5 times the
        // scaled width of its widest item, and the first gets 1.5 spaces more on its left. A lone
        // grace note gets both.
        if (item != nullptr && item->m_start.m_grace_num == item->m_grace_group_total)
            position.m_right_space =
                std::max(position.m_right_space, kGraceLastWidthFactor * staff.m_scaling * widestXToRight(ctx));
        if (item != nullptr && item->m_start.m_grace_num == 1)
            position.m_left_space = 1.5f * space - 1.5f * bounds.left;
    }
    float frame_min = space;
    if (!grace && ctx.m_layout != nullptr)
        frame_min = ctx.m_layout->spaceSize() * ctx.m_layout->glyphSet(isCue()).m_meas_start_space;
    // Accidentals reaching far left push the chord away from the start of the measure: a bound of
    // -12 with a space of 10 asks for 22, even if the layout's own minimum is smaller.
    position.left_frame_min = std::max(frame_min, space - bounds.left);
    if (m_info.tuplet_status == kTupletIncompleteEnd)
        position.m_right_space += kTupletEndSpaces * space;
    if (staff.m_tab_parallel && ctx.m_layout != nullptr)
        position.m_right_space =
            std::max(position.m_right_space, space * ctx.m_layout->glyphSet(isSmall()).m_minimum_tab_width);
    return measured;
}

// Makes one bar for each note, with the same objsub as its head so that the two can be matched.
void Score_obj_notes::addSequenceItems(Score_pasteup_ctx& ctx, const Score_rhythm_item& item)
{
    m_seq_items.reserve(m_notes.size());
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const Score_rhythm_note& note = m_notes[i];
        TNoteseq_item bar;
        bar.objsub = static_cast<std::uint16_t>(kObjsubHead + i);
        bar.staffidx = static_cast<std::int32_t>(ctx.m_staff_idx);
        if (note.m_cross_staff && ctx.m_pair)
            bar.staffidx = otherPairStaff(ctx);
        bar.staffdeg = note.m_staff_pos;
        bar.intensity = note.m_intensity;
        bar.start_pos = item.m_start;
        // The bar ends at the start plus the written duration, not the time taken: a start at 1/4
        // and an eighth give 3/8. The note's own start and stop offsets are stored apart from
        // these positions.
        const Score_dur stop = addDurations(Score_dur(item.m_start.m_count, item.m_start.m_divis),
                                            Score_dur(item.m_ndur_count, item.m_ndur_divis));
        bar.stop_pos = Score_pos(item.m_start.m_marker, stop.m_count, stop.m_divis, item.m_start.m_grace_num);
        bar.start_delta = note.m_seq_start;
        bar.stop_delta = note.m_seq_stop;
        m_seq_items.push_back(bar);
    }
}
