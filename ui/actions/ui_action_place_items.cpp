// One-item placements: double and final barlines, expressions chosen by
// search, use-instrument and use-rules marks, dynamics, text, tempo marks
// and changes, adjust marks, chord symbols and diagrams. Each fills one
// template from the entry settings and hands it to the common placement.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "score/document/score_time_maps.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Code written to PROP_SHOW_ON_STAFFS by both tempo marks and tempo changes, so the two kinds show
// on the same staffs.
constexpr std::uint16_t kShowOnStaffGroups = 4;
// With this code the use-instrument mark gets no PROP_APPLY_TO_VOICE at all. It still counts as
// the lowest of the codes that put the mark above the staff.
constexpr std::int32_t kApplyNone = 1;
// "Apply to voice" codes up to Staff voice 1 stand above, Staff voice 2 to
// 4 below.
constexpr std::int32_t kLastApplyAbove = 4;
constexpr std::int32_t kLastApplyBelow = 7;
constexpr std::int32_t kTempoChangeAccel = 2;
constexpr std::int32_t kTempoChangeRitard = 3;
// Values for PROP_ADJUST_BPM by change type. Any type other than the two named here is written
// with 1.0.
constexpr double kAccelFactor = 1.2;
constexpr double kRitardFactor = 0.8;
constexpr double kDefaultBpm = 90.0;

// Shared by the double and the final barline: the mark is a section break, and the property passed
// in is the one flag that tells the two apart.
bool placeBar(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t property)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    // A pointer bound to the first marker of the metapart is refused unless it is over the right
    // of the frame. A pointer bound to a later marker passes without that condition.
    if (info.m_bound_pos.m_marker == document.metapart().firstMarker() && !info.m_over_frame_right)
        return false;
    Core_packet packet(PACKET_SECTION_BREAK);
    packet.setBool(property, true);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

// The entry chord as a "Chord symbol", without the properties the mode
// leaves out.
Core_packet chordTemplate(const UI_state& state, bool diagram)
{
    // The whole entry chord is written first and then cut down. The removals must stay after
    // writeChordSymbolPacket, which would otherwise put the properties back.
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, state.entry().chord());
    packet.setBool(PROP_SHOW_DIAGRAM, diagram);
    // A plain symbol carries no pitches, strings or fingerings. The open-string placement asks for
    // the diagram form and then overwrites these same three lists with its own.
    if (!diagram) {
        packet.removeProperty(PROP_PITCHES);
        packet.removeProperty(PROP_TAB_STRINGS);
        packet.removeProperty(PROP_CHORD_FINGERINGS);
    }
    // The template must not carry the object number of the entry chord into the score.
    packet.removeProperty(PROP_SCORE_OBJNUM);
    return packet;
}

bool placeWithInplace(Score_model& document, Score_layout& layout, UI_state& state, const Core_packet& packet,
                      std::int32_t kind, bool inplace)
{
    // In-place editing starts only once the item is placed, so a refused placement leaves the
    // editing state as it was. Passing inplace as false doesn't end an editing state that is
    // already on.
    if (!placeItemAtPointer(document, layout, state, packet, kind))
        return false;
    if (inplace)
        state.setEntryInplace(true, document);
    return true;
}

}  // namespace

bool placeDoubleBarAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    return placeBar(document, layout, state, PROP_DOUBLE_BAR);
}

bool placeFinalBarAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    return placeBar(document, layout, state, PROP_FINAL_BAR);
}

