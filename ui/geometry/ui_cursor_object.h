#pragma once
// The cursor object: the score object drawn at the pointer in the placement
// modes, built from a packet that the editing state's entry settings make,
// as the paste-up builds objects from the score's packets. Window thread.

#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>

class Canvas_output;
class Core_packet;
class Score_document;
class Score_layout;
class UI_state;

inline constexpr const char* kLockMakeCursorObject = "makeCursorObject";

// Replaces the state's cursor object with one for its mode (or for the
// palette item being dragged); none when the mode or packet type has none,
// the pointer information is invalid or the state hides the cursor object.
// Builds under the layout's lock. Only the cursor object and
// the cursor change the state records change.
void makeCursorObject(Canvas_output* canvas, Score_layout& layout, UI_state& state, Score_document* document);
// Whether the cursor object no longer shows the state: the cursor change
// is recorded and makeCursorObject has not yet taken it.
bool cursorObjectStale(const UI_state& state);

// The entry of a position-keyed segment map in effect at a position: the
// last entry at or before it. False for an empty map or a position before
// its first entry.
template <typename Map, typename Record>
bool findMapEntryAt(const Map& map, const Score_pos& position, Record& out)
{
    const Record* found = nullptr;
    for (const auto& [key, value] : map.entries()) {
        if (!positionAtOrBefore(key, position))
            break;
        found = &value;
    }
    if (found == nullptr)
        return false;
    out = *found;
    return true;
}

// Packet status: 0 when stored; the schema's status for an unknown property
// or one of another type; 6 when the property is no enumeration; 14 for a
// value outside its table.
std::int32_t setEnumProperty(Core_packet& packet, std::int32_t property_id, std::uint16_t value);
std::int32_t setTextProperty(Core_packet& packet, std::int32_t property_id, const ustring& text);
