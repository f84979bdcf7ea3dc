// The plug-ins of a document: loading the ones its "Plugin setting" packets
// name, giving them their stored state, storing it back, the built-in
// effects, and the export of instrument banks. The locked operations run on
// the window thread under the play lock with the mixer drained, so no block
// runs a plug-in while instances change.
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "platform/safe_file.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_preset_item.h"
#include "playback/plugs/ply_bank.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <mutex>

namespace {

namespace vst = platform::vst;

// A chunk above this is not a plug-in state we keep.
constexpr std::intptr_t kMaxChunkBytes = std::intptr_t{1} << 30;

// A document that is not a Score_model gets ID 0. Loading, applying, storing and listing here take
// the ID from this function, so they agree on the key (document, track, slot) an instance is kept
// under.
std::int32_t documentIdOf(const Score_document& document)
{
    const auto* model = dynamic_cast<const Score_model*>(&document);
    return model != nullptr ? model->documentId() : 0;
}

// Writes the outputs only when both properties are present; on false they keep the values the
// caller gave them.
bool readKey(const Core_packet& packet, std::uint32_t& track, std::uint32_t& slot)
{
    const std::optional<std::uint32_t> t = readPacketUInt32(packet, PROP_TRACK_REFERENCE);
    const std::optional<std::uint32_t> s = readPacketUInt32(packet, PROP_PLUGIN_SLOT);
    if (!t || !s)
        return false;
    track = *t;
    slot = *s;
    return true;
}

// Every "Plugin setting" of the document's header with its track and slot:
// visit(packet, track, slot); settings without either are passed over.
template <class Visit>
void forEachPluginSetting(Score_document& document, Visit visit)
{
    Core_packet_list& packets = document.headerPackets();
    // The step to m_next comes after the visit, so a visitor may change the packet's properties
    // but must not remove its node from the list.
    for (Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        std::uint32_t track = 0, slot = 0;
        if (packet.type() == PACKET_PLUGIN_SETTING && readKey(packet, track, slot))
            visit(packet, track, slot);
    }
}

// Slot 0 counts only for a track whose instrument sounds through a plug-in.
bool settingEnabled(const Score_document& document, const Core_packet& packet, std::uint32_t track, std::uint32_t slot,
                    bool fallback, Score_instrument& instrument)
{
    // Called for every slot, though only slot 0 depends on the result: it also fills instrument,
    // whose ID loadPlugins compares and records.
    const bool found = getInstrument(document, track, instrument);
    // The fallback stands in for a missing flag. Loading and applying pass false, so an unmarked
    // setting stays off; storing passes true, so a missing flag alone does not get the setting
    // written as disabled.
    bool enabled = readPacketBool(packet, PROP_PLUGIN_ENABLED).value_or(fallback);
    if (slot == 0)
        enabled = enabled && found && instrument.usesVstLink();
    return enabled;
}

// Replaces the first %1% only; a translation without the marker is kept as it is. The message ends
// in a blank line either way.
ustring withField(ustring text, const ustring& value)
{
    const std::size_t at = text.find(u"%1%");
    if (at != ustring::npos)
        text.replace(at, 3, value);
    return text + u"\n\n";
}

// The ID as four characters when all of them are printable.
bool idText(std::uint32_t id, ustring& out)
{
    out.clear();
    // Highest byte first: 0x41424344 gives "ABCD". On false, out may hold the characters before
    // the failing one, so it counts only when the result is true.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char16_t>((id >> shift) & 0xFF);
        if (c < 32 || c > 126)
            return false;
        out.push_back(c);
    }
    return true;
}

}  // namespace

// The mixer stays drained while one lives.
class Ply_dispatcher::Plugin_pause {
public:
    // The lock is taken in the initialiser list, before the body drains the mixer. Two of these
    // must not be nested: the end of the inner one would start the destination while the outer one
    // still relies on the drain.
    explicit Plugin_pause(Ply_dispatcher& dispatcher) : m_dispatcher(dispatcher), m_play(dispatcher.m_play_lock)
    {
        m_dispatcher.m_mixer.drain();
    }
    // The destructor body runs before the members are destroyed, so the destination starts again
    // while m_play still holds the lock.
    ~Plugin_pause() { m_dispatcher.m_mixer.startDestination(); }
    Plugin_pause(const Plugin_pause&) = delete;
    Plugin_pause& operator=(const Plugin_pause&) = delete;

private:
    Ply_dispatcher& m_dispatcher;
    std::lock_guard<platform::CriticalSection> m_play;
};

