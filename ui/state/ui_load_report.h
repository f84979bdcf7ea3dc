#pragma once
// What loading a document's playback found missing: the tracks whose
// instrument or plug-ins are missing or disabled (the mixer's error set), the
// instruments without sounds, the names listed for each missing track, and
// the texts the window shows. A plain value: a copy shares nothing with its
// source. Filled and read on the window's thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

struct UI_load_report {
    // Empties every list and text.
    void clear() { *this = UI_load_report(); }
    bool hasErrors() const { return !m_mixer_errors.empty() || !m_missing_instruments.empty(); }
    bool hasPluginWarnings() const { return !m_plugin_warnings.empty(); }
    std::size_t errorCount() const { return m_mixer_errors.size(); }
    std::size_t missingInstrumentCount() const { return m_missing_instruments.size(); }
    // A missing track and what the message lists for it; a track noted again
    // keeps its first name.
    void noteMissingTrack(std::uint32_t track, const ustring& name)
    {
        m_mixer_errors.insert(track);
        m_missing_items.emplace(track, name);
    }
    // One line per missing item, in track order.
    ustring missingItemsText() const
    {
        ustring text;
        for (const auto& [track, name] : m_missing_items) {
            text += name;
            text += u"\r\n";
        }
        return text;
    }

    std::set<std::uint32_t> m_mixer_errors;
    std::set<std::int32_t> m_missing_instruments;
    std::map<std::uint32_t, ustring> m_missing_items;
    ustring m_headline;
    // The lines about instruments without sounds.
    ustring m_detail_text;
    // The lines about plug-ins that are missing or newer than the program.
    ustring m_plugin_warnings;
};
