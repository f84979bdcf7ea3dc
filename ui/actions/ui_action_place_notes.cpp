// Notes, rests, grace notes and tab notes entered by pointer: replace what
// stands in the column, add to the chord there, or insert with the later
// music shifted; every entry voice in one undo step.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/edit/ui_edit_ties.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include "score/document/score_staff_setup.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_part_queries.h"
#include "score/records/score_note_items.h"

#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace {

// A grace note stores this fixed length, 4/128, beside its written one.
constexpr std::uint32_t kGraceDurCount = 4;
constexpr std::uint32_t kGraceDurDivis = 128;
// The entry code for no articulation. It is not written, so it never clears an articulation that a
// chord already has.
constexpr std::int32_t kNoArticulation = 1;
constexpr std::uint16_t kBracketingAuto = 3;
constexpr std::uint8_t kHarmonicSymbol = 5;
// The new-item code equals the chord code below plus one note. A chord that ends up with three
// notes gets 999 + 3 = 1002.
constexpr std::uint16_t kNewPacketSub = 1000;
constexpr std::uint16_t kChordNoteSub = 999;
constexpr std::int32_t kTabNoteKind = 4;

Score_dur reduced(std::uint64_t count, std::uint64_t divis)
{
    // Lowest terms: 6/16 becomes 3/8. A count of 0 gives 0/1, and so does 0/0, where the gcd is 0
    // and dividing by it must be avoided. The work is done in 64 bits and narrowed after the
    // division.
    const std::uint64_t g = std::gcd(count, divis);
    return g == 0 ? Score_dur{0, 1}
                  : Score_dur{static_cast<std::uint32_t>(count / g), static_cast<std::uint32_t>(divis / g)};
}

bool sameDur(const Score_dur& a, const Score_dur& b)
{
    // Compares by cross products, so 1/4 equals 2/8 because 1 * 8 = 2 * 4. Widening first keeps
    // the products from overflowing.
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

// a - b as a magnitude, and whether b is the longer.
Score_dur difference(const Score_dur& a, const Score_dur& b, bool& b_longer)
{
    // For a = 1/4 and b = 3/8 the products are 8 and 12, so b is longer and the result is 4/32 =
    // 1/8. The smaller product is taken from the larger because the values are unsigned.
    const std::uint64_t left = std::uint64_t(a.m_count) * b.m_divis;
    const std::uint64_t right = std::uint64_t(b.m_count) * a.m_divis;
    b_longer = right > left;
    return reduced(b_longer ? right - left : left - right, std::uint64_t(a.m_divis) * b.m_divis);
}

Score_dur durationOf(const Core_packet& packet)
{
    // Starts as a zero length with a divisor of 1, so the value is usable in the cross products
    // above even before the properties are read.
    Score_dur d{0, 1};
    packet.getUInt32(PROP_DURATION_COUNT, d.m_count);
    packet.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
    return d;
}

void writeDuration(Core_packet& packet, const Score_dur& d)
{
    packet.setUInt32(PROP_DURATION_COUNT, d.m_count);
    packet.setUInt32(PROP_DURATION_DIVIS, d.m_divis);
}

// The tuplet group total of an entry tuplet.
Score_dur tupletGroup(const UI_state& state, std::uint32_t fits, std::uint32_t into)
{
    // The fits factor cancels out. Three in the time of two eighths gives 3 * 1 * 2 over 8 * 3,
    // which is 6/24 = 1/4.
    return reduced(std::uint64_t(fits) * state.entry().tupletDuration().m_count * into,
                   std::uint64_t(state.entry().tupletDuration().m_divis) * fits);
}

// Writes the ratio, the group total and the item's own length together, since the three must
// agree. For an entry eighth in a 3 to 2 tuplet the stored length is 2/24 = 1/12, and three of
// them fill the 1/4 group.
void writeEntryTuplet(Core_packet& packet, const UI_state& state, bool show_ratio, std::uint16_t bracketing)
{
    const std::uint32_t fits = state.entry().tupletFits();
    const std::uint32_t into = state.entry().tupletInto();
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    packet.setBool(PROP_SHOW_TUPLET_RATIO, show_ratio);
    if (isEnumCodeValid(PROP_BRACKETING_TYPE, bracketing))
        packet.setEnumCode(PROP_BRACKETING_TYPE, bracketing);
    const Score_dur group = tupletGroup(state, fits, into);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
    writeDuration(packet, reduced(std::uint64_t(state.entry().duration().m_count) * into,
                                  std::uint64_t(state.entry().duration().m_divis) * fits));
}

// What one entry voice will write. m_sounding has meaning only when m_has_sounding is set, which
// happens for harmonics on a tab staff.
struct Entry_pitch {
    Score_pitch m_pitch;
    std::uint8_t m_string = 0;
    Score_pitch m_sounding;
    bool m_has_sounding = false;
};

enum class Entry_case { replace, addToChord, insert };

}  // namespace

