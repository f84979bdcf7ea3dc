#include "platform/midi/midi_pipe.h"

#include "platform/threads.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

std::size_t MidiByteParser::feed(std::uint8_t byte, std::uint8_t (&message)[3])
{
    if (byte >= 0xF8) {
        // Real-time: a message of its own anywhere in the stream.
        if (byte == 0xF9 || byte == 0xFD)
            return 0;
        message[0] = byte;
        return 1;
    }
    if (byte >= 0x80) {
        m_have = 0;
        m_in_exclusive = byte == 0xF0;
        if (byte >= 0xF0) {
            // System common cancels running status.
            m_status = 0;
            const std::size_t size = midiShortMessageSize(byte);
            if (byte == 0xF0 || byte == 0xF7 || byte == 0xF4 || byte == 0xF5)
                return 0;
            if (size == 1) {
                message[0] = byte;
                return 1;
            }
            m_status = byte;
            return 0;
        }
        m_status = byte;
        return 0;
    }
    if (m_in_exclusive || m_status == 0)
        return 0;
    m_data[m_have++] = byte;
    const std::size_t size = midiShortMessageSize(m_status);
    if (m_have + 1 < size)
        return 0;
    message[0] = m_status;
    message[1] = m_data[0];
    message[2] = size == 3 ? m_data[1] : 0;
    m_have = 0;
    // System common messages do not run.
    if (m_status >= 0xF0)
        m_status = 0;
    return size;
}

namespace {

constexpr MidiAddress kPipeAddress{1, 0};

class PipeSequencer final : public MidiSequencer {
public:
    explicit PipeSequencer(std::string path) : m_path(std::move(path)) {}
    ~PipeSequencer() override { close(); }

    bool open(const std::string& clientName) override;
    void close() override;
    std::vector<MidiPortInfo> listPorts() override;
    bool connectDestination(const std::string& name) override
    {
        m_error_text = "No MIDI destination is named '" + name + "'";
        return false;
    }
    bool sendShort(std::uint32_t) override { return false; }
    bool sendLong(const std::uint8_t*, std::size_t) override { return false; }

protected:
    bool subscribeSource(const MidiAddress& source) override;
    void unsubscribeSource(const MidiAddress& source) override;

private:
    void stopReading();
    void readLoop();

    const std::string m_path;
    std::string m_client_name;
    int m_fd = -1;
    int m_stop_pipe[2] = {-1, -1};
    std::thread m_reader;
    MidiByteParser m_parser;
};

bool PipeSequencer::open(const std::string& clientName)
{
    close();
    resetCounters();
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error_text = "The MIDI pipe '" + m_path + "' could not be opened: " + std::strerror(errno);
        return false;
    }
    m_client_name = clientName;
    return true;
}

void PipeSequencer::close()
{
    stopReading();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_parser = {};
}

std::vector<MidiPortInfo> PipeSequencer::listPorts()
{
    std::vector<MidiPortInfo> ports;
    if (m_fd >= 0)
        ports.push_back({kPipeAddress, kMidiPipeSourceName, "Pipe", true, false});
    return ports;
}

bool PipeSequencer::subscribeSource(const MidiAddress& source)
{
    if (m_fd < 0 || !(source == kPipeAddress)) {
        m_error_text = "The MIDI pipe is not open";
        return false;
    }
    if (m_reader.joinable())
        return true;
    if (pipe2(m_stop_pipe, O_CLOEXEC) != 0) {
        m_error_text = std::string("The MIDI pipe's reader could not be prepared: ") + std::strerror(errno);
        return false;
    }
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

void PipeSequencer::unsubscribeSource(const MidiAddress&)
{
    stopReading();
}

void PipeSequencer::stopReading()
{
    if (m_reader.joinable()) {
        const char byte = 0;
        (void)!write(m_stop_pipe[1], &byte, 1);
        m_reader.join();
    }
    for (int& fd : m_stop_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void PipeSequencer::readLoop()
{
    pollfd fds[2] = {{m_stop_pipe[0], POLLIN, 0}, {m_fd, POLLIN, 0}};
    std::uint8_t buffer[512];
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[1].revents == 0)
            continue;
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        // Every writer closed. Before the first writer comes no hang-up
        // is reported: the poll waits for it.
        if (got == 0)
            return;
        // The bytes of one read arrived together: one time for all.
        const std::uint32_t now = millisecondClock();
        for (ssize_t i = 0; i < got; ++i) {
            std::uint8_t message[3];
            if (const std::size_t size = m_parser.feed(buffer[i], message))
                deliver(kPipeAddress, message, size, now);
        }
    }
}

}  // namespace

std::unique_ptr<MidiSequencer> makePipeSequencer(const std::string& path)
{
    return std::make_unique<PipeSequencer>(path);
}

}  // namespace platform
