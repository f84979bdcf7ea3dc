#pragma once
// Keeps a device thread's fill steps and a stop from another thread apart:
// the device thread touches the PCM only inside a step, a step begins only
// while the gate is open, and close returns once no step runs. The ALSA calls
// of a step and of the stop then never meet, so a stop cannot make a step
// fail and report an error.

#include "platform/threads.h"

#include <atomic>

class Ply_device_gate {
public:
    // Any thread.
    void open() noexcept { m_open.store(true); }
    bool isOpen() const noexcept { return m_open.load(); }
    // Any thread but the device's: waits for a running step to end.
    void close() noexcept
    {
        m_open.store(false);
        while (m_in_step.load())
            platform::yieldThread();
    }

    // Device thread: a step for as long as it lives, when the gate is open.
    class Step {
    public:
        explicit Step(Ply_device_gate& gate) noexcept : m_gate(gate)
        {
            // Sequentially consistent, with close: either close sees the step,
            // or the step sees the gate closed.
            m_gate.m_in_step.store(true);
            m_entered = m_gate.m_open.load();
            if (!m_entered)
                m_gate.m_in_step.store(false);
        }
        ~Step()
        {
            if (m_entered)
                m_gate.m_in_step.store(false);
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        explicit operator bool() const noexcept { return m_entered; }

    private:
        Ply_device_gate& m_gate;
        bool m_entered = false;
    };

private:
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_in_step{false};
};
