#pragma once
// The one start of the audio engine that every window of the process shares.
// The first window claims it before its thread runs; its start then runs
// once. A later window waits while the start is claimed or running, and a
// second start asked for meanwhile, or after, shares the first one's end:
// no window starts a second engine or acts on a half-started one.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

class Engine_start_gate {
public:
    // Any thread: a start is coming; wait() holds until it ends or the claim
    // is abandoned.
    void claim();
    // Any thread: the claimed start did not come (its window ended first).
    void abandon();
    // Any thread: runs start unless a start has run or is running; a call
    // meanwhile waits for that one to end. True when this call ran it.
    bool run(const std::function<void()>& start);
    // Any thread: returns once no start is claimed or running.
    void wait();
    // As wait, for at most timeoutMs; true when no start is claimed or running.
    bool waitFor(unsigned timeoutMs);
    // Any thread: back to no start, when the engine has stopped.
    void reset();
    bool done() const;
    // The callers blocked in run or wait now; tests wait on it.
    std::size_t waiting() const;

private:
    enum class State { none, claimed, running, done };
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::none;
    std::size_t m_waiting = 0;
};