// Brings the host's instances in line with the settings: a disabled one is closed, a matching one
// kept, any other closed and loaded afresh. Stored state is not given here; applyPluginStates does
// that for the instances this leaves live.
void Ply_dispatcher::loadPlugins(Score_document& document, std::vector<ustring>& messages)
{
    Plugin_pause pause(*this);
    Ply_vst_host& host = *getVstHost();
    const std::int32_t doc = documentIdOf(document);
    forEachPluginSetting(document, [&](const Core_packet& packet, std::uint32_t track, std::uint32_t slot) {
        const auto t = static_cast<std::int32_t>(track);
        const auto s = static_cast<std::int32_t>(slot);
        Score_instrument instrument;
        bool enabled = settingEnabled(document, packet, track, slot, false, instrument);
        // Normalised here and in applyPluginStates before it is compared with an instance's
        // m_plugin_id; a missing ID reads as 0.
        const std::uint32_t id = normalisePluginId(readPacketUInt32(packet, PROP_PLUGIN_ID).value_or(0));
        const std::int32_t version = readPacketInt(packet, PROP_PLUGIN_VERSION).value_or(0);
        // Only a missing code or the code 1 lets the setting load a plug-in; with another code, an
        // instance under this key is closed below.
        const std::optional<std::uint16_t> builtin = readPacketEnumCode(packet, PROP_BUILTIN_EFFECT);
        if (builtin && *builtin != 1)
            enabled = false;
        const bool bypass = readPacketBool(packet, PROP_PLUGIN_BYPASS).value_or(false);
        if (!enabled) {
            // Closes what an earlier load may have left under the key. The return ends the visit
            // of this packet only; the walk goes on.
            host.closeInstance(doc, t, s);
            return;
        }
        const Ply_vst_instance existing = host.findInstance(doc, t, s);
        if (existing.isLive()) {
            const bool synth = (existing.m_effect->flags & vst::kFlagIsSynth) != 0;
            const auto value = static_cast<std::int32_t>(instrument.m_instrument_id);
            // A match is left untouched, with its current sound and its restored mark. For a synth
            // the instrument must match too, so a track that changed its instrument gets a fresh
            // instance even when the plug-in is the same.
            if (existing.m_plugin_id == id && (!synth || existing.m_instrument_id == value))
                return;
            host.closeInstance(doc, t, s);
        }
        const Ply_plugin_info* plugin = host.pluginList().findAvailable(id);
        if (plugin == nullptr) {
            ustring name;
            // The name stays empty when the packet cannot hold one, which selects the message that
            // shows the ID as a decimal number.
            if (packet.canHaveProperty(PROP_PLUGIN_DISPLAY_NAME))
                packet.getString(PROP_PLUGIN_DISPLAY_NAME, name);
            if (name.empty())
                messages.push_back(withField(
                    translate(u"Cannot find the plug-in with ID %1%; make sure it is installed and enabled in the "
                              u"plug-in manager.",
                              "ply_dispatcher"),
                    formatWideString(u"%u", id)));
            else
                messages.push_back(withField(translate(u"Cannot find the plug-in %1%; make sure it is installed and "
                                                       u"enabled in the plug-in manager.",
                                                       "ply_dispatcher"),
                                             name));
            return;
        }
        // Copied because the version message needs the name after loadInstance; the list entry is
        // not relied on beyond this point.
        const ustring plugin_name = plugin->m_name;
        Ply_vst_instance instance = host.loadInstance(id);
        if (!instance.isLive() || !host.openInstance(instance)) {
            // The instance has not been passed to addInstance yet, so it is released directly and
            // not closed by key.
            releasePlugin(instance);
            return;
        }
        // The key must be in place before addInstance, since later lookups go by document, track
        // and slot.
        instance.m_document_id = doc;
        instance.m_track_reference = t;
        instance.m_slot = s;
        // A warning only, and loading goes on: stored 1200 with 1100 installed warns, equal or
        // older stored versions do not. A missing version reads as 0.
        if (instance.m_effect->version < version)
            messages.push_back(withField(
                translate(u"This file has been saved with a later version of %1%.", "ply_dispatcher"), plugin_name));
        // Must come before the stored state is applied: selecting a program afterwards could
        // replace the restored parameters.
        if (!keepsOwnProgram(instance.m_plugin_id) && instance.m_effect->numPrograms > 0)
            callPlugin(instance, vst::effSetProgram, 0, 0, nullptr, 0.0f);
        // Recorded for the comparison at the next load.
        if (slot == 0)
            instance.m_instrument_id = static_cast<std::int32_t>(instrument.m_instrument_id);
        instance.m_bypass = bypass;
        host.addInstance(instance);
    });
}

