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

struct Rest_passes {
    std::size_t rests = 0;
    std::size_t passes = 0;
};

// For each rest that keep takes: check(rest box) once, then pass(rest box,
// chord, chord box) for each chord of another voice on its staff that the
// rest stands over or under.
template <class Keep, class Check, class Pass>
Rest_passes eachRestPass(Score_layout& layout, Keep keep, Check check, Pass pass)
{
    const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
    Rest_passes seen;
    for (const Placed_object& rest : objectsNamed(layout, "rest")) {
        if (!keep(rest))
            continue;
        ++seen.rests;
        SCOPED_TRACE("rest " + std::to_string(seen.rests));
        const TBounds box = onItsStaff(layout, rest);
        check(box);
        for (const Placed_object& chord : chords) {
            if (chord.staff != rest.staff || chord.object->voice() == rest.object->voice())
                continue;
            const TBounds ink = onItsStaff(layout, chord);
            if (ink.right <= box.left || box.right <= ink.left)
                continue;
            ++seen.passes;
            pass(box, chord, ink);
        }
    }
    return seen;
}

// Lays out the fixture (one system) and walks voice 2's rests: each stays
// centred inside its staff, and pass(rest box, chord, chord box, space)
// checks it against each chord of another voice it passes.
template <class Pass>
void checkInnerVoiceRests(const char* fixture, std::size_t rests, std::size_t min_passes, Pass pass)
{
    layOutFixture(fixture, [&](Score_model&, Score_layout& layout) {
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        const Rest_passes seen = eachRestPass(
            layout, [](const Placed_object& rest) { return rest.object->voice() == 2; },
            [&](const TBounds& box) {
                EXPECT_LE(std::abs(box.above + box.below) / 2.0f, 2.25f * space) << "the rest left its staff";
            },
            [&](const TBounds& box, const Placed_object& chord, const TBounds& ink) { pass(box, chord, ink, space); });
        EXPECT_EQ(seen.rests, rests);
        EXPECT_GE(seen.passes, min_passes);
    });
}

}  // namespace

TEST(EngravingPlacement, RestsOfAnInnerVoiceStandBetweenTheVoicesAroundIt)
{
    // Voice 2 between voice 1 and voice 3 on the treble staff, then between
    // voice 1 and the bass's voice 5 crossing up. Each of its rests stands
    // under the ink of the chords of the voices numbered before it and over
    // those numbered after it that it passes.
    checkInnerVoiceRests("rests-inner-voice-clear", 4, 6,
                         [](const TBounds& box, const Placed_object& chord, const TBounds& ink, float space) {
                             if (chord.object->voice() < 2) {
                                 EXPECT_GT(ink.below - box.above, 0.25f * space) << "the rest meets voice 1";
                             } else {
                                 EXPECT_GT(box.below - ink.above, 0.25f * space) << "the rest meets the voice under it";
                             }
                         });
}

TEST(EngravingPlacement, RestsOfAnInnerVoiceInANarrowGapStandBesideTheHeads)
{
    // Voice 2 rests between voices 1 and 3 whose heads leave less room than
    // a quarter or half rest needs: each rest meets no chord of theirs, over,
    // under or beside it.
    checkInnerVoiceRests("rests-inner-voice-narrow", 4, 0,
                         [](const TBounds& box, const Placed_object& chord, const TBounds& ink, float) {
                             EXPECT_TRUE(ink.below - box.above > 0.0f || box.below - ink.above > 0.0f)
                                 << "the rest meets a chord of voice " << chord.object->voice();
                         });
}

TEST(EngravingPlacement, WholeBarRestsOfALowerVoiceClearTheNotesOverThem)
{
    // A whole-bar rest of voice 2 stands at the middle of its bar: it clears
    // the voice-1 chords it passes under and no more, so a low note at the
    // bar's end does not take it into the gap between the staves.
    layOutFixture("rests-whole-bar-under-voice", [](Score_model&, Score_layout& layout) {
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        const Rest_passes seen = eachRestPass(
            layout, [](const Placed_object&) { return true; },
            [&](const TBounds& box) { EXPECT_GT(box.above, -3.5f * space) << "the rest hangs far under its staff"; },
            [&](const TBounds& box, const Placed_object&, const TBounds& ink) {
                EXPECT_GT(ink.below - box.above, 0.25f * space) << "the rest meets the other voice";
            });
        EXPECT_EQ(seen.rests, 2u);
        EXPECT_GE(seen.passes, 2u);
    });
}
