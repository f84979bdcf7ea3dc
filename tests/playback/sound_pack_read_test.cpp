// Reading sound packs: the header's checks, the index's sets and samples,
// and the samples a pack's index must not hand on.
#include "playback/sampler/ply_sound_pack.h"

#include "log_capture.h"
#include "sound_pack_fixture.h"
#include "tests/support/unprivileged_user.h"

#include <map>
#include <optional>

namespace {

using Bytes = Sound_pack_folder::Bytes;

// Stores v with its high byte first, as the header's numbers are kept: 500 becomes 00 00 01 F4.
// The buffer must already reach at + 4 bytes.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// A pack of size bytes with the index at its end; offset, when given,
// replaces the index offset written.
Bytes packBytes(const std::string& index, std::size_t size, std::uint32_t version = 500,
                std::optional<std::uint32_t> offset = {}, const char* magic = "rezu")
{
    // The size must cover the index and the 16 header bytes before it, since the subtraction is
    // unsigned and would wrap. Everything between header and index stays zero, which serves as the
    // sample data.
    Bytes b(size - index.size(), 0);
    b.insert(b.end(), index.begin(), index.end());
    std::copy(magic, magic + 4, b.begin());
    put32(b, 4, version);
    // Without an override the offset is where the index really begins; an override changes only
    // this field, so the index bytes stay at the end of the pack.
    put32(b, 12, offset.value_or(static_cast<std::uint32_t>(size - index.size())));
    return b;
}

// A "sample" element: the attributes of a valid 64-byte sample at offset 16,
// with changes (an empty value leaves the attribute out).
std::string sample(const std::map<std::string, std::string>& changes = {})
{
    // The values agree with one another: 32 frames of 2 bytes make the 64 bytes of data, which end
    // at offset 80, before the index in the packs built here.
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"codec", "1"},           {"data-start", "16"},    {"data-size", "64"},      {"compressed-size", "64"},
        {"sample-channels", "1"}, {"sample-frames", "32"}, {"sample-rate", "22050"}, {"frame-size", "2"},
        {"tone-marker", "3"},     {"release-marker", "4"}, {"loop-begin", "5"},      {"loop-end", "30"},
        {"base-pitch", "C4"},     {"lower-pitch", "B3"},   {"upper-pitch", "D4"},
    };
    std::string out = "<sample";
    for (const auto& [name, value] : kDefaults) {
        // Only names in the table are looked up, so a change under another name has no effect.
        const auto changed = changes.find(name);
        const std::string text = changed != changes.end() ? changed->second : value;
        if (!text.empty())
            out += std::string(" ") + name + "='" + text + "'";
    }
    return out + "></sample>";
}

// Instrument ID is the key under which the catalogue files the set, so tests look for 73 unless a
// later property replaces it.
const std::string kProperties = "<property name='Debug name'>Flute</property>"
                                "<property name='Instrument ID'>73</property>"
                                "<property name='Dynamic low'>pp</property>"
                                "<property name='Dynamic high'>ff</property>";

// The body follows the standard properties, so it can override them or add more. Extra properties
// have to stand before the samples in it, or those samples are not read.
std::string index(const std::string& body)
{
    return "<rezu><sampleset>" + kProperties + body + "</sampleset></rezu>";
}

class Sound_pack_read : public Sound_pack_folder {
protected:
    // Reads the bytes as a pack file on disk.
    Ply_sound_catalogue readFile(const Bytes& bytes)
    {
        // Each call overwrites the same file, so a loop over cases reads only the current case's
        // bytes.
        writeBytes("in.rezu", bytes);
        Ply_sound_catalogue catalogue;
        catalogue.readSoundPackFile(path("in.rezu"));
        return catalogue;
    }
};

