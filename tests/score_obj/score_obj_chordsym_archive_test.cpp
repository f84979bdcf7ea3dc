// Chord symbols and tunings in layout archives: each comes back from a box
// as its own class with every member, saving it again gives the same bytes,
// a diagram string takes 9 bytes, and a cut archive fails without a
// half-built object.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_guitartuning.h"
#include "score_obj/score_obj_harptuning.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

// The two helpers are halves of one round trip. boxed() puts a clone into a Score_box and saves it
// to bytes. loadedOne() loads such bytes, saves the result for comparison and hands the object
// over, so a test compares what it gets with the object it started from.
class ChordsymArchive : public testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the archive classes are
    // registered before anything is saved or loaded.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }

    // Gives nullptr unless the loaded box holds exactly one object, so callers must check the
    // pointer with ASSERT_NE before using it.
    static std::unique_ptr<Score_object> loadedOne(const Bytes& bytes)
    {
        Score_box loaded;
        std::string error;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and this function returns a pointer. After a failed load the size check below decides
        // what the caller gets.
        EXPECT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        if (loaded.m_objects.size() != 1)
            return nullptr;
        // This must come before the return, which moves the object out and leaves a null pointer
        // in the box.
        EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";
        return std::move(loaded.m_objects[0]);
    }

    // The box gets a clone, so the caller's object stays as it was and can be compared with the
    // loaded one.
    static Bytes boxed(const Score_object& object)
    {
        Score_box box;
        box.m_objects.emplace_back(object.clone());
        return saved(box);
    }
};

// Some of the text-like base's members, to see that the base part is kept.
void fillBase(Score_obj_basic& o)
{
    o.m_score_objnum = 44;
    o.m_rh_count = 8;
    o.m_staff_dis = 6.5f;
    o.m_horizontal_offset = -0.75f;
    o.m_y_offset = 2.0f;
    o.m_fixed_staff_dis = true;
}

// The members are set by hand and no process() runs, so the round trip cannot rely on the letters,
// widths and glyph numbers being worked out again from the chord.
Score_obj_chordsym fullChordsym()
{
    Score_obj_chordsym o;
    fillBase(o);
    o.m_show_diagram = true;
    o.m_chord.m_root = 19;
    o.m_chord.m_root_missing = true;
    o.m_chord.m_flavor = 3;
    o.m_chord.m_options = 2;
    // The -1 checks that a signed extension survives, and the label below holds a character
    // outside ASCII.
    o.m_chord.m_extensions = {7, 90, -1};
    o.m_chord.m_label = u"m7b5 \u00F8";
    o.m_chord.m_has_over = true;
    o.m_chord.m_over = 12;
    // In order: string, pitch, fret, offset, fingering. The first entry is string 6 at fret 0 with
    // offset 4 and a negative fingering.
    o.m_chord.m_diagram_strings = {{6, 3800, 0, 4, -1}, {5, 4501, 7, 4, 3}, {1, 5800, 9, 4, -2}};
    o.m_show_text = false;
    o.m_root_letter = u"B";
    o.m_root_width = 8.5f;
    o.m_root_height = 9.25f;
    o.m_root_accid = 191;
    o.m_label_width = 31.5f;
    o.m_over_letter = u"F";
    o.m_over_width = 7.75f;
    o.m_over_accid = 194;
    o.m_slash_width = 3.5f;
    return o;
}

// Compares the six members that fillBase() sets, so a member added there needs a line here too.
void expectSameBase(const Score_obj_basic& a, const Score_obj_basic& b)
{
    EXPECT_EQ(a.m_score_objnum, b.m_score_objnum);
    EXPECT_EQ(a.m_rh_count, b.m_rh_count);
    EXPECT_EQ(a.m_staff_dis, b.m_staff_dis);
    EXPECT_EQ(a.m_horizontal_offset, b.m_horizontal_offset);
    EXPECT_EQ(a.m_y_offset, b.m_y_offset);
    EXPECT_EQ(a.m_fixed_staff_dis, b.m_fixed_staff_dis);
}

}  // namespace

TEST_F(ChordsymArchive, ChordSymbolRoundTripsWithItsDiagram)
{
    const Score_obj_chordsym original = fullChordsym();
    const std::unique_ptr<Score_object> back = loadedOne(boxed(original));
    ASSERT_NE(back, nullptr);
    // typeid compares the exact class, so an object loaded as its base class fails here. ASSERT
    // stops the test before the static_cast, which is valid only for the right type.
    ASSERT_EQ(typeid(*back), typeid(Score_obj_chordsym));
    const auto& o = static_cast<const Score_obj_chordsym&>(*back);
    expectSameBase(o, original);
    EXPECT_EQ(o.m_show_diagram, original.m_show_diagram);
    EXPECT_EQ(o.m_chord, original.m_chord) << "root, flavor, extensions (a negative one too), label, bass, strings";
    EXPECT_EQ(o.m_show_text, original.m_show_text);
    EXPECT_EQ(o.m_root_letter, original.m_root_letter);
    EXPECT_EQ(o.m_root_width, original.m_root_width);
    EXPECT_EQ(o.m_root_height, original.m_root_height);
    EXPECT_EQ(o.m_root_accid, original.m_root_accid);
    EXPECT_EQ(o.m_label_width, original.m_label_width);
    EXPECT_EQ(o.m_over_letter, original.m_over_letter);
    EXPECT_EQ(o.m_over_width, original.m_over_width);
    EXPECT_EQ(o.m_over_accid, original.m_over_accid);
    EXPECT_EQ(o.m_slash_width, original.m_slash_width);
}

