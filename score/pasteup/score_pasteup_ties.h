#pragma once
// The ties and lyric lines of one voice of the context's staff, from the
// rhythm items of the system's measures. Document thread.

#include <cstdint>

class Score_document;
struct Score_pasteup_ctx;
struct Score_pasteup_params;
struct Score_rhythm_index;

// Matched pitch by pitch from one item of the voice to the next; a tie that
// crosses the system's start or end (or leaves a hidden measure) becomes a
// half tie whose missing end has object number 0. Not processed here. None
// on a tablature staff that is not tablature-only, on a sequence staff or
// without frames.
void pasteupStaffTies(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                      std::uint8_t voice, const Score_rhythm_index& rhythm_index);
// Hyphens ("Word continues") and extenders ("Melisma count") of the voice's
// "Lyric" packets; each is processed before it is appended.
void pasteupStaffMelismas(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                          std::uint8_t voice, const Score_rhythm_index& rhythm_index);
