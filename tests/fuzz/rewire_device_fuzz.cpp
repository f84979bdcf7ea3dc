// Feeds arbitrary bytes through RewireAdapter's block, over a fake ReWire
// library: the first 48 bytes as the record fields the panel writes and the
// host's block (current bank, both bank frame counts, the requested
// position, the running flag, frames, mode, position, tempo, requested
// channels, event capacity), the rest as pipe-1 messages, each behind a
// 16-bit length (up to 65535, longer than the device's buffer). Every copy
// must stay inside the host's buffers and every event inside its list.
#include "tests/rewire-device/fake_rewire_library.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

template <class T>
T take(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    T value{};
    if (at + sizeof(T) <= size)
        std::memcpy(&value, data + at, sizeof(T));
    return value;
}

struct Rig {
    Rig()
    {
        names.request += "-fuzz-" + std::to_string(getpid());
        names.comm += "-fuzz-" + std::to_string(getpid());
        names.buffer += "-fuzz-" + std::to_string(getpid());
        device = std::make_unique<Rewire_device>(library, names);
        opened = device->open(Rewire_open_info{48000, 512}, "/fuzz/libRewireAdapter.so") == kRewireDeviceOk;
    }
    ~Rig()
    {
        device.reset();
        Panel_mapping::removeAll(names);
    }
    static Rig& rig();

    Rewire_link_names names;
    Fake_rewire_library library;
    std::unique_ptr<Rewire_device> device;
    bool opened = false;
};

Rig& Rig::rig()
{
    static Rig instance;
    return instance;
}

constexpr std::size_t kFields = 48;
// Guard floats after each host buffer: they must stay as they were.
constexpr std::size_t kGuard = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = Rig::rig();
    if (!rig.opened)
        return 0;
    Fake_rewire_system& fake = fakeRewire();
    fake.pipe[1].clear();
    fake.next[1] = 0;
    fake.connection = kRewireConnected;

    PanelCommArea& area = *rig.device->commArea();
    storeShared(area.currentBank, take<std::int32_t>(data, size, 0));
    storeShared(area.bankFrames0, take<std::int32_t>(data, size, 4));
    storeShared(area.bankFrames1, take<std::int32_t>(data, size, 8));
    storeShared(area.requestedPosition, take<double>(data, size, 12));
    storeShared<std::uint8_t>(area.panelRunning, take<std::uint8_t>(data, size, 20) != 0 ? 1 : 0);
    // The host's frames: within its buffers' real size, which the host sets.
    const std::int32_t frames = std::int32_t(take<std::uint16_t>(data, size, 21) % 4200);
    const std::uint64_t channels = take<std::uint64_t>(data, size, 23);
    const std::uint32_t capacity = take<std::uint8_t>(data, size, 31);

    static std::vector<std::vector<float>> buffers(64, std::vector<float>(4200 + kGuard));
    Rewire_drive_audio_input in{};
    Rewire_drive_audio_output out{};
    for (std::size_t c = 0; c < 64; ++c) {
        std::fill(buffers[c].begin(), buffers[c].end(), -7.0f);
        in.channels[c] = buffers[c].data();
        if ((channels >> c & 1u) != 0)
            in.requestedChannels[c / 32] |= 1u << (c % 32);
    }
    in.framesToRender = frames;
    in.playMode = take<std::int32_t>(data, size, 32);
    in.songPosition = take<std::int32_t>(data, size, 36);
    in.tempo = take<std::int32_t>(data, size, 40);
    in.requestedChannels[2] = take<std::uint32_t>(data, size, 44);
    std::vector<Rewire_host_event> events(capacity + 1);
    std::memset(events.data(), 0xAB, events.size() * sizeof(Rewire_host_event));
    out.events = {events.data(), capacity, 0};

    for (std::size_t at = kFields; at + 2 <= size;) {
        const std::size_t length = std::size_t(data[at]) | std::size_t(data[at + 1]) << 8;
        at += 2;
        std::vector<std::uint8_t> message(data + at, data + std::min(size, at + length));
        message.resize(length);
        fake.queue(1, std::move(message));
        at += std::min(length, size - at);
    }

    rig.device->driveAudio(in, out);

    check(out.events.count <= capacity);
    const std::uint8_t* spare = events[capacity].bytes;
    for (int i = 0; i < kRewireHostEventBytes; ++i)
        check(spare[i] == 0xAB);
    for (std::size_t c = 0; c < 64; ++c)
        for (std::size_t k = std::size_t(frames); k < buffers[c].size(); ++k)
            check(buffers[c][k] == -7.0f);
    check(loadShared(area.songPosition) >= 0);
    const std::int32_t count = loadShared(area.channelCount);
    check(count >= 0 && count <= 64);
    return 0;
}
