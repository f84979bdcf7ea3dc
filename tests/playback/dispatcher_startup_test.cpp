// Start-up: the links from a factory, the metronome, and the audio
// destination by type, with the null destination and made-up ones.

#include "dispatcher_fixture.h"
#include "log_capture.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a factory or a destination of the tests saw.
struct Seen {
    std::vector<int> types;
    std::vector<ustring> names;
    float forced_rate = 0.0f;
    bool refuse_open = false;
};
// Shared by the destinations and seenFactory, which is a free function with no place for state of
// its own. Each Startup_rig resets it, so a test sets its fields only after building the rig.
Seen g_seen;

// A null destination that notes the name it is opened with and can be told to refuse. When it
// doesn't refuse, the real null destination is opened, so the dispatcher works with a live one.
class Seen_destination : public Ply_null_destination {
public:
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring name,
              App_error_info& error) override
    {
        // Noted before the refusal is looked at, so a refused open leaves its name here too.
        g_seen.names.push_back(name);
        if (g_seen.refuse_open) {
            error.failed = true;
            error.message = u"The device is busy.";
            return false;
        }
        return Ply_null_destination::open(owner, settings, name, error);
    }
    float forcedSampleRate() const override { return g_seen.forced_rate; }
};

std::unique_ptr<Ply_destination> seenFactory(int type)
{
    // Noted before the check below, so a type that gets nullptr is still on record.
    g_seen.types.push_back(type);
    // CoreAudio lies outside the accepted set on purpose of the failure cases: it is a known type
    // with a name for the log, yet nothing can be made for it.
    if (type < kDestinationDefault || type > kDestinationNull || type == kDestinationCoreAudio)
        return nullptr;
    return std::make_unique<Seen_destination>();
}

std::unique_ptr<Ply_destination> nullFactory(int type)
{
    return type == kDestinationNull ? std::make_unique<Ply_null_destination>() : nullptr;
}

// A link that records its start-up calls as words.
class Startup_link : public Recording_link {
public:
    // The second argument is simply what open() will return, which lets a test build a link that
    // fails.
    Startup_link(std::int32_t type, bool opens) : Recording_link(type), m_opens(opens) {}
    bool open(const PlaybackSettings&) override
    {
        journal.push_back("open");
        return m_opens;
    }
    void setSampleRate(float rate) override
    {
        // The base class still gets the rate, as the override only adds the journal entry. The
        // cast drops any fraction, so 48000.0f is written as "rate 48000".
        Ply_link::setSampleRate(rate);
        journal.push_back("rate " + std::to_string(int(rate)));
    }
    void setBatchSize(std::uint32_t frames) override { journal.push_back("batch " + std::to_string(frames)); }
    // The word " now" is added only when the flag is set, so an entry such as "preload C5" also
    // shows that the flag was false.
    void preloadEvent(const Ply_play_event& e, bool now, std::uint32_t) override
    {
        journal.push_back("preload " + toUtf8(e.pitch.toString()) + (now ? " now" : ""));
        preloaded.push_back(e);
    }
    std::vector<std::string> journal;
    std::vector<Ply_play_event> preloaded;

private:
    bool m_opens;
};

// Plain pointers to links that the dispatcher owns, in the order of creation. They are good only
// while the dispatcher keeps the link, so the tests look through indices 1 and 2 and leave alone
// index 0, whose link fails to open and is dropped.
struct Made {
    std::vector<Startup_link*> links;
};
Made g_made;

// Makes a link that fails to open, then a sampler and an export link that open. The tests rely on
// this order: g_made.links[1] is the sampler and g_made.links[2] the export link.
std::vector<std::unique_ptr<Ply_link>> threeLinks(const Ply_engine_config&)
{
    std::vector<std::unique_ptr<Ply_link>> out;
    // Forgets the pointers of an earlier test, whose dispatcher and links are gone.
    g_made.links.clear();
    const struct {
        std::int32_t type;
        bool opens;
    } kinds[] = {{kLinkTypeMidiA, false}, {kLinkTypeSampler, true}, {kLinkTypeMidiExport, true}};
    for (const auto& k : kinds) {
        auto link = std::make_unique<Startup_link>(k.type, k.opens);
        // The pointer has to be taken before the move below, which leaves `link` empty.
        g_made.links.push_back(link.get());
        out.push_back(std::move(link));
    }
    return out;
}

// Gives each test a new dispatcher and a blank g_seen. It starts no thread, so calls on the
// dispatcher run in the test's own thread unless the test calls start().
struct Startup_rig {
    explicit Startup_rig(Ply_engine_config config = {})
    {
        g_seen = Seen();
        dispatcher = std::make_unique<Ply_dispatcher>(config);
    }
    // The body of a destructor runs before the members are destroyed, so the mixer is stopped
    // while the dispatcher still exists.
    ~Startup_rig() { dispatcher->mixer().stop(); }
    std::unique_ptr<Ply_dispatcher> dispatcher;
};

