/*
 * Answers the mixer's pop-up menus from the score document and the playback dispatcher, and writes
 * choices back. Calls that name a document do nothing unless its id is that of the document held,
 * so a choice meant for another one changes nothing here. The output list comes from the
 * dispatcher through listChannels; the menu hands back a position, which chooseOutput looks up in
 * a list built anew. Changes go into the document's packets first and then mark its settings
 * changed; a routing change also goes to the dispatcher, ahead of the document.
 */
#include "ui-win32/popups/qelscorewindow_mixer_sources.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_effect.h"
#include "text/text_convert.h"

#include <algorithm>
#include <filesystem>

namespace {

// Track names of a document, for naming a channel after its source.
class Document_track_names final : public Score_track_names {
public:
    // Keeps a reference, so it must not outlive the document; chooseOutput creates it as a
    // temporary for one naming call.
    explicit Document_track_names(const Score_document& document) : m_document(document) {}
    bool findTrackName(std::uint32_t track_ref, unit_vector& name) const override
    {
        Score_track track;
        if (!getTrack(m_document, track_ref, track))
            return false;
        name = track.m_track_name;
        return true;
    }

private:
    const Score_document& m_document;
};

}  // namespace

bool hostAvailablePlugins(std::vector<Available_plugin>& plugins)
{
    const Ply_vst_host* host = getVstHost();
    if (host == nullptr)
        return false;
    std::vector<Ply_plugin_info> listed;
    host->getAvailablePlugins(listed);
    // Cleared after the host check, so a false return leaves the caller's list as it was.
    plugins.clear();
    for (const Ply_plugin_info& info : listed) {
        // With the error_code overload a path that can't be examined counts as not existing
        // instead of throwing. Such a plug-in is still listed, and the menu builder leaves it out.
        std::error_code error;
        const bool exists = std::filesystem::exists(std::filesystem::path(info.m_path), error);
        plugins.push_back(
            {std::int32_t(info.m_plugin_id), info.m_name, info.m_subdir, info.m_effect, info.m_missing, exists});
    }
    return true;
}

QelMixerPopupSources::QelMixerPopupSources(Score_model& document, Available_plugin_lister lister)
    : m_document(document), m_lister(lister)
{}

bool QelMixerPopupSources::ours(std::int32_t documentId) const
{
    return documentId == m_document.documentId();
}

// Empty when there is no dispatcher. The order matters, because outputChannels and chooseOutput
// both count positions in this list.
std::vector<Score_channel> QelMixerPopupSources::listChannels()
{
    std::vector<Score_channel> channels;
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->listPluginChannels(m_document, channels);
    return channels;
}

