/*
 * Implements both ends of the link between device and panel: the request semaphore, the two shared
 * mappings and the message connection over a local socket. For messages, send encodes one frame;
 * on the other side read calls pull, which feeds socket bytes to the frame reader and sorts whole
 * frames into one queue per pipe. A malformed header marks the reader and then the port as broken
 * for good: nothing more is sent or received, but messages already queued can still be read.
 */
#include "rewire-device/rewire_link.h"

#include "platform/local_socket.h"
#include "platform/shared_objects.h"

#include <algorithm>
#include <cstring>

namespace {

// Low byte first, whatever the machine's own order: 0x1234 is stored as 0x34, 0x12.
void put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t rewireMidiBusIndex(std::uint32_t port)
{
    // Port 1 gives 0 and port 255 gives 254. Ports 0 and 256 also give 0, so they share the bus of
    // port 1.
    if (port < 1 || port > kRewireHighestMidiPort)
        return 0;
    return static_cast<std::uint16_t>(port - 1);
}

std::array<std::uint8_t, kRewireMidiMessageBytes> encodeRewireMidiMessage(const Rewire_midi_event& event)
{
    // The zero fill is part of the message: bytes 1 to 3, 6 to 15 and 26 to 27 are not written
    // below and go out as 0.
    std::array<std::uint8_t, kRewireMidiMessageBytes> bytes{};
    bytes[0] = kRewireMessageMidi;
    put16(&bytes[4], kRewireHostMidiEvent);
    put16(&bytes[16], rewireMidiBusIndex(event.port));
    put16(&bytes[18], event.channel);
    put16(&bytes[20], event.status);
    put16(&bytes[22], event.data1);
    put16(&bytes[24], event.data2);
    return bytes;
}

bool Fake_rewire_comm_port::send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size)
{
    // Stopping at the capacity keeps push_back from reallocating, and the size limit keeps the
    // copy inside the 28-byte array of Message.
    if (m_sent.size() == m_sent.capacity() || size > kRewireMidiMessageBytes) {
        ++m_refused;
        return false;
    }
    Message message;
    message.pipe = pipe;
    std::copy(bytes, bytes + size, message.bytes.begin());
    message.size = size;
    m_sent.push_back(message);
    return true;
}

// ---------------------------------------------------------------- PanelSync

PanelSync::PanelSync(std::unique_ptr<platform::Named_semaphore> semaphore) : m_semaphore(std::move(semaphore)) {}

// Defined here because the header only declares Named_semaphore, and unique_ptr needs the complete
// type to delete it.
PanelSync::~PanelSync() = default;

std::unique_ptr<PanelSync> PanelSync::createOrOpen(const Rewire_link_names& names, std::string& error)
{
    auto semaphore =
        platform::Named_semaphore::createOrOpen(names.request.c_str(), kInitialCount, kMaximumCount, error);
    if (!semaphore)
        return nullptr;
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<PanelSync>(new PanelSync(std::move(semaphore)));
}

bool PanelSync::release() noexcept
{
    return m_semaphore->release();
}

void PanelSync::drain() noexcept
{
    // Takes one count per turn and ends at the first refusal, so a release that arrives during the
    // loop may be taken too.
    while (m_semaphore->tryWait()) {
    }
}

void PanelSync::wait() noexcept
{
    m_semaphore->wait();
}

bool PanelSync::waitFor(std::uint32_t milliseconds) noexcept
{
    return m_semaphore->waitFor(milliseconds);
}

std::int32_t PanelSync::count() const noexcept
{
    return m_semaphore->count();
}

// ---------------------------------------------------------------- field checks

Panel_field_error checkPanelBufferFrames(std::int32_t buffer_frames)
{
    // The banks are laid out by this number. At 4096 frames they fill the mapping exactly: 2 x 64
    // x 4096 x 4 = 2097152 bytes; a larger number would put samples past its end.
    return buffer_frames >= 1 && buffer_frames <= PanelBuffer::kMaxFrames ? Panel_field_error::none
                                                                          : Panel_field_error::bufferFrames;
}