// One failing link must not stop the load: the two after it are still found, as the very objects
// the factory made.
TEST(DispatcherStartup, LinksThatFailToOpenAreLoggedAndDropped)
{
    Log_capture log;
    Startup_rig rig;
    rig.dispatcher->setLinkFactory(&threeLinks);
    rig.dispatcher->loadPlayback(nullptr, u"", nullptr);
    EXPECT_TRUE(log.has("Dispatcher: loading playback"));
    EXPECT_TRUE(log.has("Dispatcher: failed to initialize link 18"));
    EXPECT_EQ(rig.dispatcher->findLink(kLinkTypeMidiA), nullptr);
    EXPECT_EQ(rig.dispatcher->findLink(kLinkTypeSampler), g_made.links[1]);
    EXPECT_EQ(rig.dispatcher->findLink(kLinkTypeMidiExport), g_made.links[2]);
}

TEST(DispatcherStartup, MetronomeGoesToTheFirstSampler)
{
    Startup_rig rig;
    rig.dispatcher->setLinkFactory(&threeLinks);
    rig.dispatcher->loadPlayback(nullptr, u"", nullptr);
    Startup_link* sampler = g_made.links[1];
    // The whole journal is compared, so this also fixes the order: the link is opened first, then
    // gets the accent click C5 and the normal click B4, once each.
    EXPECT_EQ(sampler->journal, (std::vector<std::string>{"open", "preload C5", "preload B4"}));
    // The export link opened as well, but the clicks go to one link only.
    EXPECT_TRUE(g_made.links[2]->preloaded.empty());
    const Ply_play_event& accent = rig.dispatcher->state().accent_click;
    const Ply_play_event& normal = rig.dispatcher->state().normal_click;
    EXPECT_EQ(accent.link_kind, 3u);
    EXPECT_EQ(accent.track_ref, 9999u);
    EXPECT_EQ(accent.dynamic_level, 10);
    EXPECT_EQ(accent.fractional_dynamic, 10.0f);
    EXPECT_EQ(normal.dynamic_level, 9);
    EXPECT_EQ(toUtf8(normal.pitch.toString()), "B4");
    // The metronome has a channel of its own on the sampler, found by the same reference 9999 that
    // the click events carry.
    const Score_instrument* metronome = sampler->findChannel(0, 9999);
    // An ASSERT, because the lines below read through the pointer.
    ASSERT_NE(metronome, nullptr);
    EXPECT_TRUE(metronome->usesSampler());
    EXPECT_EQ(metronome->m_track_ref, 9999u);
}

TEST(DispatcherStartup, ClicksAreFilledWithoutASampler)
{
    Startup_rig rig;
    // Called directly with no link added: the click events in the state are filled even though
    // there is nothing to preload them into.
    rig.dispatcher->setUpMetronome();
    EXPECT_EQ(toUtf8(rig.dispatcher->state().accent_click.pitch.toString()), "C5");
    EXPECT_EQ(rig.dispatcher->state().normal_click.dynamic_level, 9);
}

TEST(DispatcherStartup, NullDestinationOpensWithTheSettingsBatch)
{
    Log_capture log;
    Ply_engine_config config;
    // An unusual size, so that the 300 seen below can only come from these settings; a link gets
    // "batch 512" when they are left alone.
    config.audio.framesPerBatch = 300;
    Startup_rig rig(config);
    auto owned = std::make_unique<Startup_link>(kLinkTypeSampler, true);
    Startup_link* link = owned.get();
    rig.dispatcher->addLink(std::move(owned));
    rig.dispatcher->setDestinationFactory(&nullFactory);
    EXPECT_TRUE(rig.dispatcher->openDestination(kDestinationNull, u"any", nullptr));
    EXPECT_TRUE(log.has("Dispatcher: loading null destination 'any'"));
    EXPECT_EQ(rig.dispatcher->bufferFrames(), 300);
    EXPECT_EQ(link->journal, std::vector<std::string>{"batch 300"});  // rate 0 from the device: unchanged
    EXPECT_EQ(rig.dispatcher->config().playback.sampleRate, 44100.0f);
    EXPECT_FALSE(rig.dispatcher->isHostControlled());
    // Nothing in this test processes requests, so the one that is queued stays counted.
    EXPECT_EQ(rig.dispatcher->pendingCount(), 1u);
}

