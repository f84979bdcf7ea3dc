/*
 * Stands in for the player's window and keeps each posted message in the order it came. Posting
 * appends under a lock and wakes the waiting test, which searches the record again from its
 * starting index. Messages are never removed, so one posted before the wait began is found too; a
 * test that wants a new one takes count() first and passes it as that index.
 */
#pragma once
// A player window that records what is posted to it; tests wait on it.

#include "playback/video/player_window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace video {

struct PostedMessage {
    std::uint32_t message = 0;
    std::intptr_t first = 0;
    std::intptr_t second = 0;
    bool operator==(const PostedMessage&) const = default;
};

class RecordingWindow final : public PlayerWindow {
public:
    bool post(std::uint32_t message, std::intptr_t first, std::intptr_t second) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({message, first, second});
        m_changed.notify_all();
        return true;
    }
    void invalidate() override { ++invalidations; }

    std::vector<PostedMessage> posted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }
    // Waits, at most the bound, for a message posted at or after index from.
    bool waitFor(const PostedMessage& wanted, std::size_t from = 0,
                 std::chrono::milliseconds bound = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The search runs with the lock held, at the start and after each wake-up; a false result
        // means the time ran out.
        return m_changed.wait_for(lock, bound, [&] {
            for (std::size_t k = from; k < m_posted.size(); ++k)
                if (m_posted[k] == wanted)
                    return true;
            return false;
        });
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted.size();
    }

    // Atomic because invalidate() counts without taking the lock.
    std::atomic<int> invalidations{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PostedMessage> m_posted;
};

}  // namespace video
