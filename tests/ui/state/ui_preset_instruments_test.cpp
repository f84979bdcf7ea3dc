// The instruments of presets in temporary roots: read from their score
// files, sorted, offered in the user-preset instrument list under fresh
// ids, and the problems of the files in the report.
#include "tests/support/score_packets_builder.h"
#include "tests/ui/temp_data_folder.h"
#include "ui/state/ui_preset_list.h"
#include "ui/state/ui_state.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds preset folders on disk, lets the state rebuild its preset list from them and checks the
// instrument list and the report that come out. A test with presets calls addPreset for the folder
// and its Preset.xml, then writeInstrument for the score files, and only then rebuildPresetList,
// which reads what is on disk at that moment. The result is fetched with the static
// UI_instrument_list::userPresets() and not from m_state, so the list is not tied to the state of
// one test.
unit_vector unitsOf(const char16_t* text)
{
    const ustring s(text);
    return unit_vector(s.begin(), s.end());
}

class PresetInstruments : public Temp_data_folder_test {
protected:
    void SetUp() override
    {
        // The base has to run first, because the root's path is built from m_folder. Only the path
        // is set here; the folder below it is created by addPreset.
        Temp_data_folder_test::SetUp();
        m_state.modes().mutablePresetList().setRoots({utf8StringToWide((m_folder / "root").string())});
        m_state.modes().mutablePresetList().setLanguage(u"en-US");
    }

    fs::path addPreset(const char* folder, const char* identifier, const char* name)
    {
        const fs::path path = m_folder / "root" / folder;
        fs::create_directories(path / "Instruments");
        // The identifier has to come before the name, since the loader does not find one that
        // follows it. The temporary stream closes at the end of the statement, so the file is
        // complete before a load reads it.
        std::ofstream(path / "Preset.xml")
            << "<preset><identifier>" << identifier << "</identifier><name>" << name << "</name></preset>";
        return path;
    }

    // A score whose header holds a "List instrument" with the name (none
    // when null) and whose parts number parts.
    static void writeInstrument(const fs::path& path, const char16_t* name, int parts, std::uint32_t order = 0,
                                std::uint32_t id = 0)
    {
        // Makes subfolders such as Winds/Deep on demand, so a test can place a file at any depth
        // without preparing the folder.
        fs::create_directories(path.parent_path());
        Score_packets_builder builder(u"Instrument");
        builder.measure();
        Core_packet list_instrument(PACKET_LIST_INSTRUMENT);
        // A property is set only when there is a value for it. The defaults of 0 therefore give a
        // packet without an order or an id, and a null name gives one without a name, not with an
        // empty one.
        if (name != nullptr)
            list_instrument.setString(PROP_TRACK_NAME, name);
        if (order != 0)
            list_instrument.setInt(PROP_ORCHESTRAL_ORDER, static_cast<std::int32_t>(order));
        if (id != 0)
            list_instrument.setInt(PROP_INSTRUMENT_ID, static_cast<std::int32_t>(id));
        builder.m_document.headerPackets().pushBack(list_instrument);
        for (int n = 0; n < parts; ++n)
            builder.addPart(u"Part", {}, 1, {});
        Core_storage storage;
        // A failed ASSERT returns from this helper only. The calling test is marked as failed but
        // goes on, without the file it asked for.
        ASSERT_TRUE(writeScoreXml(storage, utf8StringToWide(path.string()), builder.finish()));
    }

    static std::string report(const ustring& text) { return toUtf8(text); }

    UI_state m_state;
};

TEST_F(PresetInstruments, NoPresetsEmptyTheUserPresetList)
{
    // An entry is put in by hand and checked first, so that the empty list afterwards is known to
    // be the work of the rebuild and not the starting condition.
    UI_instrument_list::refill(
        6, [](UI_instrument_list& list) { list.addEntry(UI_instrument_entry(), 1000000, unitsOf(u"Left over")); });
    ASSERT_FALSE(UI_instrument_list::userPresets().m_entries.empty());
    EXPECT_EQ(report(m_state.modes().rebuildPresetList()), "");
    EXPECT_TRUE(UI_instrument_list::userPresets().m_entries.empty());
    EXPECT_TRUE(UI_instrument_list::userPresets().m_groups.empty());
}