bool placeExpressionSearchAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.entry().xpValid())
        return false;
    const Score_expression_def& definition = state.entry().xpExpression();
    Core_packet packet(PACKET_EXPRESSION);
    packet.setString(PROP_EXPRESSION_IDENT, definition.m_ident_str);
    // A definition without a side leaves PROP_STAFF_SIDE out of the packet, while the alignment is
    // offered whatever its value.
    if (definition.m_staff_side != kExpressionSideNone)
        setEnumIfValid(packet, PROP_STAFF_SIDE, definition.m_staff_side);
    setEnumIfValid(packet, PROP_ALIGNMENT, definition.m_alignment);
    // Set before the placement and not taken back, so the flag stays on even when
    // placeItemAtPointer returns false.
    state.entry().setXpBegin(true);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeUseInstrumentAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (state.entry().useinstTrackRefs().empty())
        return false;
    Core_packet packet(PACKET_USE_INSTRUMENT);
    packet.setUInt32Vector(PROP_TRACK_REFS, state.entry().useinstTrackRefs());
    // Channel 0 stands for no channel of its own and is left out of the packet.
    if (state.entry().useinstChannel() != 0)
        packet.setUInt32(PROP_INSTRUMENT_CHANNEL, state.entry().useinstChannel());
    const std::int32_t apply = state.entry().useinstApply();
    if (apply != kApplyNone)
        setEnumIfValid(packet, PROP_APPLY_TO_VOICE, apply);
    // The side follows from the apply code: 1 to 4 go above, 5 to 7 below, and a code outside 1 to
    // 7 writes no side. Code 1 thus gives a mark above that has no PROP_APPLY_TO_VOICE.
    if (apply >= kApplyNone && apply <= kLastApplyAbove)
        packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideAbove);
    else if (apply > kLastApplyAbove && apply <= kLastApplyBelow)
        packet.setEnumCode(PROP_STAFF_SIDE, kPlaceSideBelow);
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeUseRulesAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_USE_RULES);
    // The rules id is written as it stands in the entry settings. Unlike the use-instrument mark,
    // this one derives no staff side from the apply code.
    packet.setUInt32(PROP_RULES_ID, state.entry().userulesRulesId());
    setEnumIfValid(packet, PROP_APPLY_TO_VOICE, state.entry().userulesApply());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeDynamicAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_DYNAMIC);
    setEnumIfValid(packet, PROP_DYNAMIC, state.entry().dynamic());
    return placeItemAtPointer(document, layout, state, packet, kPlacedItemKind);
}

bool placeTextAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_TEXT);
    // Placeholder text: the item opens for in-place editing as soon as it is placed, so the user
    // can type over it.
    packet.setString(PROP_SCORE_TEXT, u"Text");
    return placeWithInplace(document, layout, state, packet, kPlacedItemKind, true);
}

bool placeTempoAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_TEMPO);
    // An empty text is left out, so a tempo mark without words has no PROP_SCORE_TEXT from here.
    if (!state.entry().tempoText().empty())
        packet.setString(PROP_SCORE_TEXT, state.entry().tempoText());
    // These beat and speed settings may have been loaded by placeTempoChangeAtPointer, which ends
    // by switching to tempo mode so that the next click places a tempo mark with them.
    packet.setUInt32(PROP_BEAT_COUNT, state.entry().tempoBeatCount());
    packet.setUInt32(PROP_BEAT_DIVIS, state.entry().tempoBeatDivis());
    packet.setDouble(PROP_BEATS_PER_MIN, state.entry().tempoBpm());
    packet.setBool(PROP_SHOW_TEMPO_PARENS, state.entry().tempoShowParens());
    packet.setBool(PROP_SHOW_TEMPO_MM, state.entry().tempoShowMm());
    packet.setEnumCode(PROP_SHOW_ON_STAFFS, kShowOnStaffGroups);
    return placeWithInplace(document, layout, state, packet, kPlacedItemKind, true);
}

bool placeTempoChangeAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_TEMPO_CHANGE);
    setEnumIfValid(packet, PROP_TEMPO_CHANGE_TYPE, state.entry().tempochgType());
    // The factor depends on the type alone: type 2 writes 1.2, type 3 writes 0.8 and type 5, for
    // example, writes 1.0.
    const double factor = state.entry().tempochgType() == kTempoChangeAccel    ? kAccelFactor
                          : state.entry().tempochgType() == kTempoChangeRitard ? kRitardFactor
                                                                               : 1.0;
    packet.setDouble(PROP_ADJUST_BPM, factor);
    packet.setEnumCode(PROP_SHOW_ON_STAFFS, kShowOnStaffGroups);
    // The rest of the method prepares the entry for a following tempo mark. A failed placement
    // returns here, with the entry tempo and the mode unchanged.
    if (!placeWithInplace(document, layout, state, packet, kPlacedItemKind, true))
        return false;
    state.selection().setUpdatesAfterInsert(true);
    const auto& tempos = document.timeMaps().m_tempo_map;
    // upper_bound finds the first tempo after the start of the entry range, so the one before it
    // is in force there. A tempo exactly at that position counts as in force.
    auto in_force = tempos.upper_bound(state.entry().range().m_from_pos);
    double bpm = kDefaultBpm;
    std::uint32_t beat_count = 0;
    std::uint32_t beat_divis = 1;
    // When the first tempo lies after the position, or the map is empty, there is no earlier
    // element and std::prev must not be called. The defaults then stand: 90 beats per minute with
    // a beat of 0/1.
    if (in_force != tempos.begin()) {
        const TTempo_info& tempo = std::prev(in_force)->second;
        bpm = tempo.m_bpm;
        beat_count = tempo.m_beat_count;
        beat_divis = tempo.m_beat_divis;
    }
    state.entry().setTempoBpm(bpm);
    state.entry().setTempoBeatCount(beat_count);
    state.entry().setTempoBeatDivis(beat_divis);
    state.setUIMode(kModeTempo);
    return true;
}

