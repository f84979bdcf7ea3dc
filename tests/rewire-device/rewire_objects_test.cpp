// The link's shared objects, field checks, pipe messages, framing and port,
// with both ends in this process under names of their own.

#include "platform/local_socket.h"
#include "platform/shared_objects.h"
#include "rewire-device/rewire_link.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_user.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Each call gets its own set of names, made by adding the process id and a running number to the
// defaults. The first two calls in process 4711 end in -objects-4711-1 and -objects-4711-2, so
// tests that run in parallel processes or one after another in the same process do not meet each
// other's objects.
Rewire_link_names uniqueNames()
{
    static int serial = 0;
    const std::string suffix = "-objects-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    Rewire_link_names names;
    names.request += suffix;
    names.comm += suffix;
    names.buffer += suffix;
    names.port += suffix;
    // One folder for the process's names, removed at its exit.
    static const test_support::TempFolder runtime("scrivo-link");
    // The folder is static, so later calls set the same path again. The variable is set before the
    // names are handed out, so a caller cannot use them with the old folder still in place.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    return names;
}

TEST(PanelBuffer, ChannelsOfBothBanksFollowTheBlockFrames)
{
    // Indexes count floats, not bytes. A channel takes as many floats as the block has frames and
    // a bank has 64 channels, so bank 1 at 512 frames starts at 64 * 512 = 32768.
    EXPECT_EQ(PanelBuffer::channelIndex(1, 0, 512), 32768u);
    EXPECT_EQ(PanelBuffer::channelIndex(0, 63, 512), 32256u);
    // The last channel of the second bank at 4096 frames starts at 127 * 4096 = 520192. Adding its
    // 4096 frames gives 524288, which must be exactly the end of the buffer: a larger block would
    // run past it.
    EXPECT_EQ(PanelBuffer::channelIndex(1, 63, 4096) + 4096, PanelBuffer::kBytes / sizeof(float));
}

// One row of the block check. The buffer size is not in the row, because the loop passes 512 for
// all of them.
struct Block_case {
    std::int32_t frames;
    std::int32_t channels;
    std::int32_t batch;
    Panel_field_error expected;
};

TEST(PanelFields, BlockFieldsMustFitTheBanksAndTheBatch)
{
    // Zero frames and zero channels pass, as do the upper limits themselves. 513 frames fail on
    // the 512-frame buffer although the batch would take 4096, while 300 frames fit the buffer but
    // fail on the batch of 256, so both limits are tried separately.
    const Block_case cases[] = {
        {512, 64, 512, Panel_field_error::none},           {0, 0, 512, Panel_field_error::none},
        {513, 2, 4096, Panel_field_error::framesToRender}, {300, 2, 256, Panel_field_error::framesToRender},
        {-1, 2, 512, Panel_field_error::framesToRender},   {64, 65, 512, Panel_field_error::channelCount},
        {64, -1, 512, Panel_field_error::channelCount},
    };
    // The frames and channels are printed on a failure to tell which row it was.
    for (const Block_case& c : cases)
        EXPECT_EQ(checkPanelBlock(c.frames, c.channels, 512, c.batch), c.expected) << c.frames << " " << c.channels;
    // 4096 is the largest buffer accepted and is also the stride at which the last channel ends
    // with the mapping. Zero is refused here, unlike zero frames in a block.
    EXPECT_EQ(checkPanelBufferFrames(4096), Panel_field_error::none);
    EXPECT_EQ(checkPanelBufferFrames(4097), Panel_field_error::bufferFrames);
    EXPECT_EQ(checkPanelBufferFrames(0), Panel_field_error::bufferFrames);
}

