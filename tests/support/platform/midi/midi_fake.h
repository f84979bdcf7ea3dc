#pragma once
// A sequencer that tests drive: they list the ports it shows, play events and
// subscriptions into it from any sender, and read back what was sent.

#include "platform/midi/midi_sequencer.h"

namespace platform {

class FakeMidiSequencer : public MidiSequencer {
public:
    explicit FakeMidiSequencer(std::size_t capacity = kMidiInputQueueCapacity) : MidiSequencer(capacity) {}

    bool open(const std::string& clientName) override;
    void close() override;
    std::vector<MidiPortInfo> listPorts() override { return m_ports; }
    bool connectDestination(const std::string& name) override;
    bool sendShort(std::uint32_t packed) override;
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override;

    // Test side.
    void addPort(const MidiPortInfo& port) { m_ports.push_back(port); }
    // An event from sender reaching our input, as the back-end would pass it.
    void play(const MidiAddress& sender, std::initializer_list<std::uint8_t> bytes);
    // A foreign client subscribing sender to our input; true when it stays.
    bool subscribeForeign(const MidiAddress& sender);
    void failNextSubscribe() { m_fail_subscribe = true; }
    // The next open fails with text as the sequencer's error.
    void failNextOpen(std::string text) { m_fail_open = std::move(text); }

    bool isOpen() const { return m_open; }
    const std::string& clientName() const { return m_client_name; }
    const std::vector<MidiAddress>& subscriptions() const { return m_subscriptions; }
    MidiAddress destination() const { return m_destination; }
    // Every message sent, as its bytes.
    const std::vector<std::vector<std::uint8_t>>& sent() const { return m_sent; }

protected:
    bool subscribeSource(const MidiAddress& source) override;
    void unsubscribeSource(const MidiAddress& source) override;

private:
    std::vector<MidiPortInfo> m_ports;
    std::vector<MidiAddress> m_subscriptions;
    std::vector<std::vector<std::uint8_t>> m_sent;
    MidiAddress m_destination;
    std::string m_client_name;
    bool m_open = false;
    bool m_fail_subscribe = false;
    std::string m_fail_open;
};

}  // namespace platform
