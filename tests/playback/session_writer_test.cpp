// The recorder session written beside an audio export, read back by the
// markup reader and by the program's own session importer.

#include "convert/conv_tapelog_reader.h"
#include "playback/dispatcher/ply_session_writer.h"
#include "score/maps/score_time.h"
#include "score/queries/score_measure_queries.h"
#include "score/tracks/score_instruments.h"
#include "tests/support/score_packets_builder.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Both properties are lists, given a single entry each here, so meter(3, 4) stands for a plain 3/4
// bar. The packet takes effect through the measure of the builder it is handed to.
Core_packet meter(std::uint32_t beats, std::uint32_t beat_type)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {beats});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {beat_type});
    return packet;
}

// The returned ref is what a render item carries to tie its audio file to this track.
// addInstrument chooses it, so callers keep the value instead of counting tracks.
std::uint32_t addTrack(Score_document& document, const char16_t* name, float gain, float pan_left, float pan_right)
{
    Score_instrument instrument;
    instrument.m_track_name = wideToUnits(name);
    instrument.m_track_gain = gain;
    instrument.m_track_panL = pan_left;
    instrument.m_track_panR = pan_right;
    // Sixteen equal bytes give the same text whatever order they are grouped in, so the expected
    // id is simply "ab" repeated. All tracks made here share it.
    instrument.m_track_uuid.assign(16, 0xab);
    const std::uint32_t ref = addInstrument(document, instrument, 0);
    // The table as the mixer left it (the packets keep gains in their range).
    for (Score_instrument& entry : document.trackTables().m_instruments) {
        if (entry.m_track_ref == ref)
            entry.m_track_gain = gain;
    }
    return ref;
}

// Each test works in a folder named after itself, so the tests of this fixture do not see one
// another's session files.
class SessionWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("session_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short leaves its folder behind, and an old file in it could upset the
        // check that nothing was written.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Only builds the name, in the string type the writer takes; nothing is created on disk.
    ustring path(const char* name) const { return utf8StringToWide((m_folder / name).string()); }

    fs::path m_folder;
};

TEST_F(SessionWriter, WritesTheTracksOfAnExportWithoutTempoChanges)
{
    Score_packets_builder builder(nullptr);
    builder.measure({meter(3, 4)});
    builder.measure();
    Score_document& document = builder.finish();
    // The maps are built from the finished document, so they have to wait until both measures are
    // in.
    buildMarkerTimeMaps(document);
    buildRealTimeMaps(document);
    buildTempoMap(document);
    // Gain -60 has to come out as volume 0 and gain 6 as volume 1, while the pan pair -1 and 1 has
    // to come out as 0.5.
    const std::uint32_t quiet = addTrack(document, u"Quiet", -60.0f, -1.0f, 1.0f);
    const std::uint32_t loud = addTrack(document, u"Loud", 6.0f, -1.0f, 1.0f);
    // Neither wav file is ever created, so the writer has to manage with the list and the score
    // alone.
    const std::vector<Ply_render_item> files = {{path("quiet.wav"), std::int32_t(quiet)},
                                                {path("loud.wav"), std::int32_t(loud)}};
    const ustring session = path("mix.tapelog");
    ASSERT_TRUE(writeSessionFileAt(document, session, files, 44100.0f));

    // Binary mode keeps the line ends as they were written, so the \r\n after the XML declaration
    // can be checked.
    std::ifstream in(m_folder / "mix.tapelog", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A backward search from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Session", 0), 0u);

    Util_markup markup;
    ustring error;
    ASSERT_TRUE(loadMarkupFile(session, markup, error)) << toUtf8(error);
    ASSERT_TRUE(markup.findElem(u"Session"));
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"samplerate"), u"44100");
    // The score has no tempo mark, so 120 is what gets written in its absence. The 3/4 below comes
    // from the first measure's packet.
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"tempo"), u"120");
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"timesignature"), u"3/4");
    markup.intoElem();
    ASSERT_TRUE(markup.findElem(u"TempoMap"));
    markup.intoElem();
    EXPECT_FALSE(markup.findElem(u"Tempo"));  // no tempo mark: an empty map
    markup.outOfElem();
    ASSERT_TRUE(markup.findElem(u"MarkerTrack"));
    markup.intoElem();
    ASSERT_TRUE(markup.findElem(u"Marker"));
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"name"), u"Start");
    // The search goes on from the current element, so the same call now yields the second marker.
    // The checks therefore have to follow the order of the elements in the file.
    ASSERT_TRUE(markup.findElem(u"Marker"));
    EXPECT_EQ(markup.attribAt(markup.currentElem(), u"name"), u"End");
    // Kept for the loop below, where the audio event of each track must have this same length.
    const ustring length = markup.attribAt(markup.currentElem(), u"start");
    // The score's end in seconds and the 5 s tail.
    EXPECT_EQ(length, formatWideString(u"%.12g", realTimeAtPos(document, endPos(document.metapart())) + 5.0));
    markup.outOfElem();

    struct Track {
        const char16_t* name;
        const char16_t* volume;
        const char16_t* url;
    };
    // Same order as the render items. Full paths went in, but the session names the files relative
    // to its own folder, so <folder>/quiet.wav turns into ./quiet.wav.
    for (const Track& expected : {Track{u"Quiet", u"0", u"./quiet.wav"}, Track{u"Loud", u"1", u"./loud.wav"}}) {
        ASSERT_TRUE(markup.findElem(u"AudioTrack"));
        const std::int32_t track = markup.currentElem();
        EXPECT_EQ(markup.attribAt(track, u"name"), expected.name);
        EXPECT_EQ(markup.attribAt(track, u"volume"), expected.volume);
        EXPECT_EQ(markup.attribAt(track, u"pan"), u"0.5");
        EXPECT_EQ(markup.attribAt(track, u"speaker"), u"1");
        EXPECT_EQ(markup.attribAt(track, u"id"), u"{abababab-abab-abab-abab-abababababab}");
        markup.intoElem();
        ASSERT_TRUE(markup.findElem(u"AudioEvent"));
        EXPECT_EQ(markup.attribAt(markup.currentElem(), u"length"), length);
        EXPECT_EQ(markup.attribAt(markup.currentElem(), u"url"), expected.url);
        markup.outOfElem();
    }

    // The program's own session importer takes it.
    Conv_tapelog_reader reader;
    Score_document imported;
    ASSERT_TRUE(reader.read(imported, session));
    EXPECT_EQ(reader.m_session_tempo, u"120");
    EXPECT_EQ(reader.m_session_time_signature, u"3/4");
    ASSERT_EQ(reader.m_audio_files.size(), 2u);
    // The importer gives the url back as it stands in the session, not joined to the session's
    // folder.
    EXPECT_EQ(reader.m_audio_files[0], u"./quiet.wav");
}

TEST_F(SessionWriter, EmptyListWritesNothingAndAnUnwritablePathIsReported)
{
    Score_packets_builder builder(nullptr);
    builder.measure({meter(4, 4)});
    Score_document& document = builder.finish();
    // An empty list counts as success although no file appears, so a true result alone does not
    // prove that a session exists.
    EXPECT_TRUE(writeSessionFileAt(document, path("none.tapelog"), {}, 44100.0f));
    EXPECT_FALSE(fs::exists(m_folder / "none.tapelog"));
    const std::vector<Ply_render_item> files = {{path("a.wav"), 1}};
    // SetUp does not make the "missing" folder and the writer must not count on it, so the failure
    // has to reach the caller as false.
    EXPECT_FALSE(writeSessionFileAt(document, path("missing/s.tapelog"), files, 44100.0f));
}

}  // namespace
