/*
 * Builds and serves the sample table. registerSample makes an entry without blocks; ensureLoaded
 * reads missing blocks on the calling thread, while requestLoad queues the need for the loader;
 * readFrames gives out pointers into the blocks. An entry's blocks form a gapless prefix of its
 * data, and held counts those that are ready. A claim lets one load at a time work on an entry,
 * the loader lock guards the free list and the silos, and m_resting tells whether new work must
 * wake the thread.
 */
#include "playback/sampler/ply_loader.h"

#include "playback/sampler/ply_loader_entry.h"

#include "platform/threads.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>

Ply_loader::Ply_loader(std::uint32_t megabytes, Reader_factory readers) : m_make_reader(std::move(readers))
{
    // 131072 is also the number of KiB in a silo's 128 MiB of blocks, so this divides the setting
    // by the silo size and rounds up: 300 gives 307200 / 131072 = 2.34, hence 3 silos.
    m_max_silos = static_cast<std::int32_t>(std::ceil(static_cast<double>(megabytes) * 1024.0 / kLoaderBlockBytes));
    m_work.reserve(kLoaderQueueCapacity);
}

Ply_loader::~Ply_loader()
{
    // A thread still running would go on using what is freed here.
    stop();
    m_busy.clear();
    m_pool.clear();
    for (void* silo : m_silos)
        munmap(silo, kLoaderSiloBytes);
}

bool Ply_loader::onThreadStart()
{
    return true;
}

bool Ply_loader::run()
{
    return runIntervalLoop();
}

void Ply_loader::cleanup()
{
    releaseAll();
}

std::uint32_t Ply_loader::runOnce()
{
    // Set before the cycle takes the queue: a request pushed after that
    // finds it set and wakes the thread.
    m_waiting.store(false);
    m_resting.store(true);
    // Pairs with the fence in wakeIfResting. This thread sets m_resting and then reads the queue;
    // the other pushes and then reads m_resting. With both fences at least one side sees the
    // other's write, so a request is either taken by this cycle or wakes the thread.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cycle();
    const std::uint32_t delay = nextCycleDelay();
    if (delay <= kLoaderIntervalMs)
        m_resting.store(false);
    else
        m_waiting.store(true);
    return delay;
}

// Gives one interval while reads are busy, m_last_pushed is not 0 or a sample was used within the
// last second; otherwise the time until the earliest trim, or kLoaderRestMs when no entry holds
// more than its keep.
std::uint32_t Ply_loader::nextCycleDelay() const
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    if (!m_busy.empty() || m_last_pushed != 0)
        return kLoaderIntervalMs;
    const std::uint32_t now = platform::millisecondClock();
    std::uint32_t delay = kLoaderRestMs;
    for (const std::unique_ptr<Entry>& slot : m_entries) {
        if (!slot)
            continue;
        const Entry& entry = *slot;
        // Unsigned subtraction stays right when the 32-bit clock wraps: a last use at 0xFFFFFF00
        // and a clock of 0x100 give 512 ms. A last use of 0 does not count as playing.
        const std::uint32_t since = now - entry.last_use.load(std::memory_order_relaxed);
        if (entry.last_use.load(std::memory_order_relaxed) != 0 && since < kLoaderPlayingUseMs)
            return kLoaderIntervalMs;
        if (entry.held.load(std::memory_order_acquire) <= entry.keep.load(std::memory_order_relaxed))
            continue;
        // Trimmed at the first cycle past the idle time, which may be the
        // one after (trims run every other cycle).
        const std::uint32_t due = since <= kLoaderIdleBeforeTrimMs ? kLoaderIdleBeforeTrimMs - since + 1 : 0;
        // An entry idle for 45000 ms is due in 15001; one idle for 59990 is due in 11, which is
        // raised to a full interval. The earliest entry decides.
        delay = std::min(delay, std::max(due, kLoaderIntervalMs));
    }
    return delay;
}

void Ply_loader::wakeIfResting() noexcept
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_resting.load())
        wake();
}

