/*
 * Plays the sound server for tests without any real port: the handler given to open is called
 * straight from activate, process and the change calls, on the caller's thread. The order is open,
 * registerOutputs, activate, then process, whose handler can fetch the sample buffers through
 * outputBuffer.
 */
#include "tests/support/platform/audio/jack_fake.h"

namespace platform {

bool FakeJackOutput::open(const std::string& /*clientName*/, JackOutputHandler* handler)
{
    if (refuseOpen)
        return fail("Unable to connect to the server");
    m_handler = handler;
    m_buffers.clear();
    m_connections.clear();
    m_initialised = false;
    return true;
}

void FakeJackOutput::close()
{
    // Buffers and connections stay readable after closing; the next open clears them.
    m_active = false;
    m_handler = nullptr;
}

std::vector<std::string> FakeJackOutput::targetPorts(const std::string& target)
{
    const auto it = targets.find(target);
    return it != targets.end() ? it->second : std::vector<std::string>{};
}

bool FakeJackOutput::registerOutputs(std::uint32_t count)
{
    // The fill lies outside the usual -1 to 1 sample range, so frames that no cycle wrote stand
    // out. Buffers have the full kMaxFrames length, so a period change never moves them.
    m_buffers.assign(count, std::vector<float>(kMaxFrames, -9.0f));
    return true;
}

bool FakeJackOutput::activate()
{
    if (m_handler == nullptr)
        return fail("Not open");
    m_active = true;
    // The server tells a new client its period and rate.
    m_handler->onBufferSize(frames);
    m_handler->onSampleRate(rate);
    return true;
}

bool FakeJackOutput::connect(std::uint32_t output, const std::string& targetPort)
{
    if (output >= m_buffers.size())
        return fail("No such port");
    m_connections.emplace_back(output, targetPort);
    return true;
}

float* FakeJackOutput::outputBuffer(std::uint32_t output, std::uint32_t count) noexcept
{
    if (output >= m_buffers.size() || count > kMaxFrames)
        return nullptr;
    return m_buffers[output].data();
}

bool FakeJackOutput::process(std::uint32_t count)
{
    if (!m_active || m_handler == nullptr || count > kMaxFrames)
        return false;
    // Runs once per open, before the first cycle; deactivating and activating again does not
    // repeat it.
    if (!m_initialised) {
        m_initialised = true;
        m_handler->onThreadInit();
    }
    m_handler->onProcess(count);
    return true;
}

void FakeJackOutput::changeBufferSize(std::uint32_t count)
{
    // Stored before the callback, so a handler asking for bufferFrames gets the new value.
    frames = count;
    if (m_handler != nullptr)
        m_handler->onBufferSize(count);
}

void FakeJackOutput::changeSampleRate(std::uint32_t value)
{
    rate = value;
    if (m_handler != nullptr)
        m_handler->onSampleRate(value);
}

void FakeJackOutput::shutDown()
{
    if (m_handler != nullptr)
        m_handler->onShutdown();
}

}  // namespace platform
