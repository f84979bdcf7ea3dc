// Plug-in slots, rules names and theme packets of the document's header list.
#include "score/tracks/score_plugins.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Finds and edits the plug-in slot packets that sit in the document's header list among packets of
// other types. Most lookups walk the list from the front and match type, track reference and slot
// through readsKey, so readers and single-packet setters agree on the first match. The setters
// write straight into the list node, which makes the document itself the shared state. The delta
// builders do the same and also push control packets and a copy of the changed packet to a
// separate list. ensurePluginSlots fills in absent slots, and the last functions scan the same
// list for rules and theme packets.
bool readsKey(const Core_packet& packet, std::uint32_t ref, std::uint32_t slot)
{
    std::uint32_t packet_ref = 0;
    std::uint32_t packet_slot = 0;
    return packet.type() == PACKET_PLUGIN_SETTING && packet.getUInt32(PROP_TRACK_REFERENCE, packet_ref) == kPacketOk &&
           packet.getUInt32(PROP_PLUGIN_SLOT, packet_slot) == kPacketOk && packet_ref == ref && packet_slot == slot;
}

// The status of the read is not checked: code holds kEffectNone beforehand, and callers compare
// the result with that value to tell a built-in effect from none.
std::int32_t builtinEffectOf(const Core_packet& packet)
{
    std::uint16_t code = static_cast<std::uint16_t>(kEffectNone);
    packet.getEnumCode(PROP_BUILTIN_EFFECT, code);
    return code;
}

void removeEach(Core_packet& packet, std::initializer_list<std::int32_t> property_ids)
{
    for (std::int32_t id : property_ids)
        packet.removeProperty(id);
}

// Pushes the control packets that must stand in front of a changed packet: edit header, then the
// move to index, then the propset unless appending. For index 4 without append that is three
// packets, with append two; the caller pushes the setting itself straight afterwards.
void appendDeltaHeader(Core_packet_list& list, std::size_t index, bool append)
{
    Core_packet header(PACKET_DELTA_CONTROL);
    header.setBool(PROP_DELTA_EDIT_HEADER, true);
    list.pushBack(header);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
    list.pushBack(move);
    if (!append) {
        Core_packet propset(PACKET_DELTA_CONTROL);
        propset.setUInt32(PROP_DELTA_PROPSET, 1);
        list.pushBack(propset);
    }
}

// The slot the delta builders change, with its header index.
Core_packet* findDeltaSlot(Score_document& document, std::uint32_t ref, std::uint32_t slot, bool append,
                           std::size_t& index)
{
    Core_packet_list& list = document.headerPackets();
    index = 0;
    // index steps for every header packet, also those skipped by continue, because the delta's
    // move counts positions in the whole list. With a rules packet, an instrument and then the
    // wanted setting, index is 2.
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PLUGIN_SETTING)
            continue;
        if (append || readsKey(packet, ref, slot))
            return &packet;
    }
    return nullptr;
}

// The effect's name is written first so that a stored display name can overwrite it. A slot with
// neither leaves out as the caller passed it, so a caller that reuses the string must reset it.
void setNameFromSlot(Score_document& document, std::uint32_t ref, std::uint32_t slot, ustring& out, bool short_name)
{
    const Core_packet* packet = findPluginSlot(document, ref, slot);
    if (packet == nullptr)
        return;
    const std::int32_t effect = builtinEffectOf(*packet);
    if (effect != kEffectNone)
        out = short_name ? effectAbbreviation(effect) : effectDisplayName(effect);
    ustring display;
    if (packet->getString(PROP_PLUGIN_DISPLAY_NAME, display) == kPacketOk)
        out = display;
}

}  // namespace

Core_packet makePluginSetting(std::uint32_t ref, std::uint32_t slot)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    packet.setUInt32(PROP_PLUGIN_SLOT, slot);
    return packet;
}

// The result points into the list node, so writes through it change the document at once, and it
// must not be used after that node is removed.
Core_packet* findPluginSlot(Score_document& document, std::uint32_t ref, std::uint32_t slot)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (readsKey(node->m_packet, ref, slot))
            return &node->m_packet;
    }
    return nullptr;
}

