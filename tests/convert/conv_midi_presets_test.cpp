// Preset packages of note-export files: which file is looked for, what of
// "metainfo.xml" and the data file is read, and the names and sizes refused.
#include "tests/convert/conv_midi_support.h"
#include "tests/framework/zip_writer.h"
#include "tests/tools/temp_folder.h"

#include <fstream>

namespace {

using midi_test::Bytes;
using midi_test::Track;

// Written into the bank by chunkBank() and expected back from import(). It must not be 0, which is
// the answer for a track without a plug-in.
constexpr std::uint32_t kPluginId = 0x41424344;

// A chunk bank of exactly size bytes.
std::string chunkBank(std::size_t size)
{
    Bytes bank;
    // Byte by byte: g++ 12 at -O1 takes a four-byte range insert for an overflow.
    const auto tag = [&bank](const char* t) {
        for (int i = 0; i < 4; ++i)
            bank.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("CcnK");
    // The size field leaves out the tag and itself, which are 8 bytes: a bank of 400 bytes states
    // 392.
    midi_test::put32(bank, std::uint32_t(size - 8));
    tag("FBCh");
    midi_test::put32(bank, 2);
    midi_test::put32(bank, kPluginId);
    midi_test::put32(bank, 1);
    midi_test::put32(bank, 0);
    midi_test::put32(bank, 0);
    // The fields so far take 32 bytes. Zeros fill the header up to offset 156, where the length of
    // the state goes; the state itself starts at 160. The size asked for must be at least 160, or
    // the unsigned subtraction below would wrap.
    bank.resize(156, 0);
    midi_test::put32(bank, std::uint32_t(size - 160));
    bank.resize(size, 0x33);
    return std::string(bank.begin(), bank.end());
}

// Nothing is escaped, so neither argument may hold quotes, ampersands or angle brackets.
std::string attribute(const std::string& id, const std::string& value)
{
    return "<Attribute id=\"" + id + "\" value=\"" + value + "\"/>";
}

// data_files is pasted in as ready-made elements, so a test can pass no data file, one or several
// in a chosen order.
std::string metaInfo(const std::string& subcategory, const std::string& data_files)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MetaInformation>" + attribute("Class:Category", "AudioSynth") +
           attribute("Class:SubCategory", subcategory) +
           attribute("Preset:DataMimeType", "application/x-vnd.Steinberg-vst-effect-bank") + data_files +
           "</MetaInformation>";
}

// The defaults make a package that imports successfully. Each test changes one field, so a
// different result can be put down to that field.
struct Package {
    std::string meta_name = "metainfo.xml";
    std::string meta = metaInfo("VST2", attribute("Preset:DataFile", "data.fxb"));
    std::string data = chunkBank(400);
};

class Midi_presets_test : public Midi_reader_test {
protected:
    // Writes the package as Presets/1.fxb and the file with the program name,
    // reads it and answers the first track's plug-in id.
    std::uint32_t import(const Package& package, const std::string& file_name = "Song.scrivex",
                         const std::string& program = "./Presets/1.fxb")
    {
        // Does nothing if the folder is already there, which lets one test call import() several
        // times. Each call overwrites the package of the call before.
        std::filesystem::create_directories(m_folder.path() / "Presets");
        const testzip::Archive zip = testzip::makeZip({{package.meta_name, package.meta}, {"data.fxb", package.data}});
        std::ofstream(m_folder.path() / "Presets" / "1.fxb", std::ios::binary) << zip.bytes;
        // Text event 0x08 is the MIDI program name. Here it holds the path of the package,
        // relative to the folder of the imported file.
        const Bytes bytes =
            midi_test::file(1, 480, {Track().text(0, 0x08, program).noteOn(0, 0, 60, 100).noteOff(480, 0, 60).end()});
        std::ofstream(m_folder.path() / file_name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The reader is kept after the call, so that tests can look at its tracks and warnings.
        // The next import() destroys it.
        m_last = std::make_unique<Conv_midi_tm_reader>();
        m_last->reset();
        Score_document document;
        // A preset that is refused or not found doesn't fail the import: the file still reads and
        // its notes still make one part.
        EXPECT_TRUE(m_last->read(document, m_folder.file(file_name)));
        EXPECT_EQ(document.partCount(), 1u);
        return m_last->m_tracks.at(0).m_plugin_id;
    }

    Temp_folder m_folder;
    std::unique_ptr<Conv_midi_tm_reader> m_last;
};

TEST_F(Midi_presets_test, ChunkBankGivesPluginIdAndState)
{
    EXPECT_EQ(import(Package()), kPluginId);
    // Of the 400 bytes, 160 are header, which leaves a state of 240.
    EXPECT_EQ(m_last->m_tracks[0].m_preset_chunk.size(), 240u);
}

TEST_F(Midi_presets_test, MetaInfoIsFoundInAnyLetterCase)
{
    Package package;
    package.meta_name = "METAINFO.XML";
    EXPECT_EQ(import(package), kPluginId);
}

TEST_F(Midi_presets_test, OnlyVst2BanksGiveAPlugin)
{
    // A package of another subcategory, one that names no data file, and one that names a file the
    // archive doesn't hold.
    const std::pair<std::string, std::string> cases[] = {
        {"VST3", attribute("Preset:DataFile", "data.fxb")},
        {"VST2", ""},
        {"VST2", attribute("Preset:DataFile", "missing.fxb")},
    };
    for (const auto& [subcategory, files] : cases) {
        SCOPED_TRACE(subcategory + files);
        Package package;
        package.meta = metaInfo(subcategory, files);
        EXPECT_EQ(import(package), 0u);
    }
}

TEST_F(Midi_presets_test, TheLastDataFileAttributeWins)
{
    // The name that can't be found comes first. Taking the first attribute would give 0, so the
    // plug-in id proves that the later one replaced it.
    Package package;
    package.meta =
        metaInfo("VST2", attribute("Preset:DataFile", "missing.fxb") + attribute("Preset:DataFile", "data.fxb"));
    EXPECT_EQ(import(package), kPluginId);
}

TEST_F(Midi_presets_test, DataFileHasASizeLimit)
{
    // The limit is inclusive and counts the whole data file: 1,000,000 bytes are read, one more is
    // refused.
    const std::pair<std::size_t, std::uint32_t> cases[] = {{1000000, kPluginId}, {1000001, 0}};
    for (const auto& [size, id] : cases) {
        SCOPED_TRACE(size);
        Package package;
        package.data = chunkBank(size);
        EXPECT_EQ(import(package), id);
    }
}

TEST_F(Midi_presets_test, ProgramNamesThatLeaveTheFolderAreRefused)
{
    // A complete package is placed in the other folder, so that an id of 0 for its absolute path
    // comes from the refusal and not from a missing file.
    Temp_folder outside;
    const testzip::Archive zip = testzip::makeZip({{"metainfo.xml", Package().meta}, {"data.fxb", Package().data}});
    std::ofstream(outside.path() / "1.fxb", std::ios::binary) << zip.bytes;
    const std::string absolute = (outside.path() / "1.fxb").string();
    const std::string escaping = "../" + outside.path().filename().string() + "/1.fxb";
    // An absolute path, a path that starts by going up, and one that enters Presets and then goes
    // up twice.
    for (const std::string& program : {absolute, escaping, std::string("Presets/../../x.fxb")}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(import(Package(), "Song.scrivex", program), 0u);
        EXPECT_FALSE(m_last->warnings().empty());
    }
    // Inside the folder a path may wander and come back.
    EXPECT_EQ(import(Package(), "Song.scrivex", "Presets/x/../1.fxb"), kPluginId);
}

TEST_F(Midi_presets_test, OrdinaryMidiFilesReadNoPresets)
{
    // The package and the program name are the same as in the successful import; only the
    // extension differs, and its letter case counts.
    EXPECT_EQ(import(Package(), "Song.mid"), 0u);
    EXPECT_EQ(import(Package(), "Song.Scrivex"), 0u);
}

}  // namespace