TEST(PipeMessages, EachSideTakesOnlyItsMessages)
{
    const std::uint8_t quit[] = {3};
    // The second byte is payload: the action comes from the first byte alone.
    const std::uint8_t reset[] = {6, 9};
    const std::uint8_t other[] = {1};
    EXPECT_EQ(panelActionOf(quit, 1), Rewire_panel_action::quit);
    EXPECT_EQ(panelActionOf(reset, 2), Rewire_panel_action::audioReset);
    EXPECT_EQ(panelActionOf(other, 1), Rewire_panel_action::ignore);
    // With a length of 0 the result must be ignore even though the array holds a quit byte, so the
    // length has to be looked at before the first byte.
    EXPECT_EQ(panelActionOf(quit, 0), Rewire_panel_action::ignore);

    const auto midi = encodeRewireMidiMessage({});
    const std::uint8_t stop[] = {2, 0};
    EXPECT_TRUE(deviceMessageValid(midi.data(), midi.size()));
    // Lengths must match exactly. A MIDI message one byte short is refused, and so is a stop with
    // one byte too many below.
    EXPECT_FALSE(deviceMessageValid(midi.data(), midi.size() - 1));
    EXPECT_TRUE(deviceMessageValid(stop, 1));
    EXPECT_FALSE(deviceMessageValid(stop, 2));
    // Quit belongs to the panel's side, so the device must not accept it.
    EXPECT_FALSE(deviceMessageValid(quit, 1));
}

// Writes two frames into one stream and feeds it to a fresh reader in pieces of 1, 3, 7 and 100
// bytes. The small steps cut through headers and payloads, and the largest hands over both frames
// at once; the result must be the same each time.
TEST(RewireFraming, FramesSurviveAnySplitOfTheStream)
{
    std::vector<std::uint8_t> stream;
    std::uint8_t frame[kRewireMaxFrameBytes];
    const std::uint8_t one[] = {4};
    const auto midi = encodeRewireMidiMessage({3, 1, 0x90, 60, 100});
    std::size_t n = encodeRewireFrame(1, one, 1, frame, sizeof(frame));
    // The frame buffer is used again for the second message, so the first frame is copied out
    // before the next encode.
    stream.insert(stream.end(), frame, frame + n);
    n = encodeRewireFrame(0, midi.data(), midi.size(), frame, sizeof(frame));
    stream.insert(stream.end(), frame, frame + n);
    for (std::size_t step : {1u, 3u, 7u, 100u}) {
        Rewire_frame_reader reader;
        std::vector<std::pair<std::uint32_t, std::size_t>> got;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            // The last piece may be shorter than the step, and min keeps it inside the stream.
            reader.feed(stream.data() + at, std::min(step, stream.size() - at));
            std::uint32_t pipe = 0;
            const std::uint8_t* bytes = nullptr;
            std::size_t size = 0;
            // One feed can complete no frame or several, so the reader is emptied before more
            // bytes go in. At step 100 this loop yields both frames from a single feed.
            while (reader.next(pipe, bytes, size))
                got.emplace_back(pipe, size);
        }
        const std::vector<std::pair<std::uint32_t, std::size_t>> expected = {{1, 1}, {0, 28}};
        EXPECT_EQ(got, expected) << step;
    }
}

TEST(RewireFraming, HeadersOutOfRangeBreakTheStream)
{
    std::uint8_t out[16];
    const std::uint8_t byte = 1;
    // A return of 0 means that nothing was encoded. The three calls try a pipe number past the
    // last one, an empty message and a length over the limit. In the third, the length must be
    // refused before any copying, since the source is a single byte.
    EXPECT_EQ(encodeRewireFrame(2, &byte, 1, out, sizeof(out)), 0u);
    EXPECT_EQ(encodeRewireFrame(0, &byte, 0, out, sizeof(out)), 0u);
    EXPECT_EQ(encodeRewireFrame(0, &byte, kRewireMaxMessageBytes + 1, out, sizeof(out)), 0u);
    // A header is two little-endian 16-bit numbers, pipe then size. The rows hold pipe 2, pipe
    // 0x0100 = 256, size 0, and size 0x2001 = 8193; the last is refused from its header alone,
    // without waiting for a payload.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {2, 0, 1, 0, 9}, {0, 1, 1, 0, 9}, {0, 0, 0, 0}, {1, 0, 0x01, 0x20}};
    for (const auto& stream : bad) {
        Rewire_frame_reader reader;
        reader.feed(stream.data(), stream.size());
        std::uint32_t pipe = 0;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        EXPECT_FALSE(reader.next(pipe, bytes, size));
        // A false from next() can also mean that more bytes are needed, so broken() is what tells
        // a ruined stream from an unfinished one.
        EXPECT_TRUE(reader.broken());
    }
}

