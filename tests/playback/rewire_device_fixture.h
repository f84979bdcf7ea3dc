#pragma once
// The device side of the ReWire link as the tests play it: the shared
// objects and the port under names of this process, in a runtime folder of
// its own; a mixer that renders constant channels into the destination; and
// a dispatcher stand-in that records what the destination reports.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_destination.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "quiet_control.h"
#include "rewire-device/rewire_link.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class Rewire_test_device {
public:
    explicit Rewire_test_device(std::int32_t buffer_frames = 512)
    {
        static int serial = 0;
        const std::string suffix = "-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        names.request += suffix;
        names.comm += suffix;
        names.buffer += suffix;
        names.port += suffix;
        // The process's devices share one folder, removed at its exit.
        static const test_support::TempFolder folder("scrivo-rewire");
        runtime = folder.path();
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::string error;
        sync = PanelSync::createOrOpen(names, error);
        comm = Panel_mapping::createComm(names, error);
        buffer = Panel_mapping::createBuffer(names, error);
        listener = Rewire_port_listener::listen(names, error);
        if (comm)
            storeShared(area().bufferFrames, buffer_frames);
    }
    ~Rewire_test_device()
    {
        panel.reset();
        listener.reset();
        Panel_mapping::removeAll(names);
    }

    PanelCommArea& area() { return comm->comm(); }

    // The panel's connection, once it has connected.
    bool acceptPanel()
    {
        test_support::waitUntil([&] {
            panel = listener->accept();
            return panel != nullptr;
        });
        return panel != nullptr;
    }

    // One host block: the fields, then the release.
    void block(std::int32_t frames, std::int32_t channels)
    {
        storeShared(area().framesToRender, frames);
        storeShared(area().channelCount, channels);
        sync->release();
    }
    void transport(std::int32_t mode, std::int32_t pulses, std::int32_t tempo, bool follow)
    {
        storeShared(area().playMode, mode);
        storeShared(area().songPosition, pulses);
        storeShared(area().tempo, tempo);
        storeShared<std::uint8_t>(area().playModeChanged, follow ? 1 : 0);
    }
    // The messages the panel sent on pipe 1, in order, once count have come
    // (or the patience ran out).
    std::vector<std::vector<std::uint8_t>> panelMessages(std::size_t count)
    {
        std::vector<std::vector<std::uint8_t>> out;
        std::vector<std::uint8_t> bytes(kRewireMaxMessageBytes);
        std::size_t size = 0;
        test_support::waitUntil([&] {
            while (panel && panel->read(kRewirePipeToDevice, bytes.data(), bytes.size(), size))
                out.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
            return out.size() >= count;
        });
        return out;
    }

    Rewire_link_names names;
    std::filesystem::path runtime;
    std::unique_ptr<PanelSync> sync;
    std::unique_ptr<Panel_mapping> comm;
    std::unique_ptr<Panel_mapping> buffer;
    std::unique_ptr<Rewire_port_listener> listener;
    std::unique_ptr<Rewire_socket_port> panel;
};

// renderNow hands the destination channel c filled with c + 1.
class Rewire_test_mixer final : public Ply_mixer_interface {
public:
    static constexpr std::uint32_t kChannels = 8;

    explicit Rewire_test_mixer(std::uint32_t batch = 4096) : m_batch(batch)
    {
        allocAudioBuffer(m_buffer, kChannels, 4096);
        for (std::uint32_t c = 0; c < kChannels; ++c)
            for (std::uint32_t k = 0; k < 4096; ++k)
                m_buffer.channel(c)[k] = float(c + 1);
    }
    void attach(Ply_destination& destination) { m_destination = &destination; }

    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t frames) override
    {
        ++renders;
        m_destination->submit(m_buffer, int(frames));
        return 0;
    }
    void resetReadyCount() override { ++resets; }
    std::uint32_t batchFrames() const override { return m_batch; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer&, const Score_track&, std::uint32_t) override {}
    bool trackLevelsBypassed() const override { return false; }

    int renders = 0;
    int resets = 0;

private:
    std::uint32_t m_batch;
    AudioBuffer m_buffer;
    Ply_destination* m_destination = nullptr;
};

struct Host_update {
    bool playing = false;
    double whole_note_seconds = 0.0;
    double position = 0.0;
};

class Following_control final : public Quiet_control {
public:
    Following_control() { updates.reserve(1 << 14); }
    bool isPlaying() const override { return playing; }
    bool isControlPending() const override { return pending; }
    void scoreLoadRequestedAt(double tempo, double start) override
    {
        ++loads;
        load_tempo = tempo;
        load_start = start;
    }
    void controlUpdate(bool host_playing, double whole_note_seconds, double position) override
    {
        updates.push_back({host_playing, whole_note_seconds, position});
    }

    bool playing = false;
    bool pending = false;
    int loads = 0;
    double load_tempo = 0.0;
    double load_start = 0.0;
    std::vector<Host_update> updates;
};