// Works voice by voice: find what stands in the column, build one delta for it, apply it, then
// move the attachments if time was gained or lost. Pitches are resolved for all voices beforehand.
// Returns true if at least one voice changed the score.
bool enterNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    // A copy, because the trigger-staff case below changes the staff degree.
    TPoint_info info = state.pointer().pointerInfo();
    const Score_sys_staff* view_staff = layout.staffAtRef(info.m_lox);
    const auto part_id = static_cast<std::int32_t>(info.m_part_id);
    Score_part* part = document.findPart(part_id);
    if (view_staff == nullptr || part == nullptr || part->partType() == kPartTypeSequence)
        return false;
    const bool tab_staff = view_staff->m_staff_type == kStaffTypeTablature;
    if (state.modes().isTabEntryMode() && !tab_staff)
        return false;

    std::vector<std::uint8_t> voices = state.entryVoices(tab_staff ? 1 : 0);
    // A trigger staff takes a single voice and a fixed staff degree, whatever the entry voices and
    // the height of the pointer.
    if (view_staff->m_is_trigger_staff) {
        voices = {1};
        info.m_staff_deg = 0;
    }
    // A data staff number of 0 is treated as staff 1.
    const std::uint8_t staff = view_staff->m_data_staff_num == 0 ? 1 : view_staff->m_data_staff_num;
    const bool rest = state.isRestEntryMode();
    const bool grace = state.modes().isGraceMode();
    const bool pitched_mode = state.modes().mode() == kModeNote || grace || state.modes().isTabEntryMode();
    const bool tuplet_entry = state.entry().tupletFits() != 0;
    const Score_dur dur = state.entry().durationWithDots();
    const Score_tab_tuning tuning = part->tabTuningAt(info.m_upcoming_pos);
    const bool part_has_tab = part->tabStaff() != 0;

    // Every voice's pitch first: an entry is written in all its voices or
    // in none.
    std::vector<Entry_pitch> pitches(voices.size());
    // Outside these modes, rests included, no pitch is looked up. A failure for any voice returns
    // here, before the score has been touched.
    if (pitched_mode) {
        for (std::size_t i = 0; i < voices.size(); ++i) {
            Entry_pitch& p = pitches[i];
            if (!pitchAtPoint(document, layout, state, info, voices[i], p.m_pitch, p.m_string))
                return false;
            // For a harmonic the fret under the finger and the note heard differ. The fret pitch
            // stays in m_pitch, and the sounding one is worked out from tuning, fret, string and
            // the key in force.
            if (tab_staff && state.entry().noteSymbol() == kHarmonicSymbol) {
                TKeysig_info key;
                part->maps().keysigMap(staff).valueAt(info.m_upcoming_pos, key);
                p.m_sounding = tuning.fretPitch(state.entry().tabNumber(), p.m_string, kHarmonicSymbol, false,
                                                key.m_tonic, key.m_tonic_mode);
                p.m_has_sounding = true;
            }
        }
    }

    // Tells applyDeltaStep whether this is the first edit. Later voices and attachment moves pass
    // false, so they join the same undo step.
    bool changed = false;
    // The stored length of a new item of the entry tuplet (the first voice's).
    std::optional<Score_dur> tuplet_item;
    // Kept from the last voice that wrote something; the range for tab editing at the end points
    // to that item.
    std::uint32_t range_objnum = 0;
    std::uint16_t range_sub = kNewPacketSub;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const std::uint8_t v = voices[i];
        const Entry_pitch& entered = pitches[i];
        Attachment_shift shift;
        shift.m_part_id = part_id;
        shift.m_voice = state.currentVoice(tab_staff ? 1 : info.m_staff_num);
        shift.m_position = info.m_upcoming_pos;
        // Starts as the time an inserted item takes up, scaled for a tuplet: an eighth in 3 to 2
        // moves what follows by 1/12. The replace and chord cases overwrite the amount and
        // position when a length changes.
        shift.m_amount = tuplet_entry ? reduced(std::uint64_t(dur.m_count) * state.entry().tupletInto(),
                                                std::uint64_t(dur.m_divis) * state.entry().tupletFits())
                                      : dur;
        bool duration_changed = false;

        const Score_pos& over = info.m_over_pos;
        // The pointer must be over a column of the same kind as the entry: grace entry ignores
        // ordinary columns here, and ordinary entry ignores grace columns.
        const bool column = over.m_marker != 0 && (grace ? over.m_grace_num != 0 : over.m_grace_num == 0);
        std::size_t index = 0;
        bool missing = false;
        bool chord_there = false;
        bool rest_there = false;
        if (column) {
            // A chord of the voice is looked for first and a rest only when there is none, so at
            // most one of the two flags is set and index belongs to the item found.
            chord_there = findPacketIndex(*part, over, true, PACKET_NOTES, v, index, missing);
            if (!chord_there)
                rest_there = findPacketIndex(*part, over, true, PACKET_REST, v, index, missing);
        }
        // Points into the part's packet list, so it must not be used after applyDeltaStep has
        // edited that list.
        const Core_packet* existing = chord_there || rest_there ? &part->packetList().packetAt(index) : nullptr;
        std::uint32_t old_fits = 0;
        if (existing != nullptr && existing->canHaveProperty(PROP_TUPLET_FITS))
            existing->getUInt32(PROP_TUPLET_FITS, old_fits);

        // A note over a rest, a rest over a rest and a rest over a chord all replace. A note over
        // a chord joins it. With nothing of the voice in the column, the item is inserted.
        const Entry_case entry_case = rest_there || (rest && chord_there) ? Entry_case::replace
                                      : chord_there                       ? Entry_case::addToChord
                                                                          : Entry_case::insert;
        Core_packet_list delta;
        appendEditPart(delta, part_id);
        // A number is drawn only for a new packet; a chord that gains a note keeps its own.
        const std::uint32_t objnum = entry_case == Entry_case::addToChord ? 0 : document.nextScoreObjnum();

        if (entry_case == Entry_case::addToChord) {
            Score_note_items items;
            items.readFromPacket(*existing);
            std::uint16_t old_articulation = kNoArticulation;
            existing->getEnumCode(PROP_ARTICULATION, old_articulation);
            Score_pitch pitch = entered.m_pitch;
            bool there = false;
            // On a tab staff a note counts as there when its string is taken, elsewhere when its
            // diatonic step is. Entering F sharp on a chord with F therefore alters that F rather
            // than adding a second one.
            for (const Score_note_item& item : items)
                there = there ||
                        (tab_staff ? item.m_tab_string == entered.m_string : item.m_pitch.m_diatone == pitch.m_diatone);
            // From here on a harmonic is compared and stored by the pitch that sounds.
            if (tab_staff && entered.m_has_sounding && (there || !items.usesString(entered.m_string)))
                pitch = entered.m_sounding;
            // An accidental of 0 alone means none was chosen; a natural needs the force flag to be
            // told apart from that.
            const bool accidental = state.entry().accdForceNatural() || state.entry().accidental() != 0;
            bool symbols_touched = false;
            if (there) {
                for (Score_note_item& item : items) {
                    if (accidental && item.m_pitch.m_diatone == pitch.m_diatone) {
                        item.m_pitch.m_chromat = state.entry().accidental();
                        item.m_pitch.m_quarter = state.entry().accdQuarter();
                    }
                }
                // If neither the chord nor the entry has a symbol, nothing is written. If the
                // entry brings the first one, the other notes are set to 0 explicitly. Accidentals
                // were changed above, so the comparison sees the altered pitches.
                const bool has_symbols = existing->hasProperty(PROP_NOTE_SYMBOLS);
                if (has_symbols || state.entry().noteSymbol() != 0) {
                    symbols_touched = true;
                    for (Score_note_item& item : items)
                        if (item.m_pitch == pitch)
                            item.m_note_symbol = state.entry().noteSymbol();
                        else if (!has_symbols)
                            item.m_note_symbol = 0;
                }
            } else {
                // The new note takes the average intensity, start and stop of the notes already
                // there, to blend in with them: intensities of 0.6 and 0.8 give 0.7. With no other
                // notes the item's defaults stay, which also avoids a division by zero.
                Score_note_item item;
                item.m_pitch = pitch;
                item.m_tab_string = entered.m_string;
                item.m_note_symbol = state.entry().noteSymbol();
                item.m_ghost = state.entry().ghostNoteEntry();
                float intensity = 0.0f;
                double start = 0.0;
                double stop = 0.0;
                std::size_t n = 0;
                for (const Score_note_item& other : items) {
                    intensity += other.m_intensity;
                    start += other.m_seq_start;
                    stop += other.m_seq_stop;
                    ++n;
                }
                if (n != 0) {
                    item.m_intensity = intensity / static_cast<float>(n);
                    item.m_seq_start = start / static_cast<double>(n);
                    item.m_seq_stop = stop / static_cast<double>(n);
                }
                // In a part with a tab staff the note also needs a string that is free in this
                // tuning, even when it is entered on the ordinary staff.
                if (part_has_tab)
                    items.addWithFreeString(item, tuning);
                else
                    items.addIfFree(item);
            }
            Core_packet change(PACKET_NOTES);
            items.writeToPacket(change);
            // The entered length is scaled to the tuplet the chord stands in: an eighth in 3 to 2
            // compares as 1/12. Outside a tuplet both factors stay 1, and a stored 0 is raised to
            // 1 to keep the divisor valid.
            std::uint32_t fits = 1;
            std::uint32_t into = 1;
            existing->getUInt32(PROP_TUPLET_FITS, fits);
            existing->getUInt32(PROP_TUPLET_INTO, into);
            if (fits == 0)
                fits = 1;
            const Score_dur scaled = reduced(std::uint64_t(dur.m_count) * into, std::uint64_t(dur.m_divis) * fits);
            const Score_dur old = durationOf(*existing);
            Core_packet_list rests_after;
            // A tuplet entry rewrites the length even when it is equal, because the ratio and the
            // group have to be written too.
            if (!sameDur(scaled, old) || tuplet_entry) {
                if (tuplet_entry)
                    writeEntryTuplet(change, state, false, kBracketingAuto);
                else
                    writeDuration(change, scaled);
                const Score_dur now = durationOf(change);
                // difference reports whether the new length is longer, and the flag is then turned
                // round so that backwards means shorter. From 1/4 to 1/8 the amount is 1/8 and
                // backwards is true.
                shift.m_amount = difference(old, now, shift.m_backwards);
                shift.m_backwards = !shift.m_backwards;
                shift.m_position = over;
                // A chord made shorter leaves rests for the time it gave up,
                // so what follows keeps its place and the measure its length.
                const bool left_rests = shift.m_backwards && !tuplet_entry && !grace &&
                                        appendRestsOfTime(*existing, shift.m_amount, rests_after);
                // Once rests fill the freed time nothing after the chord moves, so the attachments
                // must not be shifted either.
                duration_changed = !sameDur(old, now) && !left_rests;
            }
            const bool articulation_same =
                state.entry().articulation() == kNoArticulation || state.entry().articulation() == old_articulation;
            // The click asks for nothing new, so the voice is skipped without an edit. If all
            // voices end here, the method returns false and no undo step is made.
            if (there && !accidental && !symbols_touched && articulation_same && sameDur(scaled, old) && !tuplet_entry)
                continue;
            existing->getUInt32(PROP_SCORE_OBJNUM, range_objnum);
            range_sub = static_cast<std::uint16_t>(kChordNoteSub + items.size());
            // The change is appended after the articulation has been added to it. Rests follow one
            // packet further on, behind the chord.
            appendMove(delta, static_cast<std::uint32_t>(index));
            if (state.entry().articulation() != kNoArticulation)
                change.setEnumCode(PROP_ARTICULATION, static_cast<std::uint16_t>(state.entry().articulation()));
            appendPropsetPair(change, delta);
            if (!rests_after.empty()) {
                appendMove(delta, 1);
                delta.appendList(rests_after);
            }
        } else {
            Core_packet packet(rest ? PACKET_REST : PACKET_NOTES);
            // Marks items that were entered in several voices at once.
            if (voices.size() > 1)
                packet.setBool(PROP_INSERTED_VOICE_1_2, true);
            packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
            if (!rest) {
                // Grace notes get their fixed length and slash, and the rhythm-slash setting
                // applies only to notes that are not grace notes. Rests get neither.
                if (grace) {
                    packet.setBool(PROP_IS_GRACE_NOTE, true);
                    packet.setUInt32(PROP_GRACE_DUR_COUNT, kGraceDurCount);
                    packet.setUInt32(PROP_GRACE_DUR_DIVIS, kGraceDurDivis);
                    entry_reads::setEnteredGraceSlash(dur, packet);
                } else if (state.entry().rhythmSlash()) {
                    packet.setBool(PROP_SHOW_AS_RHYTHM, true);
                    packet.setBool(PROP_HIDE_STEM, !state.entry().rhythmSlashHasStem());
                }
            }
            std::uint32_t written_fits = 0;
            bool entry_tuplet_written = false;
            // Replacing an item inside a tuplet keeps that tuplet and ignores the entry's own
            // ratio: the group properties are copied and the new length is scaled by the old
            // ratio. Otherwise the remaining members would no longer add up to their group.
            if (entry_case == Entry_case::replace && old_fits != 0) {
                std::uint32_t into = 1;
                existing->getUInt32(PROP_TUPLET_INTO, into);
                for (const std::int32_t property :
                     {PROP_TUPLET_FITS, PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT, PROP_TUPLETGRP_DIVIS}) {
                    std::uint32_t value = 0;
                    // Copied only when the old item has the property, so no zero ratio or group is
                    // written in its place.
                    if (existing->getUInt32(property, value) == kPacketOk)
                        packet.setUInt32(property, value);
                }
                bool show_ratio = false;
                if (existing->getBool(PROP_SHOW_TUPLET_RATIO, show_ratio) == kPacketOk)
                    packet.setBool(PROP_SHOW_TUPLET_RATIO, show_ratio);
                std::uint16_t bracketing = kBracketingAuto;
                existing->getEnumCode(PROP_BRACKETING_TYPE, bracketing);
                packet.setEnumCode(PROP_BRACKETING_TYPE, bracketing);
                writeDuration(packet, reduced(std::uint64_t(state.entry().duration().m_count) * into,
                                              std::uint64_t(state.entry().duration().m_divis) * old_fits));
                written_fits = old_fits;
            } else if (tuplet_entry) {
                writeEntryTuplet(packet, state, state.entry().showTupletRatio(),
                                 static_cast<std::uint16_t>(state.entry().bracketingType()));
                written_fits = state.entry().tupletFits();
                entry_tuplet_written = true;
            } else {
                writeDuration(packet, dur);
            }
            // Voice 1 and staff 1 are the defaults and are left unwritten.
            if (v != 1)
                packet.setUInt8(PROP_VOICE, v);
            if (staff != 1)
                packet.setUInt8(PROP_STAFF, staff);
            // Rhythm slashes are stored without a note list, as are rests. In the case of a
            // harmonic the note gets its sounding pitch.
            if (!rest && !state.entry().rhythmSlash()) {
                Score_note_items items;
                Score_note_item item;
                item.m_pitch = entered.m_has_sounding ? entered.m_sounding : entered.m_pitch;
                item.m_tab_string = entered.m_string;
                item.m_note_symbol = state.entry().noteSymbol();
                item.m_ghost = state.entry().ghostNoteEntry();
                items.push_back(item);
                if (part_has_tab)
                    items.assignTabStrings(tuning);
                if (state.entry().articulation() != kNoArticulation)
                    packet.setEnumCode(PROP_ARTICULATION, static_cast<std::uint16_t>(state.entry().articulation()));
                items.writeToPacket(packet);
            }
            // A tuplet open before the new item's own place takes it in; the
            // previous item's place would miss that item ending its group.
            const Score_pos& entry_at = entry_case == Entry_case::replace   ? over
                                        : info.m_upcoming_pos.m_marker != 0 ? info.m_upcoming_pos
                                                                            : info.m_prev_pos;
            // Skipped for a plain item with nothing before it, as there is no tuplet it could
            // continue. The lengths used below are read from the packet after this call, so
            // anything joining writes is counted in them.
            if (written_fits != 0 || info.m_prev_pos.m_marker != 0)
                joinOpenTuplet(*part, entry_at, packet, dur, written_fits != 0);
            if (entry_tuplet_written && !tuplet_item)
                tuplet_item = durationOf(packet);

            Core_packet_list rests_after;
            if (entry_case == Entry_case::replace) {
                const Score_dur old = durationOf(*existing);
                const Score_dur now = durationOf(packet);
                bool longer = false;
                const Score_dur freed = difference(old, now, longer);
                // A shorter item in place of a rest or a note leaves rests
                // for the rest of that time (in the tuplet it fills), so what
                // follows keeps its place.
                Core_packet like = packet;
                // The packet leaves voice 1 out, so the copy that serves as the pattern for the
                // rests names its voice in every case.
                like.setUInt8(PROP_VOICE, v);
                // An eighth in place of a quarter leaves 1/8 of rest. The ratio must be unchanged,
                // because the freed time is counted in the old tuplet. A longer item, a grace note
                // or a changed ratio leaves no rests, and the later music is shifted instead.
                const bool left_rests = !sameDur(old, now) && !longer && !grace && written_fits == old_fits &&
                                        appendRestsOfTime(like, freed, rests_after);
                if (!sameDur(old, now) && !left_rests) {
                    shift.m_amount = difference(old, now, shift.m_backwards);
                    shift.m_backwards = !shift.m_backwards;
                    shift.m_position = over;
                    duration_changed = true;
                }
                // Replacing means moving to the old packet, deleting it and pushing the new one in
                // the same spot.
                appendMove(delta, static_cast<std::uint32_t>(index));
                appendDelete(delta);
            } else {
                if (grace && over.m_marker != 0 && over.m_grace_num == 0) {
                    // Before the column's own item of the voice.
                    if (!findPacketIndex(*part, over, true, 0, v, index, missing))
                        insertIndexAt(*part, over, v, index, missing);
                } else if (info.m_next_pos.m_count == kMeasureEndCount || info.m_next_pos.m_marker == 0) {
                    // At the end of a measure, or with no next column, the item goes behind the
                    // previous one. Without a previous column the start of the bound measure is
                    // used.
                    const Score_pos near =
                        info.m_prev_pos.m_marker != 0 ? info.m_prev_pos : Score_pos(info.m_bound_pos.m_marker, 0, 1, 0);
                    std::size_t at = 0;
                    bool near_missing = false;
                    // index + 1 puts the new item directly behind the voice's own last item. If
                    // the voice has none in that column, insertIndexAt chooses the place.
                    if (info.m_prev_pos.m_marker != 0 && findPacketIndex(*part, near, true, 0, v, at, near_missing)) {
                        index = at + 1;
                        missing = near_missing;
                    } else {
                        insertIndexAt(*part, near, v, index, missing);
                    }
                } else {
                    insertIndexAt(*part, info.m_next_pos, v, index, missing);
                }
                appendMove(delta, static_cast<std::uint32_t>(index));
                // The marker point that the new item needs isn't in the part yet, so it goes into
                // the delta ahead of the packet.
                if (missing)
                    delta.pushBack(markerPoint(info.m_bound_pos.m_marker));
            }
            delta.pushBack(packet);
            delta.appendList(rests_after);
            range_objnum = objnum;
            range_sub = kNewPacketSub;
        }

        const std::uint32_t marker = shift.m_position.m_marker;
        // Must be read before the delta is applied, because the edit itself can bring a new voice
        // into the measure. The same list is taken again afterwards, and the shift is given both.
        const std::vector<std::uint8_t> before = voicesSeenInMeasure(*part, staff, marker);
        applyDeltaStep(document, delta, !changed);
        changed = true;
        // Looked up again after the edit, since the pointer from before may no longer hold.
        part = document.findPart(part_id);
        // Attachments move only when time was really added or taken away: for an insertion, or for
        // a length change that no rests made up for. Grace notes take no time and never cause a
        // shift.
        if (!grace && shift.m_amount.m_count != 0 && (entry_case == Entry_case::insert || duration_changed)) {
            const std::vector<std::uint8_t> after = voicesSeenInMeasure(*part, staff, marker);
            shift.m_shifted_voices = std::set<std::uint8_t>(before.begin(), before.end());
            shift.m_measure_voices = std::set<std::uint8_t>(after.begin(), after.end());
            // For an insertion or a replacement, attachments exactly at the edit point are
            // included; for a chord they stay with it.
            shift.m_include_at_edit_point = entry_case != Entry_case::addToChord;
            Core_packet_list moves;
            if (shiftAttachments(document, shift, moves))
                applyDeltaStep(document, moves, false);
        }
    }
    // Reported once, after all voices, with the length stored for the first voice that wrote the
    // entry tuplet. Counting each voice would advance the tuplet too far.
    if (changed && tuplet_item)
        state.tupletItemEntered(*tuplet_item);
    // A click on a tab staff outside tab entry mode goes straight on to in-place editing. The
    // range covers just the item written last: both ends are the same position, and the packet and
    // screen numbers are equal.
    if (changed && tab_staff && !state.modes().isTabEntryMode()) {
        state.setEntryInplace(true, document);
        Score_selection range;
        range.m_sel_type = 1;
        range.m_from_pos = info.m_upcoming_pos;
        range.m_to_pos = info.m_upcoming_pos;
        range.m_part_id = part_id;
        range.m_staff_num = info.m_staff_num;
        range.m_data_staff_num = 1;
        range.m_packet_objnum = range_objnum;
        range.m_screen_objnum = range_objnum;
        range.m_packet_objsub = range_sub;
        range.m_screen_objsub = range_sub;
        range.m_score_obj_type = kTabNoteKind;
        state.entry().setRange(range);
    }
    return changed;
}