// The realtime flag only picks the log, and callers on the mixer's path must pass true. Slots
// between registered ids are null, and id 0 is never valid.
Ply_loader::Entry* Ply_loader::entryFor(std::uint32_t id, bool realtime) const noexcept
{
    const std::size_t size = m_entries.size();
    if (id == 0 || id >= size) {
        if (realtime)
            postRealtimeLog(kLogErrors, u"Sampler: sample ID %d out of range", id);
        else
            logMessage(kLogErrors, u"Sampler: sample ID %d out of range", id);
        return nullptr;
    }
    Entry* entry = m_entries[id].get();
    if (entry == nullptr || entry->info.sample_id != id) {
        if (realtime)
            postRealtimeLog(kLogErrors, u"Sampler: sample ID %d does not match", id);
        else
            logMessage(kLogErrors, u"Sampler: sample ID %d does not match", id);
        return nullptr;
    }
    return entry;
}

bool Ply_loader::blocksFor(const Entry& entry, std::uint64_t frames, std::uint32_t& blocks) noexcept
{
    const std::uint32_t frameBytes = entry.info.bits_per_frame / 8;
    if (frameBytes == 0)
        return false;
    // Rounds up to whole blocks: with 4-byte frames, 32768 of them fill exactly one block and
    // 32769 need two. The cap at the entry's count lets a caller ask for more frames than the
    // sample has.
    const std::uint64_t n = (frames * frameBytes + kLoaderBlockBytes - 1) / kLoaderBlockBytes;
    blocks = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, entry.info.block_count));
    return true;
}

void Ply_loader::setOutstandingReport(Outstanding_report report)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
        m_report = std::move(report);
    }
    wakeIfResting();
}

void Ply_loader::registerSample(const Ply_sample_entry& info)
{
    std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
    const std::uint32_t id = info.sample_id;
    if (id == 0 || id > kLoaderMaxSampleId) {
        logMessage(kLogErrors, u"Sampler: sample ID %d out of range", id);
        return;
    }
    if (m_entries.size() <= id)
        m_entries.resize(static_cast<std::size_t>(id) + 1);
    // Registering an id again replaces its entry, so the blocks it held go back to the free list
    // first; otherwise nothing would refer to them any more.
    if (Entry* old = m_entries[id].get()) {
        for (std::uint32_t i = 0; i < old->held.load(); ++i)
            returnBlock(old->blocks[i]);
    }
    auto entry = std::make_unique<Entry>();
    entry->info = info;
    // Computed here from data_size, whatever count info brought: 300000 bytes give 3 blocks. The
    // sum is 64-bit because rounding up a size near 4 GiB would overflow 32 bits.
    entry->info.block_count =
        static_cast<std::uint32_t>((std::uint64_t{info.data_size} + kLoaderBlockBytes - 1) / kLoaderBlockBytes);
    // Sized for the whole sample at once, so appendBlocks can add blocks without moving the array
    // under a reader.
    entry->blocks = std::make_unique<Ply_block[]>(entry->info.block_count);
    entry->keep.store(std::min(info.keep_count, entry->info.block_count));
    entry->last_use.store(info.last_use);
    m_entries[id] = std::move(entry);
}

