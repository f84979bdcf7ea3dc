// The archived forms of glissandi, slides and lyric lines: each comes back
// as its own class from a system's connector list, member for member, and
// writes the same bytes again.
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_slide.h"

#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_system.h"
#include "score_obj/score_connectors_archive.h"
#include "score_obj/score_obj_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The three registrations run once, before the first test of the suite, because SetUpTestSuite is
// static. Tests that save or load a system's connectors belong on this fixture; the clone test at
// the end of the file touches no archive and uses a plain TEST.
class LineArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Nearly every member gets its own value, so that two members swapped or one dropped on the way
// shows up as a wrong number. The connectors are checked twice: member by member after loading,
// then by saving the loaded system and comparing bytes.
TEST_F(LineArchive, RoundTripsAsPolymorphicPointers)
{
    auto gliss = std::make_unique<Score_con_gliss>();
    gliss->m_score_objnum = 61;
    gliss->m_attached_voice = 2;
    gliss->m_end_voice = 6;
    gliss->m_gliss_type = 3;
    gliss->m_text = u"port.";
    gliss->m_style_id = 40;
    gliss->m_gliss_down = true;
    gliss->m_gliss_staff_degrees = 5;
    gliss->m_text_bounds = TBounds{-1.0f, 20.0f, 6.0f, -2.0f};
    gliss->m_objnum_start = 7;
    gliss->m_objnum_end = 8;
    gliss->m_objsub_start = 1001;
    gliss->m_objsub_end = 0;
    gliss->m_start_pitch = Score_pitch(4, 1);
    // The negative first argument checks that a pitch below kC4's degree of 0 keeps its sign, and
    // the third argument that it is carried as well.
    gliss->m_end_pitch = Score_pitch(-3, -1, 1);
    gliss->m_staff_num_start = 1;
    gliss->m_staff_num_end = 2;
    gliss->m_start_tween = TPosition_tween{Score_pos(11, 1, 4), Score_pos(11, 2, 4), 0.25f};
    gliss->m_end_tween = TPosition_tween{Score_pos(12, 0, 1), Score_pos(12, 1, 4), 0.5f};

    auto slide = std::make_unique<Score_con_slide>();
    slide->m_score_objnum = 62;
    slide->m_attached_pitch = 0x1234;
    slide->m_attached_voice = 3;
    slide->m_direction = kSlideDown;
    slide->m_intooutof = kSlideInto;
    // Set to 9 only so that the 0 expected after loading proves the member is left out of the
    // archive. With the default here the check would pass either way.
    slide->m_degree_distance = 9;
    slide->m_objnum_start = 17;
    slide->m_objsub_start = 1002;
    slide->m_objnum_end = 18;
    slide->m_objsub_end = 1002;
    slide->m_start_pitch = Score_pitch(2, 0);
    slide->m_end_pitch = Score_pitch(5, 2);

    auto melisma = std::make_unique<Score_con_melisma>();
    melisma->m_score_objnum = 63;
    melisma->m_word_continuation = true;
    melisma->m_lyric_x_height = 4.5f;
    melisma->m_end = Score_connector::Pos{2, 0, 3, Score_pos(13, 2, 4)};

    Score_system system;
    // The system takes ownership, and the three local pointers are null from here on. The order
    // matters twice: the loaded connectors are read back by index 0, 1 and 2, and the lyric line
    // must come last for the look at the final bytes.
    system.m_connectors.push_back(std::move(gliss));
    system.m_connectors.push_back(std::move(slide));
    system.m_connectors.push_back(std::move(melisma));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The lyric line's two members end the archive.
    ASSERT_GE(bytes.size(), 5u);
    // The last five bytes are one byte for m_word_continuation, here 1, and four for
    // m_lyric_x_height. The float is copied out with memcpy because its offset in the byte vector
    // need not be aligned.
    EXPECT_EQ(bytes[bytes.size() - 5], 1u);
    float x_height = 0.0f;
    std::memcpy(&x_height, &bytes[bytes.size() - 4], 4);
    EXPECT_FLOAT_EQ(x_height, 4.5f);

    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 3u);

    // The cast gives null if the loader made an object of another class, so it checks the class
    // and gives access to the members at once. The loaded system keeps ownership.
    const auto* g = dynamic_cast<const Score_con_gliss*>(loaded.m_connectors[0].get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_score_objnum, 61);
    EXPECT_EQ(g->m_attached_voice, 2);
    EXPECT_EQ(g->m_end_voice, 6);
    EXPECT_EQ(g->m_gliss_type, 3);
    EXPECT_EQ(g->m_text, u"port.");
    EXPECT_EQ(g->m_style_id, 40);
    EXPECT_TRUE(g->m_gliss_down);
    EXPECT_EQ(g->m_gliss_staff_degrees, 5);
    EXPECT_FLOAT_EQ(g->m_text_bounds.left, -1.0f);
    EXPECT_FLOAT_EQ(g->m_text_bounds.below, -2.0f);
    EXPECT_EQ(g->m_objnum_start, 7);
    EXPECT_EQ(g->m_objnum_end, 8);
    EXPECT_EQ(g->m_objsub_start, 1001);
    EXPECT_EQ(g->m_objsub_end, 0);
    EXPECT_EQ(g->m_start_pitch, Score_pitch(4, 1));
    EXPECT_EQ(g->m_end_pitch, Score_pitch(-3, -1, 1));
    EXPECT_EQ(g->m_staff_num_end, 2);
    // Score_pos takes marker, count and divisor, so the second position of the start tween, 11:2
    // in quarters, must come back with count 2.
    EXPECT_EQ(g->m_start_tween.m_pos2.m_count, 2u);
    EXPECT_FLOAT_EQ(g->m_end_tween.m_tween, 0.5f);

    const auto* s = dynamic_cast<const Score_con_slide*>(loaded.m_connectors[1].get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_score_objnum, 62);
    EXPECT_EQ(s->m_attached_pitch, 0x1234);
    EXPECT_EQ(s->m_attached_voice, 3);
    EXPECT_EQ(s->m_direction, kSlideDown);
    EXPECT_EQ(s->m_intooutof, kSlideInto);
    EXPECT_EQ(s->m_objnum_start, 17);
    EXPECT_EQ(s->m_objsub_start, 1002);
    EXPECT_EQ(s->m_objnum_end, 18);
    EXPECT_EQ(s->m_objsub_end, 1002);
    EXPECT_EQ(s->m_start_pitch, Score_pitch(2, 0));
    EXPECT_EQ(s->m_end_pitch, Score_pitch(5, 2));
    // Not kept.
    EXPECT_EQ(s->m_degree_distance, 0);

    const auto* m = dynamic_cast<const Score_con_melisma*>(loaded.m_connectors[2].get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_score_objnum, 63);
    EXPECT_TRUE(m->m_word_continuation);
    EXPECT_FLOAT_EQ(m->m_lyric_x_height, 4.5f);
    EXPECT_EQ(m->m_end.cp_nobj, 3);

    // A written member that came back changed would alter these bytes, which also covers members
    // without a check of their own above, such as m_staff_num_start.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);
}

