#pragma once
// The records and entry points that meet at the device library: what a
// ReWire host hands RewireAdapter's sixteen RWDEF entries, and what
// RewireAdapter calls in the ReWire system library (its "...Imp" entries
// and the version entry). Plain C records in this system's own layout,
// little-endian, natural alignment; only the fields named here exist.

#include <cstdint>

inline constexpr int kRewireRecordNameBytes = 32;
inline constexpr int kRewireRecordChannels = 256;
inline constexpr int kRewireHostEventBytes = 24;

extern "C" {

// RWDEFOpenDevice and RWDEFSetAudioInfo.
struct Rewire_open_info {
    std::int32_t sampleRate;
    std::int32_t maxBlockFrames;
};
struct Rewire_audio_info {
    std::int32_t sampleRate;
    std::int32_t maxBlockFrames;
};

// RWDEFGetDeviceInfo.
struct Rewire_device_info {
    char name[kRewireRecordNameBytes];
    std::int32_t channelCount;
    char channelNames[kRewireRecordChannels][kRewireRecordNameBytes];
    std::uint32_t defaultChannels[kRewireRecordChannels / 32];  // 256 bits
    std::uint32_t stereoPairs[kRewireRecordChannels / 64];  // 128 bits, one per pair
    std::int32_t maxBlockFrames;
    std::int32_t version;
};

// One host event: a 16-bit type at byte 0, the rest as the type defines.
struct Rewire_host_event {
    std::uint8_t bytes[kRewireHostEventBytes];
};
// The host's own list: count events of capacity are in use.
struct Rewire_event_list {
    Rewire_host_event* events;
    std::uint32_t capacity;
    std::uint32_t count;
};

// RWDEFDriveAudio. The host's buffers hold at least framesToRender floats.
struct Rewire_drive_audio_input {
    float* channels[kRewireRecordChannels];
    std::uint32_t requestedChannels[kRewireRecordChannels / 32];
    std::int32_t framesToRender;
    std::int32_t playMode;
    std::int32_t songPosition;  // 15360 pulses per quarter note
    std::int32_t tempo;  // beats per minute x 1000
    Rewire_event_list events;  // host to device: never read
};
struct Rewire_drive_audio_output {
    std::uint32_t servedChannels[kRewireRecordChannels / 32];
    Rewire_event_list events;
};

// The event entries.
struct Rewire_event_info {
    std::uint32_t buses[kRewireRecordChannels / 32];  // one bit per bus
};
struct Rewire_event_bus_info {
    std::uint32_t channels;  // one bit per MIDI channel
    char name[kRewireRecordNameBytes];
};
struct Rewire_event_target {
    std::uint16_t bus;
    std::uint16_t channel;
};
struct Rewire_event_channel_info {
    std::uint32_t notes[4];  // 128 bits
    char name[kRewireRecordNameBytes];
};
struct Rewire_event_controller_info {
    std::int32_t used;
    char name[kRewireRecordNameBytes];
};
struct Rewire_event_note_info {
    std::int32_t used;
    char name[kRewireRecordNameBytes];
};

// One pipe of RWDComCreate: the record's size (12), then the pipe's two
// size limits.
struct Rewire_pipe_info {
    std::uint32_t recordSize;
    std::uint32_t maxMessageBytes;
    std::uint32_t bufferBytes;
};

typedef void* Rewire_comm_handle;

// The system library's entries. RWDComRead: size holds the buffer's
// capacity on the call and the message's bytes on return (1 and 0: empty).
typedef std::int32_t (*Rewire_open_entry)(std::int32_t deviceVersion);
typedef std::int32_t (*Rewire_plain_entry)(void);
typedef std::int32_t (*Rewire_com_create_entry)(const char* signature, std::uint32_t pipeCount,
                                                const Rewire_pipe_info* pipes, Rewire_comm_handle* handle);
typedef std::int32_t (*Rewire_com_handle_entry)(Rewire_comm_handle handle);
typedef std::int32_t (*Rewire_com_fits_entry)(Rewire_comm_handle handle, std::uint16_t pipe, std::uint16_t size);
typedef std::int32_t (*Rewire_com_send_entry)(Rewire_comm_handle handle, std::uint16_t pipe, std::uint16_t size,
                                              const void* bytes);
typedef std::int32_t (*Rewire_com_read_entry)(Rewire_comm_handle handle, std::uint16_t pipe, std::uint16_t* size,
                                              void* buffer);
typedef std::int32_t (*Rewire_com_available_entry)(Rewire_comm_handle handle, std::uint16_t pipe, std::uint32_t* bytes);
// "RWGetLibraryVersionImp": the library's version as major and minor.
typedef void (*Rewire_version_entry)(std::int32_t* major, std::int32_t* minor);

}  // extern "C"

inline constexpr char kRewireVersionEntryName[] = "RWGetLibraryVersionImp";
