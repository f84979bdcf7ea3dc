// Sample data and index elements written into a sound pack.
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_wav_reader.h"

#include "log_capture.h"
#include "riff_writer.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = Riff_writer::Bytes;
using File_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Offset at which writePackSamples starts writing in writePack. It is not a multiple of 512, so
// the set has to pad before its first sample.
constexpr std::size_t kHeaderBytes = 16;

// Never zero, so padding shows against the data.
Bytes pattern(std::size_t n, std::uint8_t seed)
{
    // Values run from 1 to 251 and then repeat; with seed 3 the first byte is 4. Since 512 is not
    // a multiple of 251, data shifted by one block would not compare equal either.
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i + seed) % 251 + 1);
    return b;
}

// A name that fails to parse marks the test as failed but still returns a pitch, so the caller
// runs on.
Score_pitch pitch(const char16_t* name)
{
    Score_pitch p;
    EXPECT_TRUE(p.parseName(name)) << toUtf8(name);
    return p;
}

// Gives each test its own folder, so source files and packs can use fixed names such as "raw.bin"
// without clashing.
class SamplePack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test runs going on at the same time, and the test name
        // separates tests within one run.
        m_dir = fs::temp_directory_path() / ("scrivo_pack_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Sample definitions hold wide paths, while the C file calls in this fixture take narrow ones;
    // both are built from m_dir.
    ustring path(const std::string& name) const { return utf8StringToWide((m_dir / name).string()); }

    // A WAV file holding data, read back as a definition.
    Ply_sample_def wavSample(const std::string& name, const Bytes& data, std::uint8_t note)
    {
        // Two channels of 16 bits make a 4-byte frame, so data lengths passed in here should be
        // multiples of 4 to give whole frames.
        const Bytes wav = Riff_writer().fmt(2, 44100).inst(note, 0, 0).chunk("data", data).bytes();
        EXPECT_TRUE(Riff_writer::writeFile((m_dir / name).string(), wav));
        File_ptr f(std::fopen((m_dir / name).c_str(), "rb"), &std::fclose);
        Ply_sample_def def;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // The definition refers to its source by path, so the file must stay on disk until the
        // pack is written, although f closes on return.
        EXPECT_TRUE(
            readWavSample(def, f.get(), static_cast<std::uint32_t>(wav.size()), path(name), false, false, kCodecWav16));
        return def;
    }

    // Writes the set after a 16-byte header; answers the pack's bytes.
    bool writePack(const Ply_sample_set& set, std::string& index, std::vector<Ply_fill_in_entry>& records, Bytes& bytes)
    {
        const std::string name = (m_dir / "out.rezu").string();
        File_ptr pack(std::fopen(name.c_str(), "wb"), &std::fclose);
        // Eight bytes are given and the language fills the other eight with zeros.
        const std::uint8_t header[kHeaderBytes] = {'r', 'e', 'z', 'u', 0, 0, 1, 0xF4};
        std::fwrite(header, 1, sizeof header, pack.get());
        const bool ok = set.writePackSamples(pack.get(), index, records);
        // Closing flushes the buffered output; without it the read below could miss the end of the
        // pack.
        pack.reset();
        std::ifstream in(name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ok;
    }

    fs::path m_dir;
};

bool allZero(const Bytes& b, std::size_t from, std::size_t to)
{
    // Half-open range: the byte at `to` is not looked at, and `to` must not exceed the size of b.
    for (std::size_t i = from; i < to; ++i) {
        if (b[i] != 0)
            return false;
    }
    return true;
}

// Two PCM samples: each starts at a multiple of 512 after zero padding, fills
// whole 512-byte blocks, and its element and record give that stored length.
TEST_F(SamplePack, TwoWavSamplesLandOnBlockBoundaries)
{
    const Bytes first = pattern(1000, 3);
    const Bytes second = pattern(600, 90);
    Ply_sample_set set;
    set.m_instrument_id = 12;
    set.m_debug_name = u"Strings";
    set.addSample(wavSample("C4.wav", first, 60));
    set.addSample(wavSample("C5.wav", second, 72));

    std::string index = "<sampleset>";
    std::vector<Ply_fill_in_entry> records;
    Bytes pack;
    ASSERT_TRUE(writePack(set, index, records, pack));

    // 512 bytes hold the header and its padding; 1000 and 600 data bytes each round up to 1024,
    // giving 2560. This is an ASSERT because the comparisons below read at fixed offsets up to
    // that size.
    ASSERT_EQ(pack.size(), 512u + 1024u + 1024u);
    EXPECT_EQ(pack[0], 'r');  // the header is left alone
    EXPECT_TRUE(allZero(pack, kHeaderBytes, 512));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), pack.begin() + 512));
    // The first recording ends at 1512, and the 24 bytes up to the next multiple of 512 must be
    // zeros, not leftovers from a buffer.
    EXPECT_TRUE(allZero(pack, 512 + 1000, 1536));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), pack.begin() + 1536));
    EXPECT_TRUE(allZero(pack, 1536 + 600, pack.size()));

    // Elements are appended after the text already in the index, and no closing tag is added.
    // data-size keeps the true length while compressed-size is the padded one. The frame counts
    // follow from 4-byte frames: 1000 / 4 = 250 and 600 / 4 = 150.
    EXPECT_EQ(index, "<sampleset>"
                     "<sample codec='1' data-start='512' data-size='1000' compressed-size='1024' sample-channels='2'"
                     " sample-frames='250' sample-rate='44100' frame-size='4' tone-marker='0' release-marker='0'"
                     " loop-begin='0' loop-end='0' base-pitch='C4' lower-pitch='C4' upper-pitch='C4'></sample>"
                     "<sample codec='1' data-start='1536' data-size='600' compressed-size='1024' sample-channels='2'"
                     " sample-frames='150' sample-rate='44100' frame-size='4' tone-marker='0' release-marker='0'"
                     " loop-begin='0' loop-end='0' base-pitch='C5' lower-pitch='C5' upper-pitch='C5'></sample>");

    ASSERT_EQ(records.size(), 2u);
    const Score_pitch pitches[] = {pitch(u"C4"), pitch(u"C5")};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i].m_instrument_id, 12);
        EXPECT_EQ(records[i].m_set_name, u"Strings");
        EXPECT_EQ(records[i].m_base_pitch.semitones(), pitches[i].semitones());
        // The record holds the padded length, not the 1000 or 600 bytes of sound.
        EXPECT_EQ(records[i].m_compressed_size, 1024);
    }
}