// Relies on buffer_frames having passed checkPanelBufferFrames. Zero frames and zero channels are
// accepted. With a buffer of 512 and a batch of 256, a request for 300 frames fails on the batch;
// a bad frame count is reported before a bad channel count.
Panel_field_error checkPanelBlock(std::int32_t frames, std::int32_t channels, std::int32_t buffer_frames,
                                  std::int32_t batch_frames)
{
    if (frames < 0 || frames > buffer_frames || frames > batch_frames)
        return Panel_field_error::framesToRender;
    if (channels < 0 || channels > PanelBuffer::kChannels)
        return Panel_field_error::channelCount;
    return Panel_field_error::none;
}

const char* panelFieldErrorText(Panel_field_error error)
{
    switch (error) {
    case Panel_field_error::none:
        return "fields in range";
    case Panel_field_error::bufferFrames:
        return "block frames out of range";
    case Panel_field_error::framesToRender:
        return "requested frames out of range";
    case Panel_field_error::channelCount:
        return "channel count out of range";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// ---------------------------------------------------------------- mappings

Panel_mapping::Panel_mapping(std::unique_ptr<platform::Shared_memory> memory)
    : m_memory(std::move(memory)), m_data(m_memory->data())
{}

Panel_mapping::~Panel_mapping() = default;

std::unique_ptr<Panel_mapping> Panel_mapping::createComm(const Rewire_link_names& names, std::string& error)
{
    auto memory = platform::Shared_memory::create(names.comm.c_str(), sizeof(PanelCommArea), error);
    if (!memory)
        return nullptr;
    std::unique_ptr<Panel_mapping> mapping(new Panel_mapping(std::move(memory)));
    storeShared(mapping->comm().tempo, kPanelInitialTempo);
    return mapping;
}

std::unique_ptr<Panel_mapping> Panel_mapping::createBuffer(const Rewire_link_names& names, std::string& error)
{
    auto memory = platform::Shared_memory::create(names.buffer.c_str(), PanelBuffer::kBytes, error);
    if (!memory)
        return nullptr;
    return std::unique_ptr<Panel_mapping>(new Panel_mapping(std::move(memory)));
}

std::unique_ptr<Panel_mapping> Panel_mapping::openComm(const Rewire_link_names& names, std::string& error)
{
    // Opening never creates the record, so this gives null until the device has made it.
    auto memory = platform::Shared_memory::open(names.comm.c_str(), sizeof(PanelCommArea), error);
    if (!memory)
        return nullptr;
    return std::unique_ptr<Panel_mapping>(new Panel_mapping(std::move(memory)));
}

std::unique_ptr<Panel_mapping> Panel_mapping::openBuffer(const Rewire_link_names& names, std::string& error)
{
    auto memory = platform::Shared_memory::open(names.buffer.c_str(), PanelBuffer::kBytes, error);
    if (!memory)
        return nullptr;
    return std::unique_ptr<Panel_mapping>(new Panel_mapping(std::move(memory)));
}

void Panel_mapping::removeAll(const Rewire_link_names& names)
{
    platform::Shared_memory::remove(names.comm.c_str());
    platform::Shared_memory::remove(names.buffer.c_str());
    platform::Named_semaphore::remove(names.request.c_str());
}

// ---------------------------------------------------------------- pipe messages

Rewire_panel_action panelActionOf(const std::uint8_t* bytes, std::size_t size)
{
    // Only the first byte decides, so a quit with extra bytes after it still quits, and an unknown
    // type is ignored rather than treated as an error.
    if (bytes == nullptr || size == 0)
        return Rewire_panel_action::ignore;
    switch (bytes[0]) {
    case kRewireMessageQuit:
        return Rewire_panel_action::quit;
    case kRewireMessageAudioReset:
        return Rewire_panel_action::audioReset;
    default:
        return Rewire_panel_action::ignore;
    }
}

bool deviceMessageValid(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return false;
    // Stricter than panelActionOf: the size must match the type exactly, so a MIDI message that
    // passes has all its fixed offsets. One of 27 bytes is refused, as is a stop of 2 bytes.
    switch (bytes[0]) {
    case kRewireMessageRepositionAndPlay:
    case kRewireMessageStop:
    case kRewireMessageReposition:
        return size == 1;
    case kRewireMessageMidi:
        return size == kRewireMidiMessageBytes;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- framing

std::size_t encodeRewireFrame(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size, std::uint8_t* out,
                              std::size_t capacity)
{
    // The size limit also keeps the length within its 16-bit field. A 28-byte message on pipe 1
    // gets the header 01 00 1C 00, needs a capacity of 32 and returns 32.
    if (pipe >= kRewirePipeCount || size == 0 || size > kRewireMaxMessageBytes ||
        capacity < kRewireFrameHeaderBytes + size)
        return 0;
    out[0] = static_cast<std::uint8_t>(pipe);
    out[1] = 0;
    put16(out + 2, static_cast<std::uint16_t>(size));
    std::memcpy(out + kRewireFrameHeaderBytes, bytes, size);
    return kRewireFrameHeaderBytes + size;
}

std::size_t Rewire_frame_reader::feed(const std::uint8_t* bytes, std::size_t size) noexcept
{
    if (m_broken)
        return 0;
    // The frame handed out last is dropped only now, because the caller was reading it in place.
    // Moving the rest to the front ends the life of that pointer. The ranges may overlap, hence
    // memmove.
    if (m_taken > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_taken, m_used - m_taken);
        m_used -= m_taken;
        m_taken = 0;
    }
    // May take less than offered; the caller must offer the rest again or, as pull does, ask
    // room() first.
    const std::size_t take = std::min(size, m_buffer.size() - m_used);
    std::memcpy(m_buffer.data() + m_used, bytes, take);
    m_used += take;
    return take;
}

bool Rewire_frame_reader::next(std::uint32_t& pipe, const std::uint8_t*& bytes, std::size_t& size) noexcept
{
    if (m_broken)
        return false;
    if (m_taken > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_taken, m_used - m_taken);
        m_used -= m_taken;
        m_taken = 0;
    }
    if (m_used < kRewireFrameHeaderBytes)
        return false;
    const std::uint32_t frame_pipe = m_buffer[0];
    // Bytes 0x00, 0x20 give 8192, the largest length accepted.
    const std::size_t length = std::size_t(m_buffer[2]) | std::size_t(m_buffer[3]) << 8;
    // The stream has no marker to search for, so after one bad header no later frame boundary can
    // be found.
    if (frame_pipe >= kRewirePipeCount || m_buffer[1] != 0 || length == 0 || length > kRewireMaxMessageBytes) {
        m_broken = true;
        return false;
    }
    // The partial frame stays and its header is read again next time. The buffer holds two frames
    // of the largest size, so there is room for the rest to arrive.
    if (m_used < kRewireFrameHeaderBytes + length)
        return false;
    pipe = frame_pipe;
    bytes = m_buffer.data() + kRewireFrameHeaderBytes;
    size = length;
    // Only noted here: the bytes must stay in place until the next call to next() or feed().
    m_taken = kRewireFrameHeaderBytes + length;
    return true;
}

// ---------------------------------------------------------------- socket port

Rewire_socket_port::Rewire_socket_port(std::unique_ptr<platform::Local_socket> socket) : m_socket(std::move(socket))
{
    // All slots are allocated up front, a little over 128 KiB for both pipes, so queueing a
    // message later needs no allocation.
    for (auto& queue : m_queue)
        queue.resize(kQueuedPerPipe);
}

Rewire_socket_port::~Rewire_socket_port() = default;

std::unique_ptr<Rewire_socket_port> Rewire_socket_port::connect(const Rewire_link_names& names, std::string& error)
{
    const auto path = platform::runtimeSocketPath(names.port.c_str());
    if (path.empty()) {
        error = "XDG_RUNTIME_DIR is not set";
        return nullptr;
    }
    auto socket = platform::Local_socket::connect(path, error);
    if (!socket)
        return nullptr;
    return std::make_unique<Rewire_socket_port>(std::move(socket));
}

bool Rewire_socket_port::listening(const Rewire_link_names& names)
{
    std::string error;
    // The probe connection closes as soon as the comparison is done; the reason for a failure is
    // discarded.
    return connect(names, error) != nullptr;
}

std::int32_t Rewire_socket_port::checkConnection()
{
    if (m_broken || !m_socket->connected())
        return 0;
    return kRewireConnected;
}

bool Rewire_socket_port::send(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size)
{
    std::array<std::uint8_t, kRewireMaxFrameBytes> frame;
    const std::size_t length = encodeRewireFrame(pipe, bytes, size, frame.data(), frame.size());
    // A length of 0 marks a refused pipe or size, and the test order keeps such a message from
    // reaching the socket.
    return length != 0 && !m_broken && m_socket->send(frame.data(), length);
}

void Rewire_socket_port::pull()
{
    std::array<std::uint8_t, 4096> chunk;
    // Bounded, so a peer that never stops sending cannot hold the reader.
    for (std::size_t reads = 0;; ++reads) {
        std::uint32_t pipe = 0;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        // A full queue stops the pull: the frames wait in the reader and the
        // socket until the pipes are read, so a burst loses nothing.
        for (;;) {
            // Tested before next(), because a frame taken from the reader needs a slot at once.
            // Frames come in stream order and the next one may belong to either pipe, so one full
            // queue holds back both.
            if (m_count[0] == kQueuedPerPipe || m_count[1] == kQueuedPerPipe)
                return;
            if (!m_reader.next(pipe, bytes, size))
                break;
            // The first free slot of the ring: with head 6 and count 3 it is (6 + 3) % 8 = 1.
            Queued& slot = m_queue[pipe][(m_head[pipe] + m_count[pipe]) % kQueuedPerPipe];
            // Copied, since the reader's bytes last only until its next call. The reader's length
            // limit equals the slot's size, so the copy fits.
            std::memcpy(slot.bytes.data(), bytes, size);
            slot.size = size;
            ++m_count[pipe];
        }
        if (m_reader.broken()) {
            m_broken = true;
            return;
        }
        // next() has just returned false and left no handed-out frame pending, so room() is exact
        // and feed takes all that is received.
        const std::size_t want = std::min(chunk.size(), m_reader.room());
        // Checked after the frames of the last read are queued, so a pull ends after 64 reads, at
        // most 262144 bytes, with none of them dropped.
        if (want == 0 || reads == kPullReads)
            return;
        const std::ptrdiff_t got = m_socket->receive(chunk.data(), want);
        // Ends the pull without marking the port broken; that mark is kept for malformed frames.
        if (got <= 0)
            return;
        m_reader.feed(chunk.data(), std::size_t(got));
    }
}

bool Rewire_socket_port::read(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity, std::size_t& size)
{
    if (pipe >= kRewirePipeCount)
        return false;
    // A broken port is no longer pulled, but what it queued before is still handed out below.
    if (!m_broken)
        pull();
    if (m_count[pipe] == 0)
        return false;
    const Queued& slot = m_queue[pipe][m_head[pipe]];
    // The slot is freed whole, so a cut message loses its tail: 28 bytes read with a capacity of
    // 16 give 16, and the other 12 are gone.
    size = std::min(slot.size, capacity);
    std::memcpy(buffer, slot.bytes.data(), size);
    m_head[pipe] = (m_head[pipe] + 1) % kQueuedPerPipe;
    --m_count[pipe];
    return true;
}

std::int64_t Rewire_socket_port::peerPid() const
{
    return m_socket->peer().pid;
}

Rewire_port_listener::Rewire_port_listener(std::unique_ptr<platform::Local_listener> listener)
    : m_listener(std::move(listener))
{}

Rewire_port_listener::~Rewire_port_listener() = default;

std::unique_ptr<Rewire_port_listener> Rewire_port_listener::listen(const Rewire_link_names& names, std::string& error)
{
    const auto path = platform::runtimeSocketPath(names.port.c_str());
    if (path.empty()) {
        error = "XDG_RUNTIME_DIR is not set";
        return nullptr;
    }
    auto listener = platform::Local_listener::listen(path, error);
    if (!listener)
        return nullptr;
    return std::unique_ptr<Rewire_port_listener>(new Rewire_port_listener(std::move(listener)));
}

std::unique_ptr<Rewire_socket_port> Rewire_port_listener::accept()
{
    auto socket = m_listener->accept();
    if (!socket)
        return nullptr;
    // Each connection gets its own reader and queues, so a broken stream on one leaves the others
    // alone.
    return std::make_unique<Rewire_socket_port>(std::move(socket));
}
