// Once its scratch has grown to the batch size, the WAV renderer's write
// allocates nothing, batch after batch.
#include "playback/destination/ply_render_wav.h"

#include "dsp/audio_buffer.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(RenderWavAllocations, SteadyBatchesAllocateNothing)
{
    constexpr std::uint32_t kFrames = 512;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "render_wav_alloc.wav";
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, kFrames);
    for (std::uint32_t k = 0; k < kFrames; ++k) {
        buffer.channel(0)[k] = std::sin(static_cast<float>(k) * 0.05f);
        buffer.channel(1)[k] = 1.2f;  // clipped on the way
    }
    for (int format : {kExportWav16, kExportWav24, kExportWav32}) {
        Ply_render_wav wav;
        ustring error;
        ASSERT_TRUE(wav.open(utf8StringToWide(path.string()), format, 44100.0f, error));
        wav.write(buffer, kFrames);  // grows the scratch once
        g_allocations = 0;
        g_counting = true;
        for (int batch = 0; batch < 10000; ++batch)
            wav.write(buffer, batch % 2 ? kFrames : kFrames / 2);
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0) << format;
        wav.close();
    }
    std::filesystem::remove(path);
}

}  // namespace
