#pragma once
// The last post passes over the sorted, tie-joined event list, in this
// order: slides become pitch glides to the next note on the string (or a
// short slide out), notes in "Let ring" regions ring until the string's next
// note, and notes under a sustain pedal are held until its release. Window
// thread of the compile request.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_play_event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Score_part;

// Flag bits of the slide pass.
inline constexpr std::uint32_t kFlagSlideUpOut = 9;
inline constexpr std::uint32_t kFlagSlideFromBelow = 10;
inline constexpr std::uint32_t kFlagSlideDownOut = 11;
inline constexpr std::uint32_t kFlagSlideFromAbove = 12;
// A note starting this much (whole notes) after the sliding note's release
// is too far to slide to.
inline constexpr double kSlideReach = 0.05;

// The glide of one sliding event towards the next note of its part, voice
// and string; without one, a slide of a semitone out of the note.
void slideToNextNote(Ply_compiler& compiler, std::vector<Ply_play_event>::iterator sliding,
                     std::vector<Ply_play_event>::iterator end);
// Every string the tablature schema allows has its entry in the chain table.
void letRingPass(Ply_compiler& compiler, Score_part& part, std::vector<Ply_play_event>& events);
// The "pddn"/"pdup" expressions of the part hold its notes; trills keep
// their own end. A pedal left down releases at the score's end.
void sustainPedalPass(Ply_compiler& compiler, Score_part& part, std::vector<Ply_play_event>& events);
// The two over the given event indexes of the part (in list order).
void letRingPassAt(Ply_compiler& compiler, Score_part& part, const std::vector<std::size_t>& indexes,
                   std::vector<Ply_play_event>& events);
void sustainPedalPassAt(Ply_compiler& compiler, Score_part& part, const std::vector<std::size_t>& indexes,
                        std::vector<Ply_play_event>& events);
// The highest tablature string the schema allows ("Tab strings").
std::uint32_t highestTabString();
