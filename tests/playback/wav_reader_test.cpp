/*
 * Builds WAV files in memory, reads them with readWavSample and checks either the sample
 * definition that comes out or the refusal. Each test goes through readBytes, which wraps the
 * bytes in a memory stream and returns the success flag together with the definition. Refusals are
 * mostly checked twice, by the false result and by the logged message, so a file turned down for
 * the wrong reason still fails. The Log_capture must exist before the read whose messages it is to
 * hold.
 */
#include "playback/sampler/ply_wav_reader.h"

#include "log_capture.h"
#include "riff_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using Bytes = Riff_writer::Bytes;

struct Read_result {
    bool ok = false;
    Ply_sample_def def;
};

// Reads bytes placed at offset in a file of total bytes (padded with zeros).
Read_result readBytes(const Bytes& wav, bool cueMarksRelease = false, bool pitchOptional = false,
                      std::size_t offset = 0, std::size_t total = 0, std::uint32_t codec = kCodecWav16)
{
    // The filler is 0xEE and not zero, so a reader that starts at the wrong place meets bytes that
    // cannot pass for a RIFF header.
    Bytes file(offset, 0xEE);
    file.insert(file.end(), wav.begin(), wav.end());
    // Padding only ever lengthens the file: a total of 0, or one below the current size, changes
    // nothing.
    if (file.size() < total)
        file.resize(total, 0);
    // The stream works on the vector's own memory, so the vector must not be resized from here on.
    // Being declared later, the stream is closed before the vector is freed. The empty file case
    // below needs fmemopen to accept size 0, since a null stream returns before anything is
    // logged.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(fmemopen(file.data(), file.size(), "rb"), &std::fclose);
    Read_result r;
    if (!f)
        return r;
    // The reader starts at the stream's current position, but the size it gets is that of the
    // whole file, prefix and padding included.
    std::fseek(f.get(), static_cast<long>(offset), SEEK_SET);
    r.ok = readWavSample(r.def, f.get(), static_cast<std::uint32_t>(file.size()), u"/lib/set/C4.wav", cueMarksRelease,
                         pitchOptional, codec);
    return r;
}

TEST(WavReader, ReadsFormatDataAndPaths)
{
    const Bytes wav = Riff_writer().fmt(2, 48000).inst(60, 0, 0).data(4000).bytes();
    // A codec other than the default shows that the definition takes it from the argument.
    const Read_result r = readBytes(wav, false, false, 0, 0, kCodecG711);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.def.m_leaf_path, u"C4.wav");
    EXPECT_EQ(r.def.m_file_path, u"/lib/set/C4.wav");
    EXPECT_EQ(r.def.m_codec, kCodecG711);
    EXPECT_EQ(r.def.m_sample_channels, 2u);
    EXPECT_EQ(r.def.m_sample_rate, 48000u);
    // Two channels of 16 bits make 4 bytes a frame, so 4000 bytes of data give 1000 frames.
    EXPECT_EQ(r.def.m_frame_size, 4u);
    EXPECT_EQ(r.def.m_data_size, 4000u);
    EXPECT_EQ(r.def.m_sample_frames, 1000u);
    // "RIFF" size "WAVE", fmt (8 + 16), inst (8 + 7 + pad), data header.
    EXPECT_EQ(r.def.m_data_start, 12u + 24u + 16u + 8u);
}

TEST(WavReader, PadBytesAndOddChunks)
{
    // An odd unknown chunk without its pad byte, then fmt: tolerated.
    const Bytes noPad = Riff_writer().chunk("junk", Bytes(3, 7), false).fmt().inst(60, 0, 0).data(8).bytes();
    EXPECT_TRUE(readBytes(noPad).ok);
    // With the pad byte: skipped.
    const Bytes padded = Riff_writer().chunk("LIST", Bytes(5, 7)).fmt().inst(60, 0, 0).data(8).bytes();
    EXPECT_TRUE(readBytes(padded).ok);
    // An odd data chunk counts its pad byte.
    const Read_result odd = readBytes(Riff_writer().fmt(1, 44100).inst(60, 0, 0).data(7).bytes());
    ASSERT_TRUE(odd.ok);
    // 7 bytes become 8 with the pad, and at 2 bytes a frame that is 4 frames; 7 alone would give
    // 3.
    EXPECT_EQ(odd.def.m_data_size, 8u);
    EXPECT_EQ(odd.def.m_sample_frames, 4u);
}

