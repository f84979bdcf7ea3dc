#pragma once
// Sample memory: for every sample of the library an entry that says where its
// data lies, and the data brought in as fixed 128-KiB blocks, a prefix of the
// sample at a time, as playback needs it. Blocks come from 128-MiB silos
// allocated on demand up to a limit from the user's setting. The "Loader"
// thread fills blocks with background reads (at most eight in flight) and
// trims samples unused for a minute back to the blocks they keep. It cycles
// while reads are in flight or samples play; otherwise it waits for the next
// trim, a request or a load, with no timer when nothing will need a trim.
//
// Threads: registerSample and releaseAll on the library thread while playback
// is stopped; ensureLoaded on the dispatcher's thread (or the mixer's when it
// renders an export); requestLoad and readFrames on the mixer's thread, where
// they allocate nothing and never wait for the loader's allocations or reads:
// new blocks are filled before an entry's spin lock is taken, and requests
// travel through a fixed-size lock-free queue.

#include "playback/destination/ply_async.h"
#include "playback/sampler/ply_sample_entry.h"
#include "util/app_thread_win.h"
#include "util/lockfree_fifo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr std::uint32_t kLoaderBlockBytes = 131072;
inline constexpr std::uint32_t kLoaderBlocksPerSilo = 1024;
// 1024 blocks and a page for alignment.
inline constexpr std::size_t kLoaderSiloBytes = 134221824;
inline constexpr std::uint32_t kLoaderIntervalMs = 125;
inline constexpr std::size_t kLoaderMaxBusyReads = 8;
inline constexpr std::uint32_t kLoaderIdleBeforeTrimMs = 60000;
inline constexpr std::uint32_t kLoaderTrimPeriod = 1;
// A sample read this recently keeps the loader cycling (its cycle also drains
// the real-time log that the render threads write).
inline constexpr std::uint32_t kLoaderPlayingUseMs = 1000;
// runOnce's answer when nothing will be due: the loop waits for a wake.
inline constexpr std::uint32_t kLoaderRestMs = 0xFFFFFFFFu;
// Requests waiting for the loader; one more while the queue is full is
// dropped and its sample asked for again by the next render.
inline constexpr std::size_t kLoaderQueueCapacity = 1024;
// Highest sample ID the table takes; an ID from a damaged cache above it is
// refused instead of sizing the table after it.
inline constexpr std::uint32_t kLoaderMaxSampleId = 1u << 22;

struct Ply_block {
    std::int32_t silo = -1;
    std::int32_t index = -1;
    std::uint8_t* first = nullptr;
    std::uint8_t* end = nullptr;
};

// Where the frames asked for lie: one piece, or two when they cross a block.
struct Ply_frame_pieces {
    std::uint32_t resident_frames = 0;
    const std::int16_t* first = nullptr;
    std::uint32_t first_frames = 0;
    const std::int16_t* second = nullptr;
    std::uint32_t second_frames = 0;
};

class Ply_loader final : public App_thread_win {
public:
    using Reader_factory = std::function<std::shared_ptr<Ply_async>()>;
    // Told the loads still outstanding after each cycle (the dispatcher
    // resumes playback that waits for loading at 0). Loader thread.
    using Outstanding_report = std::function<void(std::uint32_t)>;

    explicit Ply_loader(std::uint32_t megabytes, Reader_factory readers = makeAsyncReader);
    // Stops the thread when it still runs.
    ~Ply_loader() override;

    // Any thread; the running loader takes it at its next cycle.
    void setOutstandingReport(Outstanding_report report);

    void registerSample(const Ply_sample_entry& entry);
    bool ensureLoaded(std::uint32_t id, std::uint32_t frames, bool pin);
    // Mixer or dispatcher thread; never blocks, never allocates. The loader
    // takes the request at its next cycle (every 125 ms), woken for it when
    // it rests.
    void requestLoad(std::uint32_t id, std::uint32_t frames, bool pin) noexcept;
    // Mixer thread; never blocks on the loader, never allocates.
    bool readFrames(std::uint32_t id, std::uint32_t first, std::uint32_t count, Ply_frame_pieces& out) noexcept;
    void releaseAll();
    // Loader thread (tests call it directly on a loader not started).
    void cycle();
    // After a cycle: milliseconds to the next one that has work, or
    // kLoaderRestMs when only a request or a load will bring work.
    std::uint32_t nextCycleDelay() const;
    // Whether the thread, between cycles, waits longer than a cycle (a
    // request wakes it).
    bool isResting() const { return m_waiting.load(); }
    void logStatus();

    // Inspection (tests, status lines); any thread while playback is stopped.
    std::int32_t maxSilos() const { return m_max_silos; }
    std::size_t siloCount() const;
    std::size_t freeBlocks() const;
    std::uint32_t heldBlocks(std::uint32_t id) const;
    std::uint32_t keepCount(std::uint32_t id) const;
    bool isBusy(std::uint32_t id) const;
    std::size_t busyReads() const;
    std::uint32_t lastPushed() const { return m_last_pushed; }

protected:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;
    std::uint32_t runOnce() override;

private:
    struct Entry;
    struct Load_request {
        std::uint32_t id;
        // 64-bit: the last block of a sample near 4 GiB ends at 2^32.
        std::uint64_t target_bytes;
    };

    Entry* entryFor(std::uint32_t id, bool realtime) const noexcept;
    // Blocks that frames frames need, at most the entry's count; false for an
    // entry without a frame size.
    static bool blocksFor(const Entry& entry, std::uint64_t frames, std::uint32_t& blocks) noexcept;
    // Under the loader lock.
    bool allocateBlocks(std::uint32_t count, std::vector<Ply_block>& out);
    void returnBlock(const Ply_block& block);
    void trim();
    void startRead(const Load_request& request);
    void pollReads();
    void copyIntoBlocks(std::uint32_t id, const std::uint8_t* buffer, std::uint64_t bytes, std::uint32_t offset);
    std::shared_ptr<Ply_async> takeReader();
    void returnReader(const std::shared_ptr<Ply_async>& reader);
    // Publishes blocks already filled as the entry's next ones.
    void appendBlocks(Entry& entry, const std::vector<Ply_block>& blocks);
    void logStatusLocked(std::size_t entries);
    // Any thread: a request or a load came while the thread may rest.
    void wakeIfResting() noexcept;

    Lockfree_fifo<Load_request, kLoaderQueueCapacity> m_queue;
    std::vector<Load_request> m_work;
    std::vector<void*> m_silos;
    std::int32_t m_max_silos = 0;
    std::deque<Ply_block> m_free;
    std::vector<std::unique_ptr<Entry>> m_entries;
    mutable std::recursive_mutex m_loader_lock;
    Reader_factory m_make_reader;
    std::deque<std::shared_ptr<Ply_async>> m_pool;
    std::vector<std::shared_ptr<Ply_async>> m_busy;
    bool m_memory_full_reported = false;
    std::uint32_t m_opened = 0;
    std::uint32_t m_copied = 0;
    std::uint32_t m_trim_counter = 0;
    std::uint32_t m_last_pushed = 0;
    Outstanding_report m_report;
    // Set from the start of a cycle that may end in a rest until the rest.
    std::atomic<bool> m_resting{false};
    std::atomic<bool> m_waiting{false};
};

// The one sample memory of the program. startSampleMemory creates it for a
// non-zero setting (once) and starts its thread; stopSampleMemory stops and
// destroys it. The sampler link's thread.
void startSampleMemory(std::uint32_t megabytes);
void stopSampleMemory();
Ply_loader* sampleMemory();
