// The offline render over hand-made lists: the simulated clock turned into
// whole batches, the tail, the conductor list of a MIDI render, cancel and
// the renders that cannot start.

#include "dispatcher_fixture.h"
#include "dsp/audio_buffer.h"
#include "playback/destination/ply_render_base.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// What the counting writers saw; the factory is a plain function, so the
// test's settings live here.
struct Writer_log {
    std::uint64_t frames = 0;
    int opened = 0;
    int closed = 0;
    bool fail_open = false;
    bool no_writer = false;
};
Writer_log g_writers;

class Counting_writer final : public Ply_render_base {
public:
    bool open(ustring, int, float, ustring& error) override
    {
        if (g_writers.fail_open) {
            error = u"Error saving to /nowhere/out.wav";
            return false;
        }
        ++g_writers.opened;
        return true;
    }
    bool close(ustring&) override
    {
        ++g_writers.closed;
        return true;
    }
    void write(const AudioBuffer&, std::uint32_t frames) override
    {
        g_writers.frames += frames;
        m_frames += frames;
    }
    std::uint64_t framesWritten() const override { return m_frames; }

private:
    std::uint64_t m_frames = 0;
};

std::shared_ptr<Ply_render_base> countingWriter(int)
{
    if (g_writers.no_writer)
        return nullptr;
    return std::make_shared<Counting_writer>();
}

// Notes the frames written each time the render tells the ready time, that
// is once before every cycle.
class Render_dispatcher final : public Ply_dispatcher {
public:
    Render_dispatcher() : Ply_dispatcher(Ply_engine_config{}) {}
    void setLastReadyTime(std::int32_t ms) override
    {
        if (on_cycle)
            on_cycle();
        Ply_dispatcher::setLastReadyTime(ms);
        frames_at_cycle.push_back(g_writers.frames);
        ready_times.push_back(ms);
    }
    std::vector<std::uint64_t> frames_at_cycle;
    std::vector<std::int32_t> ready_times;
    std::function<void()> on_cycle;
};

// A MIDI link: records a note-on per note while the render records.
class Midi_recording_link final : public Recording_link {
public:
    Midi_recording_link() : Recording_link(kLinkTypeMidiA) {}
    bool playEvent(Ply_play_event& e) override
    {
        if (isRecording())
            record(e.track_ref, Ply_midi_message{0x90, 0, std::uint8_t(e.note_number), 100, 0});
        return Recording_link::playEvent(e);
    }
};

// A MIDI link as the real ones work: play and stop only queue a message,
// which the link takes (and records) when the mixer renders its batch.
class Batch_midi_link final : public Recording_link {
public:
    Batch_midi_link() : Recording_link(kLinkTypeMidiA + 1) {}
    bool playEvent(Ply_play_event& e) override
    {
        queued.push_back({0x90, 0, std::uint8_t(e.note_number), 100, 0});
        return Recording_link::playEvent(e);
    }
    void stopEvent(const Ply_play_event& e) override
    {
        queued.push_back({0x80, 0, std::uint8_t(e.note_number), 0, 0});
        Recording_link::stopEvent(e);
    }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override
    {
        for (const Ply_midi_message& message : queued) {
            if (isRecording())
                recorded.push_back(message);
        }
        queued.clear();
    }
    std::vector<Ply_midi_message> queued;
    std::vector<Ply_midi_message> recorded;
};

