// The cursor object of the placement modes.
#include "ui/geometry/ui_cursor_object.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/maps/score_map_builders.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/key_spelling.h"
#include "score_obj/score_obj_basic_cursor.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_guitartuning.h"
#include "score_obj/score_obj_harptuning.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_measrep.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rehearsal.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_shape.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_obj/score_obj_swing.h"
#include "score_obj/score_obj_tempo.h"
#include "score_obj/score_obj_timesig.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

// Glyphs of the previews (glyph set ids).
constexpr std::int32_t kGlyphSecondClick = 217;
constexpr std::int32_t kGlyphSlideUp = 213;
constexpr std::int32_t kGlyphSlideDown = 214;
// The arpeggio and tremolo previews draw this glyph when the entry's code is outside the range
// they translate, so an unexpected setting still shows a mark at the pointer.
constexpr std::int32_t kGlyphFallback = 1;
constexpr std::uint32_t kTextStyleSwing = 14;
constexpr std::uint32_t kTextStyleInstrument = 17;
constexpr std::uint32_t kTextStyleDefault = 3;
constexpr std::uint32_t kTextStyleDrumLibrary = 27;
// The placement field of a note that no staff position was found for.
constexpr std::uint8_t kPlacementUnfound = 4;
constexpr std::int32_t kObjectLevelCursor = 47;

// What the build needs of the pointer's place.
struct Cursor_place {
    // Handed to each object's process call. Some builders point its m_measure at the measure
    // member below, so from then on a Cursor_place must stay where it is, neither copied nor
    // moved.
    Score_pasteup_ctx ctx;
    // Carries the clef in force at the pointer and, for a note or rest, the one-item rhythm table.
    // The clef keeps its default when there is no part or no clef entry applies.
    Score_measure_record measure;
    Score_part* part = nullptr;
    Score_document* document = nullptr;
    // Copied from hasPointerInfo and left true even when the locator resolves to no system, so it
    // does not prove that ctx.m_system came from the pointer.
    bool found = false;
};

// Wraps a packet in the general cursor object. The glyph id is assigned after process so that it
// has the last word over whatever process leaves there; a negative id keeps the object as the
// packet made it.
std::unique_ptr<Score_object> textCursor(Cursor_place& place, Core_packet& packet, std::int32_t glyph = -1)
{
    auto object = std::make_unique<Score_obj_basic_cursor>();
    TPosition_info position;
    object->process(place.ctx, packet, position);
    if (glyph >= 0)
        object->m_glyph_id = glyph;
    return object;
}

// Style 0 means that no style property is written. The status of setEnumProperty is not used, so a
// style the schema refuses leaves a plain text preview, while an exception from setString travels
// up to makeCursorObject.
std::unique_ptr<Score_object> textCursor(Cursor_place& place, const ustring& text, std::uint32_t style = 0)
{
    Core_packet packet(PACKET_TEXT);
    packet.setString(PROP_SCORE_TEXT, text);
    if (style != 0)
        setEnumProperty(packet, PROP_STYLE_ID, static_cast<std::uint16_t>(style));
    return textCursor(place, packet);
}

// Serves the objects that need nothing but the context and a packet. Those that must be given
// fields before process runs, such as the clef, the key signature, notes and rests, are built by
// hand instead.
template <typename Object>
std::unique_ptr<Score_object> processed(Cursor_place& place, const Core_packet& packet)
{
    auto object = std::make_unique<Object>();
    TPosition_info position;
    object->process(place.ctx, packet, position);
    return object;
}

// A glyph preview on a "Text" packet, centred on the pointer.
std::unique_ptr<Score_object> centredGlyph(Cursor_place& place, std::int32_t glyph)
{
    Core_packet packet(PACKET_TEXT);
    setEnumProperty(packet, PROP_ALIGNMENT, ENUM_ALIGNMENT_CENTER);
    return textCursor(place, packet, glyph);
}