TEST(SharedObjects, CreatedPrivateAndOpenedOnlyWithTheirSize)
{
    const Rewire_link_names names = uniqueNames();
    std::string error;
    auto created = Panel_mapping::createComm(names, error);
    ASSERT_TRUE(created) << error;
    EXPECT_EQ(loadShared(created->comm().tempo), kPanelInitialTempo);
    // On Linux a shared memory object appears as a file under /dev/shm. Its name starts with a
    // slash, which substr(1) drops.
    const std::string path = "/dev/shm/" + platform::privateObjectName(names.comm.c_str()).substr(1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto opened = Panel_mapping::openComm(names, error);
    ASSERT_TRUE(opened) << error;
    // The two mappings are separate views of one object, so a value stored through one must be
    // read through the other.
    storeShared(created->comm().channelCount, 5);
    EXPECT_EQ(loadShared(opened->comm().channelCount), 5);
    // The comm record is not the size of an audio buffer.
    Rewire_link_names swapped = names;
    // The buffer's opener is pointed at the comm record, which exists with the right owner and
    // mode, so that its size is the reason for the refusal.
    swapped.buffer = names.comm;
    EXPECT_FALSE(Panel_mapping::openBuffer(swapped, error));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(Panel_mapping::openComm(names, error));
    EXPECT_NE(error.find("other users"), std::string::npos);
    // The mode is put back so that the last open fails because the name is gone, not because of
    // its mode.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    Panel_mapping::removeAll(names);
    EXPECT_FALSE(Panel_mapping::openComm(names, error));
}

// Another user's objects of our names, mode 0600 or not.
TEST(SharedObjects, ObjectsOfAnotherUserAreRefused)
{
    // Only root may give a file to another user, so the test is skipped for ordinary users.
    if (geteuid() != 0)
        GTEST_SKIP() << "handing the objects to another user needs root";
    const Rewire_link_names names = uniqueNames();
    std::string error;
    const auto created = Panel_mapping::createComm(names, error);
    ASSERT_TRUE(created) << error;
    const std::string comm = "/dev/shm/" + platform::privateObjectName(names.comm.c_str()).substr(1);
    // The owner changes and the mode stays as it was. Root could open the object regardless, so
    // the refusal has to come from comparing the owner.
    ASSERT_EQ(chown(comm.c_str(), test_support::kUnprivilegedUid, test_support::kUnprivilegedGid), 0);
    error.clear();
    EXPECT_FALSE(Panel_mapping::openComm(names, error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;

    ASSERT_TRUE(PanelSync::createOrOpen(names, error)) << error;
    // glibc keeps a named semaphore in /dev/shm as sem. followed by the name without its slash.
    const std::string sem = "/dev/shm/sem." + platform::privateObjectName(names.request.c_str()).substr(1);
    ASSERT_EQ(chown(sem.c_str(), test_support::kUnprivilegedUid, test_support::kUnprivilegedGid), 0);
    error.clear();
    EXPECT_FALSE(PanelSync::createOrOpen(names, error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    Panel_mapping::removeAll(names);
}

TEST(SharedObjects, PanelSyncDrainsToZeroAndStopsAtItsMaximum)
{
    const Rewire_link_names names = uniqueNames();
    std::string error;
    auto sync = PanelSync::createOrOpen(names, error);
    auto other = PanelSync::createOrOpen(names, error);
    ASSERT_TRUE(sync && other) << error;
    // The count must exceed kMaximumCount for the limit to be reached. Releases go through one
    // handle and are counted through the other, which shows that both share one semaphore.
    for (int i = 0; i < 300; ++i)
        other->release();
    EXPECT_EQ(sync->count(), std::int32_t(PanelSync::kMaximumCount));
    sync->drain();
    EXPECT_EQ(sync->count(), 0);
    // Nothing is left after the drain, so this wait must run out. The later one finds a release
    // already there, and its 1000 is just an upper bound.
    EXPECT_FALSE(sync->waitFor(1));
    other->release();
    EXPECT_TRUE(sync->waitFor(1000));
    Panel_mapping::removeAll(names);
}

// A device listening on a port of the test's own and a panel connected to it.
struct Port_pair {
    // The order matters: the listener must exist before the panel connects, and there is nothing
    // to accept until then. A failed step skips the later ones and leaves device null, which is
    // the result returned.
    bool connect()
    {
        listener = Rewire_port_listener::listen(names, error);
        if (listener)
            panel = Rewire_socket_port::connect(names, error);
        // accept() can return null while no connection is ready, so it is polled. The lambda
        // stores the port it gets, and the outcome is read from device afterwards.
        if (panel)
            test_support::waitUntil([&] { return (device = listener->accept()) != nullptr; });
        return device != nullptr;
    }
    Rewire_link_names names = uniqueNames();
    std::string error;
    std::unique_ptr<Rewire_port_listener> listener;
    std::unique_ptr<Rewire_socket_port> panel;
    std::unique_ptr<Rewire_socket_port> device;
};

TEST(RewirePort, CarriesMessagesBothWaysAndSeesTheOtherSideGo)
{
    Port_pair ports;
    // This must come before connect(), while nobody listens under these names yet.
    EXPECT_FALSE(Rewire_socket_port::listening(ports.names));
    ASSERT_TRUE(ports.connect()) << ports.error;
    auto& panel = ports.panel;
    auto& device = ports.device;
    // Both ends live in this process, so the peer's pid is our own.
    EXPECT_EQ(device->peerPid(), getpid());
    const std::uint8_t quit = kRewireMessageQuit;
    const std::uint8_t stop = kRewireMessageStop;
    ASSERT_TRUE(device->send(kRewirePipeToPanel, &quit, 1));
    ASSERT_TRUE(panel->send(kRewirePipeToDevice, &stop, 1));
    std::uint8_t buffer[kRewireMaxMessageBytes];
    std::size_t size = 0;
    bool got = false;
    // A read can come back empty before the message has arrived. The number of tries is bounded so
    // that a lost message fails the test instead of hanging it.
    for (int i = 0; i < 100 && !got; ++i)
        got = panel->read(kRewirePipeToPanel, buffer, sizeof(buffer), size);
    ASSERT_TRUE(got);
    EXPECT_EQ(buffer[0], quit);
    // The panel wrote to this pipe but received nothing on it, so its own message must not come
    // back.
    EXPECT_FALSE(panel->read(kRewirePipeToDevice, buffer, sizeof(buffer), size));
    got = false;
    for (int i = 0; i < 100 && !got; ++i)
        got = device->read(kRewirePipeToDevice, buffer, sizeof(buffer), size);
    ASSERT_TRUE(got);
    EXPECT_EQ(buffer[0], stop);
    EXPECT_EQ(panel->checkConnection(), kRewireConnected);
    // Destroying the device's end is how the other side goes away here; the panel must notice it
    // without sending anything.
    device.reset();
    EXPECT_NE(panel->checkConnection(), kRewireConnected);
}

// A burst of more messages than a pipe's queue holds, on both pipes at
// once: every one arrives, in order, however the reads interleave.
TEST(RewirePort, BurstBeyondTheQueueLosesNothing)
{
    Port_pair ports;
    ASSERT_TRUE(ports.connect()) << ports.error;
    // Messages are checked against one byte of the running number, so the burst must not exceed
    // 256 messages per pipe.
    constexpr int kBurst = 3 * int(Rewire_socket_port::kQueuedPerPipe);
    // Everything is sent before the first read, and all of it by the panel: the pipe number is
    // only a label on the frame, so the device can read both pipes here.
    for (int i = 0; i < kBurst; ++i) {
        Rewire_midi_event event;
        event.data1 = std::uint16_t(i);
        const auto midi = encodeRewireMidiMessage(event);
        ASSERT_TRUE(ports.panel->send(kRewirePipeToDevice, midi.data(), midi.size()));
        const std::uint8_t reset[2] = {kRewireMessageAudioReset, std::uint8_t(i)};
        ASSERT_TRUE(ports.panel->send(kRewirePipeToPanel, reset, 2));
    }
    std::uint8_t buffer[kRewireMaxMessageBytes];
    std::size_t size = 0;
    int midi = 0;
    int other = 0;
    // Each pass empties the MIDI pipe but takes at most one message from the other, so the two are
    // read at different rates. The pass limit turns a lost message into a failed count rather than
    // an endless loop.
    for (int pass = 0; pass < 100000 && (midi < kBurst || other < kBurst); ++pass) {
        while (ports.device->read(kRewirePipeToDevice, buffer, sizeof(buffer), size)) {
            ASSERT_EQ(size, kRewireMidiMessageBytes);
            // Byte 22 is the low byte of data1, which carries the message's number, so a gap or a
            // swap shows at once.
            EXPECT_EQ(buffer[22], midi++);
        }
        if (ports.device->read(kRewirePipeToPanel, buffer, sizeof(buffer), size)) {
            EXPECT_EQ(buffer[1], other++);
        }
    }
    EXPECT_EQ(midi, kBurst);
    EXPECT_EQ(other, kBurst);
}

// Whole frames or nothing: a frame cut short by a full socket must not leave
// the sender spinning until the peer reads again.
TEST(RewirePort, SendingToAPeerThatNeverReadsEnds)
{
    Port_pair ports;
    ASSERT_TRUE(ports.connect()) << ports.error;
    auto& panel = ports.panel;
    auto& device = ports.device;
    std::vector<std::uint8_t> message(kRewireMaxMessageBytes - 3, 0x42);
    int sent = 0;
    // The device reads nothing during this loop, so it should end at the first send that is
    // refused. The limit of 100000 only stops a sender that never refuses.
    while (sent < 100000 && panel->send(kRewirePipeToDevice, message.data(), message.size()))
        ++sent;
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 100000);
    // A flood is taken a bounded piece at a time, the newest messages kept.
    std::uint8_t buffer[kRewireMaxMessageBytes];
    std::size_t size = 0;
    ASSERT_TRUE(device->read(kRewirePipeToDevice, buffer, sizeof(buffer), size));
    // The full size and the last byte show that a whole message came through, not the start of one
    // that was cut off.
    EXPECT_EQ(size, message.size());
    EXPECT_EQ(buffer[size - 1], 0x42);
}

TEST(RewirePort, PeersOfOtherUsersAreRefused)
{
    // The check needs no socket: it compares the peer's uid with the one given as our own, here
    // 1000.
    platform::Peer_credentials peer;
    peer.uid = 1000;
    EXPECT_TRUE(platform::peerAllowed(peer, 1000));
    peer.uid = 65534;
    EXPECT_FALSE(platform::peerAllowed(peer, 1000));
}

TEST(RewirePort, ConnectionFromAnotherUserIsRefusedByTheListener)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    const test_support::TempFolder folder("scrivo-foreign");
    ASSERT_FALSE(folder.path().empty());
    // The other user must be able to pass through the folder to reach the socket file in it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const auto path = folder.path() / "port";
    std::string error;
    auto listener = platform::Local_listener::listen(path, error);
    ASSERT_TRUE(listener) << error;
    // Open the socket file to everyone: only the peer check stands in the way.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    test_support::runAsUnprivileged([&] {
        std::string childError;
        // The listener runs as root: the child refuses it too.
        EXPECT_FALSE(platform::Local_socket::connect(path, childError));
    });
    // The child did reach the socket, but the listener must return null rather than hand over a
    // connection from a foreign uid.
    EXPECT_FALSE(listener->accept());
}

}  // namespace
