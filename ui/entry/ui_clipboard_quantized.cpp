// Quantized measures into the clipboard set: per measure and voice a run of
// "Notes" and "Rest" packets, with "Tie" items for tied notes.
#include "ui/entry/ui_clipboard_set.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/maps/score_time.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_note_items.h"
#include "ui/entry/ui_quantize.h"
#include "util/log.h"

#include <set>
#include <utility>

namespace {

// "Bracketing type" 'auto'.
constexpr std::uint16_t kBracketingAuto = 3;

// An event outside a tuplet leaves the packet with none of these properties, so a reader can tell
// it from a tuplet member by their absence.
void setTupletProperties(Core_packet& packet, const Score_seq_event& event)
{
    if (!event.is_tuplet)
        return;
    packet.setUInt32(PROP_TUPLET_FITS, event.tuplet_fits);
    packet.setUInt32(PROP_TUPLET_INTO, event.tuplet_into);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, event.tuplet_count);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, event.tuplet_divis);
    packet.setEnumCode(PROP_BRACKETING_TYPE, kBracketingAuto);
    packet.setBool(PROP_SHOW_TUPLET_RATIO, false);
}

// The event's place in its measure in whole notes.
Score_dur positionInMeasure(const Score_snap_measure& measure, const Score_seq_event& event)
{
    // The event's start is a fraction of the whole measure, not of a whole note, so it is scaled
    // by the meter: start 2/8 in 3/4 time gives 6/32, reduced to 3/16. A divis of 0 yields the
    // meter itself, the measure's far end, and with a meter divisor of 0 the fraction is kept
    // unscaled.
    const Score_dur meter(measure.meter_count, measure.meter_divisor);
    if (measure.divis == 0)
        return meter;
    Score_dur at(event.start_count, measure.divis);
    if (measure.meter_divisor != 0)
        at = multiplyDurations(at, meter);
    reduceDuration(at);
    return at;
}

// Returns the first entry with this marker, or null when the voice has none. The pointer refers
// into the given vector, so it holds only while that vector is unchanged.
const Score_snap_measure* measureFor(const std::vector<Score_snap_measure>& voice, std::uint32_t marker)
{
    for (const Score_snap_measure& measure : voice)
        if (measure.marker == marker)
            return &measure;
    return nullptr;
}

}  // namespace