TEST(WavReader, LoopsAndToneMarker)
{
    // Each loop is type, begin, end, and type 0 is the forward one. Row 1 skips its type 1 loop
    // and takes 30 to 40. The last row has no forward loop, so its positions stay 0 and the cue at
    // 500 becomes the tone marker.
    const struct {
        std::vector<std::vector<std::uint32_t>> loops;
        std::uint32_t begin, end, tone;
    } cases[] = {
        {{{1, 10, 20}, {0, 30, 40}}, 30, 40, 0},  // the forward loop
        {{{0, 30, 40}, {0, 50, 60}}, 50, 60, 0},  // the last forward loop
        {{{0, 1000, 2000}}, 1000, 2000, 0},  // a loop: no tone marker
        {{}, 0, 0, 500},
        {{{1, 1000, 2000}}, 0, 0, 500},
    };
    for (const auto& c : cases) {
        const Bytes wav = Riff_writer().fmt().inst(60, 0, 0).smpl(c.loops).cue(500).data(16).bytes();
        const Read_result r = readBytes(wav);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.def.m_loop_begin, c.begin);
        EXPECT_EQ(r.def.m_loop_end, c.end);
        EXPECT_EQ(r.def.m_tone_marker, c.tone);
        EXPECT_EQ(r.def.m_release_marker, 0u);
    }
    // With cueMarksRelease set, the same cue fills the release marker and leaves the tone marker
    // 0.
    const Read_result release = readBytes(Riff_writer().fmt().cue(500).data(16).bytes(), true);
    ASSERT_TRUE(release.ok) << "release samples need no pitch";
    EXPECT_EQ(release.def.m_release_marker, 500u);
    EXPECT_EQ(release.def.m_tone_marker, 0u);
}

TEST(WavReader, InstChunkPitches)
{
    // One capture serves both reads, so the check that no warning was logged has to come before
    // the second read.
    Log_capture log;
    const Read_result single = readBytes(Riff_writer().fmt().inst(60, 0, 0).data(4).bytes());
    ASSERT_TRUE(single.ok);
    EXPECT_EQ(single.def.m_base_pitch, Score_pitch(0, 0));
    EXPECT_EQ(single.def.m_lower_pitch, Score_pitch(0, 0));
    EXPECT_EQ(single.def.m_upper_pitch, Score_pitch(0, 0));
    EXPECT_FALSE(log.has("outside pitch range"));

    const Read_result outside = readBytes(Riff_writer().fmt().inst(60, 55, 58).data(4).bytes());
    ASSERT_TRUE(outside.ok);
    EXPECT_TRUE(log.has("Sampler: base pitch is outside pitch range (/lib/set/C4.wav)"));
    // Pitches count from note 60: low 55 gives -5 and high 58 gives -2. The base lies above that
    // range, which is logged but does not refuse the sample or move any of the three.
    EXPECT_EQ(outside.def.m_base_pitch.semitones(), 0);
    EXPECT_EQ(outside.def.m_lower_pitch.semitones(), -5);
    EXPECT_EQ(outside.def.m_upper_pitch.semitones(), -2);
}