// The chord symbol being entered, drawn for the part under the pointer or,
// with none there, the score's first part.
std::unique_ptr<Score_object> chordCursor(Cursor_place& place, const UI_state& state, bool show_diagram)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, state.entry().chord());
    packet.checkStatus(packet.setBool(PROP_SHOW_DIAGRAM, show_diagram), PROP_SHOW_DIAGRAM);
    // The borrowed first part is visible to process alone: the context gets its own value back
    // afterwards. If process throws, the restore is skipped, which does no harm because
    // makeCursorObject uses the place no further after its catch.
    Score_part* const saved = place.ctx.m_part;
    if (place.ctx.m_part == nullptr && place.document != nullptr)
        place.ctx.m_part = place.document->partAt(0);
    auto object = std::make_unique<Score_obj_chordsym>();
    TPosition_info position;
    object->process(place.ctx, packet, position);
    place.ctx.m_part = saved;
    return object;
}

// The names of the instruments chosen for a "Use instrument" entry.
ustring instrumentNames(const Score_document* document, const std::vector<std::uint32_t>& track_refs)
{
    ustring names;
    if (document == nullptr)
        return names;
    // Names follow the order of the refs, and a repeated ref is listed again. A ref without an
    // instrument adds neither name nor comma: refs 5, 9, 5, where 5 is labelled Flute and 9 is
    // unknown, give "Flute, Flute".
    for (const std::uint32_t ref : track_refs) {
        for (const Score_instrument& instrument : document->trackTables().m_instruments) {
            if (instrument.m_track_ref != ref)
                continue;
            if (!names.empty())
                names += u", ";
            names += instrument.label();
            break;
        }
    }
    return names;
}

// The scope suffix is added whatever the division is, so division 2 for all staves reads "Swing
// (all)" and an unlisted division for one staff reads "? (staff)".
ustring swingText(const UI_state& state)
{
    const char16_t* kind = state.entry().swingDiv() == 1   ? u"Straight"
                           : state.entry().swingDiv() == 2 ? u"Swing"
                           : state.entry().swingDiv() == 3 ? u"Swing 16ths"
                                                           : u"?";
    return ustring(kind) + (state.entry().swingAll() ? u" (all)" : u" (staff)");
}

// The entry duration with its dots applied: each dot adds half of the
// previous addition.
Score_dur dottedDuration(const UI_state& state)
{
    // Worked in 64 bits and narrowed at the end. A quarter with two dots has count 1 * (8 - 1) = 7
    // and divisor 4 << 2 = 16, and 7/16 is indeed 1/4 + 1/8 + 1/16. With no dots both factors are
    // 1.
    std::uint64_t count = state.entry().duration().m_count;
    std::uint64_t divis = state.entry().duration().m_divis;
    if (divis == 0)
        return Score_dur(0, 1);
    // The clamp bounds both shifts: a negative dot count would make them undefined, and four dots
    // multiply the count by at most 31 and the divisor by 16.
    const std::int32_t dots = std::clamp(state.entry().dots(), 0, 4);
    // d (2^(n+1) - 1) / 2^n
    count = count * ((std::uint64_t{1} << (dots + 1)) - 1);
    divis = divis << dots;
    return Score_dur(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(divis));
}

