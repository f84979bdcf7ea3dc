#pragma once
// Clear, delete, cut and copy, and the measure routines they share with
// paste and duplicate. Each takes the window's document, layout view and
// editing state and answers whether the score changed. Window thread only.

#include "ui/state/ui_state_values.h"

#include <cstddef>
#include <cstdint>
#include <set>

class Core_packet;
class Score_document;
class Score_layout;
class Score_model;
class Score_part;
class UI_clipboard_set;
class UI_state;

// The "Delta edit metapart" step for the metapart, else "Delta edit part"
// with the part's id.
Core_packet editPart(const Score_part& part);

// Every staff of every part among the selected staves.
bool allStavesSelected(const Score_document& document, const UI_state& state);

// The selection's targets cleared of the kinds m_targets allows; the
// selection collapses and every m_targets flag is on again afterwards.
bool clearSelectedKinds(Score_model& document, Score_layout& layout, UI_state& state);
// Everything in the targets cleared; with whole_measures and every staff
// selected, the fully selected measures go too. An empty score gets one
// measure.
bool deleteSelection(Score_model& document, Score_layout& layout, UI_state& state, bool whole_measures);
// The single selected barline removed by joining its two measures.
bool joinAtSelectedBarline(Score_model& document, Score_layout& layout, UI_state& state);
// Fills the shared set with the targets; false (the score does not change).
bool copySelection(Score_model& document, Score_layout& layout, UI_state& state);
// Of a copy's metapart range, only the measure starts and the key and time
// signatures stay: tempo marks and system texts are not copied again.
void keepMetapartSignaturesOnly(UI_clipboard_set& set);

// The shared set laid in at the selection start: replace overwrites the
// destination measures, else new measures are made (into_voice: merged into
// the existing ones in the set's paste voice). A selected range is cleared
// first, in the same undo step. True when the paste changed the score.
bool pasteClipboard(Score_model& document, Score_layout& layout, UI_state& state, bool replace, bool into_voice);

// The selected range pasted right behind itself in a private set; a
// measure is added first when the range ends the score.
bool duplicateSelection(Score_model& document, Score_layout& layout, UI_state& state);

// The selection narrowed to the items of m_select_special_voice (+4 on a
// lower staff), or to the packets of one type inside it.
void selectVoice(Score_model& document, Score_layout& layout, UI_state& state);
void selectPacketType(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t type);

// The state's lyric text as syllables of m_paste_lyrics_verse on the notes
// of the current voice from m_sel_start; one undo step. The text is
// emptied. True when the score changed.
bool pasteLyrics(Score_model& document, Score_layout& layout, UI_state& state);

// The selected chord symbols that are laid out moved to the height of the
// lowest edge furthest from the staff; one undo step. True when one moved.
bool alignChordSymbols(Score_model& document, Score_layout& layout, UI_state& state);

// Completes the voices of the selected measures with rests; one undo step.
bool fillWithRests(Score_model& document, Score_layout& layout, UI_state& state);

// Adds the pasted (part, staff) pairs to the selected staves; a pair of
// staff 0 selects every staff of its part. The metapart is skipped.
void selectPastedStaves(Score_document& document, UI_state& state, const std::set<TStaff_ident>& pasted);

// The music of the measure after marker appended to it, that measure
// removed; the deltas go through set. False for the last measure.
bool joinMeasureWithNext(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t marker,
                         UI_clipboard_set& set);
// A "Marker point" with marker at list index of the metapart; one undo step.
void insertMarkerPoint(std::size_t index, std::uint32_t marker, Score_model& document);
