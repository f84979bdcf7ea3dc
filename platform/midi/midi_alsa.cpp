// The sequencer back-end over ALSA. Our input port has no subscription
// right for others: only our own client can connect it to a source, and the
// kernel refuses anyone else's attempt. Any client may still address events
// to the port directly, so the shared filter drops what does not come from
// the connected source. The announce port tells us about subscriptions that
// slip through some other way; those are cut again at once.

#include "platform/midi/midi_sequencer.h"

#include "platform/alsa_library.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace platform {

namespace {

constexpr unsigned kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kDestinationCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr int kPollTimeoutMs = 200;

class AlsaSequencer final : public MidiSequencer {
public:
    ~AlsaSequencer() override { close(); }

    bool open(const std::string& clientName) override;
    void close() override;
    std::vector<MidiPortInfo> listPorts() override;
    bool connectDestination(const std::string& name) override;
    bool sendShort(std::uint32_t packed) override;
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override;

protected:
    bool subscribeSource(const MidiAddress& source) override;
    void unsubscribeSource(const MidiAddress& source) override;

private:
    bool fail(const char* what, int code)
    {
        // Before the library is loaded, the C library's text.
        m_error_text = std::string(what) + ": " + (m_alsa ? m_alsa->strerror(code) : std::strerror(-code));
        return false;
    }
    bool output(snd_seq_event_t& event);
    void readLoop();
    void handle(const snd_seq_event_t& event);