// A one-item table: a rest, or a note at the step under the pointer.
std::unique_ptr<Score_object> noteOrRest(Cursor_place& place, UI_state& state, Score_rhythm_table& table, bool rest)
{
    // Sets up a miniature measure, with one item in its rhythm table, and then runs the ordinary
    // note or rest object on it. The caller owns the table because place.measure keeps a plain
    // pointer to it.
    const Score_dur duration = dottedDuration(state);
    Score_rhythm_item item;
    item.m_start = Score_pos(1, 0, 1, 0);
    item.m_dur_count = duration.m_count;
    item.m_dur_divis = duration.m_divis == 0 ? 1 : duration.m_divis;
    item.m_voice = 1;
    item.m_rest = rest;
    item.m_grace = state.modes().mode() == kModeGrace;
    const Score_sys_staff& staff = contextStaff(place.ctx);
    const TPoint_info& info = state.pointer().pointerInfo();
    if (!rest) {
        std::int32_t step = 0;
        if (staff.isTablature()) {
            // One tablature line counts as two steps, and lines further on give lower steps. With
            // six lines, a tabLineAtY result of 1 gives 5 - 0 + 2 = 7 and a result of 6 gives 5 -
            // 10 + 2 = -3.
            const std::int32_t lines = staff.m_staffline_count;
            const std::int32_t index = static_cast<std::int32_t>(staff.tabLineAtY(state.pointer().pointerY())) - 1;
            step = (lines > 0 ? lines - 1 : 0) - 2 * index + 2;
        } else {
            // The clef offset is taken off here to get a pitch step and added back for m_staff_pos
            // below, so the note head stays at the pointer's degree: degree 4 with offset -2 gives
            // step 6 and staff position 4 again.
            step = info.m_staff_deg - place.measure.m_clef.m_clef_offset;
        }
        Score_rhythm_note note;
        note.m_written_pitch.m_diatone = static_cast<std::int8_t>(step);
        // Forcing a natural has to enter this branch although its alteration is 0, because the
        // branch is also what asks for the sign to be drawn.
        if (state.entry().accdForceNatural() || state.entry().accidental() != 0) {
            note.m_written_pitch.m_chromat = state.entry().accidental();
            note.m_written_pitch.m_quarter = state.entry().accdQuarter();
            note.m_show_accidental = true;
        }
        // Copied once the alteration is in place, so that both pitches agree; no transposition is
        // applied to the preview.
        note.m_display_pitch = note.m_written_pitch;
        note.m_staff_pos = static_cast<std::int8_t>(step + place.measure.m_clef.m_clef_offset);
        note.m_note_symbol = state.entry().noteSymbol();
        // The vector takes a copy, so the note must be complete by now. The same holds for the
        // item when it goes into the table below.
        item.m_notes.push_back(note);
        item.m_clef_offset = place.measure.m_clef.m_clef_offset;
        if (!place.found)
            item.m_stem_code = kPlacementUnfound;
    }
    table.m_items.push_back(item);
    // Links context to measure to table. This must come before process, which receives nothing but
    // the context, the packet and a position.
    place.measure.m_rhythm_table = &table;
    place.ctx.m_measure = &place.measure;

    Core_packet packet(rest ? PACKET_REST : PACKET_NOTES);
    if (!rest) {
        // The stem setting is written just for rhythm slashes; for ordinary notes the packet says
        // nothing about the stem.
        if (state.entry().rhythmSlash()) {
            packet.setBool(PROP_SHOW_AS_RHYTHM, true);
            packet.setBool(PROP_HIDE_STEM, !state.entry().rhythmSlashHasStem());
        }
        // Articulation code 1 is not written, which leaves the packet without an articulation
        // property.
        if (state.entry().articulation() != 1)
            setEnumProperty(packet, PROP_ARTICULATION, static_cast<std::uint16_t>(state.entry().articulation()));
        // Staff numbers in the packet start at 1, so a pointer that has no staff number counts as
        // being on staff 1.
        packet.setInt(PROP_STAFF, info.m_staff_num == 0 ? 1 : info.m_staff_num);
    }
    TPosition_info position;
    position.m_divis = 1;
    std::unique_ptr<Score_object> object;
    if (rest)
        object = std::make_unique<Score_obj_rest>();
    else
        object = std::make_unique<Score_obj_notes>();
    // This field and the position's divisor are set before process runs, which is why these two
    // objects do not go through processed.
    object->m_rh_count = 0;
    object->process(place.ctx, packet, position);
    return object;
}

