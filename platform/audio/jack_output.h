#pragma once
// An output client of the JACK sound server (PipeWire serves the same
// interface): our output ports, connected to the playback ports of one
// client of the graph, fed by the server's process callback. The server's
// rate and period are its own; a client cannot change them, it is told when
// they change.
//
// The JACK back-end and the fake share this interface; the fake lets tests
// run process cycles on their own thread and change the period and rate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The server's threads call these; none may block or allocate.
class JackOutputHandler {
public:
    virtual ~JackOutputHandler() = default;
    // The process thread, once before its first cycle.
    virtual void onThreadInit() noexcept {}
    // The process thread: fill every output port's buffer for frames.
    virtual void onProcess(std::uint32_t frames) noexcept = 0;
    // A notification thread: the period or the rate changed (also called
    // with the current values when the client is activated).
    virtual void onBufferSize(std::uint32_t /*frames*/) noexcept {}
    virtual void onSampleRate(std::uint32_t /*rate*/) noexcept {}
    // The server went away.
    virtual void onShutdown() noexcept {}
};

inline constexpr std::uint32_t kJackMaxOutputs = 256;

class JackOutput {
public:
    virtual ~JackOutput() = default;
    JackOutput(const JackOutput&) = delete;
    JackOutput& operator=(const JackOutput&) = delete;

    // Owner thread. Connects to the running server (never starts one; the
    // server is the default one, or $JACK_DEFAULT_SERVER) as clientName.
    virtual bool open(const std::string& clientName, JackOutputHandler* handler) = 0;
    virtual void close() = 0;
    virtual std::uint32_t sampleRate() = 0;
    virtual std::uint32_t bufferFrames() = 0;
    // The library's version, as major x 1000000 + minor x 1000 + micro.
    virtual long version() = 0;
    // The audio playback ports of client target (the physical playback
    // ports for an empty target), in the server's order.
    virtual std::vector<std::string> targetPorts(const std::string& target) = 0;
    // Owner thread, before activate: ports "out_1" to "out_<count>".
    virtual bool registerOutputs(std::uint32_t count) = 0;
    virtual bool activate() = 0;
    virtual void deactivate() = 0;
    // Owner thread, after activate.
    virtual bool connect(std::uint32_t output, const std::string& targetPort) = 0;
    // Process thread, inside onProcess: the buffer of an output port.
    virtual float* outputBuffer(std::uint32_t output, std::uint32_t frames) noexcept = 0;

    const std::string& errorText() const { return m_error_text; }

protected:
    JackOutput() = default;
    bool fail(std::string text)
    {
        m_error_text = std::move(text);
        return false;
    }
    std::string m_error_text;
};

std::unique_ptr<JackOutput> makeJackOutput();
// The clients of the running server that have audio playback ports, in the
// server's order; false with the library's text in error when no server
// answers.
bool listJackTargets(std::vector<std::string>& names, std::string& error);

}  // namespace platform
