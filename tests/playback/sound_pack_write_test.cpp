// Writing sound packs from the catalogue's sets and reading them back.
#include "playback/sampler/ply_sound_pack.h"

#include "log_capture.h"
#include "sound_pack_fixture.h"

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;
using Bytes = Sound_pack_folder::Bytes;

std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

class Sound_pack_write : public Sound_pack_folder {
protected:
    std::set<std::string> folderFiles() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The sets a pack holds, read back by a new catalogue.
    Ply_sound_catalogue readBack(const std::string& name) const
    {
        Ply_sound_catalogue catalogue;
        catalogue.readSoundPackFile(path(name));
        return catalogue;
    }
};

// The header, the data on 512-byte boundaries and an index that starts with
// "<rezu>", so that the reader takes back what the writer wrote.
TEST_F(Sound_pack_write, WrittenPackReadsBack)
{
    const Bytes first = pattern(1000, 3);
    const Bytes second = pattern(600, 90);
    writeBytes("c4.raw", first);
    writeBytes("c5.raw", second);
    Ply_sound_catalogue catalogue;
    Ply_sample_set set = makeSet(u"Strings", 41, u"Strings.rezu");
    set.addSample(rawSample("c4.raw", 1000, u"C4"));
    set.addSample(rawSample("c5.raw", 600, u"C5"));
    catalogue.addSampleSet(set);

    const Log_capture log;
    ASSERT_TRUE(catalogue.writeSoundPacks(folder()));
    EXPECT_EQ(folderFiles(), (std::set<std::string>{"Strings.rezu", "Strings.fillin", "c4.raw", "c5.raw"}));
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Rezu: writing files", "Rezu: writing Strings.rezu", "Rezu: files complete"}));

    const Bytes pack = readBytes("Strings.rezu");
    ASSERT_GT(pack.size(), 2560u);
    EXPECT_EQ(std::string(pack.begin(), pack.begin() + 4), "rezu");
    EXPECT_EQ(get32(pack, 4), 500u);
    EXPECT_EQ(get32(pack, 8), 0u);
    // After the second sample's two blocks, unpadded.
    ASSERT_EQ(get32(pack, 12), 2560u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), pack.begin() + 512));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), pack.begin() + 1536));
    const std::string index(pack.begin() + 2560, pack.end());
    EXPECT_EQ(index.rfind("<rezu><sampleset><property name='Debug name'>Strings</property>", 0), 0u);
    EXPECT_EQ(index.substr(index.size() - 19), "</sampleset></rezu>");

    const Ply_sound_catalogue back = readBack("Strings.rezu");
    ASSERT_EQ(back.m_sample_sets.size(), 1u);
    EXPECT_EQ(back.m_sample_sets.begin()->first, 41u);
    const Ply_sample_set& read = back.m_sample_sets.begin()->second;
    EXPECT_EQ(read.m_debug_name, u"Strings");
    EXPECT_EQ(read.m_dynamic_low, 5);
    EXPECT_EQ(read.m_dynamic_high, 10);
    ASSERT_EQ(read.sampleCount(), 2u);
    const std::uint32_t starts[] = {512, 1536};
    const std::uint32_t sizes[] = {1000, 600};
    for (std::size_t i = 0; i < 2; ++i) {
        const Ply_sample_def& def = read.m_samples[i];
        EXPECT_EQ(def.m_file_path, path("Strings.rezu"));
        EXPECT_EQ(def.m_data_start, starts[i]);
        EXPECT_EQ(def.m_data_size, sizes[i]);
        EXPECT_EQ(def.m_compressed_size, 1024u);
        EXPECT_EQ(def.m_sample_rate, 48000u);
        EXPECT_EQ(def.m_base_pitch, set.m_samples[i].m_base_pitch);
    }
}

// A sample longer than one copy chunk arrives whole, padded only at its
// end; the next one starts at the following block.
TEST_F(Sound_pack_write, LongSampleCopiedWhole)
{
    const Bytes source = pattern(70000, 11);
    writeBytes("long.raw", source);
    Ply_sound_catalogue catalogue;
    Ply_sample_set set = makeSet(u"Long", 41, u"L.rezu");
    set.addSample(rawSample("long.raw", 70000, u"C4"));
    set.addSample(rawSample("next.raw", 100, u"D4"));
    catalogue.addSampleSet(set);
    ASSERT_TRUE(catalogue.writeSoundPack(u"L.rezu", path("L.rezu")));
    const Bytes pack = readBytes("L.rezu");
    ASSERT_GT(pack.size(), 70656u + 512u);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), pack.begin() + 512));
    EXPECT_TRUE(std::all_of(pack.begin() + 512 + 70000, pack.begin() + 70656, [](std::uint8_t b) { return b == 0; }));
    const Ply_sound_catalogue back = readBack("L.rezu");
    ASSERT_EQ(back.m_sample_sets.size(), 1u);
    const std::vector<Ply_sample_def>& samples = back.m_sample_sets.begin()->second.m_samples;
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].m_compressed_size, 70144u);
    EXPECT_EQ(samples[1].m_data_start, 70656u);
}