std::unique_ptr<Score_object> fromDraggedPacket(Cursor_place& place, const Core_packet& dragged)
{
    // Works on a copy because properties are removed below, and the palette's own packet must
    // still hold them when the item is dropped.
    Core_packet packet(dragged);
    // Where the item was dropped before: the preview stands at the pointer.
    for (const std::int32_t property : {PROP_STAFF_DISTANCE, PROP_HORIZONTAL_OFFSET})
        if (validatePacketProperty(packet.type(), property) == kPacketOk)
            packet.removeProperty(property);
    switch (packet.type()) {
    case PACKET_CHORD_SYMBOL:
        // Unlike the typed chord symbol, which falls back to the first part, a dragged one shows
        // nothing while no part is under the pointer.
        return place.part != nullptr ? processed<Score_obj_chordsym>(place, packet) : nullptr;
    case PACKET_TEMPO:
        return processed<Score_obj_tempo>(place, packet);
    case PACKET_REHEARSAL:
        return processed<Score_obj_rehearsal>(place, packet);
    case PACKET_FLOW:
        return processed<Score_obj_flow>(place, packet);
    case PACKET_TEMPO_CHANGE:
    case PACKET_TEXT:
        return processed<Score_obj_basic_cursor>(place, packet);
    case PACKET_USE_INSTRUMENT:
        return processed<Score_obj_instrument>(place, packet);
    case PACKET_USE_RULES:
        return processed<Score_obj_use_rules>(place, packet);
    case PACKET_DYNAMIC:
        return processed<Score_obj_dynamic>(place, packet);
    case PACKET_EXPRESSION:
        return processed<Score_obj_expression>(place, packet);
    case PACKET_SHAPE:
        return processed<Score_obj_shape>(place, packet);
    case PACKET_SWING:
        return processed<Score_obj_swing>(place, packet);
    case PACKET_PAUSE:
        return processed<Score_obj_pause>(place, packet);
    case PACKET_HARP_TUNING:
        return processed<Score_obj_harptuning>(place, packet);
    case PACKET_AUDIO_FILE:
        return processed<Score_obj_audio_file>(place, packet);
    case PACKET_GUITAR_TUNING:
        return processed<Score_obj_guitartuning>(place, packet);
    // A null result is a normal outcome: the caller stores it, and no object is drawn for this
    // packet type.
    default:
        return nullptr;
    }
}

