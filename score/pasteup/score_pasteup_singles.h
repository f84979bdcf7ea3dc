#pragma once
// The connectors made from single packets of the part between the system's
// first and last measure: glissandi, slides and guitar tie techniques. A
// packet without "Score objnum" is given the document's next one. Hidden
// packets are kept only while hidden items are revealed. Document thread.

class Score_document;
struct Score_pasteup_ctx;
struct Score_pasteup_params;
struct Score_rhythm_index;
struct Score_rhythm_measure;

// On a part's staff 2 only attached voices 5 to 8, elsewhere 1 to 4. The
// system's rhythm tables serve where a staff reads its own data staff.
void pasteupStaffGlissandi(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                           const Score_rhythm_index& rhythm_index, const Score_rhythm_measure& next_tables);
void pasteupStaffSlides(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                        const Score_rhythm_index& rhythm_index, const Score_rhythm_measure& next_tables);
// Only on a tablature staff.
void pasteupStaffGuitarTieTechniques(Score_pasteup_params& params, Score_document& document, Score_pasteup_ctx& ctx,
                                     const Score_rhythm_index& rhythm_index);
