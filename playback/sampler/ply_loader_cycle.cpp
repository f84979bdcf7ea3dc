// The loader thread's side of sample memory: its cycle, the background reads
// and their copying into blocks, trimming and releasing.
#include "playback/sampler/ply_loader.h"

#include "platform/threads.h"
#include "playback/sampler/ply_loader_entry.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kBlockMegabytes = 0.125;

std::unique_ptr<Ply_loader>& theSampleMemory()
{
    static std::unique_ptr<Ply_loader> memory;
    return memory;
}

}  // namespace

// Settling finished reads comes first, because it frees places in m_busy and puts readers back in
// the pool for the requests taken from the queue next. The loader lock is held throughout.
void Ply_loader::cycle()
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    pollReads();
    m_work.clear();
    Load_request request{};
    // The batch is taken out before any of it is handled; otherwise a request pushed back below
    // could be popped again in the same pass, and with reads at their limit the loop might not
    // end.
    while (m_work.size() < kLoaderQueueCapacity && m_queue.pop(request))
        m_work.push_back(request);
    std::uint32_t started = 0;
    std::uint32_t pushed = 0;
    for (const Load_request& work : m_work) {
        if (m_busy.size() >= kLoaderMaxBusyReads) {
            // The queue had room for it a moment ago; should producers have
            // filled it since, the request goes and a later render asks again.
            if (!m_queue.push(work)) {
                if (Entry* entry = entryFor(work.id, false))
                    entry->release();
            }
            ++pushed;
            continue;
        }
        startRead(work);
        ++started;
    }
    m_last_pushed = pushed;
    // With a period of 3, three passes only count and the fourth trims.
    if (m_trim_counter < kLoaderTrimPeriod) {
        ++m_trim_counter;
    } else {
        trim();
        m_trim_counter = 0;
    }
    // The callback runs with the loader lock held; the mutex is recursive, so on this thread it
    // may still call methods such as busyReads.
    if (m_report)
        m_report(static_cast<std::uint32_t>(m_busy.size()) + pushed);
    if (started != 0) {
        logMessage(kLogSampler, u"Async: %u opened, %u copied, %u busy, %u pushed", m_opened, m_copied,
                   static_cast<std::uint32_t>(m_busy.size()), pushed);
        flushLogEcho();
    }
    drainRealtimeLog();
}

// Reuses the oldest pooled reader and makes one only when the pool is empty. Null means there is
// no factory or the new reader could not be allocated.
std::shared_ptr<Ply_async> Ply_loader::takeReader()
{
    if (!m_pool.empty()) {
        std::shared_ptr<Ply_async> reader = m_pool.front();
        m_pool.pop_front();
        return reader;
    }
    std::shared_ptr<Ply_async> reader = m_make_reader ? m_make_reader() : nullptr;
    if (reader && !reader->allocate())
        reader.reset();
    return reader;
}

// The buffer is cleared before pooling, so its data must be copied into blocks before this call.
void Ply_loader::returnReader(const std::shared_ptr<Ply_async>& reader)
{
    reader->clearBuffer();
    reader->closeFile();
    m_pool.push_back(reader);
}

// Each path must settle the entry's busy flag: released when the work ends here, left set when the
// reader goes into m_busy, where pollReads releases it. A flag left set would keep the entry from
// being claimed or trimmed.
void Ply_loader::startRead(const Load_request& request)
{
    Entry* entry = entryFor(request.id, false);
    if (entry == nullptr)
        return;
    const std::uint64_t heldBytes = std::uint64_t{entry->held.load(std::memory_order_acquire)} * kLoaderBlockBytes;
    // target_bytes counts from the start of the sample. With 3 blocks held, a target of 2 or 3
    // blocks is already met, while 5 blocks needs a read.
    if (heldBytes >= request.target_bytes) {
        entry->release();
        return;
    }
    std::shared_ptr<Ply_async> reader = takeReader();
    if (!reader) {
        entry->release();
        return;
    }
    Ply_async_request what;
    what.path = entry->info.path;
    what.file_id = entry->info.pack_id;
    what.data_start = entry->info.data_start;
    what.data_size = entry->info.data_size;
    what.tag = request.id;
    reader->reset();
    reader->prepare(what, static_cast<std::uint32_t>(heldBytes),
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(request.target_bytes, 0xFFFFFFFFu)));
    if (!reader->openFile(what)) {
        m_pool.push_back(reader);
        entry->release();
        return;
    }
    reader->startRead();
    ++m_opened;
    // The read may be over when startRead returns. It is then settled here and never enters
    // m_busy.
    if (reader->hasFailed()) {
        returnReader(reader);
        entry->release();
    } else if (reader->isDone()) {
        copyIntoBlocks(request.id, reader->buffer(), reader->length(), reader->offset());
        returnReader(reader);
        entry->release();
    } else {
        m_busy.push_back(std::move(reader));
    }
}