// Loads nothing itself, so it has to follow loadPlugins; a setting without a live instance is
// passed over.
void Ply_dispatcher::applyPluginStates(Score_document& document)
{
    Plugin_pause pause(*this);
    Ply_vst_host& host = *getVstHost();
    const std::int32_t doc = documentIdOf(document);
    forEachPluginSetting(document, [&](const Core_packet& packet, std::uint32_t track, std::uint32_t slot) {
        const auto t = static_cast<std::int32_t>(track);
        const auto s = static_cast<std::int32_t>(slot);
        Score_instrument instrument;
        if (!settingEnabled(document, packet, track, slot, false, instrument)) {
            host.closeInstance(doc, t, s);
            return;
        }
        const std::uint32_t id = normalisePluginId(readPacketUInt32(packet, PROP_PLUGIN_ID).value_or(0));
        Ply_vst_instance instance = host.findInstance(doc, t, s);
        // The stored state reaches only the plug-in the setting names, once.
        if (!instance.isLive() || instance.m_plugin_id != id || instance.m_state_restored)
            return;
        vst::Effect* effect = instance.m_effect;
        // A plug-in with this flag takes its state as one opaque block; the others take a list of
        // parameter values. storePluginStates makes the same choice, so each reads back the form
        // it wrote.
        if ((effect->flags & vst::kFlagProgramChunks) != 0) {
            std::vector<std::uint8_t> data;
            packet.getUInt8Vector(PROP_PLUGIN_DATA, data);
            if (!data.empty())
                callPlugin(instance, vst::effSetChunk, 0, static_cast<std::intptr_t>(data.size()), data.data(), 0.0f);
        } else if (effect->setParameter != nullptr) {
            std::vector<float> params;
            packet.getFloatVector(PROP_PLUGIN_PARAMS, params);
            // Stops at the shorter of the two: 10 stored values for 8 parameters set the first 8.
            // A negative numParams is raised to 0 before the cast, which would otherwise turn it
            // into a huge count.
            for (std::size_t i = 0; i < params.size() && i < static_cast<std::size_t>(std::max(0, effect->numParams));
                 ++i)
                effect->setParameter(effect, static_cast<std::int32_t>(i), params[i]);
        }
        // Goes through the host because instance is a local copy. The mark is set even when the
        // packet held no data, so a later call does not overwrite changes made since.
        host.markStateRestored(doc, t, s);
    });
}

