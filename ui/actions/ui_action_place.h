#pragma once
// The placement routines of the entry modes: one item put at the pointer
// (the common placement and its template builders), notes and rests entered
// by pointer, signatures and clefs, barlines and measure rests, single-click
// marks and rehearsal marks; and the opening tempo, time and key of the
// score. Each takes the window's document, layout view and editing state
// and answers whether the score changed; each change is one undo step.
// Window thread only.

#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>

class Core_packet;
class Core_packet_list;
class Score_document;
class Score_layout;
class Score_model;
class UI_state;
struct TPoint_info;

// Object kinds the placement records in the entry range.
inline constexpr std::int32_t kPlacedItemKind = 1;
inline constexpr std::int32_t kPlacedChordKind = 5;

// ---- the common placement (ui_action_place.cpp)
// The target position from the point information by the mode's rules, then
// placeItemAt. kind 5 (chord symbols) snaps to a beat between columns.
bool placeItemAtPointer(Score_model& document, Score_layout& layout, UI_state& state, const Core_packet& item,
                        std::int32_t kind);
// A copy of item at position in the pointer's part (or the metapart),
// replacing an item of its type in the same slot; the entry range names it.
bool placeItemAt(Score_model& document, Score_layout& layout, UI_state& state, const Core_packet& item,
                 std::int32_t kind, const Score_pos& position);

// Registers every routine below with the mode dispatcher and the opening
// routines; the dispatcher's own table starts with them.
void registerPlacementActions();

// ---- notes and rests by pointer (ui_action_place_notes.cpp): 'note',
// 'rest', 'grac', 'tabn'. Every entry voice is written, or none.
bool enterNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state);

// ---- one-item placements (ui_action_place_items.cpp)
bool placeDoubleBarAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeFinalBarAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeExpressionSearchAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeUseInstrumentAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeUseRulesAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeDynamicAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeTextAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeTempoAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeTempoChangeAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeAdjustPitchAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeAdjustVolumeAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeAdjustTempoAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeTypedChordAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeChordSymbolAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeChordDiagramAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeOpenStringChordAtPointer(Score_model& document, Score_layout& layout, UI_state& state);

// ---- signatures and clefs (ui_action_place_signatures.cpp)
bool placeTimeSignatureAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeKeySignatureAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool placeClefAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
bool setOpeningTempo(Score_model& document, Score_layout& layout, UI_state& state);
bool setOpeningTimeSignature(Score_model& document, Score_layout& layout, UI_state& state);
bool setOpeningKeySignature(Score_model& document, Score_layout& layout, UI_state& state);
// For every part holding a packet of the type exactly at position: the
// steps that delete it.
void appendSignatureRemovals(Score_document& document, const Score_pos& position, std::int32_t packet_type,
                             Core_packet_list& delta);

// ---- barlines and measure rests (ui_action_place_barlines.cpp)
bool placeBarlineAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Removes the measure's "Section repeat" and "Section break" packets from
// the metapart as one undo step; false when none or marker 0.
bool clearSpecialBarlines(Score_model& document, std::uint32_t marker);
bool enterMeasureRestAtPointer(Score_model& document, Score_layout& layout, UI_state& state);
// Moves the music of the measure from the point on into a new measure after
// it (m_num_barlines_to_insert new measures in the parts), its opening clefs
// to the end of the shortened measure; one undo step. False, and nothing
// changed, when the measure is not in the score or the paste is refused.
bool splitMeasureAt(Score_model& document, Score_layout& layout, UI_state& state, const TPoint_info& info);

// ---- single-click marks and rehearsal marks (ui_action_place_marks.cpp)
bool placeLyric(Score_model& document, Score_layout& layout, UI_state& state);
bool placeExpression(Score_model& document, Score_layout& layout, UI_state& state);
bool placePresetExpression(Score_model& document, Score_layout& layout, UI_state& state);
bool placeSwing(Score_model& document, Score_layout& layout, UI_state& state);
bool placePause(Score_model& document, Score_layout& layout, UI_state& state);
bool placeHarpTuning(Score_model& document, Score_layout& layout, UI_state& state);
bool placeFlow(Score_model& document, Score_layout& layout, UI_state& state);
bool placeMeasureRepeat(Score_model& document, Score_layout& layout, UI_state& state);
bool placeRepeat(Score_model& document, Score_layout& layout, UI_state& state);
bool placeAudioFile(Score_model& document, Score_layout& layout, UI_state& state);
bool placeTabTuning(Score_model& document, Score_layout& layout, UI_state& state);
// False only for an "Expression" whose entry is one of the expressions kept
// for parts of instrument kind 97 ("Cursor expr RN", "CAP", "RC") when the
// pointer's part is not of that kind.
bool mayPlaceExpression(const Core_packet& packet, const UI_state& state, bool part_is_kind_97);
bool placeRehearsal(Score_model& document, Score_layout& layout, UI_state& state);
// 'drli': the chosen drum pattern at the start of the measure under the
// pointer, on the staff there, when that staff plays a drum kit (base id
// 680 or 2690); one undo step. False without a pattern or a drum part.
bool placeDrumPattern(Score_model& document, Score_layout& layout, UI_state& state);
// The text of a new rehearsal mark in the measure marker: the marks before
// that measure run on ("A" after none, "AA" after "Z", "13" after "12").
ustring nextRehearsalText(Score_document& document, std::uint32_t marker);