TEST_F(ChordsymArchive, DiagramStringTakesNineBytes)
{
    // string 1 byte, pitch 2, fret 1, offset 1, fingering 4.
    Score_obj_chordsym two = fullChordsym();
    // Dropping the last string is the sole difference between the two chords, so the size
    // difference is one stored string: 1 + 2 + 1 + 1 + 4 = 9 bytes.
    two.m_chord.m_diagram_strings.resize(2);
    Score_obj_chordsym three = fullChordsym();
    EXPECT_EQ(boxed(three).size() - boxed(two).size(), 9u);
}

TEST_F(ChordsymArchive, TuningsRoundTrip)
{
    Score_obj_harptuning harp;
    fillBase(harp);
    harp.m_pitches = {Score_pitch(1, -1), Score_pitch(-1, 0), Score_pitch(3, 1, 1)};
    // Two display entries against three pitches, so a loader that took one list's length for the
    // other would fail.
    harp.m_pitch_display = {{u'D', TBounds{0.0f, 8.0f, 8.0f, -0.5f}, 208},
                            {u'B', TBounds{0.5f, 7.0f, 8.0f, 0.0f}, 210}};
    harp.m_pitch_bounds = TBounds{0.0f, 38.5f, 8.0f, 1.0f};
    harp.m_padding = 1.25f;
    const std::unique_ptr<Score_object> harp_back = loadedOne(boxed(harp));
    ASSERT_NE(harp_back, nullptr);
    ASSERT_EQ(typeid(*harp_back), typeid(Score_obj_harptuning));
    const auto& h = static_cast<const Score_obj_harptuning&>(*harp_back);
    expectSameBase(h, harp);
    EXPECT_EQ(h.m_pitches, harp.m_pitches);
    // ASSERT, because the loop below indexes both entries.
    ASSERT_EQ(h.m_pitch_display.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(h.m_pitch_display[i].m_pitch_letter, harp.m_pitch_display[i].m_pitch_letter);
        EXPECT_EQ(h.m_pitch_display[i].m_text_bounds.left, harp.m_pitch_display[i].m_text_bounds.left);
        EXPECT_EQ(h.m_pitch_display[i].m_text_bounds.below, harp.m_pitch_display[i].m_text_bounds.below);
        EXPECT_EQ(h.m_pitch_display[i].m_accid_glyph, harp.m_pitch_display[i].m_accid_glyph);
    }
    EXPECT_EQ(h.m_pitch_bounds.right, harp.m_pitch_bounds.right);
    EXPECT_EQ(h.m_pitch_bounds.below, harp.m_pitch_bounds.below);
    EXPECT_EQ(h.m_padding, harp.m_padding);

    Score_obj_guitartuning guitar;
    fillBase(guitar);
    guitar.m_text = u"Capo XII";
    guitar.m_tuning_text = u"Capo XII";
    // The two flags get opposite values, so swapping them in the archive shows up here and in the
    // byte check at the end.
    guitar.m_show_tuning = false;
    guitar.m_show_capo = true;
    const std::unique_ptr<Score_object> guitar_back = loadedOne(boxed(guitar));
    ASSERT_NE(guitar_back, nullptr);
    ASSERT_EQ(typeid(*guitar_back), typeid(Score_obj_guitartuning));
    const auto& g = static_cast<const Score_obj_guitartuning&>(*guitar_back);
    expectSameBase(g, guitar);
    EXPECT_EQ(g.m_text, guitar.m_text);
    EXPECT_EQ(g.m_tuning_text, guitar.m_tuning_text);
    EXPECT_FALSE(g.m_show_tuning);
    EXPECT_TRUE(g.m_show_capo);
    // The two flags end the archive as single bytes.
    const Bytes bytes = boxed(guitar);
    // Without this check, size() - 2 would wrap round to a huge index for an archive shorter than
    // two bytes.
    ASSERT_GE(bytes.size(), 2u);
    // The 0 is m_show_tuning and the 1 after it is m_show_capo.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 1);
}

TEST_F(ChordsymArchive, CutArchivesFailCleanly)
{
    Score_obj_harptuning harp;
    harp.m_pitches = {Score_pitch(1, -1)};
    harp.m_pitch_display = {{u'D', TBounds{}, 208}};
    const Score_obj_chordsym chordsym = fullChordsym();
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (const Score_object* object :
         {static_cast<const Score_object*>(&chordsym), static_cast<const Score_object*>(&harp)}) {
        const Bytes good = boxed(*object);
        // Tries each proper prefix, from no bytes up to one byte short. The full length is left
        // out because it would load.
        for (std::size_t length = 0; length < good.size(); ++length) {
            SCOPED_TRACE(length);
            // A new box and error string for each length, so the checks below see nothing left
            // from an earlier cut.
            Score_box target;
            std::string error;
            EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), target, error));
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(target.m_objects.empty());
        }
    }
}
