/*
 * Fills the region lists kept over stretches of measures: tempo changes, repeat endings and cuts
 * from cursor walks over the metapart, and rests from a reading of its measures. Repeat endings
 * look ahead for the repeat that closes them, and cuts go through a small open or closed state.
 * Rests take two steps: buildRestingMap finds the runs in which a part is silent, then
 * buildMbarRestMap cuts those runs at the metapart's breaks, so the resting map must be current
 * before the second step. One splitting routine serves both the shared reading and a cursor over a
 * single run.
 */
#include "score/maps/score_range_maps.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/maps/score_metapart_measures.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "util/log.h"

#include <algorithm>
#include <vector>

namespace {

// A packet without the property reads as ENUM_REPEAT_TYPE_NONE, which is none of the kinds the
// ending search looks for.
std::uint16_t repeatType(const Core_packet& packet)
{
    std::uint16_t type = ENUM_REPEAT_TYPE_NONE;
    packet.getEnumCode(PROP_REPEAT_TYPE, type);
    return type;
}

// No objnum is set on a cut; it has its two positions and copies of the packets that opened and
// closed it.
TRegion_pair cutRecord(const Score_pos& start, const Score_pos& end, const Core_packet& start_packet,
                       const Core_packet& end_packet)
{
    TRegion_pair cut;
    cut.m_start_pos = start;
    cut.m_end_pos = end;
    cut.m_start_pkt = start_packet;
    cut.m_end_pkt = end_packet;
    return cut;
}

// The open state of the cut walk: start M (no cut while its marker is 0),
// the packet C that opened it, and R, the start of a cut that a rehearsal
// mark opened.
struct Cut_walk {
    Score_pos m_start{0, 0, 1, 0};
    Core_packet m_opener;
    Score_pos m_rehearsal_start{0, 0, 1, 0};

    bool isOpen() const { return m_start.m_marker != kNoMarker; }
    // Only the marker tells open from closed; the divisor goes back to 1 so that a start copied
    // from the closed state is a valid beat 0.
    void close() { m_start = Score_pos(0, 0, 1, 0); }
};

// A cut flow mark with its "Specific" position; false (logged) when either
// part of it is missing or its divisor is 0.
bool cutMarkIsComplete(const Core_packet& packet, const char16_t* name, std::uint32_t marker)
{
    if (!packet.hasProperty(PROP_SPECIFIC_COUNT)) {
        logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_COUNT", name);
        return false;
    }
    std::uint32_t divis = 0;
    if (packet.getUInt32(PROP_SPECIFIC_DIVIS, divis) != kPacketOk) {
        logMessage(kLogErrors, u"%s packet without PROP_SPECIFIC_DIVIS", name);
        return false;
    }
    // The cut is placed with the rhythmic pair. A missing rhythmic divisor counts as 1, so only
    // one stored as 0 is refused here.
    std::uint32_t rhythmic_divis = 1;
    packet.getUInt32(PROP_RHYTHMIC_DIVIS, rhythmic_divis);
    if (divis == 0 || rhythmic_divis == 0) {
        logMessage(kLogErrors, u"%s packet with a zero divisor skipped, marker %d", name, static_cast<int>(marker));
        return false;
    }
    return true;
}

// Moves the walk on by one flow packet. A cut start opens the walk, or replaces the start of a cut
// already open. A cut end records the cut and closes the walk, also when a rehearsal mark opened
// it, and does nothing when no cut is open.
void flowMark(Cut_walk& walk, const Score_part_cursor& cursor, Score_region_list& cuts)
{
    const Core_packet& packet = *cursor.packet();
    const char16_t* name = packetTypeInfo(PACKET_FLOW)->m_name;
    std::uint16_t direction = 0;
    if (packet.getEnumCode(PROP_FLOW_DIRECTION, direction) != kPacketOk) {
        logMessage(kLogErrors, u"%s packet without PROP_FLOW_DIRECTION", name);
        return;
    }
    if (direction != ENUM_FLOW_DIRECTION_CUT_START && direction != ENUM_FLOW_DIRECTION_CUT_END)
        return;
    if (!cutMarkIsComplete(packet, name, cursor.currentMarker()))
        return;
    // Marker 0 would leave the walk looking closed, so a mark that lies in no measure is filed
    // under 1.
    const std::uint32_t marker = cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1;
    if (direction == ENUM_FLOW_DIRECTION_CUT_START) {
        Score_pos start = walk.m_start;
        start.m_marker = marker;
        packet.getUInt32(PROP_RHYTHMIC_COUNT, start.m_count);
        packet.getUInt32(PROP_RHYTHMIC_DIVIS, start.m_divis);
        walk.m_start = start;
        walk.m_opener = packet;
    } else if (walk.isOpen()) {
        Score_pos end(marker, 0, 1, 0);
        packet.getUInt32(PROP_RHYTHMIC_COUNT, end.m_count);
        packet.getUInt32(PROP_RHYTHMIC_DIVIS, end.m_divis);
        cuts.m_pairs.push_back(cutRecord(walk.m_start, end, walk.m_opener, packet));
        walk.close();
    }
}

}  // namespace

