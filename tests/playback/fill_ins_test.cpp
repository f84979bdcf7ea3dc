// Fill-in files: their exact text, reading them back, the faults a reader
// meets, and applying the entries to the catalogue's sets.
#include "log_capture.h"
#include "sound_pack_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = Sound_pack_folder::Bytes;

Bytes utf16le(const std::u16string& text)
{
    Bytes out;
    for (const char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

class Fill_ins : public Sound_pack_folder {};

// UTF-16 little-endian without a byte-order mark, one line per entry, the
// pitch as its code: C4 5000, C#4 5010, Bb3 4930.
TEST_F(Fill_ins, WriterTextByteForByte)
{
    const std::vector<Ply_fill_in_entry> entries = {
        {73, u"Flute", pitch(u"C4"), 1024},
        {-2, u"A\"<\u00e9", pitch(u"C#4"), 2048},
        {0, u"", pitch(u"Bb3"), 0},
    };
    ASSERT_TRUE(Ply_sound_catalogue::writeFillIns(path("f.fillin"), entries));
    const Bytes expected =
        utf16le(u"<SampleSetFillIns>\n"
                u"<fill instrument-id=\"73\" sampleset-name=\"Flute\" base-pitch=\"5000\" compressed-size=\"1024\" />\n"
                u"<fill instrument-id=\"-2\" sampleset-name=\"A&quot;&lt;\u00e9\" base-pitch=\"5010\" "
                u"compressed-size=\"2048\" />\n"
                u"<fill instrument-id=\"0\" sampleset-name=\"\" base-pitch=\"4930\" compressed-size=\"0\" />\n"
                u"</SampleSetFillIns>\n");
    EXPECT_EQ(readBytes("f.fillin"), expected);
}

// Written and read back, the entries come in the same order, duplicates
// and all, after those the catalogue held.
TEST_F(Fill_ins, RoundTripKeepsOrder)
{
    const std::vector<Ply_fill_in_entry> entries = {
        {7, u"Horn", pitch(u"F#3"), 512},         {7, u"Horn", pitch(u"F#3"), 512},
        {9, u"Bell's", Score_pitch(12, -2), 99},  // B double flat 5
        {7, u"Horn", Score_pitch(0, 0, 1), 1536},  // a quarter tone above C4
        {3, u"Low", Score_pitch(-20, 2, -1), 1},
    };
    ASSERT_TRUE(Ply_sound_catalogue::writeFillIns(path("f.fillin"), entries));
    Ply_sound_catalogue catalogue;
    catalogue.m_fill_ins.push_back({1, u"Earlier", pitch(u"D4"), 5});
    catalogue.readFillIns(path("f.fillin"));
    ASSERT_EQ(catalogue.m_fill_ins.size(), entries.size() + 1);
    EXPECT_EQ(catalogue.m_fill_ins[0].m_set_name, u"Earlier");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Ply_fill_in_entry& read = catalogue.m_fill_ins[i + 1];
        EXPECT_EQ(read.m_instrument_id, entries[i].m_instrument_id) << i;
        EXPECT_EQ(read.m_set_name, entries[i].m_set_name) << i;
        EXPECT_EQ(read.m_base_pitch, entries[i].m_base_pitch) << i;
        EXPECT_EQ(read.m_compressed_size, entries[i].m_compressed_size) << i;
    }
}

// The reader takes any encoding the markup loader knows and any layout of
// the same elements; what it cannot use is reported or passed over.
TEST_F(Fill_ins, ReaderFilesTable)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t entries;
        const char* message;
    };
    const std::string one = "<fill base-pitch='5010' compressed-size='64'\n  sampleset-name='X' instrument-id='4'/>";
    const Case cases[] = {
        {"UTF-8, single quotes, another attribute order",
         "<?xml version='1.0' encoding='UTF-8'?>\n<SampleSetFillIns>" + one + one + "</SampleSetFillIns>", 2, nullptr},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<SampleSetFillIns>" + one + "</SampleSetFillIns>", 1, nullptr},
        {"no SampleSetFillIns element", "<Something><fill instrument-id='4'/></Something>", 0, nullptr},
        {"not well-formed", "<SampleSetFillIns><fill instrument-id='4'>", 0, "Sampler: could not parse file '"},
        {"too short to be XML", "<a/>", 0, "Sampler: could not parse file '"},
        {"unknown children passed over", "<SampleSetFillIns><other/>" + one + "<fill-in/></SampleSetFillIns>", 1,
         nullptr},
        {"negative size dropped",
         "<SampleSetFillIns><fill instrument-id='4' compressed-size='-8'/>" + one + "</SampleSetFillIns>", 1,
         "has a negative size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("f.fillin", Bytes(c.bytes.begin(), c.bytes.end()));
        const Log_capture log;
        Ply_sound_catalogue catalogue;
        catalogue.readFillIns(path("f.fillin"));
        EXPECT_EQ(catalogue.m_fill_ins.size(), c.entries);
        if (c.message != nullptr)
            EXPECT_TRUE(log.has(c.message));
        else
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // The in-memory reader gives the same.
        Ply_sound_catalogue fromBytes;
        fromBytes.readFillInBytes(Bytes(c.bytes.begin(), c.bytes.end()), u"f.fillin");
        EXPECT_EQ(fromBytes.m_fill_ins.size(), c.entries);
    }
}