namespace {

bool carriesRef(std::int32_t type)
{
    return type == PACKET_INSTRUMENT || type == PACKET_CHANNEL || type == PACKET_PLUGIN_SETTING;
}

// Every new packet goes before the same node, so the added slots stand in rising order. With slots
// {1, 3} present, 2, 4, 5, 6, 7 and 8 are added.
void insertMissingSlots(Core_packet_list& list, Core_packet_node* insert_at, std::uint32_t ref,
                        const std::set<std::uint32_t>& slots)
{
    for (std::uint32_t slot = 1; slot < kPluginSlotCount; ++slot) {
        if (slots.count(slot) == 0)
            list.insertBefore(insert_at, makePluginSetting(ref, slot));
    }
}

// The slots of one reference, added after its first instrument or channel
// packet, before the next packet of another reference (or at the end).
void ensureSlotsOfRef(Core_packet_list& list, std::uint32_t ref)
{
    bool found = false;
    std::set<std::uint32_t> slots;
    Core_packet_node* insert_at = list.endNode();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        const std::int32_t type = packet.type();
        const bool carries = carriesRef(type);
        std::uint32_t packet_ref = 0;
        const bool has_ref = carries && packet.getUInt32(PROP_TRACK_REFERENCE, packet_ref) == kPacketOk;
        // A missing reference is treated as 0 here, which is what lets a scan for reference 0 own
        // packets that lack the property.
        if (carries && (has_ref ? packet_ref : 0) == ref) {
            if (type == PACKET_PLUGIN_SETTING) {
                std::uint32_t slot = 0;
                if (packet.getUInt32(PROP_PLUGIN_SLOT, slot) == kPacketOk)
                    slots.insert(slot);
            } else {
                found = true;
            }
            // The reference's own packets never end its span, so slots keep being collected until
            // a foreign packet is met.
            continue;
        }
        // Only a packet that really has another reference ends the span, and only once an
        // instrument or channel of this one was seen. Settings after that place are not counted.
        // If no such packet follows, insert_at stays at the list's end.
        if (found && has_ref && packet_ref != ref) {
            insert_at = node;
            break;
        }
    }
    insertMissingSlots(list, insert_at, ref, slots);
}

// What ensurePluginSlots gathers for one reference. found is set at its first instrument or
// channel packet. insert_at equal to the list's end node means that no closing packet has been
// met, so slots may still grow; after that the set is left alone.
struct Ref_slots {
    bool found = false;
    Core_packet_node* insert_at = nullptr;
    std::set<std::uint32_t> slots;
};

}  // namespace

// Works in three steps: collect the references in use, walk once to find each one's present slots
// and insertion place, then insert. Take an instrument of reference 1, its slot 1 and a channel of
// reference 2. Reference 1 gets slots 2 to 8 before the channel, and reference 2 gets 1 to 8 at
// the end.
void ensurePluginSlots(Score_document& document)
{
    Core_packet_list& list = document.headerPackets();
    std::map<std::uint32_t, Ref_slots> refs;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (!carriesRef(node->m_packet.type()))
            continue;
        std::uint32_t ref = 0;
        node->m_packet.getUInt32(PROP_TRACK_REFERENCE, ref);
        // The end node is both the default place and the mark for "not closed yet" tested below,
        // so it has to stay the same node while packets are inserted for reference 0.
        refs[ref].insert_at = list.endNode();
    }
    // Packets without a reference count as reference 0: its own scan, first,
    // as the one pass below reads references from the property alone.
    if (refs.erase(0) != 0)
        ensureSlotsOfRef(list, 0);
    if (refs.empty())
        return;
    // One pass for the others: a reference's slots go before the first packet
    // of another reference after its first instrument or channel packet.
    // Slots added for one reference never come between another's first
    // packet and that place, so the order of the insertions changes nothing.
    Ref_slots* open = nullptr;
    // open is the one reference whose span is running. Two can't run at once, since a packet of
    // another reference closes the first before it can open its own.
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        const std::int32_t type = packet.type();
        std::uint32_t packet_ref = 0;
        if (!carriesRef(type) || packet.getUInt32(PROP_TRACK_REFERENCE, packet_ref) != kPacketOk)
            continue;
        const auto it = refs.find(packet_ref);
        Ref_slots* own = it == refs.end() ? nullptr : &it->second;
        // This comes before the test for own being null, so that packets of reference 0, which was
        // erased from refs, still close a running span.
        if (open != nullptr && open != own) {
            open->insert_at = node;
            open = nullptr;
        }
        if (own == nullptr)
            continue;
        if (type == PACKET_PLUGIN_SETTING) {
            std::uint32_t slot = 0;
            // Mirrors the break in ensureSlotsOfRef: a setting met after the insertion place is
            // fixed does not count as present.
            if (!own->found || own->insert_at == list.endNode())
                if (packet.getUInt32(PROP_PLUGIN_SLOT, slot) == kPacketOk)
                    own->slots.insert(slot);
        } else if (!own->found) {
            own->found = true;
            open = own;
        }
    }
    // Inserting waits until the walk is over, so the walk doesn't meet its own additions.
    // References that share the list's end as their place are added in rising order, as the map is
    // sorted.
    for (auto& [ref, entry] : refs)
        insertMissingSlots(list, entry.insert_at, ref, entry.slots);
}