// Hidden items are enough: 0 visible and 2 hidden make a measure that does not rest. Missing
// counts read as 0, so a marker point with neither property rests.
bool countsItems(const Core_packet& marker_point)
{
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
    marker_point.getUInt32(PROP_NON_RESTING_ITEM_COUNT, visible);
    marker_point.getUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, hidden);
    return visible != 0 || hidden != 0;
}

void buildTempochgMap(Score_document& document, Score_part& metapart)
{
    Score_region_list& list = metapart.maps().tempochg_map;
    list.clear();
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_TEMPO_CHANGE));
         cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        TRegion_pair record;
        record.m_start_pos = record.m_end_pos = cursor.position();
        record.m_objnum = document.objnumOf(packet);
        record.m_staff_side = kStaffSideAbove;
        record.m_start_pkt = packet;
        list.m_pairs.push_back(std::move(record));
    }
}

// For each ending the inner walk starts again at the top of the score and takes the first later
// repeat start or end that has a measure before it. An ending in measure 5 with the next repeat
// end in measure 7 gives one record from 5 through the end of 6 and a second one at 7. The return
// value is the same on every path.
bool buildRepeatEndingMap(Score_document& document, Score_part& metapart)
{
    Score_region_list& list = metapart.maps().repeat_ending_map;
    list.clear();
    const Score_part_filter repeats = Score_part_filter::ofType(PACKET_SECTION_REPEAT);
    for (Score_part_cursor cursor = metapart.cursorFiltered(repeats); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        if (!packet.hasProperty(PROP_REPEAT_TYPE) || repeatType(packet) != ENUM_REPEAT_TYPE_REPEAT_ENDING)
            continue;
        TRegion_pair ending;
        ending.m_objnum = document.objnumOf(packet);
        ending.m_staff_side = kStaffSideAbove;
        ending.m_start_pos = cursor.position();
        ending.m_start_pkt = packet;
        ending.m_end_pkt = packet;
        bool closed = false;
        for (Score_part_cursor later = metapart.cursorFiltered(repeats); later.stepForward();) {
            // Passes over the ending itself and a repeat at the same position, which would
            // otherwise close the ending at once.
            if (positionAtOrBefore(later.position(), ending.m_start_pos))
                continue;
            const std::uint16_t type = repeatType(*later.packet());
            if (type != ENUM_REPEAT_TYPE_REPEAT_END && type != ENUM_REPEAT_TYPE_REPEAT_START)
                continue;
            const std::uint32_t closing = later.currentMarker();
            const std::uint32_t before = findPreviousMarker(metapart, closing);
            if (before == kNoMarker)
                continue;
            ending.m_end_pos = Score_pos(before, kMeasureEndCount, 1, 0);
            // Copied after the shared fields are set, so both records have the same objnum, side
            // and packets; the positions differ and, for a long last ending, the region id.
            TRegion_pair at_repeat = ending;
            at_repeat.m_start_pos = at_repeat.m_end_pos = Score_pos(closing, 0, 1, 0);
            // A last ending of several measures runs to the end of its last
            // one (never past the score's); one of one measure keeps the
            // entry of no length that stands for it.
            std::uint32_t measures = 1;
            later.packet()->getUInt32(PROP_LAST_ENDING_MEASURES, measures);
            std::uint32_t last = closing;
            // With a count of 3 and the repeat in measure 7, last moves to 8 and then 9. Counts of
            // 0 and 1 take no step, and the walk stops early when the score runs out of measures.
            for (std::uint32_t m = 1; m < measures; ++m) {
                const std::uint32_t next = findNextMarker(metapart, last);
                if (next == kNoMarker)
                    break;
                last = next;
            }
            if (last != closing) {
                at_repeat.m_end_pos = Score_pos(last, kMeasureEndCount, 1, 0);
                at_repeat.m_region_id = kLastEndingRegion;
            }
            list.m_pairs.push_back(ending);
            list.m_pairs.push_back(std::move(at_repeat));
            closed = true;
            break;
        }
        if (!closed) {
            // No repeat closes this ending: it runs through the score's last measure and gets no
            // second record.
            ending.m_end_pos = Score_pos(metapart.lastMarker(), kMeasureEndCount, 1, 0);
            list.m_pairs.push_back(std::move(ending));
        }
    }
    return false;
}

