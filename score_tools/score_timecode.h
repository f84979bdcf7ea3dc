#pragma once
// Timecode: hours, minutes, seconds and frames at one of six frame-rate
// kinds, its conversions to frame numbers, seconds and text, and its packet
// form (a uint32 list [hours, minutes, seconds, frames]). Values and pure
// functions; any thread.

#include "core/core_enum_codes.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Core_packet;

// Frame-rate kinds.
inline constexpr std::int32_t kTimecode23976 = ENUM_FRAMERATE_23_976;
inline constexpr std::int32_t kTimecode24 = ENUM_FRAMERATE_24;
inline constexpr std::int32_t kTimecode25 = ENUM_FRAMERATE_25;
inline constexpr std::int32_t kTimecode2997NonDrop = ENUM_FRAMERATE_29_97_NDF;
inline constexpr std::int32_t kTimecode2997Drop = ENUM_FRAMERATE_29_97_DF;  // the one drop-frame kind
inline constexpr std::int32_t kTimecode30 = ENUM_FRAMERATE_30;

// Largest field values a packet may hold.
inline constexpr std::uint32_t kTimecodeMaxHours = 99;
inline constexpr std::uint32_t kTimecodeMaxMinutes = 59;
inline constexpr std::uint32_t kTimecodeMaxSeconds = 59;
inline constexpr std::uint32_t kTimecodeMaxPacketFrames = 200;

struct Score_timecode {
    std::uint32_t m_hours = 0;
    std::uint32_t m_minutes = 0;
    std::uint32_t m_seconds = 0;
    std::uint32_t m_frames = 0;

    void set(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t frames);

    // Frame numbers count labels: at the drop-frame kind two labels are
    // skipped in every minute but each tenth. A kind without a frame rate
    // turns every frame number into the cleared record.
    std::uint32_t toFrames(std::int32_t kind) const;
    void setFromFrames(std::uint32_t frameNumber, std::int32_t kind);
    // Not below frame 0, nor above the largest frame number.
    void addFrames(std::int32_t delta, std::int32_t kind);

    std::vector<std::uint32_t> toList() const;
    // Takes exactly four values within the packet ranges; otherwise false and
    // the record unchanged.
    bool fromList(const std::vector<std::uint32_t>& list);

    bool operator==(const Score_timecode&) const = default;
};

std::vector<std::int32_t> timecodeRateKinds();
// Short and long names, translated; "???" for other kinds.
ustring timecodeRateName(std::int32_t kind);
ustring timecodeRateLongName(std::int32_t kind);
std::int32_t defaultTimecodeRate();
// The integer count that labels frames: 24, 25 or 30; 0 for other kinds.
std::uint32_t timecodeFramesPerSecond(std::int32_t kind);
// Frames per second of media time; 0 for other kinds.
double timecodeRate(std::int32_t kind);

void clearTimecode(Score_timecode& timecode);
// 0 for a kind without a rate.
double timecodeToSeconds(const Score_timecode& timecode, std::int32_t kind);
// Rounds rate x seconds to the nearest frame, halves away from zero;
// negative or unrepresentable times give frame 0 or the largest frame number.
void setTimecodeFromSeconds(Score_timecode& timecode, double seconds, std::int32_t kind);
// "hh:mm:ss,ff" at the drop-frame kind, "hh:mm:ss.ff" at the others.
ustring formatTimecode(const Score_timecode& timecode, std::int32_t kind);
// Exactly two digits per field, ':' between the first three and one of
// ":;,." before the frames, blanks allowed around. The frames may reach the
// frames per second itself. False, and the record unchanged, otherwise.
bool parseTimecode(Score_timecode& timecode, ustring_view text, std::int32_t kind);

// Reads a timecode list property ("Timecode", "Video start frame", "Score
// start frame"); false, the record unchanged, when it is absent, not four
// long or out of range.
bool readTimecodeProperty(Score_timecode& timecode, const Core_packet& packet, std::int32_t property_id);