bool isPluginEnabled(Score_document& document, std::uint32_t ref, std::uint32_t slot)
{
    const Core_packet* packet = findPluginSlot(document, ref, slot);
    // A slot that is absent and a slot without the property both read as false.
    return packet != nullptr && readPacketBool(*packet, PROP_PLUGIN_ENABLED).value_or(false);
}

bool isPluginBypassed(Score_document& document, std::uint32_t ref, std::uint32_t slot)
{
    const Core_packet* packet = findPluginSlot(document, ref, slot);
    return packet != nullptr && readPacketBool(*packet, PROP_PLUGIN_BYPASS).value_or(false);
}

bool hasBuiltinEffect(Score_document& document, std::uint32_t ref, std::uint32_t slot)
{
    const Core_packet* packet = findPluginSlot(document, ref, slot);
    return packet != nullptr && builtinEffectOf(*packet) != kEffectNone;
}

// effect is written only when the result is true; otherwise the caller's settings stay as they
// were.
bool getPluginSetting(Score_document& document, std::uint32_t ref, std::uint32_t slot, Score_effect_settings& effect)
{
    const Core_packet* packet = findPluginSlot(document, ref, slot);
    if (packet == nullptr || builtinEffectOf(*packet) == kEffectNone)
        return false;
    effect.readProperties(*packet);
    return true;
}

void pluginSlotStates(Score_document& document, std::uint32_t ref, std::map<std::uint32_t, Plugin_slot_state>& out)
{
    out.clear();
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::uint32_t packet_ref = 0, slot = 0;
        // The slot has to be read before out is searched for it. That search makes the first
        // packet win over later duplicates, and a setting without a slot number gives no entry.
        if (packet.type() != PACKET_PLUGIN_SETTING || packet.getUInt32(PROP_TRACK_REFERENCE, packet_ref) != kPacketOk ||
            packet_ref != ref || packet.getUInt32(PROP_PLUGIN_SLOT, slot) != kPacketOk || out.count(slot) != 0)
            continue;
        Plugin_slot_state& state = out[slot];
        state.enabled = readPacketBool(packet, PROP_PLUGIN_ENABLED).value_or(false);
        state.bypassed = readPacketBool(packet, PROP_PLUGIN_BYPASS).value_or(false);
        state.builtin = builtinEffectOf(packet) != kEffectNone;
        // Without a built-in effect, state.effect keeps its default values, so builtin must be
        // checked before it is used.
        if (state.builtin)
            state.effect.readProperties(packet);
    }
}

void pluginDisplayName(Score_document& document, std::uint32_t ref, std::uint32_t slot, ustring& out)
{
    setNameFromSlot(document, ref, slot, out, false);
}

void pluginShortName(Score_document& document, std::uint32_t ref, std::uint32_t slot, ustring& out)
{
    setNameFromSlot(document, ref, slot, out, true);
}