// A short archive must be refused by the return value and explained in the error text; the test
// asks for both.
TEST_F(LineArchive, TruncatedArchiveIsRefused)
{
    Score_system system;
    auto gliss = std::make_unique<Score_con_gliss>();
    gliss->m_text = u"gliss.";
    system.m_connectors.push_back(std::move(gliss));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The glissando is the only connector and connectors end the archive, so the six missing bytes
    // are cut from its own data.
    bytes.resize(bytes.size() - 6);
    Score_system loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

// Each copy is reached through the base class pointer, so the test shows that clone() makes an
// object of the derived class with the derived members filled in.
TEST(LineClone, CopiesEveryMember)
{
    Score_con_slide slide;
    slide.m_degree_distance = 4;
    slide.m_objnum_end = 9;
    slide.m_score_objnum = 3;
    // The caller owns what clone() returns, so it goes straight into a unique_ptr.
    const std::unique_ptr<Score_connector> copy(slide.clone());
    const auto* s = dynamic_cast<const Score_con_slide*>(copy.get());
    ASSERT_NE(s, nullptr);
    // The distance is lost in the archive but must survive a clone, so cloning can't be replaced
    // by a save and a load.
    EXPECT_EQ(s->m_degree_distance, 4);
    EXPECT_EQ(s->m_objnum_end, 9);
    EXPECT_EQ(s->m_score_objnum, 3);
    EXPECT_STREQ(s->typeName(), "slide");

    Score_con_gliss gliss;
    gliss.m_text = u"xyz";
    gliss.m_end_tween.m_tween = 0.75f;
    const std::unique_ptr<Score_connector> gcopy(gliss.clone());
    const auto* g = dynamic_cast<const Score_con_gliss*>(gcopy.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_text, u"xyz");
    EXPECT_FLOAT_EQ(g->m_end_tween.m_tween, 0.75f);
    EXPECT_STREQ(g->typeName(), "gliss");

    Score_con_melisma melisma;
    melisma.m_word_continuation = true;
    const std::unique_ptr<Score_connector> mcopy(melisma.clone());
    // Cast to a reference, a wrong class throws std::bad_cast and fails the test, so no null check
    // follows as with the pointer casts above.
    EXPECT_TRUE(dynamic_cast<const Score_con_melisma&>(*mcopy).m_word_continuation);
    EXPECT_STREQ(mcopy->typeName(), "melisma");
}

}  // namespace
