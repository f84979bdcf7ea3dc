// What a direction holds reaches the page and the playback: sound tempos
// with and without a metronome mark, and directions of several
// direction-types, whose words, marks and rehearsal texts are all kept.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/maps/score_tempo_points.h"
#include "score/model/score_model.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void importFixture(const std::string& name, Score_model& model)
{
    std::vector<ustring> warnings;
    ustring error;
    const std::filesystem::path path = std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / name;
    ASSERT_TRUE(openForDump(utf8StringToWide(path.string()), model, warnings, error)) << toUtf8(error);
    for (const ustring& warning : warnings)
        ADD_FAILURE() << toUtf8(warning);
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One line per packet of the type in the list: its measure (1 for the
// first), then its tempo, beat, shown and hidden flags and its text.
std::string marksOf(const Core_packet_list& list, std::int32_t type)
{
    std::string out;
    std::uint32_t first = 0;
    std::uint32_t marker = 0;
    std::uint32_t step = 1;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT) {
            std::uint32_t read = 0;
            packet.getUInt32(PROP_MARKER, read);
            if (first == 0)
                first = read;
            else if (marker == first)
                step = read - first;
            marker = read;
        }
        if (packet.type() != type)
            continue;
        out += "m" + std::to_string((marker - first) / step + 1);
        double bpm = 0;
        if (packet.canHaveProperty(PROP_BEATS_PER_MIN) && packet.getDouble(PROP_BEATS_PER_MIN, bpm) == kPacketOk) {
            std::uint32_t count = 0;
            std::uint32_t divis = 0;
            packet.getUInt32(PROP_BEAT_COUNT, count);
            packet.getUInt32(PROP_BEAT_DIVIS, divis);
            out += " " + std::to_string(count) + "/" + std::to_string(divis) + "=" + number(bpm);
        }
        bool flag = false;
        if (packet.canHaveProperty(PROP_SHOW_TEMPO_MM) && packet.getBool(PROP_SHOW_TEMPO_MM, flag) == kPacketOk)
            out += flag ? " mm" : " no-mm";
        if (packet.canHaveProperty(PROP_HIDDEN) && packet.getBool(PROP_HIDDEN, flag) == kPacketOk && flag)
            out += " hidden";
        ustring text;
        if (packet.canHaveProperty(PROP_SCORE_TEXT) && packet.getString(PROP_SCORE_TEXT, text) == kPacketOk)
            out += " \"" + toUtf8(text) + "\"";
        out += "\n";
    }
    return out;
}

// A sound tempo plays: alone it is a mark that is not drawn; beside a
// metronome mark that agrees the mark stands; beside one that does not the
// sound plays and the mark is shown as the file prints it.
TEST(ConvMusicXmlTempoWords, SoundTempoReachesThePlayback)
{
    Score_model model;
    ASSERT_NO_FATAL_FAILURE(importFixture("sound-tempo.musicxml", model));
    EXPECT_EQ(marksOf(model.metapart().packetList(), PACKET_TEMPO), "m1 1/4=72 hidden\n"
                                                                    "m2 1/4=96 hidden\n"
                                                                    "m3 1/2=36 mm\n"
                                                                    "m4 1/4=120 no-mm \"\xE2\x99\xA9 = 100\"\n");
    // The words beside the first sound stay a mark of their own.
    EXPECT_EQ(marksOf(model.partsVector().at(0).packetList(), PACKET_EXPRESSION), "m1\n");

    // The tempo points the playback compiles: seconds per whole note from
    // each measure on (four quarters at 72 take 3.333 s).
    Ply_tempo_points points;
    buildTempoPoints(model, points);
    std::string paces;
    for (const auto& [position, point] : points)
        if (position.m_marker >= model.metapart().firstMarker())
            paces += formatNarrowString("%.4f ", point.m_start_pace);
    EXPECT_EQ(paces, "3.3333 2.5000 3.3333 2.0000 ");
}

TEST(ConvMusicXmlTempoWords, DirectionsOfSeveralTypesKeepAllTheyHold)
{
    Score_model model;
    ASSERT_NO_FATAL_FAILURE(importFixture("compound-directions.musicxml", model));
    const Core_packet_list& meta = model.metapart().packetList();
    // The tempo in words stays as written, in its parentheses, and plays at its number.
    EXPECT_EQ(marksOf(meta, PACKET_TEMPO), "m1 1/4=60 no-mm \"Calmly (\xE2\x99\xA9 = c. 60)\"\n");
    EXPECT_EQ(marksOf(meta, PACKET_REHEARSAL), "m3 \"A Intro\"\n");
    EXPECT_EQ(marksOf(model.partsVector().at(0).packetList(), PACKET_TEXT),
              "m2 \"Slowly (very)\"\nm3 \"dolce espressivo\"\n");
}

}  // namespace
