/*
 * Rewrites the pitch of each item in place. One transposition is built per call, since the whole
 * chord shares mode, instrument, key and capo; octave shifts go straight through applyOctaveShift,
 * and repeated shifts add up.
 */
#include "score/rhythm/score_note_transpose.h"

#include "score/records/score_note_items.h"
#include "score_tools/score_transposition.h"

void displayTransposeNoteItems(std::int32_t mode, const Score_instrument& instrument, Score_note_items& items,
                               std::int32_t keyTonic, std::int32_t keyMode, std::int32_t capo)
{
    const Score_display_transposition transposition(mode, instrument, keyTonic, keyMode, capo);
    for (Score_note_item& item : items)
        transposition.toWritten(item.m_pitch);
}

void octaveShiftNoteItems(std::int32_t octaveType, Score_note_items& items)
{
    for (Score_note_item& item : items)
        applyOctaveShift(octaveType, item.m_pitch);
}