// All or nothing: out is empty when this returns false. Silos added on the way stay mapped, and
// their blocks stay free for a later call.
bool Ply_loader::allocateBlocks(std::uint32_t count, std::vector<Ply_block>& out)
{
    out.clear();
    while (m_free.size() < count && m_silos.size() < static_cast<std::size_t>(m_max_silos)) {
        logMessage(kLogSampler, u"Sampler: adding memory silo");
        // Populated at once: touching 32768 fresh pages one fault at a time
        // while copying reads in cost more than the copies themselves.
        void* silo =
            mmap(nullptr, kLoaderSiloBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (silo == MAP_FAILED) {
            logMessage(kLogErrors, u"Sampler: failed to allocate system memory");
            break;
        }
        const auto siloIndex = static_cast<std::int32_t>(m_silos.size());
        m_silos.push_back(silo);
        // Mappings start on a page, which is the alignment the blocks need.
        auto* base = static_cast<std::uint8_t*>(silo);
        for (std::uint32_t j = 0; j < kLoaderBlocksPerSilo; ++j) {
            std::uint8_t* first = base + std::size_t{j} * kLoaderBlockBytes;
            m_free.push_back(Ply_block{siloIndex, static_cast<std::int32_t>(j), first, first + kLoaderBlockBytes});
        }
    }
    if (m_free.size() < count) {
        // Logged once per shortage; returnBlock clears the flag when a block comes back.
        if (!m_memory_full_reported) {
            m_memory_full_reported = true;
            logMessage(kLogErrors, u"Sampler: maximum memory reached");
        }
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        out.push_back(m_free.front());
        m_free.pop_front();
    }
    return true;
}

void Ply_loader::returnBlock(const Ply_block& block)
{
    if (block.first == nullptr) {
        logMessage(kLogErrors, u"Sampler: release of invalid sblock");
        return;
    }
    m_free.push_back(block);
    m_memory_full_reported = false;
}

// The caller must hold the entry's claim and bring no more blocks than the entry has room for. The
// spin lock covers only the copying of descriptors, and the release store lets code that reads
// held without that lock rely on the count.
void Ply_loader::appendBlocks(Entry& entry, const std::vector<Ply_block>& blocks)
{
    loader_detail::Spin_guard guard(entry.lock);
    std::uint32_t held = entry.held.load(std::memory_order_relaxed);
    for (const Ply_block& block : blocks)
        entry.blocks[held++] = block;
    entry.held.store(held, std::memory_order_release);
}

// Loads on the calling thread and returns true once the blocks for the frames are held. The claim
// taken below must be released on every way out, or the entry would refuse later loads.
bool Ply_loader::ensureLoaded(std::uint32_t id, std::uint32_t frames, bool pin)
{
    Entry* entry = entryFor(id, false);
    if (entry == nullptr)
        return false;
    if (!entry->claim()) {
        logMessage(kLogSampler, u"Sampler: Async already running for %u", id);
        return false;
    }
    // A block primed for a note must survive until the note plays.
    entry->last_use.store(platform::millisecondClock(), std::memory_order_relaxed);
    std::uint32_t n = 0;
    if (!blocksFor(*entry, frames, n)) {
        logMessage(kLogErrors, u"Sampler: sample ID %u has no frame size", id);
        entry->release();
        return false;
    }
    // The prefix is read under the loader lock, so that a trim is wholly
    // before it; trims after it leave the entry alone while it is busy.
    std::uint32_t held = 0;
    std::vector<Ply_block> fresh;
    {
        std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
        held = entry->held.load(std::memory_order_acquire);
        if (held < n && !allocateBlocks(n - held, fresh)) {
            entry->release();
            return false;
        }
    }
    if (held >= n) {
        if (pin)
            entry->raiseKeep(n);
        entry->release();
        return true;
    }
    const std::string path = toUtf8(entry->info.path);
    // The file is read with no lock held: the fresh blocks belong to this call alone until
    // appendBlocks publishes them.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        logMessage(kLogErrors, u"Sampler: failed to open sample file (%s)", entry->info.path.c_str());
        std::lock_guard<std::recursive_mutex> guard(m_loader_lock);
        for (const Ply_block& block : fresh)
            returnBlock(block);
        entry->release();
        return false;
    }
    const std::uint64_t from = std::uint64_t{held} * kLoaderBlockBytes;
    // Reading goes on where the held prefix ends: with 300000 bytes of data and 2 blocks held, it
    // starts at 262144 and 37856 bytes are left; the other 93216 of the third block become zeros.
    std::uint64_t left = entry->info.data_size > from ? entry->info.data_size - from : 0;
    if (fseeko(file, static_cast<off_t>(entry->info.data_start + from), SEEK_SET) != 0)
        left = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (i + 1 == fresh.size())
            std::memset(fresh[i].first, 0, kLoaderBlockBytes);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, kLoaderBlockBytes));
        const std::size_t got = wanted != 0 ? std::fread(fresh[i].first, 1, wanted, file) : 0;
        // A file shorter than its entry says: the rest of the block is silence.
        if (got < kLoaderBlockBytes)
            std::memset(fresh[i].first + got, 0, kLoaderBlockBytes - got);
        left -= got;
        if (got < wanted)
            left = 0;
    }
    std::fclose(file);
    appendBlocks(*entry, fresh);
    if (pin)
        entry->raiseKeep(n);
    entry->release();
    // Blocks past the entry's keep: the resting loader learns of the trim.
    wakeIfResting();
    return true;
}