struct Render_rig {
    explicit Render_rig(std::uint32_t batch = 512)
    {
        g_writers = Writer_log{};
        platform::setMillisecondSource(&testNow);
        g_test_now = 1000;
        auto owned = std::make_unique<Midi_recording_link>();
        link = owned.get();
        link->addTrack(1);
        dispatcher = std::make_unique<Render_dispatcher>();
        dispatcher->addLink(std::move(owned));
        dispatcher->mixer().setRenderFactory(&countingWriter);
        if (batch != 0)
            dispatcher->mixer().allocateBatches(2, batch);
        folder = fs::temp_directory_path() /
                 ("render_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Render_rig()
    {
        platform::setMillisecondSource(nullptr);
        fs::remove_all(folder);
    }

    // Requests the render and carries it out as the thread would; answers
    // whether the counter moved by one.
    bool render(Ply_dispatch_lists lists, std::int32_t kind, std::vector<Ply_render_item> items, bool cancel = false)
    {
        dispatcher->setCompiledLists(std::move(lists));
        const std::int32_t before = dispatcher->renderStatus();
        dispatcher->requestRender(Score_pos(), Score_pos(), kind, kExportWav16, 0, items);
        EXPECT_TRUE(dispatcher->isRendering());
        if (cancel)
            dispatcher->cancelRender();
        dispatcher->processDispatcherRequests();
        EXPECT_FALSE(dispatcher->isRendering());
        EXPECT_FALSE(dispatcher->isPlaying());
        return dispatcher->renderStatus() == before + 1;
    }
    Ply_render_item item(const char* name, std::int32_t value = 100) const
    {
        return Ply_render_item{utf8StringToWide((folder / name).string()), value};
    }

    Midi_recording_link* link = nullptr;
    std::unique_ptr<Render_dispatcher> dispatcher;
    fs::path folder;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tempo events of the conductor track (the first "MTrk"): ticks and
// microseconds per quarter note.
std::vector<std::pair<std::uint64_t, std::uint32_t>> conductorTempos(const std::string& file)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
    std::size_t at = file.find("MTrk");
    if (at == std::string::npos)
        return out;
    const auto byte = [&](std::size_t i) { return std::uint8_t(file[i]); };
    const std::size_t length =
        (std::uint32_t(byte(at + 4)) << 24) | (byte(at + 5) << 16) | (byte(at + 6) << 8) | byte(at + 7);
    std::size_t i = at + 8;
    const std::size_t end = std::min(file.size(), i + length);
    std::uint64_t ticks = 0;
    while (i < end) {
        std::uint32_t delta = 0;
        do
            delta = (delta << 7) | (byte(i) & 0x7f);
        while (byte(i++) & 0x80);
        ticks += delta;
        if (byte(i) != 0xff)
            break;  // the conductor holds meta events only
        const std::uint8_t type = byte(i + 1);
        const std::uint8_t size = byte(i + 2);
        if (type == 0x51)
            out.emplace_back(ticks, (std::uint32_t(byte(i + 3)) << 16) | (byte(i + 4) << 8) | byte(i + 5));
        i += 3 + size;
    }
    return out;
}

// Quarter notes every 100 ms: 4 per measure at 0.4 s a whole note.
Ply_dispatch_lists tenthBeats(std::uint32_t measures)
{
    return evenMeasures(measures, Score_dur(1, 1), 4, 0.4);
}

TEST(DispatcherRender, WholeBatchesFollowTheSimulatedClock)
{
    Render_rig rig;
    ASSERT_TRUE(rig.render(tenthBeats(1), kRenderAudio, {rig.item("mix.wav")}));
    const auto& seen = rig.dispatcher->frames_at_cycle;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], 0u);
    // 100 ms are 4410 frames: 8 batches, 314 frames carried into the next
    // wait, which then renders 9 (8820 - 4096 = 4724).
    EXPECT_EQ(seen[1], 8u * 512u);
    EXPECT_EQ(4410u - seen[1], 314u);
    EXPECT_EQ(seen[2], 17u * 512u);
    // The simulated destination last asked for audio where the frames say.
    EXPECT_EQ(rig.dispatcher->ready_times[1], 100000000 + 92);
    // The tail: truncate(220500 / 512) batches after the last cycle.
    EXPECT_EQ(g_writers.frames - seen.back(), 430u * 512u);
    EXPECT_EQ(g_writers.opened, 1);
    EXPECT_EQ(g_writers.closed, 1);
    const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_TRUE(rig.dispatcher->state().current.m_marker == kNoMarker);
}

TEST(DispatcherRender, AudioRenderWritesTheWaveFileWithItsTail)
{
    Render_rig rig;
    rig.dispatcher->mixer().setRenderFactory(&createRenderer);
    ASSERT_TRUE(rig.render(tenthBeats(1), kRenderAudio, {rig.item("mix.wav")}));
    ASSERT_FALSE(rig.dispatcher->renderOutcome().failed);
    const std::string file = readAll(rig.folder / "mix.wav");
    ASSERT_GT(file.size(), 44u);
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(file[i])); };
    const std::uint32_t data = byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24;
    EXPECT_EQ(std::size_t(data) + 44u, file.size());
    // 16-bit stereo in whole batches: the one measure (0.4 s, 17 batches and
    // more while the run plays out) and the 430 batches of the tail.
    const std::uint32_t frames = data / 4;
    EXPECT_EQ(frames % 512, 0u);
    EXPECT_GE(frames, (17u + 430u) * 512u);
    EXPECT_LT(frames, (17u + 430u) * 512u + 44100u);
}