// Size, version and header checks all pass a pack over without a message;
// the same verdict comes from the file reader and the in-memory reader.
TEST_F(Sound_pack_read, HeaderChecksPassPacksOverSilently)
{
    const std::string text = index(sample());
    struct Case {
        const char* what;
        std::size_t size;
        std::uint32_t version;
        std::optional<std::uint32_t> offset;
        const char* magic;
        bool read;
    };
    // The size and version rows sit on both sides of each limit: 1023 and 1024 bytes, 299 and 300,
    // 500 and 501. An offset of 2048 in a 2048-byte pack leaves no byte for an index, so it fails
    // just as 2049 does.
    const Case cases[] = {
        {"1023 bytes", 1023, 500, {}, "rezu", false},
        {"1024 bytes", 1024, 500, {}, "rezu", true},
        {"version 299", 2048, 299, {}, "rezu", false},
        {"version 300", 2048, 300, {}, "rezu", true},
        {"version 500", 2048, 500, {}, "rezu", true},
        {"version 501", 2048, 501, {}, "rezu", false},
        {"index offset at the end of the file", 2048, 500, 2048, "rezu", false},
        {"index offset beyond the end", 2048, 500, 2049, "rezu", false},
        {"wrong magic", 2048, 500, {}, "prox", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = packBytes(text, c.size, c.version, c.offset, c.magic);
        const Log_capture log;
        const Ply_sound_catalogue fromFile = readFile(bytes);
        EXPECT_EQ(fromFile.m_sample_sets.size(), c.read ? 1u : 0u);
        // The in-memory reader is only given packs of at least the minimum size; the 1023-byte
        // case goes through the file reader alone.
        if (c.size >= kSoundPackMinBytes) {
            Ply_sound_catalogue fromBytes;
            fromBytes.readSoundPackBytes(bytes, u"in.rezu");
            EXPECT_EQ(fromBytes.m_sample_sets.size(), fromFile.m_sample_sets.size());
        }
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// Every attribute lands in its field; the sample points into the pack.
TEST_F(Sound_pack_read, SampleFieldsComeFromTheIndex)
{
    const Ply_sound_catalogue catalogue = readFile(packBytes(index(sample()), 1024));
    ASSERT_EQ(catalogue.m_sample_sets.size(), 1u);
    const Ply_sample_set& set = catalogue.m_sample_sets.begin()->second;
    EXPECT_EQ(catalogue.m_sample_sets.begin()->first, 73u);
    EXPECT_EQ(set.m_debug_name, u"Flute");
    ASSERT_EQ(set.sampleCount(), 1u);
    const Ply_sample_def& def = set.m_samples[0];
    EXPECT_EQ(def.m_file_path, path("in.rezu"));
    EXPECT_EQ(def.m_leaf_path, u"in.rezu");
    EXPECT_EQ(def.m_rezu_id, 0u);
    EXPECT_EQ(def.m_codec, kCodecWav16);
    // Same order as the expected values below; the two lists must be changed together. The markers
    // and loop points all differ, so two of them swapped would show.
    const std::uint32_t fields[] = {def.m_data_start,      def.m_data_size,     def.m_compressed_size,
                                    def.m_sample_channels, def.m_sample_frames, def.m_sample_rate,
                                    def.m_frame_size,      def.m_tone_marker,   def.m_release_marker,
                                    def.m_loop_begin,      def.m_loop_end};
    const std::uint32_t expected[] = {16, 64, 64, 1, 32, 22050, 2, 3, 4, 5, 30};
    EXPECT_TRUE(std::equal(std::begin(fields), std::end(fields), std::begin(expected)));
    EXPECT_EQ(def.m_base_pitch, pitch(u"C4"));
    EXPECT_EQ(def.m_lower_pitch, pitch(u"B3"));
    EXPECT_EQ(def.m_upper_pitch, pitch(u"D4"));
}

// One changed sample beside a valid one: whether it is taken, and what it
// then holds or what was logged.
TEST_F(Sound_pack_read, SampleElementsTakenOrSkipped)
{
    // The rate and codec are compared only for a taken sample. A null message means that nothing
    // at all may be logged.
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;
        std::string properties;
        bool taken;
        std::uint32_t rate;
        std::uint32_t codec;
        const char* message;
    };
    // A missing or unreadable rate falls back to 44100, while an explicit 0 is refused with a
    // message. Absent pitches and zero sizes are skipped silently; ranges outside the data, bad
    // channel counts and a zero rate are logged. The data start of 4294967295 also covers
    // overflow: adding 64 in 32 bits would wrap to 63, which looks like an offset before the
    // index.
    const Case cases[] = {
        {"no sample-rate", {{"sample-rate", ""}}, "", true, 44100, kCodecWav16, nullptr},
        {"sample-rate not a number", {{"sample-rate", "fast"}}, "", true, 44100, kCodecWav16, nullptr},
        {"codec attribute ignored", {{"codec", "5"}}, "", true, 22050, kCodecWav16, nullptr},
        {"the set's codec taken",
         {{"codec", "1"}},
         "<property name='Sample encoding codec'>G711</property>",
         true,
         22050,
         kCodecG711,
         nullptr},
        {"upper-pitch not a pitch", {{"upper-pitch", "H9"}}, "", false, 0, 0, nullptr},
        {"base-pitch missing", {{"base-pitch", ""}}, "", false, 0, 0, nullptr},
        {"data-size 0", {{"data-size", "0"}}, "", false, 0, 0, nullptr},
        {"sample-channels 0", {{"sample-channels", "0"}}, "", false, 0, 0, nullptr},
        {"sample-frames 0", {{"sample-frames", "0"}}, "", false, 0, 0, nullptr},
        {"data runs into the index", {{"data-size", "4000"}}, "", false, 0, 0, "lies outside the data"},
        {"stored length runs into the index", {{"compressed-size", "4000"}}, "", false, 0, 0, "lies outside"},
        {"data starts in the header", {{"data-start", "8"}}, "", false, 0, 0, "lies outside the data"},
        {"data start far beyond the file", {{"data-start", "4294967295"}}, "", false, 0, 0, "lies outside"},
        {"three channels", {{"sample-channels", "3"}}, "", false, 0, 0, "has 3 channels"},
        {"sample-rate 0", {{"sample-rate", "0"}}, "", false, 0, 0, "at 0 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto changes = c.changes;
        // emplace leaves an existing key alone, so the case with an empty base-pitch keeps it
        // missing. The others get E4, which differs from the D4 of the valid sample.
        changes.emplace("base-pitch", "E4");
        // The valid sample comes first, so a taken one is at index 1 and a skipped one leaves a
        // count of 1. The case's properties precede both samples, as they must to apply.
        const std::string text =
            index(c.properties + sample({{"base-pitch", "D4"}, {"lower-pitch", "D4"}}) + sample(changes));
        const Log_capture log;
        const Ply_sound_catalogue catalogue = readFile(packBytes(text, 2048));
        ASSERT_EQ(catalogue.m_sample_sets.size(), 1u);
        const Ply_sample_set& set = catalogue.m_sample_sets.begin()->second;
        // Stops the test before index 1 is used on a set that holds one sample.
        ASSERT_EQ(set.sampleCount(), c.taken ? 2u : 1u);
        if (c.taken) {
            EXPECT_EQ(set.m_samples[1].m_sample_rate, c.rate);
            EXPECT_EQ(set.m_samples[1].m_codec, c.codec);
            // The codec belongs to the set, so the unchanged sample has to carry it too.
            EXPECT_EQ(set.m_samples[0].m_codec, c.codec);
        }
        if (c.message != nullptr)
            EXPECT_TRUE(log.has(c.message));
        else
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// Samples before the set's last property are passed over; the properties
// after them still apply.
TEST_F(Sound_pack_read, SampleBeforeLastPropertyIsNotRead)
{
    // The second Instrument ID makes the D4 sample one that precedes the last property, so only E4
    // remains, and the set is filed under 74 instead of 73.
    const std::string text = "<rezu><sampleset>" + kProperties + sample({{"base-pitch", "D4"}}) +
                             "<property name='Instrument ID'>74</property>" + sample({{"base-pitch", "E4"}}) +
                             "</sampleset></rezu>";
    const Ply_sound_catalogue catalogue = readFile(packBytes(text, 2048));
    ASSERT_EQ(catalogue.m_sample_sets.size(), 1u);
    EXPECT_EQ(catalogue.m_sample_sets.begin()->first, 74u);
    const Ply_sample_set& set = catalogue.m_sample_sets.begin()->second;
    ASSERT_EQ(set.sampleCount(), 1u);
    EXPECT_EQ(set.m_samples[0].m_base_pitch, pitch(u"E4"));
}

// Sets in document order, each validated: one without an instrument is
// reported and left out; another pack's worth of sets follows in order.
TEST_F(Sound_pack_read, SetsAreValidatedInOrder)
{
    // The third set repeats the standard properties and then names itself again; the later Debug
    // name wins. The middle set has a name but no instrument, and the name is what the message
    // quotes.
    const std::string text = "<rezu><sampleset>" + kProperties + sample() +
                             "</sampleset><sampleset><property name='Debug name'>Nobody</property>" + sample() +
                             "</sampleset><sampleset>" + kProperties + "<property name='Debug name'>Second</property>" +
                             sample() + "</sampleset></rezu>";
    const Log_capture log;
    const Ply_sound_catalogue catalogue = readFile(packBytes(text, 2048));
    ASSERT_EQ(catalogue.m_sample_sets.size(), 2u);
    // Both remaining sets have instrument 73. Equal keys keep their insertion order, so the first
    // in the document comes first here.
    EXPECT_EQ(catalogue.m_sample_sets.begin()->second.m_debug_name, u"Flute");
    EXPECT_EQ(std::next(catalogue.m_sample_sets.begin())->second.m_debug_name, u"Second");
    EXPECT_TRUE(log.has("Sampler: sample set has no instrument ID (Nobody)"));
}

// The index that is not XML is reported with the pack's path; one without a
// "rezu" element adds nothing and says nothing.
TEST_F(Sound_pack_read, IndexFaults)
{
    {
        const Log_capture log;
        // The elements are never closed, so the header passes and the XML parse is what fails.
        EXPECT_TRUE(readFile(packBytes("<rezu><sampleset>", 1024)).m_sample_sets.empty());
        EXPECT_TRUE(log.has("Sampler: prox file XML was not valid '" + toUtf8(path("in.rezu")) + "'"));
    }
    {
        // A separate capture, since this half expects no lines and the first half logs one.
        const Log_capture log;
        // Well-formed XML under a header that still says "rezu"; only the root element's name
        // differs.
        const std::string text = "<prox><sampleset>" + kProperties + sample() + "</sampleset></prox>";
        EXPECT_TRUE(readFile(packBytes(text, 1024)).m_sample_sets.empty());
        EXPECT_TRUE(log.lines().empty());
    }
}

// A pack that cannot be opened is reported; a short one is not.
TEST_F(Sound_pack_read, UnreadablePackIsReported)
{
    // The pack is otherwise valid and long enough, so an empty catalogue can only come from the
    // failed open. It is written first because the permissions are then taken away.
    writeBytes("locked.rezu", packBytes(index(sample()), 1024));
    std::filesystem::permissions(m_dir / "locked.rezu", std::filesystem::perms::none);
    test_support::giveToUnprivileged(m_dir);
    // Root can open a file whatever its permission bits say, so the read has to run as an ordinary
    // user for the open to fail.
    test_support::runAsUnprivileged([&] {
        const Log_capture log;
        Ply_sound_catalogue catalogue;
        catalogue.readSoundPackFile(path("locked.rezu"));
        EXPECT_TRUE(catalogue.m_sample_sets.empty());
        EXPECT_TRUE(log.has("Sampler: could not open '" + toUtf8(path("locked.rezu")) + "'"));
    });
}

}  // namespace
