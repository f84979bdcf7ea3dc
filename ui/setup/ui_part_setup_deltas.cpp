// The part setup record as delta steps: instrument steps in the document
// packet list, then the part's steps and its rewritten header.
#include "ui/setup/ui_part_setup_deltas.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_uuid.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "score_tools/score_effect.h"
#include "score_tools/score_text_helpers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/setup/ui_setup_steps.h"

#include <algorithm>
#include <set>

namespace {

using namespace setup_steps;

// The instrument whose slot 1 carries the built-in distortion.
constexpr std::uint32_t kDistortedInstrumentId = 2800;

std::uint32_t trackReferenceOf(const Core_packet& packet)
{
    // The initial 0 doubles as the answer for a packet without a reference; a caller that must
    // tell the two apart has to ask hasProperty, as isInstrumentPacketOf does.
    std::uint32_t ref = 0;
    packet.getUInt32(PROP_TRACK_REFERENCE, ref);
    return ref;
}

bool isInstrumentPacketOf(const Core_packet& packet, std::uint32_t ref)
{
    return packet.type() == PACKET_INSTRUMENT && packet.hasProperty(PROP_TRACK_REFERENCE) &&
           trackReferenceOf(packet) == ref;
}

// A fresh reference and uuid for the record, then the instrument and its
// nine slots at the end of the document packet list.
void appendAddInstrumentSteps(UI_part_setup& record, Score_document& document, Core_packet_list& delta)
{
    // The reference is stored in the record, not just in the new packets: appendHeaderSteps later
    // builds the part's "Use instrument" from it. These steps must therefore be made before the
    // header's, or the part would name the old instrument.
    const std::uint32_t ref = document.nextTrackReference();
    record.setTrackReference(ref);
    record.m_instrument.setUInt8Vector(PROP_TRACK_UUID, makeRandomUuid());
    const std::size_t count = document.headerPackets().count();
    const std::size_t last = count == 0 ? 0 : count - 1;
    appendEditHeader(delta);
    // With 5 packets in the document, last is 4 and the move goes to 5, behind the final packet.
    appendMove(last + 1, delta);
    delta.pushBack(record.m_instrument);
    // Every slot gets a packet, also those without a plugin, so a later update finds one for each
    // slot to merge into.
    for (std::uint32_t slot = 0; slot < kPluginSlotCount; ++slot)
        delta.pushBack(pluginSettingPacket(record, ref, slot));
}

// Merges the record's instrument and slots into the document's packets of
// its reference; false, nothing appended, when the document has no
// "Instrument" of that reference.
bool appendUpdateInstrumentSteps(const UI_part_setup& record, Score_document& document, Core_packet_list& delta)
{
    const std::uint32_t ref = record.trackReference();
    const Core_packet_list& list = document.headerPackets();
    std::size_t index = 0;
    bool found = false;
    // The first matching instrument is merged in place and the search ends; later ones with the
    // same reference are left alone.
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        if (isInstrumentPacketOf(node->m_packet, ref)) {
            appendEditHeader(delta);
            appendMove(index, delta);
            appendPropsetPair(record.m_instrument, delta);
            found = true;
            break;
        }
    }
    // Stops before any slot step, since applyToPart takes false to mean that delta is untouched
    // and then appends a complete new instrument.
    if (!found)
        return false;
    // A second pass over the same list, as slots may stand anywhere in it. The merges add and
    // remove no packets, so indices from the unchanged document fit all steps. Only slots the
    // document already has are updated; missing ones aren't created.
    index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PLUGIN_SETTING || trackReferenceOf(packet) != ref)
            continue;
        // The document's packet decides which slot's settings are merged into it, so the order of
        // the slots in the list doesn't matter.
        std::uint32_t slot = 0;
        packet.getUInt32(PROP_PLUGIN_SLOT, slot);
        appendEditHeader(delta);
        appendMove(index, delta);
        appendPropsetPair(pluginSettingPacket(record, ref, slot), delta);
    }
    return true;
}

void appendDeleteInstrumentSteps(const UI_part_setup& record, const Score_document& document, Core_packet_list& delta)
{
    const std::uint32_t ref = record.trackReference();
    // Instrument and slots are collected in one pass over the unchanged list and handed over
    // together, so no index has to be corrected here for an earlier deletion.
    std::set<std::uint32_t> indices;
    std::uint32_t index = 0;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const std::int32_t type = node->m_packet.type();
        if ((type == PACKET_INSTRUMENT || type == PACKET_PLUGIN_SETTING) && trackReferenceOf(node->m_packet) == ref)
            indices.insert(index);
    }
    appendEditHeader(delta);
    appendPacketDeletions(indices, 0u, delta);
}

// The header's "Use instrument" as read (what it carries beside the
// reference stays), its first reference the record's.
Core_packet useInstrumentPacket(const UI_part_setup& record)
{
    const std::uint32_t ref = record.trackReference();
    // A record whose header had no such packet holds another type here and gets a newly made one.
    if (record.m_use_instrument.type() != PACKET_USE_INSTRUMENT) {
        Core_packet use;
        makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
        return use;
    }
    Core_packet use = record.m_use_instrument;
    // Just the first entry is swapped. With a record reference of 5, a list of 3, 7 becomes 5, 7,
    // and an empty list becomes 5.
    std::vector<std::uint32_t> refs;
    use.getUInt32Vector(PROP_TRACK_REFS, refs);
    if (refs.empty())
        refs.push_back(ref);
    else
        refs.front() = ref;
    use.setUInt32Vector(PROP_TRACK_REFS, refs);
    return use;
}

