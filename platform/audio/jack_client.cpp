// JackOutput over libjack. Callbacks reach the handler through the client's
// argument pointer; the process callback only looks up port buffers.

#include "platform/audio/jack_library.h"
#include "platform/audio/jack_output.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace platform {

namespace {

// The library's last error line, kept instead of printed. Its callers may be
// the process thread: a fixed buffer, and a line that finds it busy is lost.
std::mutex g_error_mutex;
// Starts as zeros, and keepError never writes the last byte, so the text is terminated even when a
// line of 255 characters or more is cut.
char g_last_error[256] = {};

// try_lock instead of lock: the process thread must not wait for a reader that is copying the
// text.
void keepError(const char* text)
{
    if (g_error_mutex.try_lock()) {
        std::strncpy(g_last_error, text != nullptr ? text : "", sizeof g_last_error - 1);
        g_error_mutex.unlock();
    }
}

void dropInfo(const char* /*text*/) {}

// The library with its messages routed here; null, with the reason, when it
// cannot be loaded.
const Jack_library* openLibrary(std::string& error)
{
    const Jack_library* jack = jackLibrary(error);
    if (jack == nullptr)
        return nullptr;
    // The message functions belong to the whole process, not to one client, so they are set once.
    // This happens before the caller's first client_open, so the lines of a refused open are
    // already kept.
    static std::once_flag once;
    std::call_once(once, [jack] {
        jack->set_error_function(&keepError);
        jack->set_info_function(&dropInfo);
    });
    return jack;
}

std::string lastError()
{
    // Builds the returned string while the lock is held, so keepError cannot change the buffer
    // during the copy.
    std::lock_guard<std::mutex> guard(g_error_mutex);
    return g_last_error;
}

// The status bits of a refused open, as the library's header describes them,
// and the library's last error line.
std::string statusText(jack_status_t status)
{
    static constexpr struct {
        int bit;
        const char* text;
    } kTexts[] = {
        {JackFailure, "Overall operation failed"},
        {JackInvalidOption, "The operation contained an invalid or unsupported option"},
        {JackNameNotUnique, "The desired client name was not unique"},
        {JackServerStarted, "The JACK server was started"},
        {JackServerFailed, "Unable to connect to the JACK server"},
        {JackServerError, "Communication error with the JACK server"},
        {JackNoSuchClient, "Requested client does not exist"},
        {JackLoadFailure, "Unable to load internal client"},
        {JackInitFailure, "Unable to initialize client"},
        {JackShmFailure, "Unable to access shared memory"},
        {JackVersionError, "Client's protocol version does not match"},
        {JackBackendError, "Backend error"},
        {JackClientZombie, "Client zombified failure"},
    };
    std::string text;
    for (const auto& entry : kTexts) {
        // Several bits may be set: JackFailure with JackServerFailed gives "Overall operation
        // failed; Unable to connect to the JACK server". JackServerStarted is left out because it
        // reports an event, not a reason for refusal.
        if ((status & entry.bit) != 0 && entry.bit != JackServerStarted) {
            if (!text.empty())
                text += "; ";
            text += entry.text;
        }
    }
    if (text.empty())
        text = "Overall operation failed";
    const std::string line = lastError();
    return line.empty() ? text : text + ": " + line;
}

// One connection to the server, used in the order open, registerOutputs, activate, connect. JACK
// holds this object's address as the callback argument, so the object must stay in place while the
// client is open. The members have no lock, and outputBuffer reads the port table during process
// callbacks; register the ports before activate.
class JackClient final : public JackOutput {
public:
    ~JackClient() override { close(); }

