// The playback factory: destinations by type, the links of a configuration,
// the ReWire answers over the host stand-in, and what registering it gives
// the dispatcher.

#include "log_capture.h"
#include "playback/destination/ply_asio.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_directsound.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/destination/ply_wasapi.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_playback_factory.h"
#include "playback/rewire/ply_rewire_dest.h"
#include "playback/sampler/ply_sampler.h"
#include "quiet_link.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace {

TEST(PlaybackFactory, EachTypeCreatesItsDestination)
{
    struct Case {
        int type;
        bool creates;
    };
    const Case cases[] = {
        {0, false}, {1, false}, {2, true}, {3, true},  {4, false},  {5, true},
        {6, true},  {7, true},  {8, true}, {9, false}, {-1, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Ply_destination> destination = createDestination(c.type);
        EXPECT_EQ(destination != nullptr, c.creates) << c.type;
        // Picks the class that belongs to the type; the default and DirectSound types share one. A
        // dynamic_cast of a null pointer gives null, so a named type that created nothing fails
        // here as well, while any other number has to give no destination.
        const bool right_class =
            c.type == kDestinationDefault || c.type == kDestinationDirectSound
                ? dynamic_cast<Ply_directsound*>(destination.get()) != nullptr
            : c.type == kDestinationReWire ? dynamic_cast<Ply_rewire_dest*>(destination.get()) != nullptr
            : c.type == kDestinationWasapi ? dynamic_cast<Ply_wasapi*>(destination.get()) != nullptr
            : c.type == kDestinationAsio   ? dynamic_cast<Ply_asio*>(destination.get()) != nullptr
            : c.type == kDestinationNull   ? dynamic_cast<Ply_null_destination*>(destination.get()) != nullptr
                                           : destination == nullptr;
        EXPECT_TRUE(right_class) << c.type;
    }
}

TEST(PlaybackFactory, TypesWithoutADeviceListEmptyTheList)
{
    for (int type : {0, 1, 2, 3, 4, 8, 9}) {
        // The list starts with a leftover name, so a call that returned false without emptying it
        // would fail.
        std::vector<ustring> names = {u"left over"};
        EXPECT_FALSE(listAudioDevices(type, names)) << type;
        EXPECT_TRUE(names.empty()) << type;
    }
}

// Keeps the order of the links, so the comparisons below check their sequence as well as which
// ones exist.
std::vector<std::int32_t> kindsOf(const std::vector<std::unique_ptr<Ply_link>>& links)
{
    std::vector<std::int32_t> kinds;
    for (const auto& link : links)
        kinds.push_back(link->linkType());
    return kinds;
}

TEST(PlaybackFactory, OnlyUsableMidiOutputsGetALink)
{
    // Types 3, 5, 17 and 22 appear in every row, and 18 to 21 stand for the MIDI outputs A to D.
    // In the first row D alone names a port, so 21 is added. "None", "-" and the empty text mean
    // no output, but "none", "--" and a single space count as port names: the match is exact, case
    // included.
    const struct {
        const char* what;
        std::array<ustring, 4> outputs;
        std::vector<std::int32_t> kinds;
    } cases[] = {
        {"A None, B empty, C -, D a port", {u"None", u"", u"-", u"Port 1"}, {3, 5, 17, 21, 22}},
        {"every output named", {u"a", u"none", u"--", u" "}, {3, 5, 17, 18, 19, 20, 21, 22}},
        {"no output", {u"", u"", u"", u""}, {3, 5, 17, 22}},
    };
    for (const auto& c : cases) {
        Ply_engine_config config;
        config.playback.midiOutputs = c.outputs;
        std::vector<std::unique_ptr<Ply_link>> links;
        createLinks(config, links);
        EXPECT_EQ(kindsOf(links), c.kinds) << c.what;
        ASSERT_FALSE(links.empty());
        // The sampler comes first in the list; the rebuild test below depends on that when it
        // takes links.front().
        EXPECT_NE(dynamic_cast<Ply_sampler*>(links.front().get()), nullptr);
    }
}

// The panel library is our own, so it always loads; no mixer listens on the
// port in a test run.
TEST(PlaybackFactory, ReWireLibraryLoadsAndNoMixerRuns)
{
    ustring error;
    EXPECT_EQ(checkRewireLibrary(error), 1);
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(isReWireMixerRunning());
    // Starts with two channels, so the listing has something to clear when no mixer answers.
    std::vector<Score_channel> channels(2);
    listReWireChannels(channels);
    EXPECT_TRUE(channels.empty());
}

TEST(PlaybackFactory, ARegisteredDispatcherOpensDestinationsThroughTheFactory)
{
    Log_capture log;
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    EXPECT_FALSE(dispatcher.openDestination(kDestinationNull, u"", nullptr));  // nothing registered yet
    registerPlaybackFactory(dispatcher);
    EXPECT_TRUE(dispatcher.openDestination(kDestinationNull, u"", nullptr));
    // A factory is registered by now, so this failure comes from the type, unlike the first one
    // above, and it is logged with the name of the type.
    EXPECT_FALSE(dispatcher.openDestination(kDestinationCoreAudio, u"", nullptr));
    EXPECT_TRUE(log.has("Dispatcher: failed to create the CoreAudio destination ''"));
    // Releases the destination while the dispatcher and the log capture are both still alive.
    dispatcher.mixer().releaseDestination();
}

// A link that does nothing but count the rescans asked of it. It reports that it renders no audio,
// and its render is empty.
class Rescan_link : public Quiet_link {
public:
    std::int32_t linkType() const override { return kLinkTypeMidiA; }
    bool rendersAudio() const override { return false; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}
    void rescanSounds() override { ++rescans; }

    // Atomic, so the count may be raised on one thread and read on another.
    std::atomic<int> rescans{0};
};

// The sampler's rebuild request reaches the dispatcher, which has every link
// rescan its sounds.
TEST(PlaybackFactory, TheSamplersRebuildRequestRescansEveryLink)
{
    // createLinks is handed no dispatcher, so the request can reach only the process-wide one. It
    // is destroyed at the end, so later tests start without it.
    createDispatcher(Ply_engine_config{});
    Ply_dispatcher* dispatcher = dispatcherInstance();
    ASSERT_NE(dispatcher, nullptr);
    auto owned = std::make_unique<Rescan_link>();
    // Ownership moves to the dispatcher below. This pointer stays good as long as the dispatcher
    // keeps the link, so it must not be used after destroyDispatcher.
    Rescan_link* link = owned.get();
    dispatcher->addLink(std::move(owned));
    std::vector<std::unique_ptr<Ply_link>> links;
    // These links are not added to the dispatcher: the sampler among them just sends the request,
    // and the counting link, which the dispatcher owns, answers it.
    createLinks(Ply_engine_config{}, links);
    // One change of folders has to give exactly one rescan.
    links.front()->setSoundFolders({u"/nonexistent/sounds"});
    EXPECT_EQ(link->rescans.load(), 1);
    destroyDispatcher();
}

}  // namespace
