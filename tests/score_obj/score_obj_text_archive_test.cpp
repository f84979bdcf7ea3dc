// Text-like objects and rests in layout archives: each class comes back as
// itself from a box with its members, saving it again gives the same bytes,
// a rest carries none of the text-like members, and a cut archive fails.
#include "core/core_property_ids.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_small_texts.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class TextArchive : public testing::Test {
protected:
    // Registers the archive classes once, before the first test of the suite. Every test here
    // loads boxes whose objects have to be rebuilt as their own classes.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

// Every text-like field set away from its default.
void fillBasic(Score_obj_basic& o)
{
    // Neighbouring fields of the same type get different values, such as 0.5, 1.5, 0.25 and 0.75
    // for the paddings, so two fields swapped in the archive would show up. A field added to the
    // class belongs here and in expectSameBasic().
    o.m_score_objnum = 31;
    o.m_rh_count = 4;
    o.m_object_level = 7030;
    // The accented letter checks that text outside ASCII survives the archive.
    o.m_text = u"pi\u00f9 mosso";
    o.m_style_id = 24;
    o.m_glyph_id = 40;
    o.m_from_meta = true;
    o.m_staff_dis = -2.5f;
    o.m_suborder = -799;
    o.m_alignment = kAlignTuck;
    o.m_staff_side = kStaffSideBelow;
    o.m_render_bounds = TBounds{-1.0f, 30.0f, 8.0f, -2.0f};
    o.m_push_left = false;
    o.m_push_right = true;
    o.m_padding_left = 0.5f;
    o.m_padding_right = 1.5f;
    o.m_padding_top = 0.25f;
    o.m_padding_bottom = 0.75f;
    o.m_text_tuck = 2.5f;
    o.m_text_border = kTextBorderRectangle;
    o.m_border_padding = 1.0f;
    o.m_editing_text = u"pi";
    o.m_object_revealed = true;
    o.m_y_offset = 3.0f;
    o.m_min_y_offset = 2.0f;
    o.m_horizontal_offset = -1.25f;
    o.m_fixed_staff_dis = true;
    o.m_fontspec.m_font_family = u"Serif";
    o.m_fontspec.m_font_size = 12.0f;
    o.m_fontspec.m_font_bold = true;
    // The second font differs from the first in family, size and variant, so the two cannot be
    // mistaken for each other.
    o.m_fmtpush_fontspec.m_font_family = u"Times New Roman";
    o.m_fmtpush_fontspec.m_font_variant = u"Italic";
    o.m_fmtpush_fontspec.m_font_size = 11.6f;
    o.m_has_font_choice = true;
}

// Compares field by field, so a failure names the member that was lost. Floats are compared
// exactly: an archive stores values and does not compute them, which leaves nothing to allow a
// tolerance for.
void expectSameBasic(const Score_obj_basic& a, const Score_obj_basic& b)
{
    EXPECT_EQ(a.m_score_objnum, b.m_score_objnum);
    EXPECT_EQ(a.m_rh_count, b.m_rh_count);
    EXPECT_EQ(a.m_object_level, b.m_object_level);
    EXPECT_EQ(a.m_text, b.m_text);
    EXPECT_EQ(a.m_style_id, b.m_style_id);
    EXPECT_EQ(a.m_glyph_id, b.m_glyph_id);
    EXPECT_EQ(a.m_from_meta, b.m_from_meta);
    EXPECT_EQ(a.m_staff_dis, b.m_staff_dis);
    EXPECT_EQ(a.m_suborder, b.m_suborder);
    EXPECT_EQ(a.m_alignment, b.m_alignment);
    EXPECT_EQ(a.m_staff_side, b.m_staff_side);
    EXPECT_EQ(a.m_render_bounds.left, b.m_render_bounds.left);
    EXPECT_EQ(a.m_render_bounds.right, b.m_render_bounds.right);
    EXPECT_EQ(a.m_render_bounds.above, b.m_render_bounds.above);
    EXPECT_EQ(a.m_render_bounds.below, b.m_render_bounds.below);
    EXPECT_EQ(a.m_push_left, b.m_push_left);
    EXPECT_EQ(a.m_push_right, b.m_push_right);
    EXPECT_EQ(a.m_padding_left, b.m_padding_left);
    EXPECT_EQ(a.m_padding_right, b.m_padding_right);
    EXPECT_EQ(a.m_padding_top, b.m_padding_top);
    EXPECT_EQ(a.m_padding_bottom, b.m_padding_bottom);
    EXPECT_EQ(a.m_text_tuck, b.m_text_tuck);
    EXPECT_EQ(a.m_text_border, b.m_text_border);
    EXPECT_EQ(a.m_border_padding, b.m_border_padding);
    EXPECT_EQ(a.m_editing_text, b.m_editing_text);
    EXPECT_EQ(a.m_object_revealed, b.m_object_revealed);
    EXPECT_EQ(a.m_y_offset, b.m_y_offset);
    EXPECT_EQ(a.m_min_y_offset, b.m_min_y_offset);
    EXPECT_EQ(a.m_horizontal_offset, b.m_horizontal_offset);
    EXPECT_EQ(a.m_fixed_staff_dis, b.m_fixed_staff_dis);
    EXPECT_EQ(a.m_fontspec, b.m_fontspec);
    EXPECT_EQ(a.m_fmtpush_fontspec, b.m_fmtpush_fontspec);
    EXPECT_EQ(a.m_has_font_choice, b.m_has_font_choice);
}

}  // namespace

