#pragma once
// The laid-out objects of an engraving fixture's layout, found by type, and
// what they answer when drawn or hit-tested.

#include "score/layout/score_draw_opts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Score_frame;
class Score_layout;
class Score_object;
class Score_system;

// A score object of the laid-out page with what it needs to answer.
struct Placed_object {
    Score_system* system = nullptr;
    Score_frame* frame = nullptr;
    std::size_t staff = 0;
    Score_object* object = nullptr;
};

// Every object of the layout whose type name is `type`, systems in order.
std::vector<Placed_object> objectsNamed(Score_layout& layout, const std::string& type);
// The sub-part regions a chord collects when it is hit-tested (frame units).
std::vector<Score_draw_region> chordRegions(Score_layout& layout, const Placed_object& placed);
// True when objsub lies in the range of sub-parts that starts at first.
bool inRange(std::int32_t objsub, std::int32_t first);