TEST(DispatcherRender, RendersThatCannotStartEndAtOnceAsFailed)
{
    struct Case {
        const char* name;
        std::uint32_t batch;
        bool no_writer;
        bool fail_open;
        const char16_t* error;
    };
    const Case cases[] = {
        {"batch size 0", 0, false, false, u"Nothing can be rendered: the audio batch size is 0."},
        {"format without a writer", 512, true, false, u"Nothing can be rendered: export format 1 has no writer."},
        {"file that cannot be opened", 512, false, true, u"Error saving to /nowhere/out.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Render_rig rig(c.batch);
        g_writers.no_writer = c.no_writer;
        g_writers.fail_open = c.fail_open;
        EXPECT_TRUE(rig.render(tenthBeats(1), kRenderAudio, {rig.item("mix.wav")}));
        const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(g_writers.frames, 0u);
        EXPECT_TRUE(rig.dispatcher->frames_at_cycle.empty());  // no cycle ran
        if (c.fail_open) {
            ASSERT_EQ(outcome.result_names.size(), 1u);
            EXPECT_EQ(outcome.result_names[0], c.error);
        }
    }
}

TEST(DispatcherRender, MidiRenderWithoutBatchesEndsAtOnceAsFailed)
{
    Render_rig rig(0);
    EXPECT_TRUE(rig.render(tenthBeats(1), kRenderMidi, {rig.item("out.mid")}));
    const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.error, u"Nothing can be rendered: the audio batch size is 0.");
    EXPECT_TRUE(rig.dispatcher->frames_at_cycle.empty());
    EXPECT_FALSE(fs::exists(rig.folder / "out.mid"));
    EXPECT_FALSE(rig.link->isRecording());
}

// Three measures of a whole note at 1 s; measure 1 at 0.5 s a whole note; a
// repeat from the start of measure 2 back to measure 0; a note in measure 0
// for the MIDI link.
Ply_dispatch_lists repeatedTempoChange()
{
    Ply_dispatch_lists lists = evenMeasures(3, Score_dur(1, 1), 1, 1.0);
    lists.tempo_points.begin()->second.m_end_time = 1.0;
    Ply_tempo_point fast;
    fast.m_start_time = 1.0;
    fast.m_end_time = 3.0;
    fast.m_start_pace = fast.m_end_pace = 0.5;
    lists.tempo_points[at(1, 0, 1)] = fast;
    Ply_flow_record repeat;
    repeat.m_section_number = 1;
    repeat.m_from = at(2, 0, 1);
    repeat.m_to = repeat.m_section_start = at(0, 0, 1);
    repeat.m_section_end = at(2, 0, 1);
    repeat.m_repeats = 2;
    repeat.m_repeat = 1;
    lists.flow_records.push_back(repeat);
    lists.marker_map[repeat.m_from.m_marker] = {0, 1};
    lists.notes.push_back(noteEvent(lists, at(0, 0, 1), at(1, 0, 1)));
    lists.notes.back().link_kind = kLinkTypeMidiA;
    return lists;
}

TEST(DispatcherRender, TempoChangeInARepeatIsWrittenForEachPass)
{
    Render_rig rig;
    ASSERT_TRUE(rig.render(repeatedTempoChange(), kRenderMidi, {rig.item("out.mid")}));
    EXPECT_FALSE(rig.dispatcher->renderOutcome().failed);
    const std::string file = readAll(rig.folder / "out.mid");
    ASSERT_FALSE(file.empty());
    // 1 s and 0.5 s a whole note are 250000 and 125000 us a quarter; a whole
    // note is 768 ticks of elapsed score time: passes 0..1, 1..2, again
    // 2..3 (the jump back) and 3..4.
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> expected = {
        {0, 250000}, {768, 125000}, {1536, 250000}, {2304, 125000}};
    EXPECT_EQ(conductorTempos(file), expected);
    EXPECT_FALSE(rig.link->isRecording());
    std::vector<Ply_recorded_message> left;
    rig.link->copyRecorded(left);
    EXPECT_TRUE(left.empty());
}

