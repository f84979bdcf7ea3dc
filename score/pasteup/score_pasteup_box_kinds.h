#pragma once
// Which score object a packet of a box becomes. Document thread.
#include <cstdint>
#include <memory>

class Score_object;

// A new object for the packet type; null for a type that makes none
// ("Gliss" among them). A tablature staff draws "Notes" as tab notes.
std::unique_ptr<Score_object> makeBoxObject(std::int32_t packet_type, bool tablature);