// The tests are tried in turn and the first match returns, so a new placement mode needs its own
// branch here or it gets no object. Packet errors are not handled in the branches;
// makeCursorObject catches them.
std::unique_ptr<Score_object> fromMode(Cursor_place& place, UI_state& state, Score_rhythm_table& table)
{
    const std::uint32_t mode = state.modes().mode();
    // Grace notes, notes and both kinds of rest share one builder. Whether a rest is made is
    // decided by isRestEntryMode, not by the mode compared here, so the two must agree.
    if (mode == kModeGrace || mode == kModeMeasureRest || mode == kModeNote || mode == kModeRest)
        return noteOrRest(place, state, table, state.isRestEntryMode());
    if (mode == kModeAdjustPitch || mode == kModeAdjustTempo || mode == kModeAdjustVolume)
        return textCursor(place, state.entry().xpDisplay(), kTextStyleDefault);
    if (mode == kModeDrumLibrary)
        return textCursor(place, state.entry().xpDisplay(), kTextStyleDrumLibrary);
    if (mode == kModeTabTuning)
        return textCursor(place, translate(u"Tuning/Capo", "ui_screen"));
    if (mode == kModeHarpTuning)
        return textCursor(place, translate(u"Harp Tuning", "ui_screen"));
    if (mode == kModeUseRules)
        return textCursor(place, state.entry().userulesName());
    if (mode == kModeUseInstrument)
        return textCursor(place, instrumentNames(place.document, state.entry().useinstTrackRefs()),
                          kTextStyleInstrument);
    // Chord symbols and chord diagrams differ just in the diagram flag; both read the chord held
    // in the entry settings.
    if (mode == kModeChordSymbol)
        return chordCursor(place, state, false);
    if (mode == kModeChordDiagram || mode == kModeChordDiagramTypeIn)
        return chordCursor(place, state, true);
    if (mode == kModeAccidental)
        return centredGlyph(place, accidentalGlyph(state.entry().accidental(), state.entry().accdQuarter()));
    if (mode == kModeArticulation)
        return centredGlyph(place, articulationGlyph(state.entry().articulation(), true));
    if (mode == kModeJazzBend) {
        Core_packet packet(PACKET_TEXT);
        return textCursor(place, packet, jazzBendGlyph(state.entry().jazzBendEntry()));
    }
    if (mode == kModeSwing) {
        // A text preview: the user's swing percentage in the state is left
        // as it is.
        return textCursor(place, swingText(state), kTextStyleSwing);
    }
    if (mode == kModeGuitarTechniqueSecond || mode == kModeHairpinSecond) {
        Core_packet packet(PACKET_TEXT);
        return textCursor(place, packet, kGlyphSecondClick);
    }
    if (mode == kModeSlide) {
        Core_packet packet(PACKET_TEXT);
        return textCursor(place, packet, state.entry().slidedir() == 2 ? kGlyphSlideDown : kGlyphSlideUp);
    }
    if (mode == kModeArpeggio) {
        Core_packet packet(PACKET_TEXT);
        // Codes 2 to 4 map to the consecutive glyphs 221 to 223; for example code 3 gives 219 + 3
        // = 222.
        const std::int32_t a = state.entry().arpeggio();
        return textCursor(place, packet, a >= 2 && a <= 4 ? 219 + a : kGlyphFallback);
    }
    if (mode == kModeTrillFirst) {
        Core_packet packet(PACKET_TEXT);
        // The glyph order does not follow the codes (2, 3 and 4 give 162, 163 and 161), so they
        // are listed one by one. Any other code gets 160.
        const std::int32_t t = state.entry().trillAccidental();
        return textCursor(place, packet, t == 2 ? 162 : t == 3 ? 163 : t == 4 ? 161 : 160);
    }
    if (mode == kModeTremolo) {
        Core_packet packet(PACKET_TEXT);
        // Each type has three consecutive glyphs, one for each number: type 2 with number 3 gives
        // 224 + 3 - 1 = 226, and another type with number 1 gives 227.
        const std::int32_t n = state.entry().tremoloNumber();
        const std::int32_t base = state.entry().tremoloType() == 2 ? 224 : 227;
        return textCursor(place, packet, n >= 1 && n <= 3 ? base + n - 1 : kGlyphFallback);
    }
    if (mode == kModeTempoChange) {
        Core_packet packet(PACKET_TEMPO_CHANGE);
        // For types other than 2 and 3 the packet is processed without a text.
        if (state.entry().tempochgType() == 2)
            packet.setString(PROP_SCORE_TEXT, u"accel.");
        else if (state.entry().tempochgType() == 3)
            packet.setString(PROP_SCORE_TEXT, u"rit.");
        return processed<Score_obj_basic_cursor>(place, packet);
    }
    if (mode == kModeDynamic) {
        Core_packet packet(PACKET_DYNAMIC);
        setEnumProperty(packet, PROP_DYNAMIC, static_cast<std::uint16_t>(state.entry().dynamic()));
        return processed<Score_obj_dynamic>(place, packet);
    }
    if (mode == kModeTypedExpression) {
        Core_packet packet(PACKET_EXPRESSION);
        // While the typed text does not yet form a valid expression, the raw buffer is shown so
        // that the user sees what has been typed, with "[x]" marking an empty one.
        if (state.entry().xpValid())
            writeExpressionPacket(state.entry().xpExpression(), packet);
        else
            packet.setString(PROP_SCORE_TEXT,
                             state.entry().xpBuffer().empty() ? ustring(u"[x]") : state.entry().xpBuffer());
        return processed<Score_obj_expression>(place, packet);
    }
    if (mode == kModeExpression) {
        Core_packet packet(PACKET_EXPRESSION);
        writeExpressionPacket(state.entry().expression(), packet);
        return processed<Score_obj_expression>(place, packet);
    }
    if (mode == kModeFlow) {
        Core_packet packet(PACKET_FLOW);
        setEnumProperty(packet, PROP_FLOW_DIRECTION, static_cast<std::uint16_t>(state.entry().flowDir()));
        return processed<Score_obj_flow>(place, packet);
    }
    if (mode == kModeMeasureRepeat) {
        Core_packet packet(PACKET_MEASURE_REPEAT);
        setEnumProperty(packet, PROP_MEASURE_REPEAT, static_cast<std::uint16_t>(state.entry().measureRepeat()));
        return processed<Score_obj_measrep>(place, packet);
    }
    if (mode == kModePause) {
        Core_packet packet(PACKET_PAUSE);
        setEnumProperty(packet, PROP_PAUSE_TYPE, static_cast<std::uint16_t>(state.entry().pause()));
        return processed<Score_obj_pause>(place, packet);
    }
    if (mode == kModeRehearsal) {
        Core_packet packet(PACKET_REHEARSAL);
        // The letter is fixed; it is not worked out from the rehearsal marks already in the score.
        packet.setString(PROP_SCORE_TEXT, u"A");
        setEnumProperty(packet, PROP_TEXT_BORDER, 2);
        return processed<Score_obj_rehearsal>(place, packet);
    }
    if (mode == kModeClef) {
        // This is the clef to be placed, not the one at the pointer in place.measure. It travels
        // through setClefInfo, which must precede process, since the packet passed there is empty.
        TClef_info info;
        info.m_clef_type = state.entry().clefType();
        info.m_staff_pos = static_cast<std::int8_t>(clefStaffPosition(info.m_clef_type));
        info.m_clef_offset = static_cast<std::int8_t>(clefPitchOffset(info.m_clef_type));
        auto clef = std::make_unique<Score_obj_clef>();
        clef->setClefInfo(info);
        TPosition_info position;
        clef->process(place.ctx, Core_packet(PACKET_TEXT), position);
        return clef;
    }
    if (mode == kModeKeySignature) {
        TKeysig_info info;
        info.m_tonic = state.entry().keyTonic();
        info.m_tonic_mode = state.entry().keyMode();
        // The count of sharps or flats follows from both tonic and mode, so the same tonic can
        // give different signatures: C major has none, C minor three flats.
        info.m_fifths = keyFifthsForMode(state.entry().keyTonic(), state.entry().keyMode());
        if (info.m_fifths == 0) {
            // C major or A minor: three sharps cancelled, so that the preview
            // shows naturals.
            info.m_fifths_prev = 3;
            info.m_has_prev = true;
            info.m_show_cancel = true;
        }
        auto key = std::make_unique<Score_obj_keysig>();
        key->setKeyInfo(info);
        // Gives process the measure that holds the clef found at the pointer, since the heights of
        // a key signature's signs depend on the clef.
        place.ctx.m_measure = &place.measure;
        TPosition_info position;
        key->process(place.ctx, Core_packet(PACKET_TEXT), position);
        return key;
    }
    if (mode == kModeTimeSignature) {
        Core_packet packet(PACKET_TIME_SIGNATURE);
        packet.setUInt32Vector(PROP_METER_COUNTS, state.entry().meterCounts());
        packet.setUInt32Vector(PROP_METER_DIVISORS, state.entry().meterDivisors());
        packet.setBool(PROP_METER_AS_COMMON, state.entry().meterAsCommon());
        return processed<Score_obj_timesig>(place, packet);
    }
    if (mode == kModeTempo) {
        Core_packet packet(PACKET_TEMPO);
        // With no text the property is left out, so the preview is a bare metronome mark. The beat
        // is fixed at 1/4, and a rate of 120 therefore reads as a quarter note at 120.
        if (!state.entry().tempoText().empty())
            packet.setString(PROP_SCORE_TEXT, state.entry().tempoText());
        packet.setInt(PROP_BEAT_COUNT, 1);
        packet.setInt(PROP_BEAT_DIVIS, 4);
        packet.setDouble(PROP_BEATS_PER_MIN, state.entry().tempoBpm());
        packet.setBool(PROP_SHOW_TEMPO_PARENS, false);
        packet.setBool(PROP_SHOW_TEMPO_MM, true);
        return processed<Score_obj_tempo>(place, packet);
    }
    return nullptr;
}

}  // namespace

