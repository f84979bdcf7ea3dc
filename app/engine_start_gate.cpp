/*
 * Lets one caller run the engine start while others block until it ends. The state moves from
 * none, through claimed if a claim was made, to running and done, under one mutex; changes that
 * can release a waiter are followed by a notify on the shared condition variable.
 */
#include "app/engine_start_gate.h"

#include <chrono>

void Engine_start_gate::claim()
{
    // A claim made while a start runs or after it is done changes nothing.
    std::lock_guard lock(m_lock);
    if (m_state == State::none)
        m_state = State::claimed;
}

void Engine_start_gate::abandon()
{
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::claimed)
            return;
        m_state = State::none;
    }
    m_changed.notify_all();
}

bool Engine_start_gate::run(const std::function<void()>& start)
{
    {
        std::unique_lock lock(m_lock);
        // A claimed start not yet running is this one: the claim was made for
        // the caller that comes to run it first.
        if (m_state == State::running) {
            ++m_waiting;
            m_changed.wait(lock, [&] { return m_state != State::running; });
            --m_waiting;
        }
        // After a wait the state is normally done, but a reset may have come in between; this call
        // then runs the start itself.
        if (m_state == State::done)
            return false;
        m_state = State::running;
    }
    // The destructor marks the start done even if start throws, so waiters are released.
    struct Finish {
        Engine_start_gate& gate;
        ~Finish()
        {
            {
                std::lock_guard lock(gate.m_lock);
                gate.m_state = State::done;
            }
            gate.m_changed.notify_all();
        }
    } finish{*this};
    // Called without the lock, so others can query or queue meanwhile. start must not call run or
    // wait on this gate: it would wait for itself.
    start();
    return true;
}

void Engine_start_gate::wait()
{
    std::unique_lock lock(m_lock);
    if (m_state != State::claimed && m_state != State::running)
        return;
    ++m_waiting;
    m_changed.wait(lock, [&] { return m_state != State::claimed && m_state != State::running; });
    --m_waiting;
}

bool Engine_start_gate::waitFor(unsigned timeoutMs)
{
    std::unique_lock lock(m_lock);
    const auto free = [&] { return m_state != State::claimed && m_state != State::running; };
    // A zero timeout only polls and never counts as waiting.
    if (free() || timeoutMs == 0)
        return free();
    ++m_waiting;
    const bool ended = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), free);
    --m_waiting;
    return ended;
}

void Engine_start_gate::reset()
{
    {
        std::lock_guard lock(m_lock);
        // A running start cannot be reset, which keeps a second one from beginning beside it.
        if (m_state == State::running)
            return;
        m_state = State::none;
    }
    m_changed.notify_all();
}

bool Engine_start_gate::done() const
{
    std::lock_guard lock(m_lock);
    return m_state == State::done;
}

std::size_t Engine_start_gate::waiting() const
{
    std::lock_guard lock(m_lock);
    return m_waiting;
}
