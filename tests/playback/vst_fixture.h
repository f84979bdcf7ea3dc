#pragma once
// Shared pieces of the plug-in host tests: in-process effects with a real
// module handle (the program's own, so unloading is harmless), the test
// modules' folder, and a host that every test starts afresh.

#include "platform/plugins/vst_abi.h"
#include "playback/plugs/ply_vst_host.h"
#include "tests/playback/plugins/test_plugin_state.h"

#include "text/text_convert.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace vst_test {

namespace vst = platform::vst;

inline std::filesystem::path moduleFolder()
{
    return SCRIVO_TEST_PLUGIN_DIR;
}

inline ustring modulePath(const char* name)
{
    return utf8StringToWide((moduleFolder() / (std::string(name) + ".so")).string());
}

// An effect living in the test: out = in * gain (+ offset on channel 0), the
// MIDI it receives recorded.
struct Fake_effect {
    vst::Effect effect{};
    float gain = 0.5f;
    int process_calls = 0;
    std::vector<std::array<int, 4>> events;  // reserved up front: no allocation while processing

    explicit Fake_effect(std::int32_t outputs = 2)
    {
        events.reserve(1024);
        effect.magic = vst::kEffectMagic;
        effect.object = this;
        effect.numInputs = 2;
        effect.numOutputs = outputs;
        effect.flags = vst::kFlagCanReplacing;
        effect.dispatcher = &dispatch;
        effect.processReplacing = &process;
    }

    static Fake_effect& of(vst::Effect* effect) { return *static_cast<Fake_effect*>(effect->object); }

    static std::intptr_t dispatch(vst::Effect* effect, std::int32_t opcode, std::int32_t, std::intptr_t, void* ptr,
                                  float)
    {
        if (opcode != vst::effProcessEvents)
            return 0;
        Fake_effect& self = of(effect);
        const auto* events = static_cast<const vst::Events<Ply_vst_event_queue::kCapacity>*>(ptr);
        for (std::int32_t i = 0; i < events->numEvents; ++i) {
            const vst::MidiEvent& event = *events->events[i];
            if (self.events.size() < self.events.capacity())
                self.events.push_back({std::uint8_t(event.midiData[0]), std::uint8_t(event.midiData[1]),
                                       std::uint8_t(event.midiData[2]), event.deltaFrames});
        }
        return 1;
    }

    static void process(vst::Effect* effect, float** in, float** out, std::int32_t frames)
    {
        Fake_effect& self = of(effect);
        ++self.process_calls;
        for (std::int32_t c = 0; c < effect->numOutputs && c < 2; ++c)
            for (std::int32_t i = 0; i < frames; ++i)
                out[c][i] = in[c][i] * self.gain + (c == 0 ? 0.125f : 0.0f);
    }
};

// A listed instance of a fake effect at the key.
inline Ply_vst_instance fakeInstance(Fake_effect& fake, std::int32_t document, std::int32_t track, std::int32_t slot)
{
    Ply_vst_instance instance;
    instance.m_module = dlopen(nullptr, RTLD_NOW);
    instance.m_effect = &fake.effect;
    instance.m_plugin_id = 0x46616B65;
    instance.m_document_id = document;
    instance.m_track_reference = track;
    instance.m_slot = slot;
    return instance;
}

inline vst::MidiEvent noteOn(std::uint8_t key, std::int32_t delta = 0)
{
    vst::MidiEvent event{};
    event.type = vst::kMidiEventType;
    event.byteSize = 24;
    event.deltaFrames = delta;
    event.midiData[0] = char(0x90);
    event.midiData[1] = char(key);
    event.midiData[2] = 100;
    return event;
}

inline Test_plugin_state* stateOf(const Ply_vst_instance& instance)
{
    auto proc = reinterpret_cast<Test_plugin_state_proc>(dlsym(instance.m_module, "testPluginState"));
    return proc != nullptr ? proc() : nullptr;
}

// The process's host, made afresh for each test, its support folder in a
// temporary place.
class Host_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("scrivo-vst-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        host = getVstHost();
        host->setSampleRate(44100.0f);
        host->setBlockSize(64);
        host->setProbeProgram(SCRIVO_PLUGIN_PROBE);
    }
    void TearDown() override
    {
        host->closeAllInstances();
        destroyVstHost();
        std::filesystem::remove_all(m_folder);
    }

    // Outlives the test body: TearDown still closes the instances.
    Fake_effect& makeFake(std::int32_t outputs = 2) { return m_fakes.emplace_back(outputs); }

    std::filesystem::path m_folder;
    Ply_vst_host* host = nullptr;
    std::list<Fake_effect> m_fakes;
};

}  // namespace vst_test