TEST_F(PresetInstruments, NumberedFilesSortAndSubfoldersJoinTheName)
{
    const fs::path orchestra = addPreset("orch", "orchestra.v1", "Orchestra");
    // Without an id in the packet the number at the start of the file name serves as the id: "12
    // Oboe" gives 12 and "03 Flute" gives 3. The clarinet has no number in its name and brings its
    // 7 in the packet.
    writeInstrument(orchestra / "Instruments" / "12 Oboe.scrivo", u"Oboe", 1);
    writeInstrument(orchestra / "Instruments" / "03 Flute.scrivo", u"Flute", 1);
    writeInstrument(orchestra / "Instruments" / "Horn.SCRIVO", u"Horn", 1);
    writeInstrument(orchestra / "Instruments" / "Winds" / "Clarinet.scrivo", u"Clarinet", 1, 0, 7);
    writeInstrument(orchestra / "Instruments" / "Winds" / "Deep" / "Tuba.scrivo", u"Tuba", 1);
    EXPECT_EQ(report(m_state.modes().rebuildPresetList()), "");

    const UI_instrument_list& list = UI_instrument_list::userPresets();
    // Five files give three entries. The horn with its extension in capitals and the tuba two
    // folders down are left out, and the empty report above shows that this happens silently.
    ASSERT_EQ(list.m_entries.size(), 3u);
    // Sorted by id: the clarinet's 7, the flute's 3 and the oboe's 12.
    EXPECT_EQ(list.m_entries.at(1000000).m_instrument_id, 3u);
    EXPECT_EQ(list.m_entries.at(1000001).m_instrument_id, 7u);
    EXPECT_EQ(list.m_entries.at(1000002).m_instrument_id, 12u);
    const UI_instrument_entry& flute = list.m_entries.at(1000000);
    EXPECT_EQ(flute.m_setup_denote, unitsOf(u"Flute"));
    // The source is the preset's identifier, not its name.
    EXPECT_EQ(flute.m_preset_source, u"orchestra.v1");
    EXPECT_EQ(flute.m_playback_link, 1);
    EXPECT_EQ(flute.m_part_setup_type, 1);
    ASSERT_EQ(list.m_groups.size(), 2u);
    EXPECT_EQ(list.m_groups[0].m_name, unitsOf(u"Orchestra"));
    EXPECT_EQ(list.m_groups[0].m_text, u"orchestra.v1");
    // Keys are handed out over the whole preset in order of instrument id 3, 7, 12, not group by
    // group. That is why this group holds 1000000 and 1000002, with the clarinet's 1000001 in the
    // group of the subfolder.
    EXPECT_EQ(list.m_groups[0].m_ids, (std::vector<std::uint32_t>{1000000, 1000002}));
    EXPECT_EQ(list.m_groups[1].m_name, unitsOf(u"Orchestra Winds"));
    EXPECT_EQ(list.m_groups[1].m_ids, std::vector<std::uint32_t>{1000001});

    // A second load gives the same ids.
    m_state.modes().rebuildPresetList();
    // Numbering starts again at 1000000 and does not run on from 1000003, so a key means the same
    // instrument after a reload of unchanged files.
    const UI_instrument_list& again = UI_instrument_list::userPresets();
    ASSERT_EQ(again.m_entries.size(), 3u);
    EXPECT_EQ(again.m_entries.begin()->first, 1000000u);
    EXPECT_EQ(again.m_entries.at(1000002).m_instrument_id, 12u);
    // The list taken before the reload still reads.
    EXPECT_EQ(list.m_entries.at(1000001).m_setup_denote, unitsOf(u"Clarinet"));
}

TEST_F(PresetInstruments, FileProblemsAreReportedAndTheRestStillLoads)
{
    const fs::path preset = addPreset("p", "band", "Band");
    const fs::path folder = preset / "Instruments";
    writeInstrument(folder / "a Duo.scrivo", u"Duo", 2);
    writeInstrument(folder / "b Nameless.scrivo", nullptr, 1);
    writeInstrument(folder / "c Empty.scrivo", u"Empty", 0);
    // The elements are left open, so parsing fails before there is any score to look at.
    std::ofstream(folder / "d Broken.scrivo") << "<qelscore><header>";
    writeInstrument(folder / "e Solo.scrivo", u"Solo", 1);
    const std::string text = report(m_state.modes().rebuildPresetList());
    // A report line is the message followed by the full path of the file in parentheses.
    const auto line = [&](const char* message, const char* file) {
        return std::string(message) + " (" + (folder / file).string() + ")";
    };
    EXPECT_NE(text.find(line("The instrument file has more than one part.", "a Duo.scrivo")), std::string::npos)
        << text;
    EXPECT_NE(text.find(line("The preset does not have an instrument name.", "b Nameless.scrivo")), std::string::npos);
    EXPECT_NE(text.find(line("The instrument file has no parts.", "c Empty.scrivo")), std::string::npos);
    // Message and path are looked for separately here, which leaves room for a detail of the read
    // error between them.
    EXPECT_NE(text.find("The instrument file could not be read."), std::string::npos);
    EXPECT_NE(text.find("d Broken.scrivo)"), std::string::npos);

    const UI_instrument_list& list = UI_instrument_list::userPresets();
    // These files have neither a number in the name nor an id in the packet, so the entries are
    // told apart by instrument name and their keys are not checked. Of five files the nameless and
    // the broken one drop out.
    std::vector<unit_vector> names;
    for (const auto& [id, entry] : list.m_entries)
        names.push_back(entry.m_setup_denote);
    // Duo and Empty are offered all the same.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), unitsOf(u"Duo")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), unitsOf(u"Empty")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), unitsOf(u"Solo")), names.end());
}

}  // namespace
