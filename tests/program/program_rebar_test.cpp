// The built program on a score of eight measures in 4/4: a 3/4 from the
// palette's time signature cell placed in measure 7 re-bars what follows;
// the MusicXML converted from the saved score holds full 3/4 measures, every
// note in its order, the note the new barline cuts tied, the triplet it would
// cut moved whole into the next measure; Undo brings the
// eight 4/4 measures back, and Insert Measure before the first measure
// leaves the opening meter at the score's start.
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "score/values/score_pitch.h"
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/score_packets_builder.h"
#include "text/text_convert.h"

#include <fstream>

namespace program_rebar_test {
namespace {

using namespace program_score_from_nothing_test;

// Window pixels: staff space in the seventh measure right of its whole
// note, in the first one right of its last note, and a place away from the
// page for the pointer.
constexpr win::Point kSeventhMeasure{180, 280};
constexpr win::Point kFirstMeasure{168, 231};
constexpr win::Point kAwayFromThePage{800, 400};

const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};

Core_packet noteOf(std::size_t step, std::uint32_t divis, std::uint32_t count = 1)
{
    Core_packet notes(PACKET_NOTES);
    notes.setUInt32(PROP_DURATION_COUNT, count);
    notes.setUInt32(PROP_DURATION_DIVIS, divis);
    Score_pitch pitch;
    pitch.parseName(utf8StringToWide(std::string(kSteps[step % 7]) + "4"));
    notes.setUInt8(PROP_VOICE, 1);
    notes.setUInt16Vector(PROP_PITCHES, {pitch.toCode()});
    return notes;
}

// A triplet eighth: a twelfth of the whole, its group a quarter long.
Core_packet tripletOf(std::size_t step)
{
    Core_packet notes = noteOf(step, 12);
    notes.setUInt32(PROP_TUPLET_FITS, 3);
    notes.setUInt32(PROP_TUPLET_INTO, 2);
    notes.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    notes.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    return notes;
}

// Eight measures of quarters in 4/4, the seventh one whole note, the eighth
// a dotted quarter, a triplet of eighths, an eighth and a quarter (in 3/4
// from measure 7 a barline would fall in the triplet); the pitch letters run
// C D E F G A B C ... through the score.
std::vector<std::vector<Core_packet>> eightMeasures(std::vector<std::string>& letters)
{
    std::vector<std::vector<Core_packet>> measures(8);
    std::size_t step = 0;
    for (std::size_t m = 0; m < 7; ++m)
        for (std::uint32_t n = 0; n < (m == 6 ? 1u : 4u); ++n) {
            letters.push_back(kSteps[step % 7]);
            measures[m].push_back(noteOf(step++, m == 6 ? 1 : 4));
        }
    const auto add = [&](Core_packet notes) {
        letters.push_back(kSteps[step++ % 7]);
        measures[7].push_back(std::move(notes));
    };
    add(noteOf(step, 8, 3));
    for (int n = 0; n < 3; ++n)
        add(tripletOf(step));
    add(noteOf(step, 8));
    add(noteOf(step, 4));
    return measures;
}

// Per measure of the MusicXML: its length in divisions, the time in force
// (in divisions), the divisions of a quarter, the pitch letters of its notes ("-" for a rest), how many
// ties it starts and how many triplet notes it holds.
struct Xml_measure {
    long length = 0;
    long meter = 0;
    long per_quarter = 1;
    std::vector<std::string> steps;
    int tie_starts = 0;
    int triplet_notes = 0;
    bool has_time = false;
    bool has_key = false;
};

std::vector<Xml_measure> measuresOf(const std::string& xml)
{
    static const std::regex measure("<measure[ >][\\s\\S]*?</measure>");
    static const std::regex divisions("<divisions>([0-9]+)</divisions>");
    static const std::regex time("<beats>([0-9]+)</beats>\\s*<beat-type>([0-9]+)</beat-type>");
    static const std::regex note("<note[ >][\\s\\S]*?</note>");
    static const std::regex duration("<duration>([0-9]+)</duration>");
    static const std::regex step("<step>([A-G])</step>");
    static const std::regex tie_start("<tie type=['\"]start['\"]");
    std::vector<Xml_measure> out;
    long per_quarter = 1;
    long beats = 0, beat_type = 1;
    for (std::sregex_iterator m(xml.begin(), xml.end(), measure), end; m != end; ++m) {
        const std::string text = m->str();
        std::smatch found;
        if (std::regex_search(text, found, divisions))
            per_quarter = std::stol(found[1]);
        Xml_measure row;
        row.has_key = text.find("<key>") != std::string::npos;
        row.has_time = std::regex_search(text, found, time);
        if (row.has_time) {
            beats = std::stol(found[1]);
            beat_type = std::max(1L, std::stol(found[2]));
        }
        // In the divisions of this measure (a triplet changes them).
        row.meter = beats * 4 * per_quarter / beat_type;
        row.per_quarter = per_quarter;
        for (std::sregex_iterator n(text.begin(), text.end(), note); n != end; ++n) {
            const std::string item = n->str();
            if (item.find("<chord/>") != std::string::npos || item.find("<grace") != std::string::npos)
                continue;
            if (std::regex_search(item, found, duration))
                row.length += std::stol(found[1]);
            row.steps.push_back(std::regex_search(item, found, step) ? found[1].str() : "-");
            row.tie_starts += std::regex_search(item, tie_start);
            row.triplet_notes += item.find("<actual-notes>3</actual-notes>") != std::string::npos;
        }
        out.push_back(row);
    }
    return out;
}

class ProgramRebar : public ProgramScoreFromNothing {
protected:
    void SetUp() override
    {
        config = fs::temp_directory_path() / ("scrivo-rebar-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"AudioAPI", 8));
        ASSERT_TRUE(hive.save());

        Core_packet meter(PACKET_TIME_SIGNATURE);
        meter.setUInt32Vector(PROP_METER_COUNTS, {4});
        meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
        Score_packets_builder builder(u"Eight Measures");
        for (int m = 0; m < 8; ++m)
            builder.measure(m == 0 ? std::vector<Core_packet>{meter} : std::vector<Core_packet>{});
        builder.addPart(u"Flute", eightMeasures(letters), 1, {});
        Core_storage context;
        score = config.parent_path() / "eight-measures.scrivo";
        ASSERT_TRUE(writeScoreFileDirect(context, utf8StringToWide(score.string()), 1, builder.finish()));

        std::string error;
        test_support::ProgramOptions options;
        options.environment["XDG_CONFIG_HOME"] = config.string();
        options.scores = {score};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        m_main = session->window();
    }

    // The saved score converted to MusicXML, read back by measure.
    std::vector<Xml_measure> savedMeasures(const std::string& name)
    {
        const auto before = fs::last_write_time(session->scorePath());
        session->key('s', win::kControl);
        EXPECT_TRUE(test_support::waitUntil([&] { return fs::last_write_time(session->scorePath()) != before; }))
            << "not saved";
        const fs::path xml = config.parent_path() / (name + ".musicxml");
        std::string output;
        EXPECT_TRUE(runTool({SCRIVO_CONVERT_TOOL, session->scorePath().string(), xml.string()}, output)) << output;
        if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
            fs::copy_file(xml, fs::path(shots) / xml.filename(), fs::copy_options::overwrite_existing);
        std::ifstream in(xml);
        return measuresOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    fs::path score;
    std::vector<std::string> letters;
};

TEST_F(ProgramRebar, ThreeFourFromMeasureSevenReBarsTheMusicAfterIt)
{
    now = session->settledPicture();
    ASSERT_TRUE(now);
    keepPicture(*now, "rebar-00-eight-measures");
    ASSERT_TRUE(session->key(';', win::kControl));
    now = session->waitForPicture([](Surface& s) { return paletteCorner(s).x >= 0; });
    ASSERT_TRUE(now) << "no palette";
    const win::Point corner = paletteCorner(*now);
    ASSERT_TRUE(paletteDialog(corner, kSignaturesIcon, kTimeCellX, "Time Signature"));
    session->key(win::kKeyBackSpace);
    ASSERT_TRUE(session->type(U"3"));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    ASSERT_TRUE(step("rebar-01-three-four", [&] {
        session->click(kSeventhMeasure.x, kSeventhMeasure.y);
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    }));
    session->key(win::kKeyEscape);
    shot("rebar-02-pointer");

    const std::vector<Xml_measure> after = savedMeasures("rebarred");
    // Six 4/4 measures, then the music of two 4/4 measures in three of 3/4.
    ASSERT_EQ(after.size(), 9u);
    std::vector<std::string> heard;
    int ties = 0;
    for (std::size_t m = 0; m < after.size(); ++m) {
        SCOPED_TRACE("measure " + std::to_string(m + 1));
        EXPECT_GT(after[m].meter, 0);
        EXPECT_EQ(after[m].length, after[m].meter) << "the measure holds its meter's time";
        if (m >= 6) {
            EXPECT_EQ(after[m].meter * 4 * after[0].per_quarter, after[0].meter * 3 * after[m].per_quarter)
                << "3/4 from measure 7";
        }
        for (std::size_t n = 0; n < after[m].steps.size(); ++n) {
            // The note a tie continues is heard once.
            const bool continued = n == 0 && ties > 0 && !heard.empty() && heard.back() == after[m].steps[n];
            if (!continued && after[m].steps[n] != "-")
                heard.push_back(after[m].steps[n]);
            ties = 0;
        }
        ties = after[m].tie_starts;
        if (m == 6) {
            EXPECT_EQ(after[m].tie_starts, 1) << "the whole note is cut at the barline and tied";
        }
        // The triplet the new barline would cut starts the next measure whole.
        EXPECT_EQ(after[m].triplet_notes, m == 8 ? 3 : 0);
    }
    EXPECT_EQ(heard, letters) << "every note kept in its order";
    EXPECT_EQ(after.back().steps.back(), "-") << "the last measure filled with a rest";

    ASSERT_TRUE(step("rebar-03-undone", [&] { session->key('z', win::kControl); }));
    const std::vector<Xml_measure> undone = savedMeasures("undone");
    ASSERT_EQ(undone.size(), 8u);
    for (const Xml_measure& measure : undone)
        EXPECT_EQ(measure.length * undone[0].per_quarter, undone[0].meter * measure.per_quarter);

    // Edit > Insert Measure on the first measure: the opening meter stays at
    // the score's start, in the new empty first measure.
    ASSERT_TRUE(step("rebar-04-first-measure", [&] {
        session->doubleClick(kFirstMeasure.x, kFirstMeasure.y);
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    }));
    ASSERT_TRUE(step("rebar-05-inserted", [&] { session->key('b', win::kControl | win::kShift); }));
    const std::vector<Xml_measure> inserted = savedMeasures("inserted");
    ASSERT_EQ(inserted.size(), 9u);
    EXPECT_TRUE(inserted[0].has_time) << "the meter opens the score";
    EXPECT_FALSE(inserted[1].has_time) << "no meter moved into the second measure";
    EXPECT_EQ(inserted[0].meter, undone[0].meter);
    EXPECT_TRUE(std::none_of(inserted[0].steps.begin(), inserted[0].steps.end(), [](const std::string& s) {
        return s != "-";
    })) << "the new measure is empty";
    ASSERT_FALSE(inserted[1].steps.empty());
    EXPECT_EQ(inserted[1].steps.front(), letters.front()) << "the music moved one on";
}

}  // namespace
}  // namespace program_rebar_test
