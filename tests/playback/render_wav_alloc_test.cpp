// Once its scratch has grown to the batch size, the WAV renderer's write
// allocates nothing, batch after batch.
#include "playback/destination/ply_render_wav.h"

#include "dsp/audio_buffer.h"
#include "text/text_convert.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
        Allocation_count count;
        for (int batch = 0; batch < 10000; ++batch)
            wav.write(buffer, batch % 2 ? kFrames : kFrames / 2);
        EXPECT_EQ(count.stop(), 0u) << format;
        wav.close();
    }
    std::filesystem::remove(path);
}

}  // namespace