TEST(DispatcherRender, ASecondRenderPlaysTheScoreAgain)
{
    // The end of an offline render (end action 3) holds at the last position
    // for a trigger; the next render in the process must still play it all.
    for (const std::int32_t kind : {kRenderAudio, kRenderMidi}) {
        SCOPED_TRACE(kind);
        Render_rig rig;
        rig.dispatcher->setEndMode(3, true);
        std::uint64_t frames[2] = {};
        std::string files[2];
        for (int pass = 0; pass < 2; ++pass) {
            const char* name = pass == 0 ? "first.out" : "second.out";
            g_writers.frames = 0;
            ASSERT_TRUE(
                rig.render(kind == kRenderAudio ? tenthBeats(4) : repeatedTempoChange(), kind, {rig.item(name)}));
            ASSERT_FALSE(rig.dispatcher->renderOutcome().failed);
            frames[pass] = g_writers.frames;
            files[pass] = readAll(rig.folder / name);
            EXPECT_FALSE(rig.dispatcher->state().trigger_mode);
            EXPECT_FALSE(rig.dispatcher->state().waiting_first_trigger);
        }
        if (kind == kRenderAudio) {
            // 1.6 s of score and the tail, not the tail alone.
            EXPECT_GT(frames[0], 430u * 512u + 44100u);
            EXPECT_EQ(frames[1], frames[0]);
        } else {
            ASSERT_FALSE(files[0].empty());
            EXPECT_EQ(conductorTempos(files[1]), conductorTempos(files[0]));
            EXPECT_EQ(files[1], files[0]);
        }
    }
}

TEST(DispatcherRender, CancelRemovesNothingItDidNotWrite)
{
    for (const std::int32_t kind : {kRenderMidi, kRenderAudio}) {
        SCOPED_TRACE(kind);
        Render_rig rig;
        // The real writers: they keep their bytes apart until they finish.
        rig.dispatcher->mixer().setRenderFactory(&createRenderer);
        const Ply_render_item existing = rig.item("existing.out");
        std::ofstream(rig.folder / "existing.out") << "kept";
        const Ply_render_item fresh = rig.item("fresh.out");
        // Another program saves a file at a third path while the render runs.
        const Ply_render_item theirs = rig.item("theirs.out");
        rig.dispatcher->on_cycle = [&] {
            if (!fs::exists(rig.folder / "theirs.out"))
                std::ofstream(rig.folder / "theirs.out") << "theirs";
        };
        ASSERT_TRUE(rig.render(tenthBeats(2), kind, {existing, fresh, theirs}, true));
        EXPECT_TRUE(rig.dispatcher->renderOutcome().cancelled);
        EXPECT_FALSE(rig.dispatcher->renderOutcome().failed);
        EXPECT_EQ(readAll(rig.folder / "existing.out"), "kept");
        EXPECT_EQ(readAll(rig.folder / "theirs.out"), "theirs");
        EXPECT_FALSE(fs::exists(rig.folder / "fresh.out"));
        // No temporary file is left behind either.
        EXPECT_EQ(std::distance(fs::directory_iterator(rig.folder), fs::directory_iterator()), 2);
        EXPECT_FALSE(rig.link->isRecording());
    }
}

TEST(DispatcherRender, AudioFileThatCannotBeFinishedFailsTheRender)
{
    Render_rig rig;
    rig.dispatcher->mixer().setRenderFactory(&createRenderer);
    // While the render runs a folder takes the target's path: the finished
    // file cannot be renamed over it.
    const fs::path target = rig.folder / "mix.wav";
    rig.dispatcher->on_cycle = [&] { fs::create_directories(target / "taken"); };
    ASSERT_TRUE(rig.render(tenthBeats(1), kRenderAudio, {rig.item("mix.wav")}));
    const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.cancelled);
    const std::string expected = "Error saving to '" + target.string() + "': 'Is a directory' (21)";
    EXPECT_EQ(toUtf8(outcome.error), expected);
    ASSERT_EQ(outcome.result_names.size(), 1u);
    EXPECT_EQ(outcome.result_names[0], outcome.error);
    EXPECT_TRUE(fs::is_directory(target / "taken"));
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.folder), fs::directory_iterator()), 1);
}

