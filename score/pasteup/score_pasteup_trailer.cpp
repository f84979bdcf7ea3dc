/*
 * One call gathers the clef, key and time signature packets of the measure after the last placed
 * one and turns those of the requested kind into objects in a single frame. courtesyPackets reads
 * the metapart and then the staff's own part, with isCourtesySign as its filter;
 * pasteupSystemTrailer does this staff by staff and adds the checks that depend on the layout and
 * on what is in force. The positions list is shared by the placements on the different staves, so
 * spaceFrame has to wait until the loop is done. If the list is still empty then, the group stays
 * as it was.
 */
#include "score/pasteup/score_pasteup_trailer.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_timesig.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_timesig.h"

#include <memory>

namespace {

// A clef counts at the measure's start only, and only the part's own.
bool isCourtesySign(const Core_packet& packet, std::uint8_t staff_num, bool own_part, const Score_pos& at)
{
    const bool clef = packet.type() == PACKET_CLEF;
    if (packet.type() != PACKET_KEY_SIGNATURE && packet.type() != PACKET_TIME_SIGNATURE && !clef)
        return false;
    if (clef && (!own_part || at.m_count != 0))
        return false;
    bool hide = false;
    // A sign is dropped here only when the flag applies to the packet, can be read and is true.
    if (packet.canHaveProperty(PROP_HIDE_END_OF_SYSTEM_COURTESY) &&
        packet.getBool(PROP_HIDE_END_OF_SYSTEM_COURTESY, hide) == kPacketOk && hide)
        return false;
    // A metapart sign passes for whichever staff is asked about; only the part's own signs are
    // compared by staff number.
    if (!own_part)
        return true;
    std::int32_t staff = 1;
    packet.getInt(PROP_STAFF, staff);
    return staff == staff_num;
}

// The courtesy signs at the marker: the metapart's first, then the part's.
std::vector<Core_packet> courtesyPackets(Score_part& metapart, Score_part& part, std::uint8_t staff_num,
                                         std::uint32_t marker)
{
    std::vector<Core_packet> packets;
    for (Score_part* source : {&metapart, &part}) {
        Score_part_filter filter;
        filter.setMarker(marker);
        Score_part_cursor cursor = source->cursorAtMarkerFiltered(marker, filter);
        while (cursor.stepForward()) {
            if (isCourtesySign(*cursor.packet(), staff_num, source != &metapart, cursor.position()))
                packets.push_back(*cursor.packet());
        }
    }
    return packets;
}

}  // namespace

void pasteupSystemTrailer(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                          Score_layout& layout, Score_system& system, Score_trailer_signs signs,
                          std::vector<Score_frame>& group)
{
    const bool clefs = signs == Score_trailer_signs::clefs;
    if (layout.isContinuous())
        return;
    Score_part& metapart = document.metapart();
    // 0 covers both the last measure of the score and a marker that is not cached; neither has a
    // following measure to announce.
    const std::uint32_t next = findNextMarker(metapart, params.m_last_marker);
    if (next == 0)
        return;

    Score_frame frame;
    frame.m_is_system_trailer = true;
    frame.m_is_measure = false;
    frame.m_draw_right_edge = false;
    frame.m_looseness = 0.0f;
    frame.resizeBoxes(system.m_staves.size());

    const Score_pos at{next, 0, 1, 0};
    std::vector<TPosition_info> positions;
    for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        Score_part* part = document.findPart(staff.m_part_id);
        // The metapart is already one of the two sources of courtesyPackets, so it is not handled
        // as a staff's part.
        if (part == nullptr || part == &metapart)
            continue;
        const Score_measure_record record = measureRecordAt(layout, *part, staff.m_staff_num, at);
        Score_pasteup_ctx ctx = framePlacementContext(&canvas, layout, system, frame, i, *part, record);
        for (const Core_packet& packet : courtesyPackets(metapart, *part, staff.m_staff_num, next)) {
            // The two kinds exclude each other: a key packet gives false, which differs from clefs
            // when that is true, so it waits for the keys_and_times call.
            if ((packet.type() == PACKET_CLEF) != clefs)
                continue;
            if (packet.type() == PACKET_KEY_SIGNATURE) {
                TKeysig_info key;
                // The key drawn is the one in force at the start of the next measure, and the
                // hidden test is made on that key's packet, not on the one from the loop.
                if (staff.isTablature() || !keyInForce(*part, staff.m_staff_num, at, key) ||
                    isHiddenHere(layout, key.m_packet))
                    continue;
                if (!keyChangesSignature(key))
                    continue;
                auto object = std::make_unique<Score_obj_keysig>();
                object->setKeyInfo(key);
                placeFrameObject(ctx, std::move(object), packet, 0, 1, positions);
            } else if (packet.type() == PACKET_CLEF) {
                if (staff.isTablature() || isHiddenHere(layout, packet))
                    continue;
                placeFrameObject(ctx, std::make_unique<Score_obj_clef>(), packet, 0, 1, positions);
            } else {
                Score_timesig timesig;
                // Tablature staves are not excluded here, unlike for keys and clefs. The looked-up
                // signature serves the checks only; the object is placed from the loop's packet.
                if (!timesigInForce(*part, staff.m_staff_num, at, timesig) || isHiddenHere(layout, timesig.m_packet))
                    continue;
                placeFrameObject(ctx, std::make_unique<Score_obj_timesig>(), packet, 0, 1, positions);
            }
        }
    }
    if (positions.empty())
        return;
    // Spacing comes before the move, since the local frame must not be relied on once it has been
    // moved into the group.
    spaceFrame(document, layout, system, frame, positions);
    group.push_back(std::move(frame));
}
