// Feeds arbitrary bytes to the ReWire link's checks: the first 592 bytes as
// the control record the panel reads (padded with zeros), checked as the
// panel does and, when accepted, laid out in the banks; the rest as the
// port's byte stream, cut into frames in pieces of varying size, each frame
// passed to both sides' message checks.
#include "rewire-device/rewire_link.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void controlRecord(const std::uint8_t* data, std::size_t size)
{
    PanelCommArea area{};
    std::memcpy(&area, data, size < sizeof(area) ? size : sizeof(area));
    const std::int32_t frames = loadShared(area.bufferFrames);
    if (checkPanelBufferFrames(frames) != Panel_field_error::none)
        return;
    check(frames >= 1 && frames <= PanelBuffer::kMaxFrames);
    const std::int32_t batch = std::int32_t(area.blockCount % 8193);
    const std::int32_t requested = loadShared(area.framesToRender);
    const std::int32_t channels = loadShared(area.channelCount);
    if (checkPanelBlock(requested, channels, frames, batch) != Panel_field_error::none)
        return;
    check(requested >= 0 && requested <= frames && requested <= batch);
    check(channels >= 0 && channels <= PanelBuffer::kChannels);
    for (std::int32_t bank = 0; bank < PanelBuffer::kBanks; ++bank) {
        if (channels == 0)
            break;
        const std::size_t last = PanelBuffer::channelIndex(bank, channels - 1, frames) + std::size_t(requested);
        check(last * sizeof(float) <= PanelBuffer::kBytes);
    }
}

void stream(const std::uint8_t* data, std::size_t size)
{
    Rewire_frame_reader reader;
    std::size_t at = 0;
    std::size_t piece = 1;
    while (at < size && !reader.broken()) {
        const std::size_t want = piece < size - at ? piece : size - at;
        const std::size_t taken = reader.feed(data + at, want);
        at += taken;
        piece = piece * 3 % 61 + 1;
        std::uint32_t pipe = 0;
        const std::uint8_t* bytes = nullptr;
        std::size_t length = 0;
        while (reader.next(pipe, bytes, length)) {
            check(pipe < kRewirePipeCount);
            check(length >= 1 && length <= kRewireMaxMessageBytes);
            panelActionOf(bytes, length);
            if (deviceMessageValid(bytes, length))
                check(length == 1 || length == kRewireMidiMessageBytes);
        }
        if (taken == 0 && !reader.broken())
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    controlRecord(data, size);
    if (size > sizeof(PanelCommArea))
        stream(data + sizeof(PanelCommArea), size - sizeof(PanelCommArea));
    return 0;
}