// Every attribute in its order, each after one blank, the definition's own
// values, and the start and length given.
TEST_F(SamplePack, IndexElementByteForByte)
{
    // Nearly all the numbers differ from one another, so two attributes written in each other's
    // place would show up in the comparison.
    Ply_sample_def def;
    def.m_codec = kCodecG711;
    def.m_data_size = 4000;
    def.m_sample_channels = 2;
    def.m_sample_frames = 1000;
    def.m_sample_rate = 22050;
    def.m_frame_size = 4;
    def.m_tone_marker = 7;
    def.m_release_marker = 8;
    def.m_loop_begin = 10;
    def.m_loop_end = 900;
    def.setPitches(pitch(u"F#3"), pitch(u"Bb2"), pitch(u"C4"));
    // Start and stored length are arguments because they are known only once the data has been
    // placed in a pack; the definition itself does not hold them.
    EXPECT_EQ(def.packIndexElement(1536, 2048),
              "<sample codec='5' data-start='1536' data-size='4000' compressed-size='2048' sample-channels='2'"
              " sample-frames='1000' sample-rate='22050' frame-size='4' tone-marker='7' release-marker='8'"
              " loop-begin='10' loop-end='900' base-pitch='F#3' lower-pitch='Bb2' upper-pitch='C4'></sample>");
}

// Stored length by codec: raw codecs in whole 512-byte blocks, compressing
// ones one encoded block per 512 source bytes; what cannot be encoded fails.
TEST_F(SamplePack, StoredLengthByCodec)
{
    struct Case {
        std::uint32_t codec;
        std::uint32_t size;
        bool ok;
        std::uint64_t stored;
    };
    // A started block counts as a whole one. ADPCM turns 1000 bytes into 2 blocks of 132, giving
    // 264; G711 makes 256 from one block; G726_5 turns 1025 bytes into 3 blocks of 160, giving
    // 480. Codec 0 is stored raw like WAV16, and a size of 0 succeeds with nothing written.
    const Case cases[] = {
        {kCodecWav16, 1000, true, 1024}, {0, 1000, true, 1024},
        {kCodecWav16, 512, true, 512},   {kCodecWav16, 513, true, 1024},
        {kCodecWav16, 0, true, 0},       {kCodecAdpcm, 1000, true, 264},
        {kCodecG711, 512, true, 256},    {kCodecG726_5, 1025, true, 480},
        {kCodecWavpack, 1000, false, 0}, {99, 1000, false, 0},
    };
    // Reading starts at 100 and the longest case that succeeds takes 1025 bytes, so 2000 bytes
    // keep the cases clear of the end of the file.
    const Bytes data = pattern(2000, 1);
    ASSERT_TRUE(Riff_writer::writeFile((m_dir / "raw.bin").string(), data));
    for (const Case& c : cases) {
        Ply_sample_def def;
        def.m_file_path = path("raw.bin");
        def.m_codec = c.codec;
        def.m_data_start = 100;
        def.m_data_size = c.size;
        File_ptr pack(std::tmpfile(), &std::fclose);
        // Starts at a value no case expects, so the empty sample has to set it to 0 rather than
        // leave it alone.
        std::uint64_t written = 99;
        Log_capture log;
        EXPECT_EQ(def.writePackData(pack.get(), written), c.ok) << c.codec << " " << c.size;
        if (c.ok) {
            EXPECT_EQ(written, c.stored) << c.codec << " " << c.size;
            // The temporary file starts empty, so its position is the number of bytes really
            // written and must agree with the reported length.
            EXPECT_EQ(static_cast<std::uint64_t>(std::ftell(pack.get())), c.stored);
        } else {
            EXPECT_TRUE(log.has("Rezu: could not encode")) << c.codec;
        }
    }
}

