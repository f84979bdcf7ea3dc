// A generated score played through the audio engine as the program starts
// it, on ALSA's null PCM (types 2 and 6; it takes every frame at once, so
// these check open, start, render, stop and close, not timing) and on a JACK
// server on the dummy driver that the test starts (type 7; skipped without
// jackd). The sound library is converted from the small test font.
#include "app/app_engine.h"
#include "fake_mixer.h"
#include "log_capture.h"
#include "platform/crash_log.h"
#include "platform/threads.h"
#include "playback/destination/ply_async_pool.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_mixer.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "score_tools/score_channel.h"
#include "tests/support/alsa_null_default.h"
#include "tests/support/jack_dummy_server.h"
#include "tests/tools/sf_test_writer.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/make-sounds/sound_library.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const auto* const g_null_default = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

// Flute, cello and piano at two seconds a measure; the test font has a flute
// and a piano, no cello. Longer than the play, so it never ends by itself.
constexpr std::uint32_t kParts = 3;
constexpr std::uint32_t kMeasures = 8;
constexpr double kPlaySeconds = 2.0;
// Inside the score's 16 seconds.
constexpr double kPlayDeadlineSeconds = 14.0;
// Track references of instruments start here; 100 is the master channel.
constexpr std::int32_t kFirstInstrumentTrack = 10000;

// Whether a thread of this process may take the real-time class: a user
// without a real-time allowance may not, and the audio thread then logs so.
bool realtimeClassAllowed()
{
    int error = 0;
    std::thread([&] {
        error = platform::requestRealtimeClass(platform::kAudioTaskName, platform::RealtimeLevel::normal);
    }).join();
    return error == 0;
}

// The names of the process's threads.
std::multiset<std::string> threadNames()
{
    std::multiset<std::string> names;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.insert(name);
    }
    return names;
}

// Threads of names that were not running before, one entry each. Two kinds
// outlive the engine by design: the process's timer thread ("Timers") and
// the reader threads of the sample reads, which run until the program ends.
std::vector<std::string> unexpectedNewThreads(const std::multiset<std::string>& before)
{
    std::vector<std::string> out;
    const std::multiset<std::string> now = threadNames();
    for (auto it = now.begin(); it != now.end(); it = now.upper_bound(*it)) {
        if (*it != "Timers" && *it != kAsyncReadThreadName && now.count(*it) > before.count(*it))
            out.push_back(*it);
    }
    return out;
}

// The threads of the program's thread class that the log says started
// ("Thread started: Mixer, ID 1234") and whose kernel task is still there.
std::vector<std::string> loggedThreadsStillRunning(const Log_capture& log)
{
    const std::string started = "Thread started: ";
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        const std::size_t at = line.find(started);
        const std::size_t id = line.rfind(", ID ");
        if (at == std::string::npos || id == std::string::npos)
            continue;
        if (fs::exists("/proc/self/task/" + line.substr(id + 5)))
            out.push_back(line.substr(at + started.size()));
    }
    return out;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : "; ") + item;
    return out;
}

// The entries logged at the error level since the capture began.
std::vector<std::string> loggedErrors()
{
    drainRealtimeLog();
    std::vector<std::string> out;
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries()) {
        if (entry.level == platform::LogLevel::error)
            out.push_back(toUtf8(entry.text));
    }
    return out;
}

// The log's categories for one test, the default ones again after it.
class Log_mask {
public:
    explicit Log_mask(std::int32_t mask) { setLogCategoryMask(mask); }
    ~Log_mask() { setLogCategoryMask(kDefaultLogCategoryMask); }
    Log_mask(const Log_mask&) = delete;
    Log_mask& operator=(const Log_mask&) = delete;
};

// What a play of the score showed.
struct Play_record {
    // Whole notes the mixer's output reached while the score played.
    double mixer_position = 0.0;
    // The highest meter peak each track showed during the play.
    std::map<std::int32_t, float> peaks;
    bool stopped = false;
};

