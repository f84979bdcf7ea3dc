#pragma once
// Scrivo as the ReWire mixer application: other applications' ReWire
// devices are sound sources of playback channels. One instance lives in the
// mixer for the whole run; each batch it hands the devices the transport,
// drives each active device and routes the channels its tracks ask for.
//
// Threads: open, isCloseOK and close on the dispatcher thread;
// setTransport, driveAll and idle on the thread that renders the batch
// (inside the mixer's render lock); setAudioInfo where the mixer sets its
// batch size. Buffers are allocated at open and setAudioInfo only.

#include "dsp/audio_buffer.h"
#include "playback/rewire/ply_rewire_host_library.h"
#include "text/ustring.h"

#include <cstdint>
#include <string>
#include <vector>

class Ply_mixer_interface;
class Ply_vst_host;
class Score_channel;

class Ply_rewire_mixer {
public:
    static constexpr std::int32_t kMinEventsFromDevices = 32;
    static constexpr std::int32_t kEventsToDevices = 1000;
    static constexpr double kIdleSeconds = 0.1;
    // Room reserved for one device's tracks. More would make the list grow on
    // the audio thread; the tracks past it are not driven.
    static constexpr std::size_t kMaxTracksPerDevice = 512;
    // RewireAdapter, Scrivo's own device.
    static constexpr char kOwnDeviceName[] = "Scrivo";

    Ply_rewire_mixer();
    explicit Ply_rewire_mixer(Ply_rewire_host_library& library);

    bool open(std::int32_t sample_rate, std::int32_t block_frames, ustring& error);
    bool isCloseOK(ustring& problem);
    bool close();
    bool setAudioInfo(std::int32_t sample_rate, std::int32_t block_frames);
    void setTransport(bool playing, double whole_note_seconds, double position) noexcept;
    // row: the document whose insert effects run; vst_host may be null.
    void driveAll(Ply_mixer_interface& mixer, Ply_vst_host* vst_host, std::int32_t row, std::uint32_t frames) noexcept;
    void idle(double seconds_rendered) noexcept;
    bool isOpen() const { return m_open; }
    // Any thread: one channel per stereo pair of every device but our own.
    void listReWireChannels(std::vector<Score_channel>& channels);

    // The transport values of the next drive (tests).
    std::int32_t tempoValue() const noexcept;
    std::int32_t positionValue() const noexcept;

private:
    struct Device {
        Ply_rewire_device_handle handle = 0;
        Ply_rewire_device_info info;
        bool active = false;
    };

    bool openDevices();
    void allocateBuffers();
    void driveDevice(Device& device, Ply_mixer_interface& mixer, Ply_vst_host* vst_host, std::int32_t row,
                     std::uint32_t frames) noexcept;
    void handleEvents() noexcept;

    Ply_rewire_host_library& m_library;
    bool m_open = false;
    bool m_idled = false;
    double m_last_idle = 0.0;
    std::int32_t m_block_frames = 0;
    std::vector<Device> m_devices;

    Ply_rewire_drive_in m_in;
    Ply_rewire_drive_out m_out;
    std::int32_t m_events_from_devices = kMinEventsFromDevices;
    std::vector<Ply_rewire_event> m_events_to;
    std::vector<Ply_rewire_event> m_events_from;
    std::vector<float*> m_channel_pointers;

    AudioBuffer m_device_audio;
    AudioBuffer m_pan_scratch;
    BufferChain m_work;
    std::vector<const Score_channel*> m_tracks;

    bool m_playing = false;
    bool m_changed = false;
    double m_whole_note_seconds = 2.0;
    double m_position = 0.0;
};
