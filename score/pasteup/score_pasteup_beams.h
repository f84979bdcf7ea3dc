#pragma once
// The voice-wise beam, tremolo beam and tuplet steps of a staff's connector
// paste-up: each walks the items of the context's staff in the system's
// rhythm index, turns every run from a start state to an end state into one
// connector, processes it and appends it to the system's m_connectors. A
// group still open when the system ends is dropped and logged. Document
// thread.

#include <cstdint>

class Score_document;
struct Score_pasteup_ctx;
struct Score_pasteup_params;
struct Score_rhythm_index;

// Beams of the voice made of the items whose grace flag equals grace.
void pasteupStaffBeams(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                       std::uint8_t voice, bool grace, const Score_rhythm_index& index);
// One tremolo beam per two-note tremolo of the voice.
void pasteupStaffTremoloBeams(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                              std::uint8_t voice, const Score_rhythm_index& index);
// One tuplet number (with or without bracket) per tuplet group of the voice.
void pasteupStaffTuplets(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                         std::uint8_t voice, const Score_rhythm_index& index);
