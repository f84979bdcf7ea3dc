#pragma once
// What the dispatcher tests share: a link that records what it is handed,
// compiled lists of evenly spaced measures made by hand, an injected
// millisecond clock, a recording application-signals fake and a driver that
// runs the cycle as the thread would, calling again after each answered wait.

#include "platform/threads.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "quiet_link.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr std::uint32_t kTestDocument = 1;
inline constexpr std::uint32_t kFirstMarker = 100;

struct Link_call {
    char kind = 0;  // 'p' play, 's' stop, 'b' bend, 'c' controller, 'l' preload, 'm' timed message
    std::uint32_t track_ref = 0;
    std::uint32_t part_id = 0;
    std::uint32_t note_number = 0;
    float value = 0.0f;
    float first_gain = 0.0f;
    double score_time = 0.0;
    std::uint32_t at_ms = 0;
};

// The clock the tests move by hand.
inline std::atomic<std::uint32_t> g_test_now{0};
inline std::uint32_t testNow()
{
    return g_test_now.load();
}

class Recording_link : public Quiet_link {
public:
    explicit Recording_link(std::int32_t type = kLinkTypeSampler) : m_type(type) { calls.reserve(4096); }
    std::int32_t linkType() const override { return m_type; }
    bool rendersAudio() const override { return false; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}
    bool playEvent(Ply_play_event& e) override
    {
        if (refuse_track != 0 && e.track_ref == refuse_track)
            return false;
        calls.push_back(
            {'p', e.track_ref, e.part_id, std::uint32_t(e.note_number), 0.0f, e.first_gain, e.start_time_a, testNow()});
        return true;
    }
    void stopEvent(const Ply_play_event& e) override
    {
        calls.push_back(
            {'s', e.track_ref, e.part_id, std::uint32_t(e.note_number), 0.0f, 0.0f, e.start_time_a, testNow()});
    }
    void bendEvent(const Ply_play_event& e, float v) override
    {
        calls.push_back({'b', e.track_ref, e.part_id, std::uint32_t(e.note_number), v, 0.0f, 0.0, testNow()});
    }
    void controlEvent(const Ply_controller_item& item) override
    {
        calls.push_back({'c', item.track_ref, 0, 0, float(item.value), 0.0f, item.score_time, testNow()});
    }
    void rampEvent(const Ply_hairpin_item& item) override
    {
        calls.push_back({'r', item.track_ref, 0, 0, item.end_dynamic, item.start_dynamic, item.start_time, testNow()});
    }
    void preloadEvent(const Ply_play_event& e, bool, std::uint32_t) override
    {
        calls.push_back(
            {'l', e.track_ref, e.part_id, std::uint32_t(e.note_number), 0.0f, 0.0f, e.start_time_a, testNow()});
    }
    void sendTimedMessage(const Ply_timed_message& m) override
    {
        calls.push_back({'m', m.track_ref, 0, 0, 0.0f, 0.0f, m.score_time, testNow()});
    }
    std::size_t count(char kind) const
    {
        std::size_t n = 0;
        for (const Link_call& c : calls)
            n += c.kind == kind;
        return n;
    }
    // Gives the link an instrument for a track of the test document.
    void addTrack(std::uint32_t track_ref, bool muted = false)
    {
        Score_instrument instrument;
        instrument.m_track_ref = track_ref;
        instrument.setPlaybackLink(3);
        instrument.setMute(muted);
        setChannel(kTestDocument, instrument);
    }

    std::vector<Link_call> calls;
    std::uint32_t refuse_track = 0;

private:
    std::int32_t m_type;
};

class Recording_signals : public Ply_app_signals {
public:
    void setEvent(std::int32_t index) override { events.push_back(index); }
    void postThreadMessage(std::uint32_t id, std::uintptr_t, std::intptr_t) override { messages.push_back(id); }
    void postWindowMessage(std::uint32_t id, std::uintptr_t, std::intptr_t) override { messages.push_back(id); }
    std::int32_t screenSaverState() override
    {
        ++saver_reads;
        return system_saver;
    }
    void setScreenSaverState(std::int32_t state) override { system_saver = state; }
    std::size_t count(std::int32_t event) const
    {
        std::size_t n = 0;
        for (std::int32_t e : events)
            n += e == event;
        return n;
    }

    std::vector<std::int32_t> events;
    std::vector<std::uint32_t> messages;
    std::int32_t system_saver = 1;
    int saver_reads = 0;
};

// A position in the fixture's measures: measure index from 0, offset count/divisor.
inline Score_pos at(std::uint32_t measure, std::uint32_t count, std::uint32_t divisor)
{
    return Score_pos(kFirstMarker + measure, count, divisor, 0);
}