// An id of 0 empties the slot: the packet stays in the list but is marked not enabled. The
// properties of the former contents are removed whatever the new id is, even if it equals the old
// one.
bool setPluginId(Score_document& document, std::uint32_t ref, std::uint32_t slot, std::uint32_t plugin_id)
{
    Core_packet* packet = findPluginSlot(document, ref, slot);
    if (packet == nullptr)
        return true;
    packet->setUInt32(PROP_PLUGIN_ID, plugin_id);
    packet->setBool(PROP_PLUGIN_ENABLED, plugin_id != 0);
    removeEach(*packet, {PROP_BUILTIN_EFFECT, PROP_EFFECT_KEYS, PROP_EFFECT_VALUES, PROP_PLUGIN_DATA,
                         PROP_PLUGIN_VERSION, PROP_PLUGIN_DISPLAY_NAME, PROP_PLUGIN_BYPASS});
    return true;
}

// Leaves the id and the enabled flag alone. When both id and data are to be set, setPluginId has
// to come first, because it removes PROP_PLUGIN_DATA.
bool setPluginData(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                   const std::vector<std::uint8_t>& data, const std::vector<float>& params)
{
    Core_packet* packet = findPluginSlot(document, ref, slot);
    if (packet == nullptr)
        return true;
    packet->setUInt8Vector(PROP_PLUGIN_DATA, data);
    packet->setFloatVector(PROP_PLUGIN_PARAMS, params);
    return true;
}

// Unlike the other setters, which stop at the first match, this writes to every packet with the
// key. It stores false explicitly, where updatePluginSetting removes the property;
// isPluginBypassed reads both as false.
void setPluginBypass(Score_document& document, std::uint32_t ref, std::uint32_t slot, bool bypass)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (readsKey(node->m_packet, ref, slot))
            node->m_packet.setBool(PROP_PLUGIN_BYPASS, bypass);
    }
}

bool updatePluginSetting(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                         const Score_effect_settings* effect, bool bypass)
{
    // Tested before the slot is looked up, so a null effect gives false even where the slot is
    // absent too.
    if (effect == nullptr)
        return false;
    Core_packet* packet = findPluginSlot(document, ref, slot);
    if (packet == nullptr)
        return true;
    // A built-in effect always enables its slot, while setPluginId derives the flag from the id.
    packet->setBool(PROP_PLUGIN_ENABLED, true);
    removeEach(*packet, {PROP_PLUGIN_ID, PROP_PLUGIN_DATA, PROP_PLUGIN_VERSION, PROP_PLUGIN_DISPLAY_NAME});
    if (bypass)
        packet->setBool(PROP_PLUGIN_BYPASS, true);
    else
        packet->removeProperty(PROP_PLUGIN_BYPASS);
    effect->writeProperties(*packet);
    return true;
}

void replacePluginSetting(Score_document& document, std::uint32_t ref, const Core_packet& packet)
{
    // The copy keeps the caller's packet unchanged when the reference is set. It also keeps the
    // source intact if packet refers to one of the nodes overwritten below.
    Core_packet replacement = packet;
    replacement.setUInt32(PROP_TRACK_REFERENCE, ref);
    std::uint32_t slot = 0;
    replacement.getUInt32(PROP_PLUGIN_SLOT, slot);
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (readsKey(node->m_packet, ref, slot))
            node->m_packet = replacement;
    }
}

bool pluginIdDelta(Score_document& document, std::uint32_t ref, std::uint32_t slot, std::uint32_t plugin_id,
                   Core_packet_list& list, bool append)
{
    std::size_t index = 0;
    Core_packet* packet = findDeltaSlot(document, ref, slot, append, index);
    // Without a matching packet nothing is pushed and the result is still true, so only the list
    // shows whether a delta was made.
    if (packet == nullptr)
        return true;
    appendDeltaHeader(list, index, append);
    packet->setUInt32(PROP_PLUGIN_SLOT, slot);
    packet->setUInt32(PROP_TRACK_REFERENCE, ref);
    packet->setUInt32(PROP_PLUGIN_ID, plugin_id);
    packet->setBool(PROP_PLUGIN_ENABLED, plugin_id != 0);
    removeEach(*packet, {PROP_BUILTIN_EFFECT, PROP_EFFECT_KEYS, PROP_EFFECT_VALUES});
    if (!append)
        packet->removeProperty(PROP_PLUGIN_DATA);
    // Has to follow all the property changes, since the list receives the packet in its state at
    // this moment.
    list.pushBack(*packet);
    return true;
}