void Ply_loader::pollReads()
{
    // remove_if calls this once for each reader, which matters because it copies, pools and
    // releases as it goes. Returning false keeps the reader for the next pass.
    auto settled = [this](const std::shared_ptr<Ply_async>& reader) {
        reader->poll();
        if (!reader->hasFailed() && !reader->isDone())
            return false;
        if (reader->isDone() && !reader->hasFailed())
            copyIntoBlocks(reader->tag(), reader->buffer(), reader->length(), reader->offset());
        const std::uint32_t id = reader->tag();
        returnReader(reader);
        if (Entry* entry = entryFor(id, false))
            entry->release();
        return true;
    };
    m_busy.erase(std::remove_if(m_busy.begin(), m_busy.end(), settled), m_busy.end());
}

// Appends the part of a read that lies beyond the resident prefix. With 2 of 8 blocks held and two
// and a half blocks read from block 2, readBlocks rounds up to 3, last is 5, and blocks 2 to 4 are
// appended.
void Ply_loader::copyIntoBlocks(std::uint32_t id, const std::uint8_t* buffer, std::uint64_t bytes, std::uint32_t offset)
{
    ++m_copied;
    Entry* entry = entryFor(id, false);
    if (entry == nullptr || buffer == nullptr)
        return;
    // The count is read afresh: if it is lower than when the read began, the data would leave a
    // gap and is discarded; if higher, blocks already resident are skipped.
    const std::uint32_t held = entry->held.load(std::memory_order_acquire);
    const std::uint32_t count = entry->info.block_count;
    if (held >= count)
        return;
    const std::uint32_t firstBlock = offset / kLoaderBlockBytes;
    const std::uint64_t readBlocks = (bytes + kLoaderBlockBytes - 1) / kLoaderBlockBytes;
    const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, firstBlock + readBlocks));
    // The blocks must continue the resident prefix.
    if (firstBlock > held || last <= held)
        return;
    std::vector<Ply_block> fresh;
    if (!allocateBlocks(last - held, fresh))
        return;
    // Filled before they are published: readers never wait for this copy.
    for (std::uint32_t i = held; i < last; ++i) {
        // Whole blocks are copied, the last included, so the buffer must be readable to the end of
        // the block in which the data ends.
        const std::uint8_t* from = buffer + std::size_t{i - firstBlock} * kLoaderBlockBytes;
        std::memcpy(fresh[i - held].first, from, kLoaderBlockBytes);
    }
    appendBlocks(*entry, fresh);
}

// Cuts idle samples back to their keep count. For the log, added counts entries holding more than
// that, whether or not this pass cuts them.
void Ply_loader::trim()
{
    const std::uint32_t now = platform::millisecondClock();
    std::uint32_t primed = 0, added = 0, waiting = 0, trimmed = 0;
    std::vector<Ply_block> cut;
    for (const std::unique_ptr<Entry>& slot : m_entries) {
        if (!slot)
            continue;
        Entry& entry = *slot;
        const std::uint32_t held = entry.held.load(std::memory_order_acquire);
        const bool busy = entry.busy.load(std::memory_order_acquire) != 0;
        if (held > 0)
            ++primed;
        else if (busy)
            ++waiting;
        const std::uint32_t keep = entry.keep.load(std::memory_order_relaxed);
        if (held <= keep)
            continue;
        ++added;
        // A load in progress appends to the prefix it saw; leave it be.
        const auto idle = static_cast<std::int32_t>(entry.last_use.load(std::memory_order_relaxed) - now);
        // The signed difference survives the clock's wrap: last_use 0xFFFFFFF0 and now 0x10 give
        // -32, so 32 ms idle. Entries are cut only below the negated limit.
        if (busy || idle >= -static_cast<std::int32_t>(kLoaderIdleBeforeTrimMs))
            continue;
        cut.clear();
        // Room first: nothing allocates while the mixer may wait on the lock.
        cut.reserve(entry.info.block_count);
        {
            // held is lowered under the spin lock before the blocks are given back, so a pointer
            // computed later under that lock cannot reach a returned block. The min keeps the
            // store from raising the count.
            loader_detail::Spin_guard guard(entry.lock);
            const std::uint32_t now_held = entry.held.load(std::memory_order_relaxed);
            for (std::uint32_t i = keep; i < now_held; ++i)
                cut.push_back(entry.blocks[i]);
            entry.held.store(std::min(keep, now_held), std::memory_order_release);
        }
        for (const Ply_block& block : cut)
            returnBlock(block);
        ++trimmed;
    }
    if (trimmed != 0) {
        logMessage(kLogSampler, u"Sampler: %u refs, %u primed, %u added, %u waiting, %u trimmed",
                   static_cast<std::uint32_t>(m_entries.size()), primed, added, waiting, trimmed);
        flushLogEcho();
    }
}

