#include "ui-interface/ui_tooltip_sources.h"

#include "core/core_storage.h"

#include <mutex>
#include <utility>

namespace {

// The lock guards only the pointer swap; readers copy the pointer and read
// the lists outside it.
std::mutex& tooltipSourcesLock()
{
    static std::mutex lock;
    return lock;
}

UI_tooltip_sources_ptr& tooltipSourcesSlot()
{
    static UI_tooltip_sources_ptr slot = std::make_shared<const UI_tooltip_sources>();
    return slot;
}

Core_packet_list readSourceList(const ustring& path)
{
    Core_packet_list list;
    Core_storage storage;
    if (path.empty() || !storage.readPacketFile(path, kStorageFormatXml, list))
        list.clear();
    return list;
}

}  // namespace

UI_tooltip_sources_ptr currentTooltipSources()
{
    const std::lock_guard<std::mutex> guard(tooltipSourcesLock());
    return tooltipSourcesSlot();
}

void publishTooltipSources(UI_tooltip_sources sources)
{
    auto next = std::make_shared<const UI_tooltip_sources>(std::move(sources));
    UI_tooltip_sources_ptr old;
    {
        const std::lock_guard<std::mutex> guard(tooltipSourcesLock());
        old = std::exchange(tooltipSourcesSlot(), std::move(next));
    }
    // The old snapshot, when this was its last holder, is freed outside the lock.
}

void reloadTooltipSourceFiles(const ustring& tooltip_path, const ustring& key_map_path)
{
    UI_tooltip_sources sources;
    sources.m_tooltips = readSourceList(tooltip_path);
    sources.m_key_mappings = readSourceList(key_map_path);
    publishTooltipSources(std::move(sources));
}
