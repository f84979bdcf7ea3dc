// Score_system queries: staves, frames and boxes by index, part or measure;
// the measure and time range of the system and its shown positions.
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include "score/document/score_part.h"
#include "score/layout/score_object.h"

#include <algorithm>

namespace {

template <typename T>
T* atIndex(std::vector<T>& items, std::int32_t index)
{
    // A negative index, such as the -1 that findStaffIndex gives for no match, yields null, so
    // index look-ups can be chained with no test between them. The result points into the vector
    // and holds only until that vector is resized.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

// At or before; false when either marker is 0.
bool isHeaderOrCut(const Score_frame& frame)
{
    return frame.m_is_system_header || frame.m_is_cut_frame;
}

Score_pos entryPos(std::uint32_t marker, const TPosition_info& entry)
{
    return Score_pos(marker, static_cast<std::uint32_t>(entry.m_count), static_cast<std::uint32_t>(entry.m_divis), 0);
}

}  // namespace

// ---- look-ups

Score_sys_staff* Score_system::getStaff(std::int32_t index)
{
    return atIndex(m_staves, index);
}

const Score_sys_staff* Score_system::getStaff(std::int32_t index) const
{
    // The non-const overload only reads the vector, so the cast lets both share one bounds check,
    // and the result is const again on return.
    return const_cast<Score_system*>(this)->getStaff(index);
}

std::int32_t Score_system::findStaffIndex(std::int32_t part_id, std::int32_t staff_num) const
{
    const std::int32_t hinted = hintedStaffIndex(part_id, staff_num);
    // A hint of 0 or more is returned without comparing the staff here, so hintedStaffIndex must
    // answer only with an index that matches. A negative hint falls back to the linear scan, where
    // the first match wins.
    if (hinted >= 0)
        return hinted;
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (m_staves[i].isStaff(part_id, staff_num))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

Score_sys_staff* Score_system::findStaff(std::int32_t part_id, std::int32_t staff_num)
{
    return getStaff(findStaffIndex(part_id, staff_num));
}

const Score_sys_staff* Score_system::findStaff(std::int32_t part_id, std::int32_t staff_num) const
{
    return getStaff(findStaffIndex(part_id, staff_num));
}

Score_sys_staff* Score_system::findStaff(std::uint64_t staff_key)
{
    // The part id sits in the low 32 bits and the staff number in the high 32, the layout
    // contextStaffKey packs: key 0x0000000200000005 is part 5, staff 2.
    const auto part_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(staff_key));
    const auto staff_num = static_cast<std::int32_t>(static_cast<std::uint32_t>(staff_key >> 32));
    return findStaff(part_id, staff_num);
}

const Score_sys_staff* Score_system::findStaff(std::uint64_t staff_key) const
{
    return const_cast<Score_system*>(this)->findStaff(staff_key);
}

std::int32_t Score_system::videoStaffIndex() const
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (m_staves[i].m_is_video_staff)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::uint32_t Score_system::firstShownStaffIndex() const
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (!m_staves[i].m_is_hidden)
            return static_cast<std::uint32_t>(i);
    }
    // With no shown staff, or no staves at all, the answer is still 0, so it does not prove that
    // staff 0 is shown or exists; firstShownStaff returns null in that case.
    return 0;
}

const Score_sys_staff* Score_system::firstShownStaff() const
{
    const auto it =
        std::find_if(m_staves.begin(), m_staves.end(), [](const Score_sys_staff& staff) { return !staff.m_is_hidden; });
    return it == m_staves.end() ? nullptr : &*it;
}

const Score_sys_staff* Score_system::lastShownStaff() const
{
    const auto it = std::find_if(m_staves.rbegin(), m_staves.rend(),
                                 [](const Score_sys_staff& staff) { return !staff.m_is_hidden; });
    // Dereferencing the reverse iterator gives the element itself, so the pointer lies in m_staves
    // and its distance from m_staves.data() is the staff index, which computeBottom relies on.
    return it == m_staves.rend() ? nullptr : &*it;
}

Score_frame* Score_system::getFrame(std::int32_t index)
{
    return atIndex(m_frames, index);
}

const Score_frame* Score_system::getFrame(std::int32_t index) const
{
    return const_cast<Score_system*>(this)->getFrame(index);
}

Score_box* Score_system::getBox(std::int32_t frame_idx, std::int32_t staff_idx)
{
    Score_frame* frame = getFrame(frame_idx);
    // Boxes are indexed as the staves are, but the check is against the frame's own box count, so
    // a frame with fewer boxes than the system has staves yields null.
    return frame ? atIndex(frame->m_boxes, staff_idx) : nullptr;
}

const Score_box* Score_system::getBox(std::int32_t frame_idx, std::int32_t staff_idx) const
{
    return const_cast<Score_system*>(this)->getBox(frame_idx, staff_idx);
}

