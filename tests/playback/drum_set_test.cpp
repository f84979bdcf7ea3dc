// Drum-set files: what makes one valid, how symbols, techniques and
// articulations are read, and the reverse look-up for the MIDI importer.
#include "playback/dispatcher/ply_drum_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string sound(const std::string& name, const std::string& children)
{
    return "<sound name=\"" + name + "\">" + children + "</sound>";
}

std::string drumMap(const std::string& id, const std::string& sounds)
{
    return "<drum-map id=\"" + id + "\">" + sounds + "</drum-map>";
}

const std::string kKick = sound("Kick", "<notated-pitch>F4</notated-pitch><sample-component>1</sample-component>"
                                        "<sample-pitch>C2</sample-pitch>");

bool read(const std::string& text, Ply_drum_set& set)
{
    return readDrumSetBytes(set, text.data(), text.size());
}

TEST(DrumSet, FileNeedsAnIdAndCompleteSounds)
{
    const std::pair<std::string, bool> cases[] = {
        {drumMap("99", kKick), true},
        {drumMap("99", ""), true},
        {drumMap("0", kKick), false},
        {drumMap("x9", kKick), false},
        {"<drum-map>" + kKick + "</drum-map>", false},
        {"<other id=\"99\"/>", false},
        {drumMap("99", kKick + sound("No pitch", "<sample-component>1</sample-component>"
                                                 "<sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("No component", "<notated-pitch>F4</notated-pitch><sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("Component 0", "<notated-pitch>F4</notated-pitch><sample-component>0"
                                            "</sample-component><sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("No sample", "<notated-pitch>F4</notated-pitch><sample-component>1"
                                          "</sample-component>")),
         false},
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        Ply_drum_set set;
        EXPECT_EQ(read(text, set), valid);
        EXPECT_EQ(set.id(), valid ? 99u : 0u);
    }
}

TEST(DrumSet, KeysReadSymbolTechniqueAndArticulation)
{
    const std::string text =
        drumMap("7", sound("Hat", "<notated-pitch>G5</notated-pitch><notated-symbol>X</notated-symbol>"
                                  "<notated-technique>circle</notated-technique><notated-expression>Circle"
                                  "</notated-expression><notated-articulation>Staccato</notated-articulation>"
                                  "<sample-component>3</sample-component><sample-pitch>F#2</sample-pitch>"
                                  "<no-stop>false</no-stop><component-stop/>"));
    Ply_drum_set set;
    ASSERT_TRUE(read(text, set));
    ASSERT_EQ(set.sounds().size(), 1u);
    const Ply_drum_sound& hat = set.sounds().begin()->second;
    EXPECT_EQ(hat.m_name, u"Hat");
    EXPECT_EQ(hat.m_key.m_symbol, 1);  // lower-cased before it is compared
    EXPECT_EQ(hat.m_key.m_flags, kDrumCircleFlag);  // "Circle" is not a technique name
    EXPECT_EQ(hat.m_key.m_articulation, 3);
    EXPECT_EQ(hat.m_component, 3);
    EXPECT_FALSE(hat.m_no_stop);
    EXPECT_TRUE(hat.m_component_stop);
}

TEST(DrumSet, ReverseLookUpFindsTheFirstSoundOfTheKeyInKeyOrder)
{
    const std::string text =
        drumMap("99", sound("High", "<notated-pitch>A4</notated-pitch><sample-component>1</sample-component>"
                                    "<sample-pitch>C2</sample-pitch>") +
                          kKick);
    Ply_drum_set set;
    ASSERT_TRUE(read(text, set));
    Score_note_item item;
    ASSERT_TRUE(item.m_pitch.parseName(u"C2"));
    EXPECT_TRUE(set.mapNote(item));
    EXPECT_EQ(item.m_pitch.toString(), u"F4");  // F4 sorts before A4
    Score_note_item other;
    other.m_pitch.parseName(u"D2");
    EXPECT_FALSE(set.mapNote(other));
    EXPECT_EQ(other.m_pitch.toString(), u"D2");
}

}  // namespace