TEST(DispatcherRender, UnwritableMidiFileFailsTheRender)
{
    Render_rig rig;
    Ply_render_item item{utf8StringToWide((rig.folder / "missing" / "out.mid").string()), 0};
    ASSERT_TRUE(rig.render(tenthBeats(1), kRenderMidi, {item}));
    const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
    EXPECT_TRUE(outcome.failed);
    EXPECT_NE(outcome.error.find(u"could not be written"), ustring::npos);
    // A MIDI render without items writes nothing and succeeds.
    ASSERT_TRUE(rig.render(tenthBeats(1), kRenderMidi, {}));
    EXPECT_FALSE(rig.dispatcher->renderOutcome().failed);
}

TEST(DispatcherRender, MidiRenderOfSamplerNotesNeedsExportRouting)
{
    // The built-in sampler records nothing: a score compiled without
    // MIDI-export routing would give a file without its notes.
    struct Case {
        const char* name;
        std::int32_t kind;
        std::uint32_t link_kind;
        bool timeline;
        bool fails;
    };
    const Case cases[] = {
        {"sampler note", kRenderMidi, kLinkBuiltIn3, false, true},
        {"second sampler kind, note export", kRenderNoteExport, kLinkBuiltIn2, false, true},
        {"sampler timeline note", kRenderMidiWorkstation, kLinkBuiltIn3, true, true},
        {"routed for export", kRenderMidi, kLinkTypeMidiExport, false, false},
        {"MIDI link", kRenderMidi, kLinkTypeMidiA, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Render_rig rig;
        std::ofstream(rig.folder / "out.mid") << "kept";
        Ply_dispatch_lists lists = tenthBeats(1);
        Ply_play_event e = noteEvent(lists, at(0, 0, 1), at(0, 1, 4));
        e.link_kind = c.link_kind;
        (c.timeline ? lists.timeline_notes : lists.notes).push_back(e);
        ASSERT_TRUE(rig.render(std::move(lists), c.kind, {rig.item("out.mid")}));
        const Ply_render_outcome outcome = rig.dispatcher->renderOutcome();
        EXPECT_EQ(outcome.failed, c.fails);
        if (c.fails) {
            EXPECT_EQ(outcome.error, u"Nothing can be rendered: the score was compiled without MIDI-export routing.");
            EXPECT_TRUE(rig.dispatcher->frames_at_cycle.empty());
            EXPECT_EQ(readAll(rig.folder / "out.mid"), "kept");
        } else {
            EXPECT_EQ(readAll(rig.folder / "out.mid").substr(0, 4), "MThd");
        }
        EXPECT_FALSE(rig.link->isRecording());
    }
}

TEST(DispatcherRender, MidiRenderHandsTheLinksTheirBatches)
{
    // Links that send from their batch record only while the mixer renders:
    // a MIDI render must render batches too, the note-offs of the end as well.
    Render_rig rig;
    auto owned = std::make_unique<Batch_midi_link>();
    Batch_midi_link* link = owned.get();
    link->addTrack(1);
    rig.dispatcher->mixer().addLink(link);
    rig.dispatcher->addLink(std::move(owned));
    Ply_dispatch_lists lists = tenthBeats(2);
    for (std::uint32_t i = 0; i < 8; ++i) {
        Ply_play_event e =
            noteEvent(lists, at(i / 4, i % 4, 4), i % 4 == 3 ? at(i / 4 + 1, 0, 1) : at(i / 4, i % 4 + 1, 4), 1,
                      std::int32_t(60 + i));
        e.link_kind = kLinkTypeMidiA + 1;
        lists.notes.push_back(e);
    }
    ASSERT_TRUE(rig.render(std::move(lists), kRenderMidi, {rig.item("out.mid")}));
    ASSERT_FALSE(rig.dispatcher->renderOutcome().failed);
    ASSERT_EQ(link->count('p'), 8u);
    ASSERT_EQ(link->count('s'), 8u);
    EXPECT_TRUE(link->queued.empty());
    // Each note's on and off was recorded, the last note's off too.
    ASSERT_EQ(link->recorded.size(), 16u);
    EXPECT_EQ(link->recorded.front().status, 0x90u);
    EXPECT_EQ(link->recorded.back().status, 0x80u);
    EXPECT_EQ(link->recorded.back().data1, 67);
}

}  // namespace
