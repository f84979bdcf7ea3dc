// Removing the accidental of one note of a chord: a cautionary one only
// loses its flag; a real one makes the note, and the same pitch after it in
// the measure, follow the measure's earlier accidental or the key signature.
#include "ui/entry/ui_clear_accidental.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/model/score_model.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_transposition.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"

#include <vector>

using namespace entry_reads;

namespace {

// What the written pitches of the part's voice depend on at a position.
struct Written_context {
    // The members start out as C major without a capo, so a position where a map holds no value
    // still gives a usable context.
    std::int32_t m_mode = 0;
    Score_instrument m_instrument;
    std::int32_t m_tonic = ENUM_TONIC_C;
    std::int32_t m_tonic_mode = ENUM_TONIC_MODE_MAJOR;
    std::int32_t m_capo = 0;

    Written_context(Score_part& part, std::int32_t mode, std::uint8_t voice, std::uint8_t staff,
                    const Score_pos& position)
        : m_mode(mode)
    {
        part.maps().instrumentMap(voice).valueAt(position, m_instrument);
        TKeysig_info key;
        // Staff numbers count from 1. A staff outside the part's key maps, or a position with no
        // key, keeps the C major defaults.
        if (staff >= 1 && staff <= part.maps().keysig_maps.size() &&
            part.maps().keysigMap(staff).valueAt(position, key)) {
            m_tonic = key.m_tonic;
            m_tonic_mode = key.m_tonic_mode;
        }
        Score_tab_tuning tuning;
        if (part.maps().guitartuning_maps.valueAt(position, tuning))
            m_capo = tuning.capo();
    }

    // Converts stored pitch codes to the pitches the view shows. The result keeps the order of the
    // codes, so index i means the same note in both lists.
    std::vector<Score_pitch> written(const std::vector<std::uint16_t>& codes) const
    {
        std::vector<Score_pitch> pitches(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i)
            pitches[i].fromCode(codes[i]);
        transposePitchesToWritten(m_mode, m_instrument, pitches, m_tonic, m_tonic_mode, m_capo);
        return pitches;
    }

    // The inverse of written(). The pitches come in by value because they are transposed in place
    // before they turn back into codes.
    std::vector<std::uint16_t> concert(std::vector<Score_pitch> pitches) const
    {
        transposePitchesToConcert(m_mode, m_instrument, pitches, m_tonic, m_tonic_mode, m_capo);
        std::vector<std::uint16_t> codes;
        for (const Score_pitch& pitch : pitches)
            codes.push_back(pitch.toCode());
        return codes;
    }

    // The alteration the written key gives the pitch's letter.
    std::int8_t keyAlteration(const Score_pitch& pitch) const
    {
        // Tonic and fifths are local copies, as the key is transposed for the written view while
        // the members keep the concert key that the pitch conversions need.
        std::int32_t tonic = m_tonic;
        std::int32_t fifths = keyFifthsForMode(m_tonic, m_tonic_mode);
        transposeKeyToWritten(m_mode, m_instrument, tonic, m_tonic_mode, fifths);
        Letter_alterations alterations{};
        alterationsFromFifths(fifths, alterations);
        return alterations[static_cast<std::size_t>(letterOfDiatone(pitch.m_diatone))];
    }
};

// One chord of the target's voice and measure. m_index is its place in the part's packet list,
// which the later delta moves to, and m_codes are the stored pitches, not the written ones.
struct Measure_chord {
    std::uint32_t m_index = 0;
    Score_pos m_position;
    std::vector<std::uint16_t> m_codes;
    std::vector<std::uint8_t> m_cautionary;
};

// Position order: marker, offset, grace notes first.
int comparePositions(const Score_pos& a, const Score_pos& b)
{
    // Gives 0 when neither position comes before the other, so two chords at one place count as
    // equal.
    if (positionBefore(a, b))
        return -1;
    return positionBefore(b, a) ? 1 : 0;
}

}  // namespace