// Walks all packets of the metapart in one pass, because flow marks and rehearsal marks share one
// open state and have to be met in score order.
void buildCutsMap(Score_document& /*document*/, Score_part& metapart)
{
    Score_region_list& cuts = metapart.maps().cuts_map;
    cuts.clear();
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(metapart, marks, true);
    const Score_pos last_mark = marks.empty() ? Score_pos() : marks.back().m_position;
    const Score_pos score_end = endPos(metapart);
    Cut_walk walk;
    for (Score_part_cursor cursor = metapart.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_FLOW) {
            flowMark(walk, cursor, cuts);
            continue;
        }
        if (packet.type() != PACKET_REHEARSAL)
            continue;
        const Score_pos position = cursor.position();
        bool is_cut = false;
        packet.getBool(PROP_REHEARSAL_IS_CUT, is_cut);
        if (is_cut) {
            // An open cut keeps its start when more cut marks follow: cut marks in measures 3 and
            // 5 and a plain one in 8 give a single cut from 3 to 8.
            if (!walk.isOpen()) {
                walk.m_start = walk.m_rehearsal_start = position;
                walk.m_opener = packet;
            }
            // No later rehearsal mark can close the cut, so it is recorded up to the score's end.
            // This also ends a cut that a flow mark opened.
            if (positionsEqual(position, last_mark)) {
                cuts.m_pairs.push_back(cutRecord(walk.m_start, score_end, walk.m_opener, packet));
                walk.close();
            }
        } else if (walk.isOpen() && positionsEqual(walk.m_start, walk.m_rehearsal_start)) {
            // Equal starts show that a rehearsal mark opened this cut; one that a flow mark opened
            // at another position stays open here and waits for its cut end.
            cuts.m_pairs.push_back(cutRecord(walk.m_start, position, walk.m_opener, packet));
            walk.close();
        }
    }
    cuts.sort();
}

void buildRestingMap(Score_document& document, Score_part& part)
{
    buildRestingMap(part, Score_metapart_measures(document.metapart()));
}