// The counterpart of applyPluginStates: reads the state out of the live instances into the
// packets.
void Ply_dispatcher::storePluginStates(Score_document& document)
{
    Ply_vst_host& host = *getVstHost();
    const std::int32_t doc = documentIdOf(document);
    forEachPluginSetting(document, [&](Core_packet& packet, std::uint32_t track, std::uint32_t slot) {
        Score_instrument instrument;
        // An instrument that no longer sounds through a plug-in is written as disabled, so that
        // the next load does not bring its plug-in back. Its stored state stays in the packet.
        if (slot == 0 && !settingEnabled(document, packet, track, slot, true, instrument)) {
            packet.setBool(PROP_PLUGIN_ENABLED, false);
            return;
        }
        Ply_vst_instance instance =
            host.findInstance(doc, static_cast<std::int32_t>(track), static_cast<std::int32_t>(slot));
        vst::Effect* effect = instance.m_effect;
        // With no instance the packet keeps its old data, so saving does not lose the state of a
        // plug-in that could not be loaded.
        if (effect == nullptr)
            return;
        if ((effect->flags & vst::kFlagProgramChunks) != 0) {
            void* data = nullptr;
            // Index 0 asks for the whole bank, as the effSetChunk call in applyPluginStates does.
            // The plug-in sets data to its own buffer and returns the size in bytes, so the bytes
            // are copied at once.
            const std::intptr_t size = callPlugin(instance, vst::effGetChunk, 0, 0, &data, 0.0f);
            std::vector<std::uint8_t> bytes;
            if (size > 0 && size < kMaxChunkBytes && data != nullptr)
                bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
            // data() of an empty vector may be null; this gives the call a valid address with a
            // length of 0.
            const std::uint8_t none = 0;
            packet.setUInt8List(PROP_PLUGIN_DATA, bytes.empty() ? &none : bytes.data(),
                                static_cast<std::uint32_t>(bytes.size()));
        } else {
            std::vector<float> params;
            for (std::int32_t i = 0; i < effect->numParams && effect->getParameter != nullptr; ++i)
                params.push_back(effect->getParameter(effect, i));
            packet.setFloatVector(PROP_PLUGIN_PARAMS, params);
        }
        // ID and version describe the plug-in the state came from; loadPlugins compares them with
        // what is installed.
        packet.setUInt32(PROP_PLUGIN_ID, instance.m_plugin_id);
        packet.setInt32(PROP_PLUGIN_VERSION, effect->version);
        ustring unique;
        // An ID with an unprintable byte drops the property, so no text of an earlier plug-in
        // remains.
        if (idText(instance.m_plugin_id, unique))
            packet.setString(PROP_PLUGIN_UNIQUE, unique);
        else
            packet.removeProperty(PROP_PLUGIN_UNIQUE);
        // When the list lacks the plug-in, the old name stays for the message loadPlugins shows.
        if (const Ply_plugin_info* plugin = host.pluginList().findAvailable(instance.m_plugin_id))
            packet.setString(PROP_PLUGIN_DISPLAY_NAME, plugin->m_name);
    });
}

void Ply_dispatcher::loadBuiltinEffects(Score_document& document)
{
    Plugin_pause pause(*this);
    Ply_vst_host& host = *getVstHost();
    const std::int32_t doc = documentIdOf(document);
    Core_packet_list& packets = document.headerPackets();
    for (Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PLUGIN_SETTING)
            continue;
        // Unlike forEachPluginSetting, this walk does not skip a setting without track or slot:
        // the missing number counts as 0.
        const auto track = static_cast<std::int32_t>(readPacketUInt32(packet, PROP_TRACK_REFERENCE).value_or(0));
        const auto slot = static_cast<std::int32_t>(readPacketUInt32(packet, PROP_PLUGIN_SLOT).value_or(0));
        // Removing first keeps a repeated call from stacking the same effect twice.
        host.removeBuiltinEffects({doc, track, slot});
        host.addBuiltinEffect(doc, packet);
    }
}

// The mixer is drained and restarted even when the document has no instances.
void Ply_dispatcher::closeDocumentPlugins(std::uint32_t document_id)
{
    Plugin_pause pause(*this);
    getVstHost()->closeDocumentInstances(static_cast<std::int32_t>(document_id));
}

void Ply_dispatcher::closeAllPlugins()
{
    Plugin_pause pause(*this);
    getVstHost()->closeAllInstances();
}

void Ply_dispatcher::clearBuiltinEffects(std::uint32_t document_id)
{
    Plugin_pause pause(*this);
    getVstHost()->removeDocumentBuiltinEffects(static_cast<std::int32_t>(document_id));
}

