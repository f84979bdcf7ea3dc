#pragma once
// The runs of frames that join a system as a whole while the system
// paste-up collects measures. A Score_pasteup_group is normally a measure
// frame with the barline frame in front of it; the header frames and a cut
// frame join the group of the measure after them, and measures joined by
// "Link to next measure" share one group. A Score_pasteup_line holds the
// groups accepted so far. Both live for one system paste-up; the groups
// own their frames, rhythm entries and connectors until they move into the
// system. Caller's thread.

#include "score/layout/score_frame.h"
#include "score/rhythm/score_rhythm_table.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_connector;
struct Score_system;

// A connector made with the group's frames (barlines, multi-bar rests).
struct Score_pasteup_group_connector {
    std::unique_ptr<Score_connector> m_connector;
    // The connector's own frame index (a barline's or multi-bar rest's
    // m_frame_idx), counted from the group's first frame and raised to the
    // system's count when the group moves in; null for a connector that keeps
    // none.
    std::uint32_t* m_frame_idx = nullptr;
};

struct Score_pasteup_group {
    std::vector<Score_frame> m_frames;
    // One per measure frame of the group.
    std::vector<Score_rhythm_measure> m_measure_entries;
    // Kept beside the measure entries and moved the same way.
    std::vector<Score_rhythm_measure> m_second_entries;
    std::vector<Score_pasteup_group_connector> m_connectors;

    Score_pasteup_group() = default;
    Score_pasteup_group(const Score_pasteup_group&) = delete;
    Score_pasteup_group& operator=(const Score_pasteup_group&) = delete;
    Score_pasteup_group(Score_pasteup_group&&) noexcept;
    Score_pasteup_group& operator=(Score_pasteup_group&&) noexcept;
    ~Score_pasteup_group();

    void addConnector(std::unique_ptr<Score_connector> connector, std::uint32_t* frame_idx);

    // Sums over the frames of Score_frame::baseWidth and stretchCapacity.
    float width() const;
    float stretchCapacity() const;
    // Sum over the frames of Score_frame::crunchRoom.
    float crunchRoom() const;
    std::uint32_t measureFrameCount() const;
    // The smallest nonzero m_marker; 0 when none.
    std::int32_t firstMarker() const;
    // The largest m_marker, a multi-bar rest frame counting its last measure.
    std::int32_t lastMarker() const;
    void setLooseness(float looseness);
    bool empty() const { return m_frames.empty(); }
    // Drops everything: the connectors are deleted.
    void clear();
    // Appends the frames to the system's, the entries to the two lists and
    // the connectors to the system's, each frame index raised by the number
    // of frames the system had. The system owns them afterwards and the
    // group is left empty (ask for its markers before the move).
    void moveIntoSystem(Score_system& system, std::vector<Score_rhythm_measure>& list,
                        std::vector<Score_rhythm_measure>& second_list);
};

struct Score_pasteup_line {
    std::vector<Score_pasteup_group> m_groups;
    // The last marker of the groups already moved into the system, so that
    // lastMarker answers the same after the move.
    std::int32_t m_moved_last_marker = 0;

    float width() const;
    float stretchCapacity() const;
    float crunchRoom() const;
    std::uint32_t measureFrameCount() const;
    // The largest of the groups' last markers (moved ones included); 0 for
    // an empty line.
    std::int32_t lastMarker() const;
    void setLooseness(float looseness);
    // Takes the group's contents; the group is left empty for the next one.
    void append(Score_pasteup_group&& group);
    // The last group's last frame has a user width.
    bool lastFrameHasUserWidth() const;
    // Every group in order (Score_pasteup_group::moveIntoSystem); the groups
    // are left empty, the last marker is kept.
    void moveIntoSystem(Score_system& system, std::vector<Score_rhythm_measure>& list,
                        std::vector<Score_rhythm_measure>& second_list);
};