// Two ways to fail: the factory makes nothing, or the destination is made but refuses to open.
// Either way the caller gets false and a failed error, the log names the type, and the destination
// opened before is gone as well.
TEST(DispatcherStartup, DestinationsThatCannotBeMadeOrOpenedLeaveNone)
{
    const struct {
        int type;
        bool refuse_open;
        const char* text;
    } cases[] = {
        {kDestinationCoreAudio, false, "Dispatcher: failed to create the CoreAudio destination 'dev'"},
        {kDestinationNone, false, "Dispatcher: failed to create the none destination 'dev'"},
        {42, false, "Dispatcher: failed to create the ? destination 'dev'"},
        {kDestinationAsio, true, "Dispatcher: failed to initialize the ASIO destination 'dev'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Log_capture log;
        Startup_rig rig;
        rig.dispatcher->setDestinationFactory(&seenFactory);
        // A working destination comes first, so the check at the end shows that it was given up
        // and not merely that none was ever there.
        ASSERT_TRUE(rig.dispatcher->openDestination(kDestinationNull, u"first", nullptr));
        // Set only now: earlier, the rig's reset would clear it or the first open would be
        // refused.
        g_seen.refuse_open = c.refuse_open;
        App_error_info reason;
        EXPECT_FALSE(rig.dispatcher->openDestination(c.type, u"dev", &reason));
        EXPECT_TRUE(log.has(c.text));
        EXPECT_TRUE(reason.failed) << "the caller hears of the failure";
        // Only a destination that exists can give a reason, so the message stays empty when the
        // factory made nothing, though `failed` is set.
        EXPECT_EQ(toUtf8(reason.message), c.refuse_open ? "The device is busy." : "") << "with the driver's text";
        EXPECT_EQ(rig.dispatcher->mixer().requestBufferSize(512), 0u);  // no destination
    }
}

TEST(DispatcherStartup, ThePlainDefaultCreatesNothingForDeviceTypes)
{
    Log_capture log;
    Startup_rig rig;
    // No factory was set here, so this is the dispatcher's own default at work. The error argument
    // may be null.
    EXPECT_FALSE(rig.dispatcher->openDestination(kDestinationCoreAudio, u"x", nullptr));
    EXPECT_TRUE(log.has("Dispatcher: failed to create the CoreAudio destination 'x'"));
}

TEST(DispatcherStartup, DefaultAndReWireGetNoDeviceName)
{
    const struct {
        int type;
        const char16_t* passed;
        bool host_controlled;
    } cases[] = {
        {kDestinationDefault, u"", false},
        {kDestinationReWire, u"", true},
        {kDestinationWasapi, u"Speakers", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Startup_rig rig;
        rig.dispatcher->setDestinationFactory(&seenFactory);
        EXPECT_TRUE(rig.dispatcher->openDestination(c.type, u"Speakers", nullptr));
        // Guards the index below, and shows that the destination was opened exactly once.
        ASSERT_EQ(g_seen.names.size(), 1u);
        EXPECT_EQ(g_seen.names[0], ustring(c.passed));
        EXPECT_EQ(rig.dispatcher->isHostControlled(), c.host_controlled);
        // In these cases the host's tempo is followed exactly when the host controls the output.
        EXPECT_EQ(rig.dispatcher->hostTempoFollowed(), c.host_controlled);
    }
}

TEST(DispatcherStartup, ARunningReWireHostTakesTheOutput)
{
    Log_capture log;
    Ply_engine_config config;
    config.audio.rewireEnabled = true;
    Startup_rig rig(config);
    rig.dispatcher->setDestinationFactory(&seenFactory);
    // Has to come before the open, where the destination type is chosen.
    rig.dispatcher->setReWireHostRunning(true);
    EXPECT_TRUE(rig.dispatcher->openDestination(kDestinationWasapi, u"Speakers", nullptr));
    // The list holds ReWire alone, so the WASAPI type asked for never reached the factory.
    EXPECT_EQ(g_seen.types, std::vector<int>{kDestinationReWire});
    // The log shows the name that was asked for, although a ReWire destination is itself opened
    // with an empty one.
    EXPECT_TRUE(log.has("Dispatcher: loading ReWire destination 'Speakers'"));
    EXPECT_TRUE(rig.dispatcher->isHostControlled());
}

// No ReWire host library exists here, so the mixer side never opens; the
// thread start tries only when the settings enable ReWire.
TEST(DispatcherStartup, ThreadStartTriesTheReWireMixerSideOnlyWhenEnabled)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        Log_capture log;
        Ply_engine_config config;
        config.audio.rewireEnabled = enabled;
        Startup_rig rig(config);
        ASSERT_TRUE(rig.dispatcher->start(u"Dispatcher"));
        rig.dispatcher->stop();
        // Compared with `enabled` and not just expected, so the run with ReWire off must also
        // leave the message out.
        EXPECT_EQ(log.has("Dispatcher: no ReWire mixer side: Unable to open ReWire subsystem (error 100)."), enabled);
        EXPECT_FALSE(rig.dispatcher->mixer().reWireHostOpen());
        EXPECT_EQ(rig.dispatcher->renderStatus(), 1);
    }
}

TEST(DispatcherStartup, ADeviceRateReachesTheSettingsAndEveryLink)
{
    Startup_rig rig;
    auto owned = std::make_unique<Startup_link>(kLinkTypeMidiA, true);
    Startup_link* link = owned.get();
    rig.dispatcher->addLink(std::move(owned));
    rig.dispatcher->setDestinationFactory(&seenFactory);
    // After the rig, which resets it, and before the open, which reads it. With the default of 0
    // the settings would keep their own rate.
    g_seen.forced_rate = 48000.0f;
    EXPECT_TRUE(rig.dispatcher->openDestination(kDestinationAsio, u"card", nullptr));
    EXPECT_EQ(rig.dispatcher->config().playback.sampleRate, 48000.0f);
    // The batch size is announced before the rate.
    EXPECT_EQ(link->journal, (std::vector<std::string>{"batch 512", "rate 48000"}));
}

}  // namespace