// Slot 0 is the track's instrument; plug-ins in other slots are not exported. The result is that
// of the file write.
bool Ply_dispatcher::writePluginBank(Score_document& document, const Ply_preset_item& item)
{
    const Ply_vst_instance instance =
        getVstHost()->findInstance(documentIdOf(document), static_cast<std::int32_t>(item.m_track_reference), 0);
    std::vector<std::uint8_t> bytes;
    if (instance.isLive())
        writeBank(instance, bytes);
    // Through a temporary file and a rename: no half-written bank.
    return platform::replaceFileContents(std::filesystem::path(toUtf8(item.m_path)), bytes.data(), bytes.size());
}

void Ply_dispatcher::exportPluginPresets(Score_document& document, const ustring& /*folder*/,
                                         const std::vector<Ply_preset_item>& items)
{
    // The target comes from each item's own path, and an item that fails does not stop the ones
    // after it.
    for (const Ply_preset_item& item : items)
        writePluginBank(document, item);
}

// Interface thread. A channel per output pair of every plug-in instrument
// of the document (slot 0 of its track), the last one mono when the count is
// odd; then the devices of the mixer's own ReWire mixer while it runs.
void Ply_dispatcher::listPluginChannels(Score_document& document, std::vector<Score_channel>& channels)
{
    const std::int32_t document_id = documentIdOf(document);
    const Ply_vst_host* host = getVstHost();
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        if (!instrument.usesVstLink())
            continue;
        const Ply_vst_instance plugin = host->findInstance(document_id, std::int32_t(instrument.m_track_ref), 0);
        if (!plugin.isLive())
            continue;
        const auto outputs = std::uint32_t(std::max(0, plugin.m_effect->numOutputs));
        // Five outputs give the channels {0, 1}, {2, 3} and {4}; no outputs give none.
        for (std::uint32_t i = 0; i < outputs; i += 2) {
            Score_channel channel;
            static_cast<Score_track&>(channel) = instrument;
            channel.m_channel_source = kChannelSourcePlugin;
            channel.m_source_ref = instrument.m_track_ref;
            channel.m_source_inputs = {i};
            if (i + 1 < outputs)
                channel.m_source_inputs.push_back(i + 1);
            channels.push_back(std::move(channel));
        }
    }
    if (m_mixer.reWireHostOpen()) {
        // Collected apart and then appended, so the plug-in channels already in the list stay in
        // front.
        std::vector<Score_channel> devices;
        m_mixer.listReWireChannels(devices);
        channels.insert(channels.end(), devices.begin(), devices.end());
    }
}

// Reaches the host's instance only: the setting's bypass property, which loadPlugins reads, is not
// written here or in storePluginStates.
void Ply_dispatcher::setInsertBypass(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot, bool bypass)
{
    if (Ply_vst_host* host = getVstHost())
        host->setBypass({document_id, track_ref, slot}, bypass);
}

// The instance list changes only under the play lock, so holding it keeps
// the instance alive while the editor window's call runs.
std::int32_t Ply_dispatcher::pluginInfo(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                                        Ply_plugin_record& record)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    Ply_vst_host* host = getVstHost();
    if (host == nullptr) {
        // Cleared so that the caller does not read values of an earlier call beside the result 0.
        record = {};
        return 0;
    }
    return host->pluginInfo(document_id, track, slot, record);
}

std::int32_t Ply_dispatcher::pluginCommand(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                                           std::int32_t value)
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    Ply_vst_host* host = getVstHost();
    return host != nullptr ? host->pluginCommand(document_id, track, slot, value) : 0;
}

void Ply_dispatcher::updateBuiltinEffect(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot,
                                         const Score_effect_settings& effect)
{
    Ply_vst_host* host = getVstHost();
    if (host == nullptr || !host->setBuiltinEffectParameters({document_id, track_ref, slot}, effect))
        return;
    // Checked before the text is built, so the formatting costs nothing while the category is off.
    if (!isLogCategoryEnabled(kLogAudioPlugins))
        return;
    ustring values;
    // Each parameter adds a piece such as " 3=0.5".
    for (const auto& [id, value] : effect.parameters())
        values += formatWideString(u" %u=%g", id, double(value));
    logMessage(kLogAudioPlugins, u"Built-in effect of track %d slot %d queued:%s", int(track_ref), int(slot),
               values.c_str());
}
