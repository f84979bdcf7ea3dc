#pragma once
// The connectors a part keeps as position regions, for the staff of the
// context (its system, part, staff index and staff number set): an entry is
// taken when it reaches into the system, is not hidden (or hidden items are
// revealed) and its range is shown. Nothing is made without frames.
// Document thread.

#include <cstdint>

class Score_document;
struct Score_pasteup_ctx;
struct Score_pasteup_params;
struct Score_rhythm_index;
struct Score_system;
struct TRegion_pair;

// The entry's start lies at or before the system's last measure's end, and
// its end lies at or after the system's first measure's start (an end on a
// grace note before that measure's first count lies before it).
bool regionReachesSystem(const Score_system& system, const TRegion_pair& entry);

// Each slur piece's m_segment_num counts systems from the one holding the
// slur's start; the entry keeps the side the piece was placed on.
void pasteupStaffSlurs(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
// Wedges, or cresc./dim. lines for "Hairpin as text".
void pasteupStaffHairpins(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
void pasteupStaffOctaves(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
void pasteupStaffTrills(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
// Filled and processed here; no "Hidden" test.
void pasteupStaffPhrases(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
void pasteupStaffGuitarTechniques(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
// Every entry of the part's bend list reaching into the system; the start
// chord is looked up in the rhythm index. No range test.
void pasteupStaffBends(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                       const Score_rhythm_index& rhythm_index);
// Only on the system's first shown staff.
void pasteupStaffEndings(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
void pasteupStaffTempoChanges(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx);
