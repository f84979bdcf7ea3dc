#pragma once
// The two program-wide lists behind tooltips: the tooltip list ("Tooltip
// entry" packets) and the current key map ("Keyboard mapping" packets).
// Every window thread builds tooltips from them while one window may reload
// them, so they are published as immutable snapshots: a reader takes the
// current one and keeps it alive for as long as it reads, a reload swaps in
// a new one. Any thread.

#include "core/core_packet_list.h"
#include "text/ustring.h"

#include <memory>

inline constexpr char16_t kTooltipListFolder[] = u"Lists";
inline constexpr char16_t kTooltipListFile[] = u"Tooltips.tpk";

struct UI_tooltip_sources {
    Core_packet_list m_tooltips;
    Core_packet_list m_key_mappings;
};

using UI_tooltip_sources_ptr = std::shared_ptr<const UI_tooltip_sources>;

// The current snapshot; two empty lists before the first publish. Never null.
UI_tooltip_sources_ptr currentTooltipSources();
// Replaces the snapshot whole; readers holding the old one keep it.
void publishTooltipSources(UI_tooltip_sources sources);
// Reads both lists from their files (a missing or unreadable file gives an
// empty list) and publishes them.
void reloadTooltipSourceFiles(const ustring& tooltip_path, const ustring& key_map_path);
