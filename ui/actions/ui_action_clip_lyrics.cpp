// Paste Lyrics: the clipboard text laid out as syllables on the notes of the
// current voice from the selection start, as one delta and one undo step.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_place_support.h"
#include "ui/actions/ui_lyric_text.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/state/ui_state.h"

#include <numeric>
#include <set>

namespace {

// The position of the k-th "Notes" of the voice after p (k from 1); the
// null position when the voice has no such note.
Score_pos noteAfter(Score_part& part, const Score_pos& p, std::uint8_t voice, std::uint32_t k)
{
    const Score_pos first = nthNotesFrom(part, p, voice, 0);
    const bool on_note = first.m_marker != kNoMarker && positionsEqual(first, p);
    return nthNotesFrom(part, p, voice, on_note ? k : k - 1);
}

Core_packet lyricPacket(Score_document& document, const UI_lyric_syllable& syllable, std::uint32_t verse,
                        std::uint8_t voice, std::uint8_t staff, const Score_pos& at)
{
    Core_packet lyric(PACKET_LYRIC);
    lyric.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
    if (voice != 1)
        lyric.setUInt8(PROP_VOICE, voice);
    // A "Lyric" carries its syllable as "Lyric text"; it has no "Score text".
    lyric.setString(PROP_LYRIC_TEXT, syllable.m_text);
    lyric.setBool(PROP_WORD_CONTINUES, syllable.m_word_continues);
    lyric.setUInt16(PROP_MELISMA_COUNT, syllable.m_melisma_count);
    lyric.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    if (staff > 1)
        lyric.setUInt8(PROP_STAFF, staff);
    const std::uint32_t divis = std::max(1u, at.m_divis);
    const std::uint32_t g = std::max(1u, std::gcd(at.m_count, divis));
    lyric.setUInt32(PROP_SPECIFIC_COUNT, at.m_count / g);
    lyric.setUInt32(PROP_SPECIFIC_DIVIS, divis / g);
    return lyric;
}

}  // namespace

bool pasteLyrics(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (state.entry().pasteLyricsText().empty())
        return false;
    Score_part* part = document.findPart(state.selection().partId());
    if (part == nullptr || part->isMetapart())
        return false;
    const std::vector<UI_lyric_syllable> syllables = splitLyricText(state.entry().pasteLyricsText());
    const std::uint8_t staff = state.selection().staffNum();
    const std::uint8_t voice = state.currentVoice(staff);
    const std::uint32_t part_id = part->partId();

    Core_packet_list delta;
    // Packets this delta has added to the part so far, deletions taken off.
    std::int64_t added = 0;
    Score_pos p = state.selection().start();
    // A start in the grace slot of an offset where the voice has no grace
    // note (the measure start) is the note at that offset.
    if (p.m_grace_num != 0) {
        const Score_pos first = nthNotesFrom(*part, p, voice, 0);
        if (first.m_marker == kNoMarker || !positionsEqual(first, p))
            p.m_grace_num = 0;
    }
    for (const UI_lyric_syllable& syllable : syllables) {
        if (p.m_marker == kNoMarker)
            break;
        const Core_packet lyric = lyricPacket(document, syllable, state.entry().pasteLyricsVerse(), voice, staff, p);
        std::size_t index = 0;
        bool measure_missing = false;
        insertIndexAt(*part, p, 0, index, measure_missing);
        std::set<std::uint32_t> same_slot;
        forEachPacketAt(*part, p, [&](const Core_packet& existing, std::size_t at) {
            if (existing.type() == PACKET_LYRIC && occupiesSameSlot(existing, lyric))
                same_slot.insert(static_cast<std::uint32_t>(static_cast<std::int64_t>(at) + added));
        });
        appendEditPart(delta, static_cast<std::int32_t>(part_id));
        if (!same_slot.empty()) {
            added -= appendPacketDeletions(same_slot, 0u, delta);
            delta.pushBack(lyric);
            ++added;
        } else {
            appendMove(delta, static_cast<std::uint32_t>(static_cast<std::int64_t>(index) + added));
            if (measure_missing) {
                delta.pushBack(markerPoint(p.m_marker));
                ++added;
            }
            delta.pushBack(lyric);
            ++added;
        }
        p = noteAfter(*part, p, voice, std::max<std::uint32_t>(1, syllable.m_melisma_count));
    }
    state.entry().clearPasteLyricsText();
    // A text of separators only changes nothing: no empty undo step.
    if (delta.count() == 0)
        return false;
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

bool actPasteLyrics(UI_action_call& call)
{
    return call.m_layout != nullptr && pasteLyrics(call.m_document, *call.m_layout, call.m_state);
}