// Blocks go back before the entries listing them are destroyed, or they would be missing from the
// free list. Queued requests are dropped because their ids refer to the emptied table.
void Ply_loader::releaseAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    // Reads in flight land nowhere once their entries are gone.
    m_busy.clear();
    for (const std::unique_ptr<Entry>& slot : m_entries) {
        if (!slot)
            continue;
        const std::uint32_t held = slot->held.load(std::memory_order_acquire);
        for (std::uint32_t i = 0; i < held; ++i)
            returnBlock(slot->blocks[i]);
    }
    m_entries.clear();
    Load_request dropped{};
    while (m_queue.pop(dropped)) {
    }
    logStatusLocked(0);
}

void Ply_loader::logStatus()
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    logStatusLocked(m_entries.size());
}

// The caller must hold the loader lock. Used blocks are those of all silos less the free list.
void Ply_loader::logStatusLocked(std::size_t entries)
{
    const std::size_t total = m_silos.size() * kLoaderBlocksPerSilo;
    const std::size_t used = total - m_free.size();
    const std::size_t most = static_cast<std::size_t>(m_max_silos) * kLoaderBlocksPerSilo;
    logMessage(kLogSampler, u"Sampler: %u refs, %u blocks used, %u blocks free, %u blocks max (%gMB/%gMB/%gMB)",
               static_cast<std::uint32_t>(entries), static_cast<std::uint32_t>(used),
               static_cast<std::uint32_t>(m_free.size()), static_cast<std::uint32_t>(most),
               static_cast<double>(used) * kBlockMegabytes, static_cast<double>(m_free.size()) * kBlockMegabytes,
               static_cast<double>(most) * kBlockMegabytes);
}

std::size_t Ply_loader::siloCount() const
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    return m_silos.size();
}

std::size_t Ply_loader::freeBlocks() const
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    return m_free.size();
}

std::size_t Ply_loader::busyReads() const
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    return m_busy.size();
}

std::uint32_t Ply_loader::heldBlocks(std::uint32_t id) const
{
    const Entry* entry = id < m_entries.size() ? m_entries[id].get() : nullptr;
    return entry != nullptr ? entry->held.load() : 0;
}

std::uint32_t Ply_loader::keepCount(std::uint32_t id) const
{
    const Entry* entry = id < m_entries.size() ? m_entries[id].get() : nullptr;
    return entry != nullptr ? entry->keep.load() : 0;
}

bool Ply_loader::isBusy(std::uint32_t id) const
{
    const Entry* entry = id < m_entries.size() ? m_entries[id].get() : nullptr;
    return entry != nullptr && entry->busy.load() != 0;
}

// An existing loader keeps its size whatever megabytes says, and is started only if it has no
// thread. With 0 and no loader, nothing is made.
void startSampleMemory(std::uint32_t megabytes)
{
    std::unique_ptr<Ply_loader>& memory = theSampleMemory();
    if (megabytes != 0 && !memory)
        memory = std::make_unique<Ply_loader>(megabytes);
    if (memory && memory->threadId() == 0)
        memory->start(u"Loader");
}

void stopSampleMemory()
{
    std::unique_ptr<Ply_loader>& memory = theSampleMemory();
    if (!memory)
        return;
    // The loader is stopped before it is destroyed, and pointers obtained from sampleMemory are
    // dead after the reset.
    memory->stop();
    memory.reset();
}

Ply_loader* sampleMemory()
{
    return theSampleMemory().get();
}
