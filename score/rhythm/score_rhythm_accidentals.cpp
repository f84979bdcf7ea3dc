// Accidentals of a rhythm table: which notes of the staff show one, which
// glyph, and how far each shown accidental moves left so that the
// accidentals of one column do not collide.

#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_transposition.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace {

// Must differ from any real alteration, so that the first struck note of a letter always registers
// as a change.
constexpr std::int32_t kNoAlteration = 99;
// Used in two directions: as the width of a standard column in quarter spaces, and as the largest
// distance in staff positions at which two accidentals can still collide.
constexpr std::int32_t kStackColumn = 5;
// Has to lie more than kStackColumn above any staff position, so that an unused column passes the
// same clearance test as an occupied one.
constexpr std::int32_t kFreeStackEntry = 127;
constexpr std::int32_t kParenthesizedStyle = 1;
constexpr std::int32_t kPlainStyle = 2;
constexpr std::int32_t kFlatGlyph = 49;
constexpr std::int32_t kSharpGlyph = 50;

// Quarter spaces that the column of an accidental wider than a standard
// column takes: its glyph's width in the built-in glyph sets and a quarter
// space before the next column. Glyph ids: double flat, the quarter-tone
// arrows and the parenthesised accidentals.
constexpr std::pair<std::int32_t, std::int32_t> kWideColumns[] = {
    {51, 8}, {55, 6}, {56, 6},  {57, 6},  {58, 6},  {62, 9},  {63, 10}, {64, 10},
    {65, 9}, {66, 9}, {67, 10}, {68, 10}, {69, 10}, {70, 10}, {71, 13}, {72, 10},
};

std::int32_t columnWidth(std::int32_t glyph)
{
    for (const auto& [id, width] : kWideColumns)
        if (id == glyph)
            return width;
    return kStackColumn;
}

bool onStaff(const Score_rhythm_item& item, const Score_rhythm_note& note, std::uint8_t staff)
{
    // A cross-staff note is taken in whatever staff its item belongs to.
    return item.m_staff == staff || note.m_cross_staff;
}

// Offsets for two or three accidentals without a clash.
void stackFew(std::vector<Score_rhythm_note*>& notes)
{
    // Expects the notes sorted by rising staff position with offsets of 0. The highest accidental
    // stays next to the notes and the lower ones move left by a positive offset.
    Score_rhythm_note& low = *notes.front();
    Score_rhythm_note& high = *notes.back();
    const std::int32_t d = high.m_staff_pos - low.m_staff_pos;
    // At a distance of 5 the glyphs can partly nest, so the shift depends on their shapes. Two
    // sharps at positions 2 and 7 move the lower one by 3; under a flat the lower one stays in
    // place. Beyond 5 nothing moves.
    if (d == 5) {
        if (high.m_accidental_glyph != kFlatGlyph)
            low.m_accidental_offset +=
                (low.m_accidental_glyph == kFlatGlyph || low.m_accidental_glyph == kSharpGlyph) ? 3 : 5;
    } else if (d == 4) {
        low.m_accidental_offset += low.m_accidental_glyph == kFlatGlyph ? 4 : 5;
    } else if (d < 4) {
        if (notes.size() == 3 || d > 0)
            low.m_accidental_offset += kStackColumn;
    }
    if (notes.size() != 3)
        return;
    Score_rhythm_note& mid = *notes[1];
    // A middle note level with an outer one has no conflict of its own to solve and takes that
    // note's column.
    if (mid.m_staff_pos == high.m_staff_pos) {
        mid.m_accidental_offset = high.m_accidental_offset;
    } else if (mid.m_staff_pos == low.m_staff_pos) {
        mid.m_accidental_offset = low.m_accidental_offset;
    } else {
        // The nearer neighbour decides. With sharps at 0, 2 and 4 the low one moves 5 and the
        // middle one, only 2 away, goes to a third column at 10. More than 5 from both, it keeps
        // offset 0.
        const std::int32_t m = std::min(high.m_staff_pos - mid.m_staff_pos, mid.m_staff_pos - low.m_staff_pos);
        if (m == 5)
            mid.m_accidental_offset = low.m_accidental_offset + 4;
        else if (m < 5)
            mid.m_accidental_offset = low.m_accidental_offset + kStackColumn;
    }
}

