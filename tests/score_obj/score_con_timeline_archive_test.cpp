// The archived forms of timeline notes and events: each comes back as its
// own class from a system's connector list, member for member, and writes
// the same bytes again; a cut archive is refused.
#include "score_obj/score_con_event.h"
#include "score_obj/score_con_tmnote.h"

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

class TimelineArchive : public testing::Test {
protected:
    // Timeline items are connectors, but this suite also registers the score object classes; all
    // of it is done once, before any test saves or loads.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Each member gets a value other than its neighbours', and the two tweens differ in all their
// parts, so an exchanged start and stop would be noticed.
TEST_F(TimelineArchive, RoundTripsAsPolymorphicPointers)
{
    auto note = std::make_unique<Score_con_tmnote>();
    note->m_score_objnum = 71;
    note->m_staff_deg = -7;
    note->m_accid_glyph = 46;
    note->m_is_midway = true;
    note->m_start_tween = TPosition_tween{Score_pos(3, 1, 4), Score_pos(3, 2, 4), 0.25f};
    note->m_stop_tween = TPosition_tween{Score_pos(4, 0, 1), Score_pos(4, 1, 4), 0.5f};
    note->m_note_drag = true;
    note->m_drag_pt = TPoint{12.5f, -3.0f};
    note->m_in_tab = true;
    note->m_tab_digits = u"12";
    note->m_recording_note = true;
    note->m_voice = 3;
    note->m_has_ledgers = true;
    note->m_artic_glyph = 60;
    note->m_intensity = 0.75f;

    auto event = std::make_unique<Score_con_event>();
    event->m_score_objnum = 72;
    event->m_amount = 0.5f;
    event->m_pos_tween = TPosition_tween{Score_pos(5, 3, 8), Score_pos(5, 4, 8), 0.125f};
    event->m_text = u"CC07 100";
    event->m_screen_color = TColor{1.0f, 0.0f, 0.25f, 0.6f};

    Score_system system;
    system.m_connectors.push_back(std::move(note));
    // The event goes in last because the byte check and the cut further down both count on its
    // colour ending the archive.
    system.m_connectors.push_back(std::move(event));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The event's colour ends the archive, alpha last.
    ASSERT_GE(bytes.size(), 4u);
    // The four bytes are copied into a float, since the buffer gives no promise of alignment for
    // reading one in place.
    float alpha = 0.0f;
    std::memcpy(&alpha, &bytes[bytes.size() - 4], 4);
    EXPECT_FLOAT_EQ(alpha, 0.6f);

    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 2u);
    const auto* t = dynamic_cast<const Score_con_tmnote*>(loaded.m_connectors[0].get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_score_objnum, 71);
    EXPECT_EQ(t->m_staff_deg, -7);
    EXPECT_EQ(t->m_accid_glyph, 46);
    EXPECT_TRUE(t->m_is_midway);
    // Only some parts of each tween are checked by name; the byte comparison after saving again
    // covers the rest.
    EXPECT_EQ(t->m_start_tween.m_pos2.m_count, 2u);
    EXPECT_FLOAT_EQ(t->m_stop_tween.m_tween, 0.5f);
    EXPECT_TRUE(t->m_note_drag);
    EXPECT_FLOAT_EQ(t->m_drag_pt.x, 12.5f);
    EXPECT_FLOAT_EQ(t->m_drag_pt.y, -3.0f);
    EXPECT_TRUE(t->m_in_tab);
    EXPECT_EQ(t->m_tab_digits, u"12");
    EXPECT_TRUE(t->m_recording_note);
    EXPECT_EQ(t->m_voice, 3);
    EXPECT_TRUE(t->m_has_ledgers);
    EXPECT_EQ(t->m_artic_glyph, 60);
    EXPECT_FLOAT_EQ(t->m_intensity, 0.75f);

    const auto* e = dynamic_cast<const Score_con_event*>(loaded.m_connectors[1].get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_score_objnum, 72);
    EXPECT_FLOAT_EQ(e->m_amount, 0.5f);
    EXPECT_EQ(e->m_pos_tween.m_pos1.m_divis, 8u);
    EXPECT_FLOAT_EQ(e->m_pos_tween.m_tween, 0.125f);
    EXPECT_EQ(e->m_text, u"CC07 100");
    EXPECT_TRUE(e->m_screen_color == (TColor{1.0f, 0.0f, 0.25f, 0.6f}));

    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);

    // Six bytes less removes alpha and half of the component before it, so the load runs out
    // inside the last connector, after the note has been read in full. The shortening must follow
    // the comparison above, which needs the whole archive.
    bytes.resize(bytes.size() - 6);
    Score_system cut;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), cut, error));
    EXPECT_FALSE(error.empty());
}

// Sets a few members of different kinds, a string, a nested tween and a number, and reads them
// back from a copy made through the base interface.
TEST(TimelineClone, CopiesEveryMember)
{
    Score_con_tmnote note;
    note.m_tab_digits = u"7";
    note.m_stop_tween.m_tween = 0.75f;
    note.m_intensity = 0.2f;
    // clone returns a new object that the caller has to delete, which the unique_ptr takes care
    // of.
    const std::unique_ptr<Score_connector> copy(note.clone());
    const auto* t = dynamic_cast<const Score_con_tmnote*>(copy.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_tab_digits, u"7");
    EXPECT_FLOAT_EQ(t->m_stop_tween.m_tween, 0.75f);
    EXPECT_FLOAT_EQ(t->m_intensity, 0.2f);
    EXPECT_STREQ(t->typeName(), "tmnote");
    EXPECT_TRUE(t->isTimelineItem());

    Score_con_event event;
    event.m_text = u"PB 3";
    event.m_screen_color.m_val_g = 0.5f;
    const std::unique_ptr<Score_connector> ecopy(event.clone());
    const auto* e = dynamic_cast<const Score_con_event*>(ecopy.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_text, u"PB 3");
    EXPECT_FLOAT_EQ(e->m_screen_color.m_val_g, 0.5f);
    // An event gives the same type name as a timeline note, so code that must tell the two apart
    // cannot go by the name; the cast above does so by class.
    EXPECT_STREQ(e->typeName(), "tmnote");
    EXPECT_TRUE(e->isTimelineItem());
}

}  // namespace
