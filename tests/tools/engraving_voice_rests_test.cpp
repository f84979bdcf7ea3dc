// Rests of one voice among the notes of others on a piano's staves, read back
// from the laid-out systems: each clears the notes it passes over or under and
// stays by its staff.
#include "tests/tools/engraving_marks_look.h"
#include "tests/tools/engraving_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engraving_marks::placedBounds;

// The box with y from the middle line of the object's staff.
TBounds onItsStaff(Score_layout& layout, const Placed_object& placed)
{
    const TBounds box = placedBounds(layout, placed);
    const float centre = placed.system->m_staves[placed.staff].m_center;
    return TBounds{box.left, box.right, box.above - centre, box.below - centre};
}

}  // namespace

TEST(EngravingPlacement, RestsOfAnInnerVoiceStandBetweenTheVoicesAroundIt)
{
    // Voice 2 between voice 1 and voice 3 on the treble staff, then between
    // voice 1 and the bass's voice 5 crossing up. Each of its rests stands
    // under the ink of the chords of the voices numbered before it and over
    // those numbered after it that it passes, centred inside its staff.
    layOutFixture("rests-inner-voice-clear", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        std::size_t rests = 0;
        std::size_t passes = 0;
        for (const Placed_object& rest : objectsNamed(layout, "rest")) {
            if (rest.object->voice() != 2)
                continue;
            ++rests;
            SCOPED_TRACE("rest " + std::to_string(rests));
            const TBounds box = onItsStaff(layout, rest);
            EXPECT_LE(std::abs(box.above + box.below) / 2.0f, 2.25f * space) << "the rest left its staff";
            for (const Placed_object& chord : chords) {
                if (chord.staff != rest.staff || chord.object->voice() == 2)
                    continue;
                const TBounds ink = onItsStaff(layout, chord);
                if (ink.right <= box.left || box.right <= ink.left)
                    continue;
                ++passes;
                if (chord.object->voice() < 2) {
                    EXPECT_GT(ink.below - box.above, 0.25f * space) << "the rest meets voice 1";
                } else {
                    EXPECT_GT(box.below - ink.above, 0.25f * space) << "the rest meets the voice under it";
                }
            }
        }
        EXPECT_EQ(rests, 4u);
        EXPECT_GE(passes, 6u);
    });
}

TEST(EngravingPlacement, WholeBarRestsOfALowerVoiceClearTheNotesOverThem)
{
    // A whole-bar rest of voice 2 stands at the middle of its bar: it clears
    // the voice-1 chords it passes under and no more, so a low note at the
    // bar's end does not take it into the gap between the staves.
    layOutFixture("rests-whole-bar-under-voice", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        std::size_t rests = 0;
        std::size_t passes = 0;
        for (const Placed_object& rest : objectsNamed(layout, "rest")) {
            ++rests;
            SCOPED_TRACE("rest " + std::to_string(rests));
            const TBounds box = onItsStaff(layout, rest);
            EXPECT_GT(box.above, -3.5f * space) << "the rest hangs far under its staff";
            for (const Placed_object& chord : chords) {
                if (chord.staff != rest.staff)
                    continue;
                const TBounds ink = onItsStaff(layout, chord);
                if (ink.right <= box.left || box.right <= ink.left)
                    continue;
                ++passes;
                EXPECT_GT(ink.below - box.above, 0.25f * space) << "the rest meets the other voice";
            }
        }
        EXPECT_EQ(rests, 2u);
        EXPECT_GE(passes, 2u);
    });
}
