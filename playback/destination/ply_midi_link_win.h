#pragma once
// The MIDI links that send to the system's sequencer: one per MIDI device A
// to D that instruments can play on. Each has its own client with an output
// port that is always there (any program may subscribe to it, as to a
// mapper); when the device's configured name is the name of a port, the
// link sends there too.

#include "platform/midi/midi_sequencer.h"
#include "playback/destination/ply_midi_link.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

// One entry of a device list: the name, a second text (empty here), a number.
struct Ply_device_entry {
    ustring name;
    ustring detail;
    std::int32_t number = 0;

    bool operator==(const Ply_device_entry&) const = default;
};

// Device ids of findMidiOutputDevice below 0.
inline constexpr int kMidiDeviceMapper = -1;
inline constexpr int kMidiDeviceNone = -2;

// The index of the first output port named exactly name among sequencer's
// output ports; "Default" (exactly) gives the mapper; none gives none.
int findMidiOutputDevice(platform::MidiSequencer& sequencer, const ustring& name);
// Appends every output port, in the sequencer's order.
void listMidiOutputDevices(platform::MidiSequencer& sequencer, std::vector<Ply_device_entry>& list);

class Ply_midi_link_win final : public Ply_midi_link {
public:
    // kind 18..21; the sequencer is the link's own (null: the system's).
    Ply_midi_link_win(std::int32_t kind, std::unique_ptr<platform::MidiSequencer> sequencer);
    ~Ply_midi_link_win() override;

    std::int32_t linkType() const override { return m_kind; }
    // Interface thread.
    bool open(const PlaybackSettings& settings) override;
    void close() override;
    // The mixer's thread.
    bool sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) override;
    bool sendLongMessage(const std::uint8_t*, std::size_t) override { return false; }

    // Interface thread: opens the link's client, then connects to the port
    // named name when there is one. False when the sequencer refuses.
    bool openMidiOutput(const ustring& name);
    bool isOutputOpen() const { return m_open; }

private:
    std::int32_t m_kind;
    std::unique_ptr<platform::MidiSequencer> m_sequencer;
    bool m_open = false;
};