// The header in the order part control, "Use instrument", staff controls,
// clefs, the rest, in place of the old one.
void appendHeaderSteps(const UI_part_setup& record, Core_packet_list& delta)
{
    // There is no move here: the steps act where the part control appended by applyToPart leaves
    // the position, so they must follow it directly. The count covers the old header packets,
    // which go before the new ones are written.
    if (record.m_header_count > 0)
        appendDelete(record.m_header_count, delta);
    delta.pushBack(record.m_part_control);
    delta.pushBack(useInstrumentPacket(record));
    // Capped at the size of the record's arrays, so a larger staff count can't read past them.
    const std::size_t staves = std::min<std::size_t>(record.m_staff_count, UI_part_setup::kStaffSlots);
    for (std::size_t n = 0; n < staves; ++n)
        delta.pushBack(record.m_staff_controls[n]);
    // A loop of its own keeps all staff controls ahead of all clefs: two staves give control,
    // control, clef, clef.
    for (std::size_t n = 0; n < staves; ++n)
        delta.pushBack(record.m_clefs[n]);
    delta.appendList(record.m_other_packets);
}

bool samePlayback(const Score_instrument& a, const Score_instrument& b)
{
    // Two instruments count as the same when link, instrument id and sounding transposition agree;
    // other properties, such as the reference, aren't compared.
    return a.m_playback_link == b.m_playback_link && a.m_instrument_id == b.m_instrument_id &&
           a.m_sounding_direction == b.m_sounding_direction && a.m_sounding_pitch == b.m_sounding_pitch &&
           a.m_sounding_octave == b.m_sounding_octave && a.m_sounding_c_octave == b.m_sounding_c_octave;
}

}  // namespace

void applyToPart(UI_part_setup& record, Score_document& document, Core_packet_list& delta, std::uint32_t part_id)
{
    // A part_id of 0 means that the record's own number is used. If that is 0 as well, nothing is
    // appended.
    if (part_id != 0)
        record.setPartId(part_id);
    part_id = record.partNumber();
    if (part_id == 0)
        return;
    // In each case the instrument steps come first, since they work on the document packet list;
    // the control that follows turns the delta to the part, where the header steps belong.
    switch (record.m_action) {
    case 2:
        appendDeleteInstrumentSteps(record, document, delta);
        appendControl(PROP_DELTA_DELETE_PART, part_id, delta);
        // A deleted part has no header to write, so this case returns instead of breaking.
        return;
    case 0:
        appendAddInstrumentSteps(record, document, delta);
        appendControl(PROP_DELTA_ADD_PART, part_id, delta);
        break;
    default:
        // A part that names an instrument the document lacks would play
        // nothing: the record's instrument is added instead.
        if (!appendUpdateInstrumentSteps(record, document, delta))
            appendAddInstrumentSteps(record, document, delta);
        // The part is edited even when its instrument had to be added; the header below then
        // carries the fresh reference.
        appendControl(PROP_DELTA_EDIT_PART, part_id, delta);
        break;
    }
    appendHeaderSteps(record, delta);
}

bool reuseMatchingInstrument(UI_part_setup& record, Score_document& document, Core_packet_list& pending)
{
    // Both sides are read through Score_instrument, so the comparison works on parsed values and
    // not on the raw packets.
    Score_instrument wanted;
    wanted.readProperties(record.m_instrument);
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_INSTRUMENT)
            continue;
        Score_instrument candidate;
        candidate.readProperties(node->m_packet);
        if (samePlayback(candidate, wanted)) {
            // The first match wins. The record only takes over its reference, and pending keeps
            // whatever it held, so the caller must go by the return value before using it.
            record.setTrackReference(trackReferenceOf(node->m_packet));
            return true;
        }
    }
    // Emptied first, so that after false it holds the steps of this one instrument and nothing
    // from an earlier call. The record has its new reference by then, though the document doesn't
    // hold the instrument until these steps are applied.
    pending.clear();
    appendAddInstrumentSteps(record, document, pending);
    return false;
}

Core_packet pluginSettingPacket(const UI_part_setup& record, std::uint32_t ref, std::uint32_t slot)
{
    // Starts from the plain packet for the slot; only slots 0 and 1 can get more, and the rest go
    // out as made here.
    Core_packet packet = makePluginSetting(ref, slot);
    Score_instrument instrument;
    instrument.readProperties(record.m_instrument);
    // Slot 0 takes the record's plugin only when the instrument plays through a VST link. A plugin
    // id of 0 writes the slot as not enabled.
    if (slot == 0 && instrument.usesVstLink()) {
        packet.setUInt32(PROP_PLUGIN_ID, instrument.m_plugin_id);
        packet.setBool(PROP_PLUGIN_ENABLED, instrument.m_plugin_id != 0);
        packet.setUInt8Vector(PROP_PLUGIN_DATA, record.m_plugin_data);
        packet.setFloatVector(PROP_PLUGIN_PARAMS, record.m_plugin_params);
    } else if (slot == 1 && record.instrumentId() == kDistortedInstrumentId) {
        // The settings are written with the effect's initial values, then the slot is explicitly
        // enabled and its bypass cleared, so the distortion is heard whatever writeProperties put
        // there.
        Score_effect_settings distortion(kEffectDistortion);
        distortion.writeProperties(packet);
        packet.setBool(PROP_PLUGIN_ENABLED, true);
        packet.setBool(PROP_PLUGIN_BYPASS, false);
    }
    return packet;
}