    bool open(const std::string& clientName, JackOutputHandler* handler) override;
    void close() override;
    std::uint32_t sampleRate() override { return m_client ? m_jack->get_sample_rate(m_client) : 0; }
    std::uint32_t bufferFrames() override { return m_client ? m_jack->get_buffer_size(m_client) : 0; }
    long version() override;
    std::vector<std::string> targetPorts(const std::string& target) override;
    bool registerOutputs(std::uint32_t count) override;
    bool activate() override;
    void deactivate() override;
    bool connect(std::uint32_t output, const std::string& targetPort) override;
    float* outputBuffer(std::uint32_t output, std::uint32_t frames) noexcept override;

private:
    static int process(jack_nframes_t frames, void* arg);
    static int bufferSize(jack_nframes_t frames, void* arg);
    static int sampleRateChanged(jack_nframes_t rate, void* arg);
    static void threadInit(void* arg);
    static void shutdown(void* arg);

    const Jack_library* m_jack = nullptr;  // set while m_client is
    jack_client_t* m_client = nullptr;
    JackOutputHandler* m_handler = nullptr;
    jack_port_t* m_ports[kJackMaxOutputs] = {};
    std::uint32_t m_port_count = 0;
    bool m_active = false;
};

bool JackClient::open(const std::string& clientName, JackOutputHandler* handler)
{
    close();
    std::string error;
    const Jack_library* jack = openLibrary(error);
    if (jack == nullptr)
        return fail(error);
    jack_status_t status{};
    // JackNoStartServer makes the open fail when no server is running, instead of launching one.
    m_client = jack->client_open(clientName.c_str(), JackNoStartServer, &status);
    if (m_client == nullptr)
        return fail(statusText(status));
    m_jack = jack;
    m_handler = handler;
    // JACK takes callbacks only while the client is inactive, so they are all set here, before
    // activate can be called. The handler is stored first because they read it.
    jack->set_process_callback(m_client, &JackClient::process, this);
    jack->set_buffer_size_callback(m_client, &JackClient::bufferSize, this);
    jack->set_sample_rate_callback(m_client, &JackClient::sampleRateChanged, this);
    jack->set_thread_init_callback(m_client, &JackClient::threadInit, this);
    jack->on_shutdown(m_client, &JackClient::shutdown, this);
    return true;
}

void JackClient::close()
{
    // Stops the process callbacks before the client they use is closed. Closing the client also
    // releases its ports, so only the count needs resetting. With no client open, close has
    // nothing to release and may be called again.
    deactivate();
    if (m_client != nullptr)
        m_jack->client_close(m_client);
    m_client = nullptr;
    m_port_count = 0;
}

long JackClient::version()
{
    int major = 0, minor = 0, micro = 0, proto = 0;
    std::string error;
    const Jack_library* jack = jackLibrary(error);
    if (jack == nullptr)
        return 0;
    jack->get_version(&major, &minor, &micro, &proto);
    // Packs the parts into one comparable number, three decimal digits each for minor and micro:
    // 1.2.3 becomes 1002003. Needs no open client.
    return major * 1000000L + minor * 1000L + micro;
}

std::vector<std::string> JackClient::targetPorts(const std::string& target)
{
    std::vector<std::string> names;
    if (m_client == nullptr)
        return names;
    // In JACK an input port is one that receives audio, so these are the ports our outputs can
    // feed. An empty target narrows the search to physical ports.
    const unsigned long flags = JackPortIsInput | (target.empty() ? JackPortIsPhysical : 0);
    const char** ports = m_jack->get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    if (ports == nullptr)
        return names;
    for (const char** p = ports; *p != nullptr; ++p) {
        const std::string name = *p;
        // The colon is part of the comparison, so "sys" does not match "system:playback_1", while
        // "system" does.
        if (target.empty() || name.compare(0, target.size() + 1, target + ":") == 0)
            names.push_back(name);
    }
    // The array was allocated by the library and goes back through its own free; the names were
    // copied out above.
    m_jack->free(ports);
    return names;
}

bool JackClient::registerOutputs(std::uint32_t count)
{
    if (m_client == nullptr)
        return fail("Not connected to the JACK server");
    if (count > kJackMaxOutputs)
        return fail("Too many ports");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = "out_" + std::to_string(i + 1);
        m_ports[i] = m_jack->port_register(m_client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (m_ports[i] == nullptr)
            return fail("Cannot register port " + name);
        // Grows with each port, so if the third registration fails the count is 2 and the first
        // two ports stay usable.
        m_port_count = i + 1;
    }
    return true;
}

bool JackClient::activate()
{
    if (m_client == nullptr)
        return fail("Not connected to the JACK server");
    // From here on JACK may call process on its own thread, even before this call returns.
    if (const int err = m_jack->activate(m_client); err != 0)
        return fail("Cannot activate the client");
    m_active = true;
    return true;
}

void JackClient::deactivate()
{
    // m_active keeps a second call, or a close before activate, from reaching the library.
    if (m_client != nullptr && m_active)
        m_jack->deactivate(m_client);
    m_active = false;
}

bool JackClient::connect(std::uint32_t output, const std::string& targetPort)
{
    if (m_client == nullptr || output >= m_port_count)
        return fail("No such port");
    const int err = m_jack->connect(m_client, m_jack->port_name(m_ports[output]), targetPort.c_str());
    // EEXIST means the two ports are already connected, which is the state asked for.
    if (err != 0 && err != EEXIST)
        return fail("Cannot connect " + std::string(m_jack->port_name(m_ports[output])) + " to " + targetPort);
    return true;
}

float* JackClient::outputBuffer(std::uint32_t output, std::uint32_t frames) noexcept
{
    if (output >= m_port_count)
        return nullptr;
    // Asked for anew in each process cycle, since JACK may give a port a different buffer from one
    // cycle to the next.
    return static_cast<float*>(m_jack->port_get_buffer(m_ports[output], frames));
}

int JackClient::process(jack_nframes_t frames, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (self->m_handler != nullptr)
        self->m_handler->onProcess(frames);
    // Zero tells JACK to go on; a nonzero result would have the client removed from processing.
    return 0;
}

int JackClient::bufferSize(jack_nframes_t frames, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (self->m_handler != nullptr)
        self->m_handler->onBufferSize(frames);
    return 0;
}

int JackClient::sampleRateChanged(jack_nframes_t rate, void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (self->m_handler != nullptr)
        self->m_handler->onSampleRate(rate);
    return 0;
}

void JackClient::threadInit(void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (self->m_handler != nullptr)
        self->m_handler->onThreadInit();
}

// Only passes the news on: m_client stays set, and close still has to be called to release it.
void JackClient::shutdown(void* arg)
{
    auto* self = static_cast<JackClient*>(arg);
    if (self->m_handler != nullptr)
        self->m_handler->onShutdown();
}

}  // namespace

std::unique_ptr<JackOutput> makeJackOutput()
{
    return std::make_unique<JackClient>();
}

// Opens a short-lived client of its own, so it works without a JackOutput. That client registers
// no ports and so never lists itself. A server without audio inputs gives true and an empty list.
bool listJackTargets(std::vector<std::string>& names, std::string& error)
{
    names.clear();
    const Jack_library* jack = openLibrary(error);
    if (jack == nullptr)
        return false;
    jack_status_t status{};
    jack_client_t* client = jack->client_open("Scrivo devices", JackNoStartServer, &status);
    if (client == nullptr) {
        error = statusText(status);
        return false;
    }
    std::set<std::string> seen;
    if (const char** ports = jack->get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)) {
        for (const char** p = ports; *p != nullptr; ++p) {
            const std::string name = *p;
            // Port names read "client:port", so "system:playback_1" and "system:playback_2" both
            // give "system". The set drops the repeat, and the vector keeps the order in which
            // owners were first met.
            const std::string owner = name.substr(0, name.find(':'));
            if (seen.insert(owner).second)
                names.push_back(owner);
        }
        jack->free(ports);
    }
    jack->client_close(client);
    return true;
}

}  // namespace platform