// General stacking: runs of equal position, from the highest down, into the
// first stacking columns that leave room.
void stackMany(std::vector<Score_rhythm_note*>& notes)
{
    // One slot per stacking column, holding the position of the accidental placed there last. Runs
    // are placed from the top down, so that is also the lowest in its column and the only one a
    // new accidental can hit. Single accidentals at 0, 3, 6 and 9 alternate: 9 takes column 0, 6
    // column 1, 3 column 0 again (9 is 6 away), and 0 column 1.
    std::vector<std::int32_t> entries(notes.size(), kFreeStackEntry);
    std::size_t i = notes.size();
    while (i > 0) {
        std::size_t runEnd = i;  // run is [runStart, runEnd)
        std::size_t runStart = i - 1;
        const std::int32_t pos = notes[runStart]->m_staff_pos;
        while (runStart > 0 && notes[runStart - 1]->m_staff_pos == pos)
            --runStart;
        // Accidentals at one position can't share a column, so a run of r needs r neighbouring
        // columns.
        const std::size_t r = runEnd - runStart;
        std::size_t w = 0;
        for (; w + r <= entries.size(); ++w) {
            const std::int32_t above = entries[w] - pos;
            if (!(above > kStackColumn || entries[w] == pos))
                continue;
            bool fits = true;
            // The first column was tested above; the others must also have no accidental within 5
            // positions above the run.
            for (std::size_t k = 1; k < r; ++k) {
                const std::int32_t a = entries[w + k] - pos;
                if (a >= 1 && a <= kStackColumn)
                    fits = false;
            }
            if (fits)
                break;
        }
        // When no place leaves room, the run takes the last r columns, which keeps the writes
        // below inside entries.
        if (w + r > entries.size())
            w = entries.size() - r;
        // The run's top accidental first.
        for (std::size_t k = 0; k < r; ++k) {
            Score_rhythm_note& note = *notes[runEnd - 1 - k];
            entries[w + k] = pos;
            note.m_accidental_offset += kStackColumn * static_cast<std::int32_t>(w + k);
        }
        i = runStart;
    }
}

// The stacking counts every column kStackColumn wide: an accidental left of
// a wider one, and near enough to meet it, moves left by the excess, and
// one left of a moved accidental moves with it.
void widenColumns(std::vector<Score_rhythm_note*>& notes)
{
    std::vector<std::pair<Score_rhythm_note*, std::int32_t>> stacked;  // with its offset before widening
    for (Score_rhythm_note* note : notes)
        stacked.emplace_back(note, note->m_accidental_offset);
    // Sorted from right to left, so an accidental's right-hand neighbours have their final offsets
    // before it is measured against them.
    std::stable_sort(stacked.begin(), stacked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (std::size_t i = 0; i < stacked.size(); ++i) {
        auto& [left, was] = stacked[i];
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [right, right_was] = stacked[j];
            // The offsets before widening decide what stands to the right. Accidentals of the same
            // column, or more than 5 positions apart, can't push each other.
            if (right_was >= was || std::abs(left->m_staff_pos - right->m_staff_pos) > kStackColumn)
                continue;
            const std::int32_t gap = was - right_was;
            // Only width beyond the space already allowed counts. A glyph 8 wide at offset 0 with
            // a neighbour at 5 gives an excess of 3 and moves it to 8. A standard glyph gives 0
            // even at a gap of 3, so the tight nesting from stackFew survives.
            const std::int32_t excess =
                std::max(0, columnWidth(right->m_accidental_glyph) - std::max(gap, kStackColumn));
            // Keeps the original gap to the moved neighbour, which carries a shift on to the
            // columns further left: an accidental at 10 beside the one moved from 5 to 8 goes to
            // 13. The maximum lets the most demanding neighbour win.
            left->m_accidental_offset = std::max(left->m_accidental_offset, right->m_accidental_offset + gap + excess);
        }
    }
}

}  // namespace