    const Alsa_library* m_alsa = nullptr;  // set by open
    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_encoder = nullptr;
    snd_midi_event_t* m_decoder = nullptr;
    std::mutex m_send_mutex;
    int m_client = -1;
    int m_out_port = -1;
    int m_in_port = -1;
    MidiAddress m_destination;
    int m_stop_pipe[2] = {-1, -1};
    std::thread m_reader;
};

bool AlsaSequencer::open(const std::string& clientName)
{
    close();
    resetCounters();
    const char* why = nullptr;
    m_alsa = alsaLibrary(why);
    if (m_alsa == nullptr) {
        m_error_text = std::string("The MIDI sequencer could not be opened: ") + why;
        return false;
    }
    int rc = m_alsa->seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (rc < 0) {
        m_seq = nullptr;
        return fail("The MIDI sequencer could not be opened", rc);
    }
    m_alsa->seq_set_client_name(m_seq, clientName.c_str());
    m_client = m_alsa->seq_client_id(m_seq);
    m_out_port = m_alsa->seq_create_simple_port(m_seq, "Out", kSourceCaps,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    m_in_port = m_alsa->seq_create_simple_port(m_seq, "In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_out_port < 0 || m_in_port < 0) {
        rc = m_out_port < 0 ? m_out_port : m_in_port;
        close();
        return fail("The MIDI ports could not be created", rc);
    }
    if ((rc = m_alsa->midi_event_new(16, &m_encoder)) < 0 || (rc = m_alsa->midi_event_new(16, &m_decoder)) < 0) {
        close();
        return fail("The MIDI coder could not be created", rc);
    }
    m_alsa->midi_event_no_status(m_decoder, 1);
    // Best effort: without announcements the kernel's refusal still holds.
    m_alsa->seq_connect_from(m_seq, m_in_port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (pipe2(m_stop_pipe, O_CLOEXEC) != 0) {
        close();
        return fail("The MIDI reader could not be prepared", -errno);
    }
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

void AlsaSequencer::close()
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
    if (m_seq)
        disconnectSource();
    if (m_encoder)
        m_alsa->midi_event_free(m_encoder);
    if (m_decoder)
        m_alsa->midi_event_free(m_decoder);
    m_encoder = m_decoder = nullptr;
    if (m_seq)
        m_alsa->seq_close(m_seq);
    m_seq = nullptr;
    m_client = m_out_port = m_in_port = -1;
    m_destination = {};
}

std::vector<MidiPortInfo> AlsaSequencer::listPorts()
{
    std::vector<MidiPortInfo> ports;
    if (!m_seq)
        return ports;
    Alsa_record<snd_seq_client_info_t> client_record(m_alsa->seq_client_info_sizeof());
    Alsa_record<snd_seq_port_info_t> port_record(m_alsa->seq_port_info_sizeof());
    snd_seq_client_info_t* client = client_record.get();
    snd_seq_port_info_t* port = port_record.get();
    m_alsa->seq_client_info_set_client(client, -1);
    while (m_alsa->seq_query_next_client(m_seq, client) >= 0) {
        const int id = m_alsa->seq_client_info_get_client(client);
        if (id == m_client || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        m_alsa->seq_port_info_set_client(port, id);
        m_alsa->seq_port_info_set_port(port, -1);
        while (m_alsa->seq_query_next_port(m_seq, port) >= 0) {
            const unsigned caps = m_alsa->seq_port_info_get_capability(port);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT)
                continue;
            MidiPortInfo info;
            info.address = {id, m_alsa->seq_port_info_get_port(port)};
            info.name = m_alsa->seq_port_info_get_name(port);
            info.clientName = m_alsa->seq_client_info_get_name(client);
            info.isSource = (caps & kSourceCaps) == kSourceCaps;
            info.isDestination = (caps & kDestinationCaps) == kDestinationCaps;
            if (info.isSource || info.isDestination)
                ports.push_back(std::move(info));
        }
    }
    return ports;
}

bool AlsaSequencer::subscribeSource(const MidiAddress& source)
{
    if (!m_seq)
        return fail("The MIDI sequencer is not open", -ENODEV);
    const int rc = m_alsa->seq_connect_from(m_seq, m_in_port, source.client, source.port);
    return rc < 0 ? fail("The MIDI source could not be connected", rc) : true;
}

void AlsaSequencer::unsubscribeSource(const MidiAddress& source)
{
    if (m_seq)
        m_alsa->seq_disconnect_from(m_seq, m_in_port, source.client, source.port);
}

bool AlsaSequencer::connectDestination(const std::string& name)
{
    for (const MidiPortInfo& port : listPorts()) {
        if (!port.isDestination || port.name != name)
            continue;
        if (m_destination.valid())
            m_alsa->seq_disconnect_to(m_seq, m_out_port, m_destination.client, m_destination.port);
        m_destination = {};
        const int rc = m_alsa->seq_connect_to(m_seq, m_out_port, port.address.client, port.address.port);
        if (rc < 0)
            return fail("The MIDI destination could not be connected", rc);
        m_destination = port.address;
        return true;
    }
    m_error_text = "No MIDI destination is named '" + name + "'";
    return false;
}

bool AlsaSequencer::output(snd_seq_event_t& event)
{
    snd_seq_ev_set_source(&event, m_out_port);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    const int rc = m_alsa->seq_event_output_direct(m_seq, &event);
    return rc < 0 ? fail("A MIDI message could not be sent", rc) : true;
}

bool AlsaSequencer::sendShort(std::uint32_t packed)
{
    std::uint8_t bytes[3];
    const std::size_t size = midiShortMessageSize(static_cast<std::uint8_t>(packed & 0xFF));
    for (std::size_t i = 0; i < 3; ++i)
        bytes[i] = static_cast<std::uint8_t>((packed >> (8 * i)) & 0xFF);
    for (std::size_t i = 1; i < size; ++i)
        if (bytes[i] > 0x7F)
            return false;
    std::lock_guard<std::mutex> lock(m_send_mutex);
    if (!m_seq || size == 0)
        return false;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    m_alsa->midi_event_reset_encode(m_encoder);
    if (m_alsa->midi_event_encode(m_encoder, bytes, static_cast<long>(size), &event) != static_cast<long>(size) ||
        event.type == SND_SEQ_EVENT_NONE)
        return false;
    return output(event);
}

bool AlsaSequencer::sendLong(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2 || size > kMidiLongMessageMaxBytes || bytes[0] != 0xF0 || bytes[size - 1] != 0xF7)
        return false;
    std::lock_guard<std::mutex> lock(m_send_mutex);
    if (!m_seq)
        return false;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(size), const_cast<std::uint8_t*>(bytes));
    return output(event);
}

void AlsaSequencer::readLoop()
{
    const int count = m_alsa->seq_poll_descriptors_count(m_seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
    fds[0] = {m_stop_pipe[0], POLLIN, 0};
    m_alsa->seq_poll_descriptors(m_seq, fds.data() + 1, static_cast<unsigned>(count), POLLIN);
    for (;;) {
        if (poll(fds.data(), fds.size(), kPollTimeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        snd_seq_event_t* event = nullptr;
        while (m_alsa->seq_event_input(m_seq, &event) >= 0 && event)
            handle(*event);
    }
}

void AlsaSequencer::handle(const snd_seq_event_t& event)
{
    if (event.dest.port != m_in_port)
        return;
    if (event.source.client == SND_SEQ_CLIENT_SYSTEM) {
        const snd_seq_connect_t& link = event.data.connect;
        if (event.type == SND_SEQ_EVENT_PORT_SUBSCRIBED && link.dest.client == m_client &&
            link.dest.port == m_in_port) {
            const MidiAddress sender{link.sender.client, link.sender.port};
            if (!(sender == connectedSource()) && !acceptSubscription(sender))
                m_alsa->seq_disconnect_from(m_seq, m_in_port, sender.client, sender.port);
        }
        return;
    }
    if (event.type == SND_SEQ_EVENT_SYSEX)
        return;
    std::uint8_t bytes[8];
    m_alsa->midi_event_reset_decode(m_decoder);
    const long size = m_alsa->midi_event_decode(m_decoder, bytes, sizeof bytes, &event);
    if (size > 0 && size <= 3)
        deliver({event.source.client, event.source.port}, bytes, static_cast<std::size_t>(size));
}

}  // namespace

std::unique_ptr<MidiSequencer> makeAlsaSequencer()
{
    return std::make_unique<AlsaSequencer>();
}

bool hasSystemSequencer()
{
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

}  // namespace platform