// Works in three steps: collect the measure's chords, decide new flags and spellings on written
// pitches, then apply one delta for each chord that differs. All comparisons use written pitches,
// since an accidental depends on what is shown.
bool clearNoteAccidental(UI_clipboard_set& set, Score_model& document, std::int32_t transposition_mode,
                         const Score_selection& target, std::uint32_t note)
{
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr || target.m_part_tm)
        return false;
    // The chord and the notes of its voice and staff in its measure.
    std::vector<Measure_chord> chords;
    std::size_t own = 0;
    bool own_found = false;
    bool found = false;
    std::uint8_t voice = 1;
    // The first walk only finds the target chord, for its voice and position.
    Indexed_walk walk(part->packetList(), part->cursor());
    while (walk.step()) {
        bool past = false;
        if (walk.cursor().isInSelection(target, past) && walk.packet().type() == PACKET_NOTES) {
            found = true;
            voice = walk.cursor().noteVoice();
            break;
        }
    }
    if (!found)
        return false;
    const Score_pos position = walk.cursor().position();
    // A second walk starts again at the head of the list, because chords before the target decide
    // which accidental is still in force.
    Indexed_walk measure(part->packetList(), part->cursor());
    while (measure.step()) {
        if (measure.cursor().currentMarker() != position.m_marker || measure.packet().type() != PACKET_NOTES ||
            measure.cursor().noteVoice() != voice)
            continue;
        Measure_chord chord;
        chord.m_index = measure.index();
        chord.m_position = measure.cursor().position();
        measure.packet().getUInt16Vector(PROP_PITCHES, chord.m_codes);
        measure.packet().getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, chord.m_cautionary);
        // The flag list may be missing or short. Padding it with zeros lets flags and pitches
        // share one index below.
        chord.m_cautionary.resize(chord.m_codes.size(), 0);
        if (chord.m_index == walk.index()) {
            own = chords.size();
            own_found = true;
        }
        chords.push_back(std::move(chord));
    }
    if (!own_found || note >= chords[own].m_codes.size())
        return false;
    // A target without a data staff reads the key of staff 1. The context is taken at the target's
    // position and serves all collected chords.
    const Written_context context(*part, transposition_mode, voice,
                                  target.m_data_staff_num != 0 ? target.m_data_staff_num : 1, position);
    std::vector<std::vector<Score_pitch>> written;
    for (const Measure_chord& chord : chords)
        written.push_back(context.written(chord.m_codes));
    const Score_pitch p = written[own][note];
    // Compares the step alone, so F and F sharp on the same line match here although they are
    // different pitches.
    const auto onStep = [&](const Score_pitch& pitch) { return pitch.m_diatone == p.m_diatone; };

    // The new pitches and flags of each chord, from the flags as they were.
    std::vector<std::vector<Score_pitch>> spelled = written;
    std::vector<std::vector<std::uint8_t>> flags;
    for (const Measure_chord& chord : chords)
        flags.push_back(chord.m_cautionary);

    // Cautionary flags on P, from the target on.
    std::size_t changes = 0;
    // Nothing is cleared after the target unless a flag was cleared at the target's position:
    // changes stays 0 until then, and later chords are skipped.
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const int order = comparePositions(chords[c].m_position, position);
        if (order < 0 || (changes == 0 && order != 0))
            continue;
        for (std::size_t i = 0; i < written[c].size(); ++i) {
            if (changes >= 2 && onStep(written[c][i]) && !(written[c][i] == p))
                break;
            if (written[c][i] == p && flags[c][i] != 0) {
                flags[c][i] = 0;
                ++changes;
            }
        }
    }

    // The accidental itself: from the target on, P follows the last pitch on
    // its step before the target, else the key.
    const Score_pitch* context_pitch = nullptr;
    // Chords stand in list order, so the last match is the nearest earlier pitch on the step. The
    // pointer goes into written, which isn't altered from here on; edits go to spelled.
    for (std::size_t c = 0; c < chords.size() && comparePositions(chords[c].m_position, position) < 0; ++c)
        for (const Score_pitch& pitch : written[c])
            if (onStep(pitch))
                context_pitch = &pitch;
    Score_pitch replacement = p;
    if (context_pitch != nullptr) {
        replacement = *context_pitch;
    } else {
        // With no earlier pitch on the step the key decides. In written G major an F natural
        // becomes F sharp; in C major an F sharp becomes F natural.
        replacement.m_chromat = context.keyAlteration(p);
        replacement.m_quarter = 0;
    }
    bool stopped = false;
    for (std::size_t c = 0; c < chords.size() && !stopped; ++c) {
        if (comparePositions(chords[c].m_position, position) < 0)
            continue;
        for (std::size_t i = 0; i < written[c].size() && !stopped; ++i) {
            const Score_pitch& pitch = written[c][i];
            if (!onStep(pitch))
                continue;
            // Tests the flags as they were read, not the copies cleared above. A target with a
            // cautionary flag therefore stops the loop at once and keeps its pitch. For F sharp, F
            // sharp, F natural with the first as target, the first two are re-spelled and the
            // third ends the run.
            if (!(pitch == p) || chords[c].m_cautionary[i] != 0) {
                stopped = true;
                break;
            }
            spelled[c][i] = replacement;
            flags[c][i] = 0;
        }
    }

    bool changed = false;
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const bool pitches_changed = spelled[c] != written[c];
        if (!pitches_changed && flags[c] == chords[c].m_cautionary)
            continue;
        // Untouched pitches reuse their stored codes, so a chord that only loses flags doesn't
        // pass through the transposition and back.
        const std::vector<std::uint16_t> codes = pitches_changed ? context.concert(spelled[c]) : chords[c].m_codes;
        Core_packet change(PACKET_NOTES);
        change.setUInt16Vector(PROP_PITCHES, codes);
        change.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, flags[c]);
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id)));
        delta.pushBack(control(PROP_DELTA_MOVE, chords[c].m_index));
        appendPropsetPair(change, delta);
        set.applyDelta(document, delta);
        changed = true;
        if (pitches_changed) {
            Core_packet_list attachments;
            // Attachments refer to notes by pitch, so they are updated from the old codes to the
            // new ones, after the chord itself has changed.
            if (updatePitchAttachments(document, target.m_part_id, voice, chords[c].m_position, chords[c].m_codes,
                                       codes, attachments))
                set.applyDelta(document, attachments);
        }
    }
    return changed;
}