// Attributes that do not parse read as 0: such an entry is kept, and one
// whose ID is 0 is never applied.
TEST_F(Fill_ins, UnparsableNumbersReadAsZero)
{
    const std::string text = "<SampleSetFillIns><fill instrument-id='x' sampleset-name='S' base-pitch='C4' "
                             "compressed-size='12abc'/></SampleSetFillIns>";
    writeBytes("f.fillin", Bytes(text.begin(), text.end()));
    Ply_sound_catalogue catalogue;
    catalogue.readFillIns(path("f.fillin"));
    ASSERT_EQ(catalogue.m_fill_ins.size(), 1u);
    EXPECT_EQ(catalogue.m_fill_ins[0].m_instrument_id, 0);
    EXPECT_EQ(catalogue.m_fill_ins[0].m_compressed_size, 12);
    Score_pitch zero;
    zero.fromCode(0);
    EXPECT_EQ(catalogue.m_fill_ins[0].m_base_pitch, zero);
}

// Which samples take an entry's size: matched by set name (case counts) and
// base pitch; entries and sets with ID 0 take no part; an entry's ID need
// not be the set's; sizes already set are kept; applying twice changes
// nothing more.
TEST_F(Fill_ins, ApplyingTable)
{
    Ply_sound_catalogue catalogue;
    auto add = [&](const ustring& name, std::uint32_t id, std::vector<std::pair<const char16_t*, std::uint32_t>> s) {
        Ply_sample_set set = makeSet(name, id, u"");
        for (const auto& [base, size] : s) {
            Ply_sample_def def;
            def.setPitches(pitch(base), pitch(base), pitch(base));
            def.m_compressed_size = size;
            set.m_samples.push_back(def);
        }
        catalogue.m_sample_sets.emplace(id, set);
    };
    add(u"Flute", 7, {{u"C4", 0}, {u"C4", 0}, {u"D4", 99}, {u"E4", 0}, {u"F4", 0}});
    add(u"Zero", 0, {{u"C4", 0}});
    add(u"flute", 8, {{u"C4", 0}});
    catalogue.m_fill_ins = {
        {5, u"Flute", pitch(u"C4"), 1000}, {5, u"Flute", pitch(u"D4"), 2000},  {0, u"Flute", pitch(u"E4"), 3000},
        {5, u"Zero", pitch(u"C4"), 4000},  {5, u"Nobody", pitch(u"F4"), 5000}, {6, u"Flute", pitch(u"C4"), 6000},
    };
    catalogue.applyFillIns();
    catalogue.m_fill_ins.push_back({5, u"Flute", pitch(u"F4"), 7000});
    catalogue.m_fill_ins.push_back({5, u"Flute", pitch(u"C4"), 8000});
    catalogue.applyFillIns();

    struct Expect {
        const char* what;
        std::uint32_t id;
        std::size_t sample;
        std::uint32_t size;
    };
    const Expect expected[] = {
        {"entry of ID 5 on a set of ID 7, the first matching entry wins", 7, 0, 1000},
        {"both samples of that pitch take it", 7, 1, 1000},
        {"a size already set is kept", 7, 2, 99},
        {"an entry of ID 0 is not applied", 7, 3, 0},
        {"an entry read later fills a sample still empty", 7, 4, 7000},
        {"a set of ID 0 takes nothing", 0, 0, 0},
        {"names compare with case", 8, 0, 0},
    };
    for (const Expect& e : expected) {
        const auto set = catalogue.m_sample_sets.find(e.id);
        ASSERT_NE(set, catalogue.m_sample_sets.end()) << e.what;
        EXPECT_EQ(set->second.m_samples[e.sample].m_compressed_size, e.size) << e.what;
    }
}

// The scan hands packs and fill-ins to the catalogue's own readers; the
// definition cache drops the compressed sizes and the fill-ins the scan read
// bring them back.
TEST_F(Fill_ins, ScanReadsPacksAndFillInsThatRestoreSizesAfterACacheLoad)
{
    Ply_sound_catalogue writer;
    Ply_sample_set set = makeSet(u"Strings", 41, u"Strings.rezu");
    set.addSample(rawSample("c4.raw", 1000, u"C4"));
    writer.addSampleSet(set);
    fs::create_directories(m_dir / "library");
    ASSERT_TRUE(writer.writeSoundPack(u"Strings.rezu", path("library/Strings.rezu")));

    Ply_sound_catalogue catalogue;
    catalogue.scanLibraryFolders({path("library")});
    ASSERT_EQ(catalogue.m_sample_sets.size(), 1u);
    EXPECT_EQ(catalogue.m_sample_sets.begin()->second.m_samples[0].m_compressed_size, 1024u);
    ASSERT_EQ(catalogue.m_fill_ins.size(), 1u);

    std::vector<std::uint8_t> cache;
    ASSERT_TRUE(catalogue.writeDefinitionCacheBytes(cache));
    Ply_sound_catalogue loaded;
    loaded.m_fill_ins = catalogue.m_fill_ins;
    ASSERT_TRUE(loaded.readDefinitionCacheBytes(cache));
    ASSERT_EQ(loaded.m_fill_ins.size(), 1u);
    ASSERT_EQ(loaded.m_sample_sets.size(), 1u);
    EXPECT_EQ(loaded.m_sample_sets.begin()->second.m_samples[0].m_compressed_size, 0u);
    loaded.applyFillIns();
    EXPECT_EQ(loaded.m_sample_sets.begin()->second.m_samples[0].m_compressed_size, 1024u);
}

}  // namespace