// Only the frame's own marker is compared, and the first match wins. A measure inside a multi-bar
// rest is not matched through the rest's range; frameIndexForMeasure does that.
Score_frame* Score_system::findFrameByMeasure(std::int32_t marker)
{
    for (Score_frame& frame : m_frames) {
        if (frame.m_marker == marker)
            return &frame;
    }
    return nullptr;
}

const Score_frame* Score_system::findFrameByMeasure(std::int32_t marker) const
{
    return const_cast<Score_system*>(this)->findFrameByMeasure(marker);
}

Score_frame* Score_system::findFrameByMeasure(const std::int32_t* marker)
{
    if (!marker || m_frames.empty())
        return nullptr;
    return findFrameByMeasure(*marker);
}

std::int32_t Score_system::frameIndexForMeasure(std::int32_t marker) const
{
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const Score_frame& frame = m_frames[i];
        // A multi-bar rest answers for its whole range, both ends included: one that runs from 5
        // to 8 is found for measure 7. Frames with neither flag are passed over even when their
        // marker matches.
        if ((frame.m_is_measure && frame.m_marker == marker) ||
            (frame.m_is_mbar_rest && frame.m_mbar_rest_marker_start <= marker &&
             marker <= frame.m_mbar_rest_marker_end))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t Score_system::firstMarkedFrameIndex() const
{
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i].m_marker != 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t Score_system::lastMarkedFrameIndex() const
{
    // The test reads i before the decrement, so the body runs from size - 1 down to 0 and is not
    // entered for an empty vector.
    for (std::size_t i = m_frames.size(); i-- > 0;) {
        if (m_frames[i].m_marker != 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Relies on frames in ascending marker order and answers only once a frame at or past the marker
// is met. With markers 0, 3, 4, 5, asking for 5 gives index 2, asking for 3 gives -1 since only an
// unmarked frame precedes it, and asking for 9 gives -1 since no frame reaches it.
std::int32_t Score_system::lastMarkedFrameBefore(std::int32_t marker) const
{
    std::int32_t last = -1;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i].m_marker >= marker)
            return last;
        if (m_frames[i].m_marker != 0)
            last = static_cast<std::int32_t>(i);
    }
    return -1;
}

Score_frame* Score_system::firstMeasureFrame()
{
    for (Score_frame& frame : m_frames) {
        // The choice goes by these three fields alone; neither m_is_measure nor m_marker is
        // tested, so a caller cannot infer them from the result.
        if (!frame.m_is_cut_frame && frame.m_attached_marker == 0 && frame.m_has_stafflines)
            return &frame;
    }
    return nullptr;
}

const Score_frame* Score_system::firstMeasureFrame() const
{
    return const_cast<Score_system*>(this)->firstMeasureFrame();
}

// Resolves the staff once, then tries its box in each frame from the front; the first hit wins.
// The two index outputs are written only on a hit, so they keep the caller's values when null is
// returned.
Score_object* Score_system::findObjectEntry(std::int32_t part_id, std::int32_t staff_num, std::int32_t objnum,
                                            std::int32_t& frame_idx, std::int32_t& staff_idx) const
{
    if (objnum == 0)
        return nullptr;
    const std::int32_t staff = findStaffIndex(part_id, staff_num);
    if (staff < 0)
        return nullptr;
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        const Score_box* box = getBox(static_cast<std::int32_t>(f), staff);
        if (!box)
            continue;
        if (Score_object* object = box->findObject(objnum)) {
            frame_idx = static_cast<std::int32_t>(f);
            staff_idx = staff;
            return object;
        }
    }
    return nullptr;
}

bool Score_system::isPartHiddenResting(std::int32_t part_id) const
{
    return std::find(m_hidden_resting_parts.begin(), m_hidden_resting_parts.end(), part_id) !=
           m_hidden_resting_parts.end();
}

// ---- ranges

bool Score_system::containsMeasure(std::int32_t marker) const
{
    return m_first_marker <= marker && marker <= m_last_marker;
}

bool Score_system::overlapsMeasures(std::int32_t first, std::int32_t last) const
{
    // Both ends are inclusive: a system of measures 5 to 8 overlaps 8 to 10 but not 9 to 10.
    return first <= m_last_marker && last >= m_first_marker;
}

bool Score_system::overlapsMeasures(const Score_pos& first, const Score_pos& last) const
{
    // Markers are unsigned in positions; widened so that none wraps.
    const std::int64_t from = first.m_marker;
    const std::int64_t to = last.m_marker;
    // Only the markers count, so a range that ends at the very start of the system's first measure
    // still overlaps.
    return from <= m_last_marker && to >= m_first_marker;
}

Score_pos Score_system::startPos() const
{
    return Score_pos(static_cast<std::uint32_t>(m_first_marker), 0, 1, 1);
}

Score_pos Score_system::endPos() const
{
    // The end is written with kMeasureEndCount, as in lastShownPosBefore, while isMeasureShown
    // writes it as 1/1 to match the hidden regions.
    return Score_pos(static_cast<std::uint32_t>(m_last_marker), kMeasureEndCount, 1, 0);
}