TEST(WavReader, RefusesFormatsItCannotPlay)
{
    // Each row spoils one property and keeps the rest playable, so its message names the real
    // cause. The last row has no fmt chunk, which reads as tag 0; its pitch is optional so that
    // missing pitch data cannot be the reason.
    const struct {
        Bytes wav;
        bool pitchOptional;
        const char* message;
    } cases[] = {
        {Riff_writer().fmt(2, 48000, 24).inst(60, 0, 0).data(6).bytes(), false, "24-bit sample not supported"},
        {Riff_writer().fmt(2, 22050).inst(60, 0, 0).data(4).bytes(), false, "sample rate 22050 not supported"},
        {Riff_writer().fmt(3, 48000).inst(60, 0, 0).data(6).bytes(), false, "3 channel sample not supported"},
        {Riff_writer().fmt(0, 48000).inst(60, 0, 0).data(6).bytes(), false, "0 channel sample not supported"},
        {Riff_writer().fmt(2, 48000, 16, 3).inst(60, 0, 0).data(4).bytes(), false, "format tag 3 not supported"},
        {Riff_writer().fmt(2, 48000, 16, 1, 0).inst(60, 0, 0).data(4).bytes(), false, "block align 0"},
        {Riff_writer().fmt(2, 48000).data(4).bytes(), false, "sample has no pitch data"},
        {Riff_writer().data(4).bytes(), true, "format tag 0 not supported"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps an earlier row's message from satisfying this one.
        Log_capture log;
        EXPECT_FALSE(readBytes(c.wav, false, c.pitchOptional).ok) << c.message;
        EXPECT_TRUE(log.has(c.message)) << c.message;
    }
    // Attached audio needs no pitch.
    EXPECT_TRUE(readBytes(Riff_writer().fmt(2, 48000).data(4).bytes(), false, true).ok);
}

TEST(WavReader, EmbeddedAtAnOffset)
{
    const Bytes wav = Riff_writer().fmt().inst(60, 0, 0).data(400).bytes();
    const Read_result r = readBytes(wav, true, false, 1000, 5000);
    ASSERT_TRUE(r.ok);
    // The data start counts from the beginning of the file, not of the RIFF: 1000 + 60 = 1060. The
    // WAV ends at 1460, and the zeros from there to 5000 must not be taken for chunks.
    EXPECT_EQ(r.def.m_data_start, 1000u + 12u + 24u + 16u + 8u);
}

TEST(WavReader, UntrustedSizesAndCounts)
{
    Bytes truncatedChunk = Riff_writer().fmt().inst(60, 0, 0).data(40).bytes();
    // The RIFF size in the header still counts the 20 bytes cut off here, so that check fails
    // before the data chunk is reached.
    truncatedChunk.resize(truncatedChunk.size() - 20);
    const Bytes bigChunk = [] {
        Bytes b = Riff_writer().fmt().data(4).bytes();
        // The RIFF header takes 12 bytes and fmt 24, so the data chunk starts at 36 and its
        // little-endian size is bytes 40 to 43.
        b[40] = 0xFF;  // data size 0xFF0000FF, far past the RIFF size
        b[43] = 0xFF;
        return b;
    }();
    // Chunk numbers in the messages count from 0: with fmt, inst and smpl, the loop count fault is
    // in chunk 2. The large second arguments to smpl and cue are declared counts that the chunk's
    // real bytes cannot hold.
    const struct {
        Bytes wav;
        const char* message;
    } cases[] = {
        {Bytes{}, "failed to read RIFF ID"},
        {Bytes{'R', 'I', 'F'}, "failed to read RIFF ID"},
        {Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, "file is not a RIFF file"},
        {Bytes{'R', 'I', 'F', 'F', 1}, "failed to read RIFF size"},
        {Riff_writer().fmt().bytes(0xFFFFFFF0), "RIFF size is past the end of file"},
        {truncatedChunk, "RIFF size is past the end of file"},
        {Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'X'}, "file is not type WAVE"},
        {bigChunk, "chunk 1 size past the end of file"},
        {Riff_writer().fmt().inst(60, 0, 0).smpl({{0, 1, 2}}, 100000000).data(4).bytes(),
         "chunk 2 loop count past the end of the chunk"},
        {Riff_writer().fmt().cue(5, 0x7FFFFFFF).data(4).bytes(), "chunk 1 cue count past the end of the chunk"},
    };
    for (const auto& c : cases) {
        Log_capture log;
        EXPECT_FALSE(readBytes(c.wav).ok) << c.message;
        EXPECT_TRUE(log.has(c.message)) << c.message;
    }
    // A RIFF header alone in a file of 4 bytes: the 32-bit size check would wrap.
    Log_capture log;
    EXPECT_FALSE(readBytes(Bytes{'R', 'I', 'F', 'F'}).ok);
}

TEST(WavReader, ShortChunksLeaveFieldsZero)
{
    // A 4-byte "inst" chunk: note 60 read, low and high 0.
    const Bytes wav = Riff_writer().fmt().chunk("inst", Bytes{60, 0, 0, 0}).smpl({}).data(4).bytes();
    // A short inst chunk is no error, and neither is a smpl chunk without loops. The data size
    // checked below shows that the reader still finds the chunks after them.
    const Read_result r = readBytes(wav);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.def.m_base_pitch, Score_pitch(0, 0));
    EXPECT_EQ(r.def.m_data_size, 4u);
}

}  // namespace