// Follows pluginIdDelta's steps but changes only the key and the data; id, enabled flag and effect
// properties go into the list as the packet holds them.
bool pluginDataDelta(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                     const std::vector<std::uint8_t>& data, Core_packet_list& list, bool append)
{
    std::size_t index = 0;
    Core_packet* packet = findDeltaSlot(document, ref, slot, append, index);
    if (packet == nullptr)
        return true;
    appendDeltaHeader(list, index, append);
    packet->setUInt32(PROP_PLUGIN_SLOT, slot);
    packet->setUInt8Vector(PROP_PLUGIN_DATA, data);
    packet->setUInt32(PROP_TRACK_REFERENCE, ref);
    list.pushBack(*packet);
    return true;
}

// Builds entries for all nine slots of the instrument's track, each a fresh setting with just its
// key. They are placed from the track's first setting on, or, when appending or when the track has
// none, from the last setting that has any reference. A reference of 0 adds nothing.
void instrumentSlotsDelta(Score_document& document, const Score_instrument& instrument, bool append,
                          Core_packet_list& list)
{
    const std::uint32_t ref = instrument.m_track_ref;
    if (ref == 0)
        return;
    const Core_packet_list& header = document.headerPackets();
    std::size_t index = 0;
    std::size_t first_of_ref = 0;
    std::size_t last_with_ref = 0;
    bool found = false;
    std::size_t i = 0;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++i) {
        if (node->m_packet.type() != PACKET_PLUGIN_SETTING)
            continue;
        std::uint32_t packet_ref = 0;
        if (node->m_packet.getUInt32(PROP_TRACK_REFERENCE, packet_ref) != kPacketOk)
            continue;
        last_with_ref = i;
        if (!found && packet_ref == ref) {
            found = true;
            first_of_ref = i;
        }
    }
    index = (found && !append) ? first_of_ref : last_with_ref;
    // Both positions start at 0, so this is also the value left when the header has no setting
    // with a reference.
    if (index == 0)
        return;
    for (std::uint32_t slot = 0; slot < kPluginSlotCount; ++slot) {
        // Each slot moves one position further: with index 12 and no append, the moves are 12 to
        // 20. That makes four packets a slot, 36 in all; with append it is three a slot, 27 in
        // all.
        appendDeltaHeader(list, index + slot, append);
        list.pushBack(makePluginSetting(ref, slot));
    }
    // Comes after the loop so that the entry with the plug-in id follows the bare one for slot 0.
    if (instrument.usesVstLink())
        pluginIdDelta(document, ref, 0, instrument.m_plugin_id, list, append);
}

std::uint32_t nextRulesId(const Score_document& document)
{
    // Starting just below kFirstRulesId makes it the floor: with no rules or only id 3 the result
    // is 100, with ids 3 and 120 it is 121.
    std::uint32_t largest = kFirstRulesId - 1;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t id = 0;
        if (node->m_packet.type() == PACKET_RULES && node->m_packet.getUInt32(PROP_RULES_ID, id) == kPacketOk)
            largest = std::max(largest, id);
    }
    return largest + 1;
}

// Unlike nextRulesId, this doesn't skip a rules packet whose id can't be read; id and name start
// afresh for each packet, so nothing carries over from the one before.
void readRulesNames(const Score_document& document, std::map<std::uint32_t, ustring>& names)
{
    names.clear();
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_RULES)
            continue;
        std::uint32_t id = 0;
        node->m_packet.getUInt32(PROP_RULES_ID, id);
        ustring name;
        node->m_packet.getString(PROP_RULES_NAME, name);
        names[id] = name;
    }
}

// list is emptied before the header is walked, so it must not be the document's own header list.
// The copies keep the header's order, with colors and adjustments mixed as they stand there.
void copyThemePackets(const Score_document& document, Core_packet_list& list)
{
    list.clear();
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const std::int32_t type = node->m_packet.type();
        if (type == PACKET_THEME_COLOR || type == PACKET_THEME_ADJUSTMENT)
            list.pushBack(node->m_packet);
    }
}