void Ply_loader::requestLoad(std::uint32_t id, std::uint32_t frames, bool pin) noexcept
{
    Entry* entry = entryFor(id, true);
    if (entry == nullptr)
        return;
    // Marked as used even when nothing needs loading, which puts off the trim of blocks already
    // held.
    entry->last_use.store(platform::millisecondClock(), std::memory_order_relaxed);
    std::uint32_t n = 0;
    if (!blocksFor(*entry, frames, n)) {
        postRealtimeLog(kLogErrors, u"Sampler: sample ID %u has no frame size", id);
        return;
    }
    if (entry->held.load(std::memory_order_acquire) >= n)
        return;
    if (!entry->claim())
        return;
    if (pin)
        entry->raiseKeep(n);
    // On success the claim goes with the request and is not released here. When the queue is full
    // it is given back, as no load would follow to end it.
    if (!m_queue.push(Load_request{id, std::uint64_t{n} * kLoaderBlockBytes})) {
        entry->release();
        return;
    }
    wakeIfResting();
}

bool Ply_loader::readFrames(std::uint32_t id, std::uint32_t first, std::uint32_t count, Ply_frame_pieces& out) noexcept
{
    out = Ply_frame_pieces{};
    Entry* entry = entryFor(id, true);
    if (entry == nullptr)
        return false;
    loader_detail::Spin_guard guard(entry->lock);
    entry->last_use.store(platform::millisecondClock(), std::memory_order_relaxed);
    const std::uint32_t held = entry->held.load(std::memory_order_relaxed);
    if (held == 0) {
        postRealtimeLog(kLogSampler, u"Sampler: did not have loaded data for ID %u", id);
        return false;
    }
    const std::uint64_t frameBytes = entry->info.bits_per_frame / 8;
    if (frameBytes == 0) {
        postRealtimeLog(kLogErrors, u"Sampler: sample ID %u has no frame size", id);
        return false;
    }
    const std::uint64_t offset = std::uint64_t{first} * frameBytes;
    if (offset >= entry->info.data_size) {
        postRealtimeLog(kLogErrors, u"Sampler: request for frame past end of sample ID %u", id);
        return false;
    }
    const std::uint64_t resident = std::uint64_t{held} * kLoaderBlockBytes;
    const std::uint64_t wanted = std::uint64_t{count} * frameBytes;
    // Measured against the blocks held, not the size of the data, so a read that begins inside the
    // sample may run into the zeros that pad its last block.
    if (resident < offset + wanted) {
        postRealtimeLog(kLogSampler, u"Sampler: request for unloaded data of sample ID %u", id);
        return false;
    }
    out.resident_frames = static_cast<std::uint32_t>(resident / frameBytes);
    // With 4-byte frames, a read of 20 from frame 32760 starts at byte 131040 of block 0. 32 bytes
    // of room remain there, so the first piece has 8 frames and the second 12.
    const std::uint64_t block = offset / kLoaderBlockBytes;
    const std::uint64_t within = offset % kLoaderBlockBytes;
    out.first = reinterpret_cast<const std::int16_t*>(entry->blocks[block].first + within);
    const std::uint64_t room = kLoaderBlockBytes - within;
    // Blocks need not lie side by side, so a read may cross one edge only.
    if (wanted > room + kLoaderBlockBytes) {
        postRealtimeLog(kLogErrors, u"Sampler: request of %u frames spans more than two blocks of sample ID %u", count,
                        id);
        return false;
    }
    if (room < wanted) {
        out.first_frames = static_cast<std::uint32_t>(room / frameBytes);
        out.second = reinterpret_cast<const std::int16_t*>(entry->blocks[block + 1].first);
        out.second_frames = count - out.first_frames;
    } else {
        out.first_frames = count;
    }
    return true;
}