// Collects the indexes of the playing measures and turns the gaps between them into runs. With six
// measures and indexes 2 and 3 playing, the runs cover indexes 0 to 1 and 4 to 5. A part that
// plays nowhere gets one run over the whole score; a metapart without measures gives no run.
void buildRestingMap(Score_part& part, const Score_metapart_measures& metapart)
{
    Score_region_list& runs = part.maps().resting_map;
    runs.clear();
    const std::vector<Score_metapart_measure>& measures = metapart.measures();
    // The metapart measures in which the part counts items; every other
    // measure rests.
    std::vector<std::size_t> playing;
    for (const auto& [marker, node] : part.markerCache()) {
        // A measure for which the part has no marker point is not collected and therefore rests.
        if (node == nullptr || !countsItems(node->m_packet))
            continue;
        // A marker found on several metapart measures makes all of them playing ones.
        for (const auto& entry : metapart.indexesOfMarker(marker))
            playing.push_back(entry.second);
    }
    // The gap walk below needs rising indexes, and the order of collection need not be that of the
    // score.
    std::sort(playing.begin(), playing.end());
    auto addRun = [&runs](const Score_pos& start, const Score_pos& end) {
        TRegion_pair run;
        run.m_start_pos = start;
        run.m_end_pos = end;
        runs.m_pairs.push_back(std::move(run));
    };
    // A run opens at each resting measure that follows a playing one (or
    // starts the score) and ends with the measure before the next playing one.
    std::size_t next = 0;
    for (const std::size_t index : playing) {
        if (index > next)
            addRun(measures[next].m_position, Score_pos(measures[index - 1].m_marker, kMeasureEndCount, 1, 0));
        next = index + 1;
    }
    if (next < measures.size())
        addRun(measures[next].m_position, metapart.endPosition());
    runs.sort();
}

void buildMbarRestMap(Score_document& document, Score_part& part)
{
    buildMbarRestMap(part, Score_metapart_measures(document.metapart()));
}