// Raw data comes from the definition's data start, not the file's start.
TEST_F(SamplePack, CopiesFromTheDataStart)
{
    const Bytes data = pattern(800, 5);
    ASSERT_TRUE(Riff_writer::writeFile((m_dir / "raw.bin").string(), data));
    Ply_sample_def def;
    def.m_file_path = path("raw.bin");
    // 300 + 500 is exactly the file's length of 800, so the copy also has to reach the last byte
    // without reporting a short read.
    def.m_data_start = 300;
    def.m_data_size = 500;
    File_ptr pack(std::tmpfile(), &std::fclose);
    std::uint64_t written = 0;
    ASSERT_TRUE(def.writePackData(pack.get(), written));
    Bytes got(512);
    // A stream open for both writing and reading must be repositioned between the two; this also
    // goes back to the first stored byte.
    std::rewind(pack.get());
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), pack.get()), 512u);
    EXPECT_TRUE(std::equal(data.begin() + 300, data.end(), got.begin()));
    EXPECT_TRUE(allZero(got, 500, 512));
}

// A missing source file stops the set at that sample: no element for it, no
// record, a log line; the sample before it stays written.
TEST_F(SamplePack, MissingSourceWritesNoElement)
{
    Ply_sample_set set;
    set.m_instrument_id = 3;
    set.addSample(wavSample("C4.wav", pattern(100, 0), 60));
    // Copies a definition that is known to work and changes only its path, so the missing file is
    // the one reason to fail.
    Ply_sample_def missing = set.m_samples[0];
    missing.m_file_path = path("gone.wav");
    set.addSample(missing);

    std::string index;
    std::vector<Ply_fill_in_entry> records;
    Bytes pack;
    Log_capture log;
    EXPECT_FALSE(writePack(set, index, records, pack));
    EXPECT_TRUE(log.has("Rezu: could not open '" + toUtf8(path("gone.wav")) + "'"));
    EXPECT_EQ(records.size(), 1u);
    // The first and last match are at the same place, so there is no second element.
    EXPECT_EQ(index.find("<sample "), index.rfind("<sample "));
    // 512 bytes for the header and its padding, then 100 bytes of data padded to 512. The failed
    // sample adds nothing.
    EXPECT_EQ(pack.size(), 1024u);
}

// A source that ends before its data size fails instead of storing zeros
// as if they were the recording.
TEST_F(SamplePack, ShortSourceFails)
{
    ASSERT_TRUE(Riff_writer::writeFile((m_dir / "raw.bin").string(), pattern(700, 0)));
    // From 0 the file gives 700 of the 1000 bytes; from 5000 it gives none, as that lies past the
    // end. Seeking past the end of a file is not an error in itself, so the read has to notice it.
    const std::uint32_t starts[] = {0, 5000};
    for (std::uint32_t start : starts) {
        Ply_sample_def def;
        def.m_file_path = path("raw.bin");
        def.m_data_start = start;
        def.m_data_size = 1000;
        File_ptr pack(std::tmpfile(), &std::fclose);
        std::uint64_t written = 0;
        Log_capture log;
        EXPECT_FALSE(def.writePackData(pack.get(), written)) << start;
        EXPECT_TRUE(log.has("Rezu: could not read")) << start;
    }
}

// A pack that refuses writes fails the sample with a log line.
TEST_F(SamplePack, RefusedWriteFails)
{
    ASSERT_TRUE(Riff_writer::writeFile((m_dir / "raw.bin").string(), pattern(700, 0)));
    Ply_sample_set set;
    Ply_sample_def def;
    def.m_file_path = path("raw.bin");
    def.m_data_size = 700;
    set.addSample(def);
    // Opened for reading only, so each write to it fails. The file is also the sample's source,
    // which is whole and readable, so the failure comes from the pack.
    File_ptr pack(std::fopen((m_dir / "raw.bin").c_str(), "rb"), &std::fclose);
    std::string index;
    std::vector<Ply_fill_in_entry> records;
    Log_capture log;
    EXPECT_FALSE(set.writePackSamples(pack.get(), index, records));
    EXPECT_TRUE(log.has("Rezu: could not write"));
    // Element and record are added only once the data is stored, so the index never points to a
    // sample that is not there.
    EXPECT_TRUE(index.empty());
    EXPECT_TRUE(records.empty());
}

}  // namespace