// Quotes, "<", "&" and apostrophes in a set's name are escaped in the index
// and in the fill-in file, and come back as they were.
TEST_F(Sound_pack_write, ReservedCharactersInNamesSurvive)
{
    const ustring name = u"Str\"<&'ings>";
    Ply_sound_catalogue catalogue;
    Ply_sample_set set = makeSet(name, 41, u"P.rezu");
    set.addSample(rawSample("a.raw", 2000, u"G3"));
    catalogue.addSampleSet(set);
    ASSERT_TRUE(catalogue.writeSoundPack(u"P.rezu", path("P.rezu")));

    const Ply_sound_catalogue back = readBack("P.rezu");
    ASSERT_EQ(back.m_sample_sets.size(), 1u);
    EXPECT_EQ(back.m_sample_sets.begin()->second.m_debug_name, name);
    Ply_sound_catalogue fills;
    fills.readFillIns(path("P.fillin"));
    ASSERT_EQ(fills.m_fill_ins.size(), 1u);
    EXPECT_EQ(fills.m_fill_ins[0].m_set_name, name);
}

// Sets sharing a pack name go into one pack in multimap order; a set
// without a pack name goes into none; packs are written by ascending name.
TEST_F(Sound_pack_write, PackNamesGroupTheSets)
{
    Ply_sound_catalogue catalogue;
    const struct {
        const char16_t* name;
        std::uint32_t id;
        const char16_t* pack;
    } sets[] = {{u"Late", 50, u"Shared.rezu"},
                {u"Early", 30, u"Shared.rezu"},
                {u"Loose", 40, u""},
                {u"Alone", 60, u"Other.rezu"}};
    for (const auto& s : sets) {
        Ply_sample_set set = makeSet(s.name, s.id, s.pack);
        set.addSample(rawSample("a.raw", 512, u"C4"));
        catalogue.addSampleSet(set);
    }
    const Log_capture log;
    ASSERT_TRUE(catalogue.writeSoundPacks(folder()));
    EXPECT_EQ(folderFiles(),
              (std::set<std::string>{"a.raw", "Other.rezu", "Other.fillin", "Shared.rezu", "Shared.fillin"}));
    const std::vector<std::string> lines = log.lines();
    const auto other = std::find(lines.begin(), lines.end(), "Rezu: writing Other.rezu");
    const auto shared = std::find(lines.begin(), lines.end(), "Rezu: writing Shared.rezu");
    EXPECT_LT(other, shared);
    EXPECT_NE(shared, lines.end());

    const Ply_sound_catalogue back = readBack("Shared.rezu");
    std::vector<ustring> names;
    for (const auto& [id, set] : back.m_sample_sets)
        names.push_back(set.m_debug_name);
    EXPECT_EQ(names, (std::vector<ustring>{u"Early", u"Late"}));
}

// A name no set carries gives the header and "<rezu></rezu>": 29 bytes,
// which the reader passes over for being short.
TEST_F(Sound_pack_write, PackWithoutSetsIsHeaderAndEmptyIndex)
{
    Ply_sound_catalogue catalogue;
    ASSERT_TRUE(catalogue.writeSoundPack(u"None.rezu", path("None.rezu")));
    const Bytes pack = readBytes("None.rezu");
    ASSERT_EQ(pack.size(), 29u);
    EXPECT_EQ(get32(pack, 12), 16u);
    EXPECT_EQ(std::string(pack.begin() + 16, pack.end()), "<rezu></rezu>");
    const Log_capture log;
    EXPECT_TRUE(readBack("None.rezu").m_sample_sets.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::exists(m_dir / "None.fillin"));
}