bool Score_system::containsRtime(double time) const
{
    // The stop time is excluded, so a time on the border of two adjoining systems belongs to the
    // later one.
    return m_sys_start_rtime <= time && time < m_sys_stop_rtime;
}

bool Score_system::overlapsRtime(double from, double to) const
{
    // An instant needs its own test because the strict comparisons below would drop one at the
    // system's start. For a system from 4 to 8, the instant 4 overlaps, while the ranges 2 to 4
    // and 8 to 10 only touch it and do not.
    if (from == to)
        return containsRtime(from);
    return to > m_sys_start_rtime && from < m_sys_stop_rtime;
}

bool Score_system::isMeasureShown(std::int32_t marker) const
{
    // A region covers the measure when it runs from at or before its start to
    // at or after its end; region ends write a measure's end as count 1/1.
    const auto measure = static_cast<std::uint32_t>(marker);
    const Score_pos start(measure, 0, 1, 0);
    const Score_pos end(measure, 1, 1, 0);
    for (const TRegion_pair& region : m_hidden_regions.m_pairs) {
        // Stopping here needs the regions sorted by start position; out of order, a later region
        // that hides the measure would be missed.
        if (region.m_start_pos > end)
            break;
        // One region must cover the whole measure. A region from 5 at 1/2 to 7 at 1/1 hides 6 and
        // 7 but leaves 5 shown, and two regions that cover a measure only between them leave it
        // shown too.
        if (positionAtOrBefore(region.m_start_pos, start) && positionAtOrBefore(end, region.m_end_pos))
            return false;
    }
    return true;
}

bool Score_system::isMeasureShown(const Score_pos& pos) const
{
    return isMeasureShown(static_cast<std::int32_t>(pos.m_marker));
}

// Walks the frames from the back for the nearest position strictly before the given one, skipping
// hidden measures. For the start of measure 6 with 5 hidden, the answer is the end of 4. If
// nothing qualifies it is startPos(), which is not itself tested for being shown.
Score_pos Score_system::lastShownPosBefore(const Score_pos& pos) const
{
    for (std::size_t i = m_frames.size(); i-- > 0;) {
        const Score_frame& frame = m_frames[i];
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        if (isHeaderOrCut(frame) || marker == 0 || marker > pos.m_marker || !isMeasureShown(frame.m_marker))
            continue;
        // All of an earlier measure precedes the position, so its end is taken without reading its
        // entries.
        if (marker != pos.m_marker)
            return Score_pos(marker, kMeasureEndCount, static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0);
        // Going backwards gives the nearest entry only while m_positions is in ascending order;
        // firstShownPosAfter needs the same order going forwards.
        for (auto it = frame.m_positions.rbegin(); it != frame.m_positions.rend(); ++it) {
            const Score_pos candidate = entryPos(marker, *it);
            if (candidate < pos)
                return candidate;
        }
        // Nothing of the measure lies before the position: an earlier frame's.
    }
    return startPos();
}

// The mirror of lastShownPosBefore: a later shown measure answers with its start, the position's
// own measure with its first entry strictly after, and endPos() stands when neither exists.
Score_pos Score_system::firstShownPosAfter(const Score_pos& pos) const
{
    for (const Score_frame& frame : m_frames) {
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        if (isHeaderOrCut(frame) || marker == 0 || marker < pos.m_marker || !isMeasureShown(frame.m_marker))
            continue;
        if (marker != pos.m_marker)
            return Score_pos(marker, 0, static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0);
        for (const TPosition_info& entry : frame.m_positions) {
            const Score_pos candidate = entryPos(marker, entry);
            if (!positionAtOrBefore(candidate, pos))
                return candidate;
        }
        // Nothing of the measure lies after the position: a later frame's.
    }
    return endPos();
}

const Score_sys_staff& contextStaff(const Score_pasteup_ctx& ctx)
{
    // Built once on first use and shared by all callers as the fallback, so a reference can be
    // returned even without a system or with an index past its staves. A reference to a real staff
    // holds only until m_staves is resized.
    static const Score_sys_staff kResetStaff = [] {
        Score_sys_staff staff;
        staff.reset();
        return staff;
    }();
    if (ctx.m_system == nullptr || ctx.m_staff_idx >= ctx.m_system->m_staves.size())
        return kResetStaff;
    return ctx.m_system->m_staves[ctx.m_staff_idx];
}

std::uint64_t contextStaffKey(const Score_pasteup_ctx& ctx)
{
    const std::uint32_t part_id = ctx.m_part == nullptr ? 0u : ctx.m_part->partId();
    // Narrowing the staff number to 16 bits before widening keeps a sign from spreading into the
    // upper bits of the key. Without a part the low half is 0.
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(ctx.m_staff_num)) << 32) | part_id;
}