// Looks at the change without taking it, so asking repeatedly is harmless; makeCursorObject is
// what clears it.
bool cursorObjectStale(const UI_state& state)
{
    return state.pendingChanges().has(UI_change::cursor);
}

void makeCursorObject(Canvas_output* canvas, Score_layout& layout, UI_state& state, Score_document* document)
{
    // Cleared first so that each early return below leaves no object behind from an earlier mode.
    state.pointer().clearCursorObject();
    if (state.pointer().isPointerInfoInvalid())
        return;
    // Comes after the pointer check on purpose: with invalid pointer information the change stays
    // recorded, cursorObjectStale keeps answering true, and a later call can build the object. The
    // returns below count as done.
    state.clearChange(UI_change::cursor);
    // A drag shows its item even in a state that otherwise hides the cursor object.
    if (!state.pointer().inDrag() && state.hidesCursorObject())
        return;
    if (layout.m_systems.empty())
        return;
    // Held until the function returns, because the context keeps raw pointers to the layout's
    // system, frame and box while the object is built.
    const Score_layout_lock lock = layout.lock(kLockMakeCursorObject);

    Cursor_place place;
    place.ctx.m_canvas = canvas;
    place.ctx.m_layout = &layout;
    place.document = document;
    place.found = state.pointer().hasPointerInfo();
    TBox_locator lox = state.pointer().pointerInfo().m_lox;
    if (place.found && layout.systemAtRef(lox) != nullptr) {
        if (document != nullptr)
            place.part = document->findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    } else {
        // Away from any system the default locator stands in, so the object still gets a system to
        // be built with; the part stays null.
        lox = TBox_locator{};
    }
    Score_system* system = layout.systemAtRef(lox);
    place.ctx.m_system = system;
    place.ctx.m_frame = layout.frameAtRef(lox);
    place.ctx.m_box = layout.boxAtRef(lox);
    // The context's index is unsigned, so a locator's -1 must become 0 here rather than a huge
    // index.
    place.ctx.m_staff_idx = static_cast<std::uint32_t>(std::max(lox.m_staff_idx, 0));
    place.ctx.m_part = place.part;
    place.ctx.m_staff_num = state.pointer().pointerInfo().m_staff_num;
    if (place.part != nullptr) {
        const std::uint8_t data_staff =
            state.pointer().pointerInfo().m_data_staff_num == 0 ? 1 : state.pointer().pointerInfo().m_data_staff_num;
        const auto& maps = place.part->maps();
        // Data staves count from 1, with 0 read as 1, so the number may equal the size of the
        // list. A staff beyond it keeps the default clef.
        if (data_staff <= maps.clef_maps.size()) {
            // The lookup uses the start of the pointer's measure: a pointer at count 3 of measure
            // 7 gets the clef in effect at count 0 of measure 7, not one that changes later within
            // it.
            Score_pos start = state.pointer().pointerInfo().m_bound_pos;
            start.m_count = 0;
            findMapEntryAt(maps.clefMap(data_staff), start, place.measure.m_clef);
        }
    }

    // Lives outside the builders because noteOrRest leaves place.measure pointing at it while
    // process reads it.
    Score_rhythm_table table;
    std::unique_ptr<Score_object> object;
    try {
        // A drag without a packet falls through to the mode's own object.
        if (state.pointer().inDrag() && state.pointer().dragPacket() != nullptr)
            object = fromDraggedPacket(place, *state.pointer().dragPacket());
        else
            object = fromMode(place, state, table);
    } catch (const Core_packet_error& error) {
        // A packet the schema rejects costs the preview, not the window: the error is logged and
        // null is stored. Exceptions of other types are not caught here.
        logMessage(kLogErrors, u"makeCursorObject: packet error %d", static_cast<int>(error.status()));
        object.reset();
    }
    state.pointer().setCursorObject(std::move(object));
}

