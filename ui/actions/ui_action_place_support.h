#pragma once
// What the placement routines share: the delta steps they open with, the
// walk over the packets at one position with their list indexes, and the
// take-back of an unfinished undo step. Window thread only.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/values/score_pos.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"

#include <cstddef>
#include <cstdint>

inline void appendEditPart(Core_packet_list& delta, std::int32_t part_id)
{
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id)));
}

inline void appendEditMetapart(Core_packet_list& delta)
{
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_METAPART, 1));
}

inline void appendMove(Core_packet_list& delta, std::uint32_t index)
{
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, index));
}

inline void appendDelete(Core_packet_list& delta)
{
    delta.pushBack(entry_reads::control(PROP_DELTA_DELETE, 1));
}

inline Core_packet markerPoint(std::uint32_t marker)
{
    return entry_reads::markerPoint(marker);
}

// Takes back the undo step a command opened above undo_count and leaves no
// redo for it: the command failed half-way and keeps nothing.
inline void undoUnfinishedStep(Score_model& document, std::size_t undo_count)
{
    if (document.undoCount() > undo_count && document.undo())
        document.clearRedo();
}

// Stores the code when the property's table knows it; an unknown code
// leaves the property unset.
inline void setEnumIfValid(Core_packet& packet, std::int32_t property_id, std::int32_t code)
{
    if (code >= 0 && code <= 0xFFFF && isEnumCodeValid(property_id, static_cast<std::uint16_t>(code)))
        packet.setEnumCode(property_id, static_cast<std::uint16_t>(code));
}

// Stored "Staff side" codes.
inline constexpr std::uint16_t kPlaceSideAbove = 2;
inline constexpr std::uint16_t kPlaceSideBelow = 3;
