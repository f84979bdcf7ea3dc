/*
 * Connects a ReWire host to the panel process through shared memory, a wake-up object and two
 * message pipes. open() binds the library first, then creates the shared objects, and the pipe
 * link last, so a non-null m_handle means that everything before it succeeded. driveAudio() runs
 * once per host block: it copies finished samples out, publishes the transport, wakes the panel,
 * then collects the panel's messages. close() gives up the pipe link and the library but keeps the
 * shared objects, which the next open replaces or the destructor frees.
 */
#include "rewire-device/rewire_device.h"

#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// 12 is the size of the record itself, three 32-bit fields.
constexpr Rewire_pipe_info kPipeInfo = {12, kRewireMaxMessageBytes, kRewireMaxMessageBytes};

bool bitSet(const std::uint32_t* bits, int index)
{
    // Index 37 is bit 5 of word 1. The shift binds tighter than the mask, so no inner parentheses
    // are needed.
    return (bits[index / 32] >> (index % 32) & 1u) != 0;
}

void setBit(std::uint32_t* bits, int index)
{
    bits[index / 32] |= 1u << (index % 32);
}

void put16(std::uint8_t* at, std::uint16_t value)
{
    // Low byte first, whatever the alignment of the target: type 11 becomes the bytes 11, 0.
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::int32_t value)
{
    // The unsigned copy keeps the shifts free of sign extension; -2 is written as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Whole notes to pulses, cut towards zero; what no 32-bit position holds is
// bounded (NaN becomes 0).
std::int32_t pulsesOf(double wholeNotes) noexcept
{
    const double pulses = wholeNotes * double(kRewirePulsesPerWholeNote);
    if (std::isnan(pulses))
        return 0;
    // Both limits are exact in a double, so the cast after the clamp can't overflow. Truncation
    // gives 10.9 as 10 and -10.9 as -10.
    constexpr double low = double(std::numeric_limits<std::int32_t>::min());
    constexpr double high = double(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(std::trunc(pulses), low, high));
}

bool validSuffixCharacter(char c)
{
    // Plain ASCII ranges keep the answer independent of the host's locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

Rewire_link_names rewireLinkNamesFromEnvironment()
{
    Rewire_link_names names;
    const char* suffix = std::getenv("SCRIVO_REWIRE_LINK_SUFFIX");
    if (suffix == nullptr)
        return names;
    const std::string text = suffix;
    // A suffix that breaks a rule is dropped whole, not shortened: 33 letters give the default
    // names.
    if (text.empty() || text.size() > 32 || !std::all_of(text.begin(), text.end(), validSuffixCharacter))
        return names;
    // All four names change together, so two links with different suffixes share none of their
    // objects.
    names.request += text;
    names.comm += text;
    names.buffer += text;
    names.port += text;
    return names;
}

// The library is held by reference and must outlive the device, whose destructor still calls it.
Rewire_device::Rewire_device(Rewire_library_source& library, Rewire_link_names names)
    : m_library(library), m_names(std::move(names))
{}

Rewire_device::~Rewire_device()
{
    close();
}

bool Rewire_device::connected() noexcept
{
    // The handle is tested first because it is null before open and after close, when the entries
    // may be unbound too.
    return m_handle != nullptr && m_entries.comCheckConnection != nullptr &&
           m_entries.comCheckConnection(m_handle) == kRewireConnected;
}

std::int32_t Rewire_device::failOpen(std::int32_t code, const char* text)
{
    // Undoes the library's open after a later step failed. The entries are unbound only if the
    // library agrees to close; otherwise isOpen() stays true and the next open answers
    // kRewireDeviceAlreadyOpen.
    if (m_entries.close != nullptr && m_entries.close() == kRewireDeviceOk)
        m_library.unbind(m_entries);
    writeRewireDebug(text, code);
    return code;
}

std::int32_t Rewire_device::open(const Rewire_open_info& info, const std::filesystem::path& modulePath)
{
    constexpr char kOpenText[] = "RWDEFOpenDevice: Error returned from RWDOpen()";
    if (isOpen()) {
        writeRewireDebug(kOpenText, kRewireDeviceAlreadyOpen);
        return kRewireDeviceAlreadyOpen;
    }
    m_host_max_block = info.maxBlockFrames;
    m_buffer_frames = PanelBuffer::kMaxFrames;
    std::int32_t result = m_library.bind(m_entries);
    if (result == kRewireDeviceOk) {
        result = m_entries.open(kRewireDeviceVersion);
        // Unbinding clears the entries, so isOpen() is false again and the host can retry.
        if (result != kRewireDeviceOk)
            m_library.unbind(m_entries);
    }
    if (result != kRewireDeviceOk) {
        writeRewireDebug(kOpenText, result);
        return result;
    }

    std::string error;
    // Each object is built in a local and moved into its member only on success, so a failure
    // leaves the member as the previous open left it.
    auto sync = PanelSync::createOrOpen(m_names, error);
    if (!sync)
        return failOpen(kRewireDeviceSyncFailed, "RWDEFOpenDevice: Error returned from CreatePanelSync()");
    m_sync = std::move(sync);
    auto comm = Panel_mapping::createComm(m_names, error);
    if (!comm)
        return failOpen(kRewireDeviceCommAreaFailed, "RWDEFOpenDevice: Error returned from CreatePanelCommArea()");
    m_comm = std::move(comm);
    auto buffer = Panel_mapping::createBuffer(m_names, error);
    if (!buffer)
        return failOpen(kRewireDeviceBufferFailed, "RWDEFOpenDevice: Error returned from CreatePanelBuffer()");
    m_buffer = std::move(buffer);
    // The address of every bank and channel is worked out here, so the audio thread only indexes a
    // table. The pointers lead into m_buffer's mapping and must be refilled whenever that mapping
    // is replaced.
    const float* samples = m_buffer->samples();
    for (std::int32_t bank = 0; bank < PanelBuffer::kBanks; ++bank)
        for (std::int32_t channel = 0; channel < PanelBuffer::kChannels; ++channel)
            m_banks[std::size_t(bank)][std::size_t(channel)] =
                samples + PanelBuffer::channelIndex(bank, channel, m_buffer_frames);
    PanelCommArea& area = m_comm->comm();
    // Stored before the pipe link is created, so the sizes are in place once a panel can be
    // connected.
    storeShared(area.hostMaxBlockFrames, m_host_max_block);
    storeShared(area.bufferFrames, m_buffer_frames);

    const Rewire_pipe_info pipes[kRewirePipeCount] = {kPipeInfo, kPipeInfo};
    Rewire_comm_handle handle = nullptr;
    result = m_entries.comCreate(kRewireLinkSignature, kRewirePipeCount, pipes, &handle);
    if (result != kRewireDeviceOk || handle == nullptr) {
        // Success without a handle must not reach the host as 1, so it is turned into 0.
        if (result == kRewireDeviceOk)
            result = 0;
        return failOpen(result, "RWDEFOpenDevice: Error returned from CreatePanelPipe()");
    }
    m_handle = handle;
    // A path that can't be stored is only logged; the open still succeeds.
    fillDevicePath(modulePath);
    return kRewireDeviceOk;
}

void Rewire_device::fillDevicePath(const std::filesystem::path& modulePath)
{
    if (modulePath.filename() != kRewireAdapterFileName) {
        writeRewireDebug("FillCommDevicePath: could not get module from GetModuleHandle()", 0);
        return;
    }
    ustring wide;
    std::error_code failed;
    const auto absolute = std::filesystem::absolute(modulePath, failed);
    // The slot holds 260 units with the terminating zero, so 259 units fit and 260 are refused. On
    // refusal the slot is left untouched.
    if (failed || !utf8ToWide(absolute.string(), wide) || wide.size() >= kRewirePathSlotUnits) {
        writeRewireDebug("FillCommDevicePath: path does not fit its slot", int(wide.size()));
        return;
    }
    char16_t* slot = m_comm->comm().devicePath;
    std::copy(wide.begin(), wide.end(), slot);
    slot[wide.size()] = 0;
}

void Rewire_device::close()
{
    // The pipe link goes first, since destroying it needs an entry of the library that is unbound
    // below.
    if (m_handle != nullptr) {
        const std::int32_t result = m_entries.comDestroy(m_handle);
        if (result != kRewireDeviceOk)
            writeRewireDebug("RWDEFCloseDevice: Error returned from RWDComDestroy()", result);
        // Cleared even when the destroy call failed, so the handle is never used or destroyed a
        // second time.
        m_handle = nullptr;
    }
    if (isOpen()) {
        const std::int32_t result = m_entries.close();
        // After a refused close the entries stay bound and isOpen() stays true, so a later close()
        // tries again.
        if (result == kRewireDeviceOk)
            m_library.unbind(m_entries);
        else
            writeRewireDebug("RWDEFCloseDevice: Error returned from RWDClose()", result);
    }
}

std::int32_t Rewire_device::isCloseOK()
{
    // The host may close only while no panel is connected.
    return connected() ? 0 : 1;
}

std::int32_t Rewire_device::isPanelAppLaunched()
{
    return connected() ? 1 : 0;
}

std::int32_t Rewire_device::quitPanelApp()
{
    if (!connected())
        return 1;
    // The message is a single byte, its type. The result is the library's own send result, while
    // an absent panel counts as success.
    const std::uint8_t quit = kRewireMessageQuit;
    return m_entries.comSend(m_handle, std::uint16_t(kRewirePipeToPanel), 1, &quit);
}

void Rewire_device::idle()
{
    if (!connected())
        return;
    // What is read here is discarded; the loop ends at an empty pipe, a failed read or the read
    // limit.
    for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
        std::uint16_t size = std::uint16_t(m_pipe0.size());
        if (m_entries.comRead(m_handle, std::uint16_t(kRewirePipeToPanel), &size, m_pipe0.data()) != 1 || size == 0)
            return;
    }
}

void Rewire_device::driveAudio(const Rewire_drive_audio_input& in, Rewire_drive_audio_output& out) noexcept
{
    // On this and the next early return the host's output record stays exactly as it was passed.
    if (!connected() || !m_comm || !m_sync)
        return;
    PanelCommArea& area = m_comm->comm();
    if (loadShared(area.panelRunning) == 0)
        return;

    // The bank the panel finished last; its frame count bounded by the
    // banks and by what the host asked for this block.
    const std::int32_t bank = loadShared(area.currentBank) == 0 ? 0 : 1;
    const std::int32_t stored = loadShared(bank == 0 ? area.bankFrames0 : area.bankFrames1);
    // With 512 frames stored and 256 asked for, 256 are copied; a negative count gives 0. The
    // upper bound keeps the copy inside one channel of the bank.
    const std::int32_t frames = std::clamp(std::min(stored, in.framesToRender), 0, m_buffer_frames);
    const std::size_t bytes = std::size_t(frames) * sizeof(float);
    std::int32_t highest = -1;
    for (std::int32_t c = 0; c < kRewireDeviceChannels; ++c) {
        if (!bitSet(in.requestedChannels, c))
            continue;
        // Tracks the highest requested channel, not how many there are: channels 0 and 5 publish a
        // count of 6, none publishes 0. A requested channel with a null buffer still counts and is
        // marked as served.
        highest = c;
        if (bytes > 0 && in.channels[c] != nullptr)
            std::memcpy(in.channels[c], m_banks[std::size_t(bank)][std::size_t(c)], bytes);
        setBit(out.servedChannels, c);
    }

    // Drain comes before the new values and release after them, so the panel is woken for this
    // block with its transport already stored.
    m_sync->drain();
    storeShared(area.channelCount, highest + 1);
    storeShared(area.framesToRender, in.framesToRender);
    storeShared(area.playMode, in.playMode);
    storeShared(area.songPosition, std::max(in.songPosition, 0));
    storeShared(area.tempo, in.tempo);
    // The previous mode starts at -1, so the first block reports a change for any other mode.
    storeShared<std::uint8_t>(area.playModeChanged, in.playMode != m_previous_play_mode ? 1 : 0);
    m_previous_play_mode = in.playMode;
    m_sync->release();
    storeShared(area.blockCount, loadShared(area.blockCount) + 1);

    Rewire_event_list& list = out.events;
    // A null or overfilled list is never written, and the unsigned subtraction below can't wrap.
    // The pipe is still emptied, and its MIDI events are counted as dropped.
    const bool listUsable = list.events != nullptr && list.count <= list.capacity;
    bool repositionAndPlay = false;
    bool stop = false;
    bool reposition = false;
    for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
        // Reset for each read, because the call replaces the capacity with the length of the
        // message.
        std::uint16_t size = std::uint16_t(m_pipe1.size());
        if (m_entries.comRead(m_handle, std::uint16_t(kRewirePipeToDevice), &size, m_pipe1.data()) != 1 || size == 0)
            break;
        if (size > m_pipe1.size() || !deviceMessageValid(m_pipe1.data(), size))
            continue;
        switch (m_pipe1[0]) {
        case kRewireMessageMidi:
            // With capacity 10 and 7 events in use, 3 slots are free and the event is added; at 8
            // only the 2 transport slots remain and the next one is dropped.
            if (listUsable && list.capacity - list.count > kTransportEventRoom) {
                std::memcpy(list.events[list.count].bytes, m_pipe1.data() + 4, kRewireHostEventBytes);
                ++list.count;
            } else {
                m_dropped.fetch_add(1, std::memory_order_relaxed);
            }
            break;
        case kRewireMessageRepositionAndPlay:
            // Transport requests are only noted here, so repeated ones fold together and their
            // events follow this block's MIDI events.
            repositionAndPlay = true;
            break;
        case kRewireMessageStop:
            stop = true;
            break;
        case kRewireMessageReposition:
            reposition = true;
            break;
        default:
            break;
        }
    }
    if (listUsable)
        appendTransport(list, repositionAndPlay, stop, reposition);
}

void Rewire_device::appendTransport(Rewire_event_list& list, bool repositionAndPlay, bool stop,
                                    bool reposition) noexcept
{
    auto append = [&](std::uint16_t type) {
        // If the host's list came in with one slot free, the reposition gets it and the play is
        // left out, without being counted in m_dropped.
        if (list.count >= list.capacity)
            return;
        Rewire_host_event& event = list.events[list.count++];
        // Bytes not set below reach the host as zero. The type lies in bytes 0 and 1, a position
        // in bytes 4 to 7.
        std::memset(event.bytes, 0, sizeof event.bytes);
        put16(event.bytes, type);
        if (type == kRewireEventReposition)
            put32(event.bytes + 4, pulsesOf(loadShared(m_comm->comm().requestedPosition)));
    };
    // One request wins per block: reposition with play, then stop, then a plain reposition. The
    // position goes before the play so that the host starts from the new place.
    if (repositionAndPlay) {
        append(kRewireEventReposition);
        append(kRewireEventPlay);
    } else if (stop) {
        append(kRewireEventStop);
    } else if (reposition) {
        append(kRewireEventReposition);
    }
}
