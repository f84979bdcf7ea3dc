// Frame groups and the line of accepted groups.
#include "score/pasteup/score_pasteup_group.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <iterator>

// Defaulted here rather than in the header because destroying a unique_ptr needs the complete
// Score_connector, which the header only declares.
Score_pasteup_group::Score_pasteup_group(Score_pasteup_group&&) noexcept = default;
Score_pasteup_group& Score_pasteup_group::operator=(Score_pasteup_group&&) noexcept = default;
Score_pasteup_group::~Score_pasteup_group() = default;

// The index must count from the group's first frame, since moveIntoSystem adds the system's frame
// count to it. The pointer leads into the connector itself and stays good while ownership passes
// along, as the connector does not move in memory.
void Score_pasteup_group::addConnector(std::unique_ptr<Score_connector> connector, std::uint32_t* frame_idx)
{
    m_connectors.push_back(Score_pasteup_group_connector{std::move(connector), frame_idx});
}

float Score_pasteup_group::width() const
{
    float sum = 0.0f;
    for (const Score_frame& frame : m_frames)
        sum += frame.baseWidth();
    return sum;
}

float Score_pasteup_group::stretchCapacity() const
{
    float sum = 0.0f;
    for (const Score_frame& frame : m_frames)
        sum += frame.stretchCapacity();
    return sum;
}

float Score_pasteup_group::crunchRoom() const
{
    float sum = 0.0f;
    for (const Score_frame& frame : m_frames)
        sum += frame.crunchRoom();
    return sum;
}

// Goes by m_is_measure alone, so a cut frame, which carries that flag too, is counted.
std::uint32_t Score_pasteup_group::measureFrameCount() const
{
    return static_cast<std::uint32_t>(
        std::count_if(m_frames.begin(), m_frames.end(), [](const Score_frame& frame) { return frame.m_is_measure; }));
}

std::int32_t Score_pasteup_group::firstMarker() const
{
    std::int32_t first = 0;
    for (const Score_frame& frame : m_frames) {
        // Marker 0 means that the frame has no measure, as in a cut frame. Markers 0, 7 and 5 give
        // 5.
        if (frame.m_marker != 0 && (first == 0 || frame.m_marker < first))
            first = frame.m_marker;
    }
    return first;
}

std::int32_t Score_pasteup_group::lastMarker() const
{
    std::int32_t last = 0;
    // A rest over measures 5 to 8 counts as 8, so that whoever continues after this group does not
    // start inside the rest.
    for (const Score_frame& frame : m_frames)
        last = std::max(last, frame.m_is_mbar_rest ? frame.m_mbar_rest_marker_end : frame.m_marker);
    return last;
}

void Score_pasteup_group::setLooseness(float looseness)
{
    for (Score_frame& frame : m_frames)
        frame.setLooseness(looseness);
}

void Score_pasteup_group::clear()
{
    m_connectors.clear();
    m_frames.clear();
    m_measure_entries.clear();
    m_second_entries.clear();
}

void Score_pasteup_group::moveIntoSystem(Score_system& system, std::vector<Score_rhythm_measure>& list,
                                         std::vector<Score_rhythm_measure>& second_list)
{
    // Read before the frames are appended, as it is the system's old frame count. With 6 frames in
    // the system, a connector at index 1 of the group ends at index 7.
    const auto shift = static_cast<std::uint32_t>(system.m_frames.size());
    std::move(m_frames.begin(), m_frames.end(), std::back_inserter(system.m_frames));
    std::move(m_measure_entries.begin(), m_measure_entries.end(), std::back_inserter(list));
    std::move(m_second_entries.begin(), m_second_entries.end(), std::back_inserter(second_list));
    for (Score_pasteup_group_connector& entry : m_connectors) {
        if (entry.m_connector == nullptr)
            continue;
        if (entry.m_frame_idx != nullptr)
            *entry.m_frame_idx += shift;
        system.m_connectors.push_back(std::move(entry.m_connector));
    }
    // Moving elements out leaves the vectors at their old length with emptied elements. Clearing
    // them makes empty() true and the sums 0.
    m_frames.clear();
    m_measure_entries.clear();
    m_second_entries.clear();
    m_connectors.clear();
}

float Score_pasteup_line::width() const
{
    float sum = 0.0f;
    for (const Score_pasteup_group& group : m_groups)
        sum += group.width();
    return sum;
}

float Score_pasteup_line::stretchCapacity() const
{
    float sum = 0.0f;
    for (const Score_pasteup_group& group : m_groups)
        sum += group.stretchCapacity();
    return sum;
}

float Score_pasteup_line::crunchRoom() const
{
    float sum = 0.0f;
    for (const Score_pasteup_group& group : m_groups)
        sum += group.crunchRoom();
    return sum;
}

std::uint32_t Score_pasteup_line::measureFrameCount() const
{
    std::uint32_t sum = 0;
    for (const Score_pasteup_group& group : m_groups)
        sum += group.measureFrameCount();
    return sum;
}

std::int32_t Score_pasteup_line::lastMarker() const
{
    // Starts from the marker kept by moveIntoSystem, because the groups hold no frames after the
    // move and would all answer 0.
    std::int32_t last = m_moved_last_marker;
    for (const Score_pasteup_group& group : m_groups)
        last = std::max(last, group.lastMarker());
    return last;
}

void Score_pasteup_line::setLooseness(float looseness)
{
    for (Score_pasteup_group& group : m_groups)
        group.setLooseness(looseness);
}

void Score_pasteup_line::append(Score_pasteup_group&& group)
{
    m_groups.push_back(std::move(group));
    // Makes the caller's group ready to be filled again, whatever the move left in it.
    group.clear();
}

// Looks only at the last group: if that one has no frames the answer is false, even when an
// earlier group ends in a frame with a user width.
bool Score_pasteup_line::lastFrameHasUserWidth() const
{
    if (m_groups.empty() || m_groups.back().m_frames.empty())
        return false;
    return m_groups.back().m_frames.back().m_fixed_width > 0.0f;
}

void Score_pasteup_line::moveIntoSystem(Score_system& system, std::vector<Score_rhythm_measure>& list,
                                        std::vector<Score_rhythm_measure>& second_list)
{
    // Has to come before the loop below, which empties the groups. If the last group ends at
    // marker 12, lastMarker still answers 12 afterwards.
    m_moved_last_marker = lastMarker();
    // The line's frames are the system's last: the layout keeps the system
    // at the size it ends with.
    std::size_t frames = system.m_frames.size();
    for (const Score_pasteup_group& group : m_groups)
        frames += group.m_frames.size();
    system.m_frames.reserve(frames);
    // Each group takes the system's current frame count as its shift, so the groups must go in
    // line order. With 2 frames in the system and groups of 2 and 3 frames, the shifts are 2 and
    // 4.
    for (Score_pasteup_group& group : m_groups)
        group.moveIntoSystem(system, list, second_list);
}