void UI_clipboard_set::copyQuantizedMeasures(Score_document& document, const Score_selection& target,
                                             const std::vector<std::vector<Score_snap_measure>>& voices)
{
    // Leaves before staffEntry() can create an entry for an unknown part; the dereference of
    // findPart() below relies on this check too.
    if (document.findPart(target.m_part_id) == nullptr)
        return;
    const TStaff_ident key(target.m_part_id, target.m_staff_num);
    UI_clipboard_staff& entry = staffEntry(key);
    entry.m_data_staff_count = distinctDataStaves(*document.findPart(target.m_part_id));
    entry.m_runs.clear();
    logMessage(kLogMidiAnalysis, u"\nCopyScoreSnapMeasures");
    const Score_part& metapart = document.metapart();
    for (std::uint32_t d = metapart.firstMarker(); d != 0; d = findNextMarker(metapart, d)) {
        // Both comparisons rely on marker numbers rising in score order. The end marker is
        // inclusive: a target from 3 to 5 copies measures 3, 4 and 5.
        if (d < target.m_from_pos.m_marker)
            continue;
        if (d > target.m_to_pos.m_marker)
            break;
        for (const std::vector<Score_snap_measure>& voice : voices) {
            // A voice without this measure, or with no events in it, adds no run, but the measure
            // itself is still counted after the voice loop.
            const Score_snap_measure* measure = measureFor(voice, d);
            if (measure == nullptr || measure->events.empty())
                continue;
            const std::uint8_t v = measure->voice;
            logMessage(kLogMidiAnalysis, u"Copy Measure %d. Voice %d.", static_cast<std::int32_t>(d),
                       static_cast<std::int32_t>(v));
            entry.startRun(Score_dur(0, 1), v);
            // The reference stays good through the event loop because ties go to the entry's item
            // list; m_runs grows again only at the next startRun().
            UI_clipboard_run& run = entry.m_runs.back();
            for (const Score_seq_event& event : measure->events) {
                // Such an event has no length or no valid divisor, so it must be dropped before
                // its duration is built.
                if (event.count == 0 || event.divis == 0)
                    continue;
                const Score_dur p = positionInMeasure(*measure, event);
                // An event at 3/16 lasting 1/8 ends at 5/16. Both ends are turned into score times
                // because the played times below are stored relative to them.
                const Score_dur end = addDurations(p, Score_dur(event.count, event.divis));
                const double ts = scoreTimeAtPos(document, Score_pos(d, p.m_count, p.m_divis, 0));
                const double te = scoreTimeAtPos(document, Score_pos(d, end.m_count, end.m_divis, 0));
                logMessage(kLogMidiAnalysis, u"  Event %g to %g", ts, te);
                Core_packet packet(event.is_note != 0 ? PACKET_NOTES : PACKET_REST);
                packet.setUInt32(PROP_DURATION_COUNT, event.count);
                packet.setUInt32(PROP_DURATION_DIVIS, event.divis);
                setTupletProperties(packet, event);
                // Voice 1 is left unwritten, since packetVoice() reads a missing voice as 1.
                if (v > 1)
                    packet.setUInt8(PROP_VOICE, v);
                // Rests leave here, so they never receive an articulation, notes or ties.
                if (event.is_note == 0) {
                    run.m_packets.pushBack(packet);
                    continue;
                }
                if (event.articulation != kArticulationNone)
                    packet.setEnumCode(PROP_ARTICULATION, static_cast<std::uint16_t>(event.articulation));
                Score_note_items notes;
                std::set<std::pair<std::uint16_t, std::uint8_t>> taken;
                std::set<std::uint16_t> ties;
                for (const Score_seq_item& item : event.notes) {
                    if (item.m_item_type != kSeqItemNote)
                        continue;
                    const std::uint16_t code = item.m_pitch.toCode();
                    // Two notes count as duplicates only when pitch and string both agree, so one
                    // pitch played on two strings keeps both noteheads.
                    if (!taken.insert({code, item.m_tab_string}).second)
                        continue;
                    logMessage(kLogMidiAnalysis, u"    Notehead time %g to %g", item.m_start_rtime, item.m_stop_rtime);
                    Score_note_item note;
                    note.m_pitch = item.m_pitch;
                    note.m_tab_string = item.m_tab_string;
                    note.m_intensity = item.m_velocity;
                    note.m_note_symbol = item.m_note_symbol;
                    // Start and stop are kept as deviations from the notated onset and end. With a
                    // notated span of 1.5 to 2.0, a note played from 1.48 to 1.9 stores -0.02 and
                    // -0.1.
                    note.m_seq_start = item.m_start_rtime - ts;
                    note.m_seq_stop = item.m_stop_rtime - te;
                    notes.push_back(note);
                    if (item.m_tied_out)
                        ties.insert(code);
                }
                notes.writeToPacket(packet);
                run.m_packets.pushBack(packet);
                // Ties are gathered by pitch alone, so a pitch tied on two strings yields one tie
                // item. It is placed at the onset of the note it leaves, not at its end.
                for (const std::uint16_t code : ties) {
                    Core_packet tie(PACKET_TIE);
                    tie.setUInt16(PROP_ATTACHED_PITCH, code);
                    if (v > 1)
                        tie.setUInt8(PROP_ATTACHED_VOICE, v);
                    logMessage(kLogMidiAnalysis, u"      TIE-> V%d", static_cast<std::int32_t>(v));
                    entry.appendItem(p, tie);
                }
            }
        }
        // The boundary follows the measure's content and is added once per measure, outside the
        // voice loop, so measures in which no voice has events still take up their place.
        addEmptyMeasure(document, key);
    }
}