namespace {

struct Run_measure {
    std::uint32_t m_marker = 0;
    std::uint16_t m_type = 0;
    bool m_counts_items = false;
};

// Has to agree with the test that fills the break list in Score_metapart_measures; otherwise the
// two run readers below would split the same run differently.
bool isPlain(const Run_measure& measure)
{
    return measure.m_type != kMarkerTypePickup && measure.m_type != kMarkerTypePartial && !measure.m_counts_items;
}

// The metapart's measures of a run from the shared reading; plain ones are
// passed over by index, so a long run costs its breaks, not its length.
class Shared_run_measures {
public:
    // When the run's start marker has no measure, startIndex gives measures().size(), the stop
    // comes out the same and the run reads as empty.
    Shared_run_measures(const Score_metapart_measures& metapart, const TRegion_pair& run)
        : m_metapart(metapart), m_index(metapart.startIndex(run.m_start_pos.m_marker)),
          m_stop(metapart.stopIndex(m_index, run.m_end_pos.m_marker))
    {}
    // With skip_plain it jumps to the next break, capped at the run's end, and sets previous to
    // the last measure jumped over. Without it, the very next measure is returned, plain or not.
    // False ends the run and leaves out as it was.
    bool next(bool skip_plain, std::uint32_t& previous, Run_measure& out)
    {
        const std::vector<Score_metapart_measure>& measures = m_metapart.measures();
        if (skip_plain) {
            const std::size_t at = std::min(m_metapart.nextBreak(m_index), m_stop);
            if (at > m_index)
                previous = measures[at - 1].m_position.m_marker;
            m_index = at;
        }
        if (m_index >= m_stop)
            return false;
        const Score_metapart_measure& measure = measures[m_index++];
        out = {measure.m_position.m_marker, static_cast<std::uint16_t>(measure.m_type), measure.m_counts_items};
        return true;
    }

private:
    const Score_metapart_measures& m_metapart;
    // Declared before m_stop because the constructor computes m_stop from it, and members are
    // initialized in the order of their declaration.
    std::size_t m_index;
    std::size_t m_stop;
};

// The same read from the metapart's marker points, for a single run.
class Cursor_run_measures {
public:
    Cursor_run_measures(Score_part& metapart, const TRegion_pair& run)
        : m_cursor(metapart.cursorAtMarkerFiltered(run.m_start_pos.m_marker,
                                                   Score_part_filter::ofType(PACKET_MARKER_POINT))),
          m_last(run.m_end_pos.m_marker)
    {}
    // Follows the same contract as Shared_run_measures::next but tests measure by measure: plain
    // ones only move previous on, and the first marker above the run's last one ends the run.
    bool next(bool skip_plain, std::uint32_t& previous, Run_measure& out)
    {
        while (m_cursor.stepForward()) {
            Run_measure measure;
            measure.m_marker = m_cursor.currentMarker();
            if (measure.m_marker > m_last)
                return false;
            const Core_packet& point = *m_cursor.packet();
            measure.m_type = static_cast<std::uint16_t>(kMarkerTypeMeasure);
            point.getEnumCode(PROP_MARKER_TYPE, measure.m_type);
            measure.m_counts_items = countsItems(point);
            if (skip_plain && isPlain(measure)) {
                previous = measure.m_marker;
                continue;
            }
            out = measure;
            return true;
        }
        return false;
    }

private:
    Score_part_cursor m_cursor;
    std::uint32_t m_last;
};

// Splits one resting run before every measure that counts items and around
// pickup and partial measures (the measure after a partial one left out).
template <typename Measures>
void splitRestingRun(const TRegion_pair& run, Measures& measures, std::list<TRegion_pair>& out)
{
    // After a pickup the next measure restarts a piece; after a partial measure the next one is
    // skipped and the one behind it restarts. In a run from 1 to 10 with a break at 5, a pickup
    // gives 1 to 4 and 6 to 10, a partial measure gives 1 to 4 and 7 to 10, and a measure that
    // counts items gives 1 to 4 and 5 to 10.
    enum class Pending { None, Restart, Skip };
    // The piece being collected: from marker `from` through `previous`.
    TRegion_pair piece = run;
    std::uint32_t from = run.m_start_pos.m_marker;
    bool open = true;
    std::uint32_t previous = from;
    Pending pending = Pending::None;
    auto closeBefore = [&](std::uint32_t marker) {
        // When from equals marker the piece has no measure yet, as when the run begins with a
        // break, so nothing is added.
        if (open && from != marker) {
            TRegion_pair split = piece;
            split.m_start_pos.m_marker = from;
            split.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
            out.push_back(std::move(split));
        }
    };
    Run_measure measure;
    // Plain measures change nothing but `previous`.
    while (measures.next(pending == Pending::None, previous, measure)) {
        const std::uint32_t marker = measure.m_marker;
        // The skipped measure is passed over without a look at its type. While something is
        // pending the reader also hands out plain measures, because the very next one matters
        // then.
        if (pending == Pending::Skip) {
            pending = Pending::Restart;
            previous = marker;
            continue;
        }
        // Falls through on purpose: the measure that restarts a piece may itself be a break and is
        // then handled as one below.
        if (pending == Pending::Restart) {
            from = marker;
            open = true;
            pending = Pending::None;
        }
        if (measure.m_type == kMarkerTypePickup || measure.m_type == kMarkerTypePartial) {
            closeBefore(marker);
            open = false;
            pending = measure.m_type == kMarkerTypePickup ? Pending::Restart : Pending::Skip;
        } else if (measure.m_counts_items) {
            closeBefore(marker);
            from = marker;
        }
        previous = marker;
    }
    // The last piece keeps the run's own end position. A run that ends on a pickup, or before a
    // piece could restart after a partial measure, adds nothing here.
    if (open) {
        piece.m_start_pos.m_marker = from;
        out.push_back(std::move(piece));
    }
}

}  // namespace

void buildMbarRestMap(Score_part& part, const Score_metapart_measures& metapart)
{
    Score_region_list& rests = part.maps().mbar_rest_map;
    rests.clear();
    if (part.isMetapart())
        return;
    // Takes the resting runs as they stand, so buildRestingMap has to run first when the part's
    // counts have changed.
    for (const TRegion_pair& run : part.maps().resting_map.m_pairs) {
        Shared_run_measures measures(metapart, run);
        splitRestingRun(run, measures, rests.m_pairs);
    }
}

// Uses a cursor placed at the run's start, so that one run can be redone without reading the whole
// metapart. Pieces go behind what out already holds.
void appendMbarRestsOfRun(Score_part& metapart, const TRegion_pair& run, std::list<TRegion_pair>& out)
{
    Cursor_run_measures measures(metapart, run);
    splitRestingRun(run, measures, out);
}
