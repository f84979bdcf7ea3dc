#pragma once
// A sound server client that tests drive: they set the rate, the period and
// the target ports, run process cycles on their own thread, and announce
// period and rate changes.

#include "platform/audio/jack_output.h"

#include <map>

namespace platform {

class FakeJackOutput final : public JackOutput {
public:
    static constexpr std::uint32_t kMaxFrames = 8192;

    bool open(const std::string& clientName, JackOutputHandler* handler) override;
    void close() override;
    std::uint32_t sampleRate() override { return rate; }
    std::uint32_t bufferFrames() override { return frames; }
    long version() override { return 1009021; }
    std::vector<std::string> targetPorts(const std::string& target) override;
    bool registerOutputs(std::uint32_t count) override;
    bool activate() override;
    void deactivate() override { m_active = false; }
    bool connect(std::uint32_t output, const std::string& targetPort) override;
    float* outputBuffer(std::uint32_t output, std::uint32_t count) noexcept override;

    // Test side.
    std::uint32_t rate = 48000;
    std::uint32_t frames = 256;
    // Ports by client; "" holds the physical playback ports.
    std::map<std::string, std::vector<std::string>> targets{{"", {"system:playback_1", "system:playback_2"}}};
    bool refuseOpen = false;

    // One process cycle on the calling thread; false when not active.
    bool process(std::uint32_t count);
    void changeBufferSize(std::uint32_t count);
    void changeSampleRate(std::uint32_t value);
    void shutDown();

    bool isOpen() const { return m_handler != nullptr; }
    bool isActive() const { return m_active; }
    std::uint32_t outputs() const { return static_cast<std::uint32_t>(m_buffers.size()); }
    const std::vector<float>& buffer(std::uint32_t output) const { return m_buffers[output]; }
    const std::vector<std::pair<std::uint32_t, std::string>>& connections() const { return m_connections; }

private:
    JackOutputHandler* m_handler = nullptr;
    bool m_active = false;
    bool m_initialised = false;
    std::vector<std::vector<float>> m_buffers;
    std::vector<std::pair<std::uint32_t, std::string>> m_connections;
};

}  // namespace platform