bool placeAdjustPitchAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_ADJUST_PITCH);
    packet.setString(PROP_SCORE_TEXT, state.entry().pitchAdjustLabel());
    packet.setInt8(PROP_ADJUST_HALF_STEPS, state.entry().pitchAdjustStep());
    // The reset flag marks the end of an adjustment and is absent from a starting mark. The label
    // and the step are written in both cases.
    if (state.entry().pitchAdjustEnd())
        packet.setBool(PROP_ADJUST_RESET, true);
    // A starting mark opens for in-place editing, and an end mark is placed without it.
    return placeWithInplace(document, layout, state, packet, kPlacedItemKind, !state.entry().pitchAdjustEnd());
}

bool placeAdjustVolumeAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_ADJUST_VOLUME);
    packet.setString(PROP_SCORE_TEXT, state.entry().volumeAdjustLabel());
    // Same pattern as the pitch adjustment, with the amount stored as a float in decibels.
    packet.setFloat(PROP_ADJUST_DECIBELS, state.entry().volumeAdjustAmount());
    if (state.entry().volumeAdjustEnd())
        packet.setBool(PROP_ADJUST_RESET, true);
    return placeWithInplace(document, layout, state, packet, kPlacedItemKind, !state.entry().volumeAdjustEnd());
}

bool placeAdjustTempoAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet packet(PACKET_ADJUST_TEMPO);
    packet.setString(PROP_SCORE_TEXT, state.entry().tempoAdjustLabel());
    // Same pattern again, but the amount is a factor, stored as a double.
    packet.setDouble(PROP_ADJUST_TEMPO, state.entry().tempoAdjustFactor());
    if (state.entry().tempoAdjustEnd())
        packet.setBool(PROP_ADJUST_RESET, true);
    return placeWithInplace(document, layout, state, packet, kPlacedItemKind, !state.entry().tempoAdjustEnd());
}

bool placeTypedChordAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!placeWithInplace(document, layout, state, chordTemplate(state, false), kPlacedChordKind, true))
        return false;
    // Turned on only after a successful placement. The two plain chord placements below turn it
    // off before they place, so there it stays off even if the placement fails.
    state.selection().setUpdatesAfterInsert(true);
    return true;
}

bool placeChordSymbolAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    state.selection().setUpdatesAfterInsert(false);
    return placeItemAtPointer(document, layout, state, chordTemplate(state, false), kPlacedChordKind);
}

bool placeChordDiagramAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    // Tested before the selection flag is touched, so a click without pointer information changes
    // nothing.
    if (!state.pointer().hasPointerInfo())
        return false;
    state.selection().setUpdatesAfterInsert(false);
    return placeItemAtPointer(document, layout, state, chordTemplate(state, true), kPlacedChordKind);
}

bool placeOpenStringChordAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    // In all-staves mode the tuning comes from part 0, whatever part the pointer is over.
    Score_part* part = document.findPart(state.isAllStavesMode() ? 0 : static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return false;
    // The tuning is read at the column under the pointer, else at the previous column, else at the
    // start of the bound measure. Marker 0 means that a position isn't set.
    Score_pos at = info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_prev_pos;
    if (at.m_marker == 0) {
        at = info.m_bound_pos;
        at.m_count = 0;
    }
    std::vector<std::uint16_t> pitches;
    for (const Score_pitch& pitch : part->tabTuningAt(at).stringPitches())
        pitches.push_back(pitch.toCode());
    // Pitch codes are sorted upwards while the strings are numbered downwards, so the lowest code
    // is paired with the highest string number. Six strings give 6, 5, 4, 3, 2, 1.
    std::sort(pitches.begin(), pitches.end());
    const auto n = static_cast<std::uint8_t>(pitches.size());
    std::vector<std::uint8_t> strings;
    // The unsigned counter ends the loop when it reaches 0. With no strings the loop isn't
    // entered.
    for (std::uint8_t s = n; s >= 1; --s)
        strings.push_back(s);
    Core_packet packet = chordTemplate(state, true);
    packet.setUInt16Vector(PROP_PITCHES, pitches);
    packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
    // One 0 for each string, which keeps the three lists the same length, entry by entry.
    packet.setInt8Vector(PROP_CHORD_FINGERINGS, std::vector<std::int8_t>(n, 0));
    if (!placeWithInplace(document, layout, state, packet, kPlacedChordKind, true))
        return false;
    state.selection().setUpdatesAfterInsert(true);
    return true;
}