// The checks run from general to specific, and nothing is stored until all have passed. The result
// comes back as a status even where the packet throws, so callers may ignore it and go on without
// the property.
std::int32_t setEnumProperty(Core_packet& packet, std::int32_t property_id, std::uint16_t value)
{
    const Core_property_info* info = propertyInfo(property_id);
    if (info == nullptr)
        return kPacketInvalidProperty;
    // An unknown property keeps its own status; every other refusal by the schema is reported as
    // an invalid type.
    if (const std::int32_t status = validatePacketProperty(packet.type(), property_id); status != kPacketOk)
        return status == kPacketInvalidProperty ? status : kPacketInvalidType;
    if (info->m_data_type != kDataTypeEnum)
        return kPacketTypeMismatch;
    if (!isEnumCodeValid(property_id, value))
        return kPacketBadIdTranslation;
    try {
        return packet.setEnumCode(property_id, value);
    } catch (const Core_packet_error& error) {
        return error.status();
    }
}

// Leaves all checking to setString and merely turns its exception into a status. Code that calls
// setString directly must be ready for the throw.
std::int32_t setTextProperty(Core_packet& packet, std::int32_t property_id, const ustring& text)
{
    try {
        return packet.setString(property_id, text);
    } catch (const Core_packet_error& error) {
        return error.status();
    }
}