std::vector<Output_channel_entry> QelMixerPopupSources::outputChannels(std::int32_t documentId)
{
    std::vector<Output_channel_entry> entries;
    if (!ours(documentId))
        return entries;
    for (const Score_channel& channel : listChannels()) {
        Output_channel_entry entry;
        entry.source_kind = channel.m_channel_source;
        entry.track_ref = channel.m_source_ref;
        entry.device = utf8StringToWide(channel.m_source_device);
        entry.name = ustring(channel.m_track_name.begin(), channel.m_track_name.end());
        for (const std::uint32_t input : channel.m_source_inputs)
            entry.channels.push_back(std::int32_t(input));
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool QelMixerPopupSources::chooseOutput(std::int32_t documentId, std::uint32_t channel, std::size_t index)
{
    if (!ours(documentId))
        return false;
    const std::vector<Score_channel> channels = listChannels();
    // The position counts over the full list, with outputs of every source kind, and is checked
    // against the list as it stands now.
    if (index >= channels.size())
        return false;
    const Score_channel& source = channels[index];
    if (channel == 0) {
        Score_channel added;
        // The source has to be copied before nameFromSource, which derives the name from it.
        source.copySourceTo(added);
        added.nameFromSource(Document_track_names(m_document));
        if (addAuxChannel(m_document, added) == 0)
            return false;
    } else {
        Score_channel existing;
        if (!getChannel(m_document, channel, existing))
            return false;
        // Starting from the stored channel means that whatever these two calls don't set is
        // written back unchanged.
        source.copySourceTo(existing);
        existing.nameFromSource(Document_track_names(m_document));
        if (!updateChannelPacket(m_document, existing))
            return false;
    }
    m_document.setSettingsChanged(true);
    return true;
}

bool QelMixerPopupSources::deleteChannel(std::int32_t documentId, std::uint32_t channel)
{
    // Channel 0 stands for a new channel in chooseOutput, so it can't name one to delete.
    Score_channel existing;
    if (!ours(documentId) || channel == 0 || !getChannel(m_document, channel, existing))
        return false;
    // The packets go first, so that the table is rebuilt from what remains.
    removeChannelPackets(m_document, channel);
    rebuildChannelTable(m_document);
    m_document.setSettingsChanged(true);
    return true;
}

bool QelMixerPopupSources::availablePlugins(std::vector<Available_plugin>& plugins)
{
    return m_lister != nullptr && m_lister(plugins);
}

Insert_slot_contents QelMixerPopupSources::slotContents(std::int32_t documentId, std::uint32_t track, std::int32_t slot)
{
    Insert_slot_contents contents;
    // A negative slot must stop here: cast to unsigned, -1 would become slot 4294967295.
    if (!ours(documentId) || slot < 0)
        return contents;
    Score_effect_settings effect;
    // A built-in effect takes precedence; the plug-in id then keeps its default and the slot's
    // packet isn't read.
    if (getPluginSetting(m_document, track, std::uint32_t(slot), effect)) {
        contents.builtin_kind = effect.kind();
        return contents;
    }
    // A slot packet without a plug-in id reads as 0, the same as no plug-in.
    if (const Core_packet* packet = findPluginSlot(m_document, track, std::uint32_t(slot)))
        contents.plugin_id = std::int32_t(readPacketUInt32(*packet, PROP_PLUGIN_ID).value_or(0));
    return contents;
}

void QelMixerPopupSources::storeInsertEffect(std::int32_t documentId, std::uint32_t track, std::int32_t slot,
                                             bool builtin, std::int32_t value)
{
    if (!ours(documentId) || slot < 0)
        return;
    // The same number means an effect kind or a plug-in id depending on builtin, so the flag must
    // travel with it.
    if (builtin) {
        const Score_effect_settings effect(value);
        updatePluginSetting(m_document, track, std::uint32_t(slot), &effect, false);
    } else {
        setPluginId(m_document, track, std::uint32_t(slot), std::uint32_t(value));
    }
    m_document.setSettingsChanged(true);
}

bool QelMixerPopupSources::trackRouting(std::int32_t documentId, std::uint32_t track, Track_routing& routing,
                                        bool& instrumentTrack)
{
    Score_track found;
    if (!ours(documentId) || !getTrack(m_document, track, found))
        return false;
    // Both output parameters are written after the checks, so they keep their old values when this
    // returns false.
    routing.master_mute = found.m_master_mute;
    routing.outputs.assign(found.m_audio_outputs.begin(), found.m_audio_outputs.end());
    instrumentTrack = !found.isNonInstrumentTrack();
    return true;
}

void QelMixerPopupSources::storeTrackRouting(std::int32_t documentId, std::uint32_t track, const Track_routing& routing)
{
    Score_track found;
    if (!ours(documentId) || !getTrack(m_document, track, found))
        return;
    Score_track changed = found;
    changed.m_master_mute = routing.master_mute;
    changed.m_audio_outputs.clear();
    // Negative outputs are dropped before the cast: {-1, 2} is stored as {2}.
    for (const std::int32_t output : routing.outputs)
        if (output >= 0)
            changed.m_audio_outputs.push_back(std::uint32_t(output));
    // Choosing the routing a track already has ends here, without touching the engine or marking
    // the settings changed.
    if (changed == found)
        return;
    // The engine is optional; without a dispatcher the document is still updated.
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->updateTrack(documentId, changed);
    updateTrackPacket(m_document, changed);
    m_document.setSettingsChanged(true);
}

std::int32_t QelMixerPopupSources::outputChannelCount()
{
    const Ply_control* dispatcher = getDispatcher();
    // With 0 channels the track outputs menu shows no channel pairs.
    return dispatcher != nullptr ? dispatcher->outputChannelCount() : 0;
}

bool QelMixerPopupSources::outputsAreReWirePairs()
{
    const Ply_control* dispatcher = getDispatcher();
    return dispatcher != nullptr && dispatcher->rewireAvailable();
}
