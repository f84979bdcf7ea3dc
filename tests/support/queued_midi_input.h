#pragma once
// A MIDI input that hands out the records its owner queued, oldest first;
// the devices are always there and the rest does nothing.

#include "playback/destination/ply_midi_in.h"

#include <cstdint>
#include <deque>

namespace test_support {

class Queued_midi_input : public Ply_midi_in {
public:
    bool initialize() override { return true; }
    bool openDevices(const ustring&) override { return true; }
    void closeDevices() override {}
    std::int32_t openDeviceCount() const override { return 1; }
    std::int32_t deviceCount() const override { return 1; }
    bool hasGuitarController() const override { return false; }
    bool popInput(Ply_midi_in_record& record) override
    {
        if (m_queue.empty())
            return false;
        record = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    bool peekInput(Ply_midi_in_record& record) override
    {
        if (m_queue.empty())
            return false;
        record = m_queue.front();
        return true;
    }
    void addValue(std::uint32_t) override {}
    void clearValues() override {}
    void setEcho(bool) override {}
    void setTransposeInput(bool) override {}
    void setEchoInstrument(const Score_instrument&) override {}
    void setDocumentId(std::uint32_t) override {}

    // A key pressed at on_ms with velocity 100 and released at off_ms.
    void queueNote(std::uint8_t key, std::uint32_t on_ms, std::uint32_t off_ms)
    {
        Ply_midi_in_record record;
        record.message.status = 0x90;
        record.message.data1 = key;
        record.message.data2 = 100;
        record.time = on_ms;
        m_queue.push_back(record);
        record.message.status = 0x80;
        record.message.data2 = 0;
        record.time = off_ms;
        m_queue.push_back(record);
    }

    std::deque<Ply_midi_in_record> m_queue;
};

}  // namespace test_support
