#pragma once
// The mixer's part of what the window's pop-up menus list and change: the
// plug-in and ReWire outputs a channel can take (actions 849 and 850), the
// insert-effect choices of a track's slot, and a track's output routing. The
// window's pop-up sources forward these members here. Window thread only.

#include "ui-win32/commands/qelscorewindow_menus.h"

#include <cstdint>
#include <vector>

class Score_channel;
class Score_model;

// Fills the plug-ins the host offers; false without a plug-in host.
using Available_plugin_lister = bool (*)(std::vector<Available_plugin>& plugins);
// The plug-in host's list.
bool hostAvailablePlugins(std::vector<Available_plugin>& plugins);

class QelMixerPopupSources {
public:
    // Each member acts on document only when the id asked for is its id.
    explicit QelMixerPopupSources(Score_model& document, Available_plugin_lister lister = hostAvailablePlugins);

    std::vector<Output_channel_entry> outputChannels(std::int32_t documentId);
    // Entry index onto an existing channel, or a new channel for channel 0.
    // True when the document changed.
    bool chooseOutput(std::int32_t documentId, std::uint32_t channel, std::size_t index);
    bool deleteChannel(std::int32_t documentId, std::uint32_t channel);

    bool availablePlugins(std::vector<Available_plugin>& plugins);
    Insert_slot_contents slotContents(std::int32_t documentId, std::uint32_t track, std::int32_t slot);
    // A built-in effect of kind value with its defaults, or the plug-in id
    // value (0 for none); settings marked changed.
    void storeInsertEffect(std::int32_t documentId, std::uint32_t track, std::int32_t slot, bool builtin,
                           std::int32_t value);

    bool trackRouting(std::int32_t documentId, std::uint32_t track, Track_routing& routing, bool& instrumentTrack);
    // Written (engine, document, settings changed) only when it changes the track.
    void storeTrackRouting(std::int32_t documentId, std::uint32_t track, const Track_routing& routing);
    std::int32_t outputChannelCount();
    bool outputsAreReWirePairs();

private:
    bool ours(std::int32_t documentId) const;
    std::vector<Score_channel> listChannels();

    Score_model& m_document;
    Available_plugin_lister m_lister;
};