// A source that cannot be opened, or that ends before its data size, ends
// the pack at that set: the sets before it are kept, the pack is completed
// and reads back, and the writer does not wait for bytes that never come.
TEST_F(Sound_pack_write, SourceFaultEndsThePackAtThatSet)
{
    struct Case {
        const char* what;
        bool present;
        const char* message;
    };
    const Case cases[] = {
        {"missing source", false, "Rezu: could not open '"},
        {"source shorter than its data size", true, "Rezu: could not read '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ply_sound_catalogue catalogue;
        for (std::uint32_t id : {1u, 2u, 3u}) {
            Ply_sample_set set = makeSet(u"Set " + utf8StringToWide(std::to_string(id)), id, u"Faulty.rezu");
            set.addSample(id == 2 ? rawSample("bad.raw", 4000, u"C4") : rawSample("good.raw", 1024, u"C4"));
            catalogue.addSampleSet(set);
        }
        if (c.present)
            fs::resize_file(m_dir / "bad.raw", 700);
        else
            fs::remove(m_dir / "bad.raw");
        const Log_capture log;
        ASSERT_TRUE(catalogue.writeSoundPack(u"Faulty.rezu", path("Faulty.rezu")));
        EXPECT_TRUE(log.has(c.message + toUtf8(path("bad.raw")) + "'"));
        const Ply_sound_catalogue back = readBack("Faulty.rezu");
        ASSERT_EQ(back.m_sample_sets.size(), 1u);
        EXPECT_EQ(back.m_sample_sets.begin()->second.m_debug_name, u"Set 1");
    }
}

// The pack and its fill-in file replace what was there by a rename: a link
// to the old pack still holds the old bytes. A target that cannot be
// written is reported and the other packs are still written.
TEST_F(Sound_pack_write, PacksReplaceOldFilesWithoutTruncatingThem)
{
    const Bytes old = pattern(3000, 5);
    writeBytes("Keep.rezu", old);
    writeBytes("Keep.fillin", old);
    fs::create_hard_link(m_dir / "Keep.rezu", m_dir / "old-pack");
    fs::create_hard_link(m_dir / "Keep.fillin", m_dir / "old-fillin");
    fs::create_directory(m_dir / "Blocked.rezu");

    Ply_sound_catalogue catalogue;
    for (const char16_t* pack : {u"Blocked.rezu", u"Keep.rezu"}) {
        Ply_sample_set set = makeSet(pack, 9, pack);
        set.addSample(rawSample("a.raw", 512, u"C4"));
        catalogue.addSampleSet(set);
    }
    const Log_capture log;
    ASSERT_TRUE(catalogue.writeSoundPacks(folder()));
    EXPECT_TRUE(log.has("Rezu: could not write to '" + toUtf8(path("Blocked.rezu")) + "'"));
    EXPECT_EQ(readBytes("old-pack"), old);
    EXPECT_EQ(readBytes("old-fillin"), old);
    EXPECT_EQ(readBack("Keep.rezu").m_sample_sets.size(), 1u);
    EXPECT_NE(readBytes("Keep.fillin"), old);
}

// Without a usable folder nothing is written; a pack name that is not a
// plain file name is refused rather than written outside the folder.
TEST_F(Sound_pack_write, DestinationFaults)
{
    writeBytes("file", pattern(10, 0));
    fs::create_directory(m_dir / "out");
    Ply_sound_catalogue catalogue;
    for (const char16_t* pack : {u"../Escaped.rezu", u"..", u"sub/Deep.rezu"}) {
        Ply_sample_set set = makeSet(u"S", 9, pack);
        set.addSample(rawSample("a.raw", 512, u"C4"));
        catalogue.addSampleSet(set);
    }
    struct Case {
        ustring folder;
        bool result;
        std::string message;
    };
    const Case cases[] = {
        {u"", false, "Rezu: destination directory is empty"},
        {path("file"), false, "Rezu: '" + toUtf8(path("file")) + "' is not a directory"},
        {path("missing"), false, "Rezu: '" + toUtf8(path("missing")) + "' is not a directory"},
        {path("out"), true, "Rezu: '../Escaped.rezu' is not a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Log_capture log;
        EXPECT_EQ(catalogue.writeSoundPacks(c.folder), c.result);
        EXPECT_TRUE(log.has(c.message));
    }
    EXPECT_EQ(folderFiles(), (std::set<std::string>{"a.raw", "file", "out"}));
    EXPECT_TRUE(fs::is_empty(m_dir / "out"));
}

// The fill-in file's name follows the pack's.
TEST(Sound_pack_names, FillInPathReplacesTheExtension)
{
    const std::pair<ustring, ustring> cases[] = {
        {u"/lib/Strings.rezu", u"/lib/Strings.fillin"},
        {u"/lib/Strings", u"/lib/Strings.fillin"},
        {u"/lib.d/Strings", u"/lib.d/Strings.fillin"},
        {u"/lib/a.b.rezu", u"/lib/a.b.fillin"},
    };
    for (const auto& [pack, fill] : cases)
        EXPECT_EQ(fillInPathFor(pack), fill) << toUtf8(pack);
}

}  // namespace