class DeviceScore : public ::testing::Test {
protected:
    // The library and the score file, once for all the tests.
    static void SetUpTestSuite()
    {
        s_folder = new Temp_folder;
        const std::vector<std::uint8_t> bytes = smallTestFont().bytes();
        const fs::path font = s_folder->path() / "test.sf2";
        std::ofstream(font, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Sound_library_report report;
        s_library_ok = convertSoundFontFile(font, sounds(), metronome(), report, s_library_error);

        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        Score_document document;
        buildGeneratedScore(document, kParts, kMeasures);
        Core_storage context;
        s_score_ok = writeScoreFileDirect(context, scorePath(), kStorageFormatBinary, document);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static fs::path sounds() { return s_folder->path() / "Sounds"; }
    static fs::path metronome() { return s_folder->path() / "Metronome"; }
    static ustring scorePath() { return s_folder->file("generated.scrivo"); }

    void SetUp() override
    {
        ASSERT_TRUE(s_library_ok) << s_library_error;
        ASSERT_TRUE(s_score_ok);
    }

    // Starts the engine on the destination, opens and compiles the score,
    // plays it for a while with the meters on and stops it; the engine is
    // stopped again before this returns.
    void play(std::int32_t type, const ustring& device, float rate, Play_record& record)
    {
        App_engine_settings settings;
        settings.data_folder = utf8StringToWide(SCRIVO_RESOURCES_FOLDER);
        settings.sound_folder = utf8StringToWide(sounds().string());
        settings.metronome_folder = utf8StringToWide(metronome().string());
        settings.sample_rate = rate;
        settings.destination_type = type;
        settings.device_name = device;
        App_engine_guard engine;
        ustring error;
        ASSERT_TRUE(startAudioEngine(settings, error)) << toUtf8(error) << " Errors logged: " << joined(loggedErrors());
        Ply_control& control = *getDispatcher();

        Score_model model;
        Core_storage context;
        ASSERT_TRUE(openScoreModel(context, scorePath(), model, nullptr)) << toUtf8(context.errorText());
        control.resetPlayOptions();
        control.loadBuiltinEffects(model);
        Ply_play_options options;
        ASSERT_TRUE(control.compileScore(model, options));

        control.enableMeterFeed(true);
        control.requestPlay(Score_pos(), Score_pos());
        ASSERT_TRUE(waitUntil([&] { return control.isPlaying(); })) << "the play request did not start playback";
        // At least kPlaySeconds; on a loaded machine longer, until the master,
        // flute and piano meters have all shown sound.
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(kPlaySeconds);
        const auto deadline = start + std::chrono::duration<double>(kPlayDeadlineSeconds);
        const auto heard = [&] {
            return record.peaks[std::int32_t(kMasterTrackRef)] > 0.0f && record.peaks[kFirstInstrumentTrack] > 0.0f &&
                   record.peaks[kFirstInstrumentTrack + 2] > 0.0f;
        };
        std::vector<MeterReading> readings;
        for (auto now = start; now < end || (now < deadline && !heard()); now = std::chrono::steady_clock::now()) {
            if (control.copyMeters(readings)) {
                for (const MeterReading& reading : readings) {
                    float& peak = record.peaks[reading.track_ref];
                    peak = std::max({peak, reading.peak_left, reading.peak_right});
                }
            }
            // Paces the meter reads over the playing; what was heard decides.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        record.mixer_position = control.audioScoreTime();
        control.requestStop();
        record.stopped = waitUntil([&] { return !control.isPlaying(); });
    }

    struct Case {
        std::int32_t type;
        const char16_t* device;
        float rate;
        // Lines the log must show: the destination opening and starting,
        // stopping and closing.
        std::vector<std::string> says;
        // Without the device threads' warnings (category 4096).
        bool quiet_devices = false;
        // Errors logged, by design, on a PCM that takes every frame at once.
        std::vector<std::string> unpaced_errors;
    };

    // Plays through the destination and checks what can be checked without
    // pacing.
    void playAndCheck(const Case& c)
    {
        const Log_mask mask(c.quiet_devices ? kDefaultLogCategoryMask & ~kLogAudioDevice : kDefaultLogCategoryMask);
        // A sanitizer starts a thread of its own with the process's first:
        // one started here first has it running before the count.
        std::thread([] {}).join();
        const std::multiset<std::string> before = threadNames();
        const Log_capture log;
        Play_record record;
        play(c.type, c.device, c.rate, record);
        if (HasFatalFailure())
            return;
        for (const std::string& line : c.says)
            EXPECT_TRUE(log.has(line)) << "no \"" << line << "\" in the log";
        // The thread check below goes by these lines.
        EXPECT_TRUE(log.has("Thread started: Dispatcher") && log.has("Thread started: Mixer"));
        EXPECT_GT(record.mixer_position, 0.0) << "the mixer rendered nothing while the score played";
        EXPECT_GT(record.peaks[std::int32_t(kMasterTrackRef)], 0.0f) << "the master channel stayed silent";
        // The parts' tracks in order: the flute and the piano sounded, the
        // cello had no sound to play.
        EXPECT_GT(record.peaks[kFirstInstrumentTrack], 0.0f) << "the flute stayed silent";
        EXPECT_EQ(record.peaks[kFirstInstrumentTrack + 1], 0.0f) << "the cello sounded";
        EXPECT_GT(record.peaks[kFirstInstrumentTrack + 2], 0.0f) << "the piano stayed silent";
        EXPECT_TRUE(record.stopped) << "the stop request did not stop playback";
        EXPECT_TRUE(waitUntil([&] { return loggedThreadsStillRunning(log).empty(); }))
            << "still running: " << joined(loggedThreadsStillRunning(log));
        EXPECT_TRUE(waitUntil([&] { return unexpectedNewThreads(before).empty(); }))
            << "new threads left: " << joined(unexpectedNewThreads(before));
        // The drain at the stop says "Draining" at the error level while a
        // render is still under way, and waits for it: the device's thread or
        // callback may be inside one at any stop.
        std::vector<std::string> errors = loggedErrors();
        const bool realtime = realtimeClassAllowed();
        std::erase_if(errors, [&](const std::string& line) {
            return line == "Draining" || (!realtime && line == "Error calling AvSetMmThreadCharacteristicsW()") ||
                   std::find(c.unpaced_errors.begin(), c.unpaced_errors.end(), line) != c.unpaced_errors.end();
        });
        EXPECT_TRUE(errors.empty()) << "errors logged: " << joined(errors);
    }

    static Temp_folder* s_folder;
    static bool s_library_ok;
    static bool s_score_ok;
    static std::string s_library_error;
};

Temp_folder* DeviceScore::s_folder = nullptr;
bool DeviceScore::s_library_ok = false;
bool DeviceScore::s_score_ok = false;
std::string DeviceScore::s_library_error;

TEST_F(DeviceScore, PlaysThroughTheNullPcmOnBothPcmTypes)
{
    // Type 2 opens the library's default (the null PCM here), type 6 names
    // it. On a PCM that takes every frame at once the WASAPI thread wakes
    // again at once: it finds no batch ready at nearly every wake and says so,
    // more often than the real-time log queue holds (its own thread's start
    // and end stand for its lines); it asks for a batch at every wake, so
    // batches arrive before the last one went out.
    const Case cases[] = {
        {kDestinationDefault,
         u"",
         44100.0f,
         {"DirectSound: 512 frames/batches", "DirectSound: starting device", "DirectSound: stopping device",
          "DirectSound closing device"},
         false,
         {}},
        {kDestinationWasapi,
         u"null",
         44100.0f,
         {"Thread started: Wasapi", "Thread leaving: Wasapi"},
         true,
         {"Wasapi: received early sample batch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        playAndCheck(c);
    }
}

TEST_F(DeviceScore, PlaysThroughAJackDummyServer)
{
    Jack_dummy_server server(48000, 256);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK destination is not tested";
    playAndCheck({kDestinationAsio,
                  u"",
                  48000.0f,
                  {"ASIO: opening 'system'", "ASIO: using 256 frames per buffer", "ASIO: closing"},
                  false,
                  {}});
}

}  // namespace
