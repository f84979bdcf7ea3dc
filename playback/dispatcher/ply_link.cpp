/*
 * Keeps a playback link's instrument tables by copying on write, beside its clock, batch buffers
 * and recorded messages. Table changes go through changeTable, which copies, edits and publishes a
 * whole set, while look-ups read the published one through peek. Pointers from a look-up lead into
 * that set, so they must not be used after the Channel_reader that covers them is gone.
 */
#include "playback/dispatcher/ply_link.h"

#include "playback/dispatcher/ply_play_event.h"

#include <algorithm>
#include <system_error>

namespace {

// The tables of a new document start with the bucket count links expect.
constexpr std::size_t kChannelBuckets = 8;
constexpr std::size_t kBatchBufferReserve = 10;

}  // namespace

const Ply_channel_map* Ply_channel_tables::find(std::uint32_t document_id) const noexcept
{
    for (const auto& [id, map] : documents) {
        if (id == document_id)
            return map.get();
    }
    return nullptr;
}

// An empty set exists from the start, so the look-ups can dereference peek without a null test.
Ply_link::Ply_link() : m_tables(std::make_unique<Ply_channel_tables>())
{
    m_batch_buffers.reserve(kBatchBufferReserve);
}

Ply_link::~Ply_link() = default;

void Ply_link::renderBatch(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept
{
    // Held until render returns, so instrument pointers found during the batch outlast a set
    // published meanwhile.
    Channel_reader reader(*this);
    render(mixer, frames);
}

void Ply_link::setClock(double whole_note_seconds, double score_time, double stamp_time) noexcept
{
    // Three separate relaxed stores: a reader may see the new score time with the old stamp time.
    m_whole_note_seconds.store(whole_note_seconds, std::memory_order_relaxed);
    m_score_time.store(score_time, std::memory_order_relaxed);
    m_stamp_time.store(stamp_time, std::memory_order_relaxed);
}

void Ply_link::allocateBatches(std::uint32_t frames)
{
    for (AudioBuffer& buffer : m_batch_buffers)
        allocAudioBuffer(buffer, m_buffer_channels, frames);
    allocAudioBuffer(m_extra_buffer, m_buffer_channels, frames);
}

template <class Change>
void Ply_link::changeTable(std::uint32_t document_id, bool create, Change change)
{
    // Held from reading the current set to publishing its successor; otherwise two writers could
    // start from the same set and one change would be lost.
    std::lock_guard<std::mutex> lock(m_channel_lock);
    const Ply_channel_tables& current = *m_tables.peek();
    auto next = std::make_unique<Ply_channel_tables>(current);
    auto entry = std::find_if(next->documents.begin(), next->documents.end(),
                              [document_id](const auto& item) { return item.first == document_id; });
    if (entry == next->documents.end()) {
        if (!create)
            return;
        next->documents.emplace_back(document_id, std::make_shared<Ply_channel_map>(kChannelBuckets));
        // Adding may have reallocated the vector, which invalidates the old iterator.
        entry = next->documents.end() - 1;
    }
    // Copying the set copied only shared pointers, so readers may be using this very map and it
    // must be duplicated before the edit. With three documents, one map is copied and two stay
    // shared.
    auto map = std::make_shared<Ply_channel_map>(*entry->second);
    // False discards the copy, and the published set stays as it was.
    if (!change(*map))
        return;
    entry->second = std::move(map);
    m_tables.publish(std::move(next));
}

void Ply_link::resetChannels(std::uint32_t document_id)
{
    changeTable(document_id, false, [](Ply_channel_map& map) {
        // The document keeps its entry, now with an empty map; a document without an entry gets
        // none.
        map = Ply_channel_map(kChannelBuckets);
        return true;
    });
}

void Ply_link::setChannel(std::uint32_t document_id, const Score_instrument& instrument)
{
    changeTable(document_id, true, [&instrument](Ply_channel_map& map) {
        map.insert_or_assign(instrument.m_track_ref, instrument);
        return true;
    });
}

void Ply_link::updateChannel(std::uint32_t document_id, const Score_track& track)
{
    changeTable(document_id, false, [&track](Ply_channel_map& map) {
        auto found = map.find(track.m_track_ref);
        if (found == map.end())
            return false;
        found->second.m_track_name = track.m_track_name;
        found->second.copyMixSettings(track);
        return true;
    });
}

void Ply_link::clampOutputs(std::uint32_t document_id, std::uint32_t output_pair_count)
{
    changeTable(document_id, false, [output_pair_count](Ply_channel_map& map) {
        for (auto& [ref, instrument] : map)
            instrument.foldOutputsBelow(output_pair_count);
        return true;
    });
}

const Score_instrument* Ply_link::findChannel(std::uint32_t document_id, std::uint32_t track_ref) const noexcept
{
    // No reader is taken here: it would be released on return, while the caller still holds the
    // pointer into the map.
    const Ply_channel_map* map = m_tables.peek()->find(document_id);
    if (map == nullptr)
        return nullptr;
    auto found = map->find(track_ref);
    return found == map->end() ? nullptr : &found->second;
}

const Score_instrument* Ply_link::findChannel(const Ply_play_event& event) const noexcept
{
    // The event's row serves as the document id.
    return findChannel(static_cast<std::uint32_t>(event.row), static_cast<std::uint32_t>(event.track_ref));
}

std::uint32_t Ply_link::soloCount(std::uint32_t document_id) const noexcept
{
    // A local reader is enough, as only a number leaves the function.
    Channel_reader reader(*this);
    const Ply_channel_map* map = m_tables.peek()->find(document_id);
    if (map == nullptr)
        return 0;
    std::uint32_t count = 0;
    for (const auto& [ref, instrument] : *map)
        count += instrument.m_track_solo ? 1 : 0;
    return count;
}

void Ply_link::setDocumentFolder(const std::filesystem::path& path)
{
    m_document_folder.clear();
    std::error_code error;
    // With the error_code overload a failed query counts as no folder instead of throwing, and the
    // path cleared above stays empty.
    if (!path.empty() && std::filesystem::is_directory(path, error))
        m_document_folder = path;
}

bool Ply_link::addRules(const std::string& rules_text, std::uint32_t id)
{
    return m_rules.parseRulesXml(rules_text, id);
}

bool Ply_link::isRulesFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.')
        return false;
    std::string extension = path.extension().string();
    // Folds ASCII letters only, whatever the locale: "Band.PRULES" is accepted, while
    // "band.prules.bak" fails on its last extension.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".prules";
}

void Ply_link::clearRecorded()
{
    std::lock_guard<std::mutex> lock(m_recorded_lock);
    m_recorded.clear();
}

void Ply_link::copyRecorded(std::vector<Ply_recorded_message>& out) const
{
    std::lock_guard<std::mutex> lock(m_recorded_lock);
    out = m_recorded;
}

void Ply_link::record(std::uint32_t track_ref, const Ply_midi_message& message)
{
    // Shared with copyRecorded, since growing the vector during a copy could move the elements
    // being read.
    std::lock_guard<std::mutex> lock(m_recorded_lock);
    m_recorded.push_back({track_ref, m_stamp_time, message});
}