// Handles the table column by column, a column being the items with the same start. For each it
// decides which notes need an accidental, picks the glyphs, settles notes sharing a staff
// position, and then stacks what is shown. The order matters: the decisions depend on what earlier
// columns left in memory, and the stacking needs the final glyphs.
void Score_rhythm_table::computeAccidentals(const Score_rhythm_env& env, const Score_part&, std::uint8_t dataStaff,
                                            std::uint32_t marker, std::int32_t transpositionMode)
{
    if (!hasNoteOnStaff())
        return;
    // Key and instrument are looked up once, at the start of the measure, and hold for the whole
    // table.
    const Score_pos measureStart(marker, 0, 1);
    std::int32_t tonic = kNoteNameC, mode = kModeMajor;
    const bool hasKey = env.keyAt(dataStaff, measureStart, tonic, mode);
    std::int32_t reference = kNoteNameC;
    Score_instrument instrument;
    if (transpositionMode == kScoreTranspositionTransposed && env.instrumentAt(1, measureStart, instrument))
        reference = instrument.m_sounding_pitch;
    // Starts at zero for each letter, so without a key an unaltered note needs no accidental.
    std::array<std::int32_t, kLetterCount> keyAlterations{};
    if (hasKey) {
        const Score_scale scale(tonic, mode, reference);
        for (std::int32_t letter = 0; letter < kLetterCount; ++letter)
            keyAlterations[letter] = scale.scaleAlterationAt(letter);
    }

    const std::uint8_t staff = m_staff_num;
    // What was last struck at each m_diatone, as alteration and quarter-tone part. It lives across
    // the columns of this call and, once an entry exists, overrides the key.
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> memory;
    std::size_t first = 0;
    while (first < m_items.size()) {
        std::size_t end = first + 1;
        // Only neighbouring items are joined, so items with the same start must stand together in
        // m_items.
        while (end < m_items.size() && positionsEqual(m_items[end].m_start, m_items[first].m_start))
            ++end;
        std::vector<Score_rhythm_note*> notes;
        for (std::size_t i = first; i < end; ++i)
            for (Score_rhythm_note& note : m_items[i].m_notes)
                if (onStaff(m_items[i], note, staff)) {
                    // Reset because the stacking adds to the offset; without this a second
                    // computation would push the accidentals further left.
                    note.m_accidental_offset = 0;
                    notes.push_back(&note);
                }

        std::array<std::int32_t, kLetterCount> lastAlteration;
        lastAlteration.fill(kNoAlteration);
        std::array<std::int32_t, kLetterCount> changes{};
        // A note tied in from another spelling shows its own spelling: it
        // counts as struck here.
        const auto heldOver = [](const Score_rhythm_note& note) { return note.m_tied_in && !note.m_tied_in_respelled; };
        for (const Score_rhythm_note* note : notes) {
            if (heldOver(*note))
                continue;
            const std::int32_t letter = note->m_display_pitch.letterIndex();
            if (note->m_display_pitch.m_chromat != lastAlteration[letter])
                ++changes[letter];
            lastAlteration[letter] = note->m_display_pitch.m_chromat;
        }
        for (Score_rhythm_note* note : notes) {
            const std::int32_t a = note->m_display_pitch.m_chromat;
            const std::int32_t q = note->m_display_pitch.m_quarter;
            const std::int32_t letter = note->m_display_pitch.letterIndex();
            // Read here but updated only after the whole column, so notes of one chord are judged
            // by what came before it and not by each other. In C major a first F sharp differs
            // from the key and is shown, a second matches the memory and is not, and a following F
            // natural differs and is shown.
            const auto remembered = memory.find(note->m_display_pitch.m_diatone);
            bool needed = remembered == memory.end()
                              ? (a != keyAlterations[letter] || q != 0)
                              : (a != remembered->second.first || q != remembered->second.second);
            if (changes[letter] == 1 && lastAlteration[letter] != a)
                needed = true;
            std::int32_t style = kPlainStyle;
            note->m_show_accidental = needed;
            // A cautionary setting wins even over a tie, and its value doubles as the style: 1
            // selects the parenthesised glyph.
            if (note->m_cautionary != 0) {
                note->m_show_accidental = true;
                style = note->m_cautionary;
            } else if (heldOver(*note)) {
                note->m_show_accidental = false;
            }
            // Set for hidden notes too, because the check for shared positions below compares
            // their glyphs and may show them after all.
            note->m_accidental_glyph = accidentalGlyph(a, q, style == kParenthesizedStyle);
        }
        // A held-over note leaves no entry. An F sharp tied into a C major measure shows nothing,
        // and the next F sharp struck there still gets its sharp.
        for (const Score_rhythm_note* note : notes)
            if (!heldOver(*note))
                memory[note->m_display_pitch.m_diatone] = {note->m_display_pitch.m_chromat,
                                                           note->m_display_pitch.m_quarter};

        std::map<std::int32_t, std::set<std::int32_t>> registered;
        for (Score_rhythm_note* note : notes) {
            // Notes with the same position and glyph, such as a unison of two voices, would draw
            // one sign on top of another, so the later ones are switched off.
            std::set<std::int32_t>& glyphs = registered[note->m_staff_pos];
            if (glyphs.count(note->m_accidental_glyph) != 0)
                note->m_show_accidental = false;
            else
                glyphs.insert(note->m_accidental_glyph);
        }
        bool clash = false;
        // Needs the complete register, hence a second pass. With two different glyphs at one
        // position, each note there shows its own, even one switched off just before; otherwise
        // the reader couldn't tell F from F sharp.
        for (Score_rhythm_note* note : notes)
            if (registered[note->m_staff_pos].size() >= 2) {
                note->m_show_accidental = true;
                clash = true;
            }

        std::vector<Score_rhythm_note*> shown;
        for (Score_rhythm_note* note : notes)
            if (note->m_show_accidental && note->m_accidental_glyph != kAccidentalUnset)
                shown.push_back(note);
        // Both stacking functions rely on rising staff positions, and stackMany also on equal
        // positions being adjacent.
        std::stable_sort(shown.begin(), shown.end(), [](const Score_rhythm_note* a, const Score_rhythm_note* b) {
            return a->m_staff_pos < b->m_staff_pos;
        });
        // A clash goes to stackMany whatever the count, since that is where accidentals of one
        // position are set side by side. A single accidental keeps offset 0.
        if (!clash && (shown.size() == 2 || shown.size() == 3))
            stackFew(shown);
        else if (clash || shown.size() >= 4)
            stackMany(shown);
        // Runs last because it starts from the finished standard-width offsets.
        widenColumns(shown);
        first = end;
    }
}
