// The engine as the program starts it, playing the ensemble demo with the
// converted library: once playback has started, the threads of the audio
// path (the dispatcher's, the mixer's and the destination's: sampler
// render, the master's effects, the mixer) allocate nothing. Its own
// program: the counting operator new is the program's.
#include "app/app_engine.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_allocations{0};
// Of them, on the dispatcher's thread (the notes sent to the links).
std::atomic<std::size_t> g_dispatcher_allocations{0};
// The first allocation's size and thread, for the failure message.
std::atomic<std::size_t> g_first_size{0};
char g_first_thread[16] = {};

// The audio path's threads, by the names they are started with.
bool onAudioThread(char (&name)[16])
{
    if (prctl(PR_GET_NAME, name, 0, 0, 0) != 0)
        return false;
    return std::strcmp(name, "Dispatcher") == 0 || std::strcmp(name, "Mixer") == 0 ||
           std::strcmp(name, "NullDest") == 0;
}

void countAllocation(std::size_t size)
{
    if (g_armed.load(std::memory_order_relaxed)) {
        char name[16] = {};
        const bool audio = onAudioThread(name);
        if (audio && std::strcmp(name, "Dispatcher") == 0)
            ++g_dispatcher_allocations;
        if (audio && g_allocations.fetch_add(1) == 0) {
            g_first_size = size;
            std::memcpy(g_first_thread, name, sizeof name);
        }
    }
}

}  // namespace

void* operator new(std::size_t size)
{
    countAllocation(size);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (stable_sort) come from the nothrow form and
// go back through the plain delete below: both must be ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation(size);
    return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const fs::path kResources = SCRIVO_RESOURCES_FOLDER;

class RenderAllocations : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine's per-user files (the definition cache) go to a folder
        // of this run.
        s_home = fs::temp_directory_path() / ("scrivo-render-alloc-home-" + std::to_string(::getpid()));
        fs::create_directories(s_home);
        setenv("HOME", s_home.c_str(), 1);
        setenv("XDG_DATA_HOME", (s_home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (s_home / "config").c_str(), 1);
        App_engine_settings settings;
        settings.data_folder = utf8StringToWide(kResources.string());
        settings.sound_folder = utf8StringToWide((kResources / "Sounds").string());
        settings.metronome_folder = utf8StringToWide((kResources / "Metronome").string());
        ustring error;
        s_started = startAudioEngine(settings, error);
        s_error = toUtf8(error);
    }
    static void TearDownTestSuite()
    {
        stopAudioEngine();
        std::error_code ignored;
        fs::remove_all(s_home, ignored);
    }

    static fs::path s_home;
    static bool s_started;
    static std::string s_error;
};
fs::path RenderAllocations::s_home;
bool RenderAllocations::s_started = false;
std::string RenderAllocations::s_error;

// The markers of the metapart's measures, in order.
std::vector<std::uint32_t> measureMarkers(Score_model& model)
{
    std::vector<std::uint32_t> markers;
    const Core_packet_list& meta = model.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
            markers.push_back(marker);
    }
    return markers;
}

// Played live at real-time pace through the null destination, as the
// program plays: counted from the second measure to the fifth (the piano,
// strings and bass playing, then the oboe and the drums entering, the
// master's reverb and limiter throughout).
TEST_F(RenderAllocations, AudioPathAllocatesNothingOncePlaying)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    ASSERT_TRUE(s_started) << s_error;
    Score_model model;
    buildEnsembleScore(model);
    repairQuietly(model, false);
    const std::vector<std::uint32_t> markers = measureMarkers(model);
    ASSERT_GT(markers.size(), 5u);

    Ply_control& control = *getDispatcher();
    control.resetPlayOptions();
    control.setMidiExportRouting(false);
    control.loadBuiltinEffects(model);
    Ply_play_options play;
    ASSERT_TRUE(control.compileScore(model, play));

    g_allocations = 0;
    g_dispatcher_allocations = 0;
    control.requestPlay(Score_pos(), Score_pos());
    std::set<std::uint32_t> counted;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        const std::uint32_t at = control.currentPosition().m_marker;
        if (at == markers[4])
            break;
        const bool inside = at == markers[1] || at == markers[2] || at == markers[3];
        if (inside)
            counted.insert(at);
        g_armed = inside;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_armed = false;
    control.stopNow();
    EXPECT_EQ(counted.size(), 3u) << "the play position did not pass measures 2 to 4";
    EXPECT_EQ(g_allocations.load(), 0u) << g_dispatcher_allocations.load()
                                        << " on the dispatcher's thread; first: " << g_first_size.load()
                                        << " bytes on thread " << g_first_thread;
}

}  // namespace