TEST_F(TextArchive, EveryTextClassRoundTripsInABox)
{
    // The factory returns the common base so that one loop can serve all classes. Members that
    // only a derived class has are set inside its lambda, since fillBasic() sees no more than the
    // base.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Score_obj_basic>()> make;
    };
    const Case cases[] = {
        {"basic", [] { return std::make_unique<Score_obj_basic>(); }},
        {"audio file", [] { return std::make_unique<Score_obj_audio_file>(); }},
        {"use rules",
         [] {
             auto o = std::make_unique<Score_obj_use_rules>();
             o->m_rules_text = u"[Swing]";
             return o;
         }},
        {"adjustment",
         [] {
             auto o = std::make_unique<Score_obj_adjust>();
             o->m_default_text = u"softer (-6 dB)";
             return o;
         }},
        {"measure number", [] { return std::make_unique<Score_obj_measnum>(); }},
        {"user technique", [] { return std::make_unique<Score_obj_user_technique>(); }},
        {"text", [] { return std::make_unique<Score_obj_text>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Score_obj_basic> made = c.make();
        fillBasic(*made);
        // The unique_ptr is moved into the box next, but the object itself stays where it is, so
        // this pointer remains valid for as long as the box lives.
        const Score_obj_basic* original = made.get();
        Score_box box;
        box.m_objects.push_back(std::move(made));
        const Bytes bytes = saved(box);

        Score_box loaded;
        std::string error;
        // Fatal, as the lines below would otherwise look into a box that was not filled.
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_objects.size(), 1u);
        const Score_object& back = *loaded.m_objects[0];
        // typeid on a reference to a polymorphic object gives its real class. An object that came
        // back as plain Score_obj_basic would pass every member comparison and be caught only
        // here.
        EXPECT_EQ(typeid(back), typeid(*original)) << "comes back as its own class";
        // The reference form of dynamic_cast throws when the class does not fit, which also fails
        // the test.
        const auto& basic = dynamic_cast<const Score_obj_basic&>(back);
        expectSameBasic(basic, *original);
        // This and the next cast give null for the other classes, so each extra member is checked
        // just for the class that owns it.
        if (const auto* rules = dynamic_cast<const Score_obj_use_rules*>(&back)) {
            EXPECT_EQ(rules->m_rules_text, u"[Swing]");
        }
        if (const auto* adjust = dynamic_cast<const Score_obj_adjust*>(&back)) {
            EXPECT_EQ(adjust->m_default_text, u"softer (-6 dB)");
        }
        // Also covers what the member comparison leaves out: a value that is written but not read
        // back would change the second set of bytes.
        EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";
    }
}

TEST_F(TextArchive, RestKeepsItsOwnMembersOnly)
{
    Score_obj_rest rest;
    rest.m_score_objnum = 12;
    rest.m_glyph_id = 42;
    rest.m_staff_deg = -6;
    rest.m_is_meas_rest = true;
    rest.m_beam_level = 2;
    rest.m_dot_count = 1;
    rest.m_ledger_half = true;
    rest.m_is_cues = true;
    rest.m_over_timesig = true;
    rest.m_hidden = true;
    rest.m_voice = 6;
    // These two are set on purpose, to show below that they come back as defaults and not as the
    // values given here.
    rest.m_text = u"not archived";
    rest.m_staff_dis = 3.0f;
    Score_box box;
    // The box owns its objects through unique_ptr, so it gets a heap copy and never the local
    // rest.
    box.m_objects.emplace_back(rest.clone());
    const Bytes bytes = saved(box);

    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    const auto* back = dynamic_cast<const Score_obj_rest*>(loaded.m_objects[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 12);
    EXPECT_EQ(back->m_glyph_id, 42);
    EXPECT_EQ(back->m_staff_deg, -6);
    EXPECT_TRUE(back->m_is_meas_rest);
    EXPECT_EQ(back->m_beam_level, 2);
    EXPECT_EQ(back->m_dot_count, 1);
    EXPECT_TRUE(back->m_ledger_half);
    // Left unset while its neighbour m_ledger_half is set, so a mix-up of the two flags would fail
    // one of these checks.
    EXPECT_FALSE(back->m_ledger_whole);
    EXPECT_TRUE(back->m_is_cues);
    EXPECT_TRUE(back->m_over_timesig);
    EXPECT_TRUE(back->m_hidden);
    EXPECT_EQ(back->m_voice, 6);
    EXPECT_TRUE(back->m_text.empty()) << "the text-like members are not archived for rests";
    EXPECT_EQ(back->m_staff_dis, 0.0f);

    // The rest's members end the archive: glyph and degree (4 bytes each),
    // then twelve single bytes.
    const Bytes tail = {42, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF, 1, 2, 1, 1, 0, 1, 0, 1, 0, 1, 0, 6};
    // Numbers are stored with the low byte first: glyph 42 is 42, 0, 0, 0, and degree -6 in two's
    // complement is FA FF FF FF. The final 6 is the voice. That makes 4 + 4 + 12 = 20 bytes, and
    // the size is checked first because stepping back further than the start of the vector would
    // be undefined.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(TextArchive, CutArchiveOfATextFailsCleanly)
{
    Score_obj_text text;
    // Filling every field makes the archive hold strings, fonts and numbers, so the cuts below
    // fall inside each kind of value.
    fillBasic(text);
    Score_box box;
    box.m_objects.emplace_back(text.clone());
    const Bytes good = saved(box);
    // Tries every shorter length, from the empty archive to one missing just its last byte. The
    // full length is left out, since that one has to load.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        // A new box and a new error text for each length, so nothing from the previous attempt can
        // satisfy the checks.
        Score_box target;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), target, error));
        EXPECT_FALSE(error.empty());
        // A failed load must not leave a partly read object behind, even when the cut comes near
        // the very end of the archive.
        EXPECT_TRUE(target.m_objects.empty());
    }
}