// count measures of the given length, beats_per_measure positions (and
// metronome beats) in each, at a steady pace in seconds per whole note.
inline Ply_dispatch_lists evenMeasures(std::uint32_t count, Score_dur length, std::uint32_t beats, double pace,
                                       Score_dur beat_unit = Score_dur(1, 4))
{
    Ply_dispatch_lists lists;
    lists.document_id = kTestDocument;
    const double whole = double(length.m_count) / double(length.m_divis);
    for (std::uint32_t i = 0; i <= count; ++i) {
        const std::uint32_t marker = kFirstMarker + i;
        lists.marker_times[marker] = i * whole;
        if (i == count)
            break;
        lists.measure_lengths[marker] = length;
        lists.measure_starts[marker] = i * whole;
        for (std::uint32_t k = 0; k < beats; ++k) {
            const Score_pos p(marker, k * length.m_count, beats * length.m_divis, 0);
            lists.positions.push_back(p);
            lists.metronome.push_back(p);
        }
    }
    lists.score_start = lists.positions.front();
    lists.score_end = Score_pos(kFirstMarker + count, 0, 1, 0);
    Ply_tempo_segment& segment = lists.tempo_map.at(lists.positions.front());
    segment.startRtime = 0.0;
    segment.endRtime = count * whole;
    segment.startPace = pace;
    segment.endPace = pace;
    lists.tempo_map.reindex();
    Ply_tempo_point point;
    point.m_beat_count = beat_unit.m_count;
    point.m_beat_divis = beat_unit.m_divis;
    point.m_start_time = 0.0;
    point.m_end_time = count * whole;
    point.m_start_pace = pace;
    point.m_end_pace = pace;
    lists.tempo_points[lists.positions.front()] = point;
    lists.flow_records.resize(1);  // the live loop record
    return lists;
}

// A piece mark of the rehearsal list, shown as text.
inline Score_rehearsal_entry rehearsalMark(const Score_pos& position, const ustring& text)
{
    Score_rehearsal_entry mark;
    mark.m_position = position;
    mark.setPieceLevel();
    mark.m_full_name = text;
    return mark;
}

inline double rtimeOf(const Ply_dispatch_lists& lists, const Score_pos& p)
{
    return lists.marker_times.at(p.m_marker) + double(p.m_count) / double(p.m_divis);
}

inline Ply_play_event noteEvent(const Ply_dispatch_lists& lists, const Score_pos& start, const Score_pos& end,
                                std::uint32_t track_ref = 1, std::int32_t number = 60)
{
    Ply_play_event e;
    e.link_kind = kLinkTypeSampler;
    e.document_id = kTestDocument;
    e.track_ref = track_ref;
    e.part_id = track_ref;
    e.start = start;
    e.end = end;
    e.start_time_a = e.start_time_b = rtimeOf(lists, start);
    e.end_time_a = e.end_time_b = rtimeOf(lists, end);
    e.note_number = number;
    return e;
}

// A dispatcher with one recording sampler link playing track 1, the clock
// injected, and no thread.
struct Dispatcher_rig {
    Dispatcher_rig()
    {
        platform::setMillisecondSource(&testNow);
        g_test_now = 1000;
        auto owned = std::make_unique<Recording_link>();
        link = owned.get();
        link->addTrack(1);
        dispatcher = std::make_unique<Ply_dispatcher>(Ply_engine_config{});
        dispatcher->addLink(std::move(owned));
    }
    ~Dispatcher_rig() { platform::setMillisecondSource(nullptr); }

    // Starts a run over lists at the clock's time.
    void play(Ply_dispatch_lists lists, Score_pos start = Score_pos(), Score_pos end = Score_pos())
    {
        dispatcher->setCompiledLists(std::move(lists));
        dispatcher->requestPlay(start, end);
        dispatcher->processDispatcherRequests();
    }
    // Calls the cycle as the thread would until it idles or the clock
    // passes until; answers the number of cycles.
    std::size_t runUntil(std::uint32_t until)
    {
        std::size_t cycles = 0;
        while (std::int32_t(g_test_now.load() - until) < 0) {
            const std::uint32_t wait = dispatcher->runDispatchCycle(g_test_now.load());
            ++cycles;
            if (wait == Ply_dispatcher::kIdleWait || wait == 0)
                break;
            g_test_now += wait;
        }
        return cycles;
    }

    Recording_link* link = nullptr;
    std::unique_ptr<Ply_dispatcher> dispatcher;
};
