// The shipped ensemble demo laid out for print as its PDF is: the drum-set
// staff (the last of every system) shows its notes on and around its lines
// and no key signature, and the swing mark, meant for every staff, stands
// once above the top staff.
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_obj_notes.h"
#include "score_tools/score_glyph_ids.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kEnsemble = fs::path(SCRIVO_DEMO_FOLDER) / "evening-promenade.scrivo";
// Staff degrees from the middle line: one ledger line above and below the
// five lines is as far as a drum-set part reaches.
constexpr std::int32_t kLowestDrumDegree = -6;
constexpr std::int32_t kHighestDrumDegree = 7;

using Object_look = std::function<void(std::size_t system, std::size_t staff, bool last_staff, Score_object&)>;

void lookAtEnsemble(const Object_look& look)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kEnsemble), model, outcome)) << toUtf8(outcome.m_message);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    ustring error;
    const bool laid_out =
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
            ASSERT_FALSE(layout.m_systems.empty());
            for (std::size_t s = 0; s < layout.m_systems.size(); ++s)
                for (const Score_frame& frame : layout.m_systems[s].m_frames)
                    for (std::size_t k = 0; k < frame.m_boxes.size(); ++k)
                        for (const auto& object : frame.m_boxes[k].m_objects)
                            if (object)
                                look(s, k, k + 1 == frame.m_boxes.size(), *object);
        });
    ASSERT_TRUE(laid_out) << toUtf8(error);
}

TEST(EnsembleDemoPages, DrumSetNotesSitOnTheStaffWithXHeadsForCymbals)
{
    std::size_t drum_heads = 0;
    std::size_t x_heads = 0;
    lookAtEnsemble([&](std::size_t system, std::size_t, bool last_staff, Score_object& object) {
        auto* notes = dynamic_cast<Score_obj_notes*>(&object);
        if (!last_staff || notes == nullptr)
            return;
        for (const TNoteobj_item& item : notes->m_items) {
            if (item.item_type != kNoteItemHead)
                continue;
            ++drum_heads;
            EXPECT_GE(item.staffdeg, kLowestDrumDegree) << "system " << system << " count " << notes->m_rh_count;
            EXPECT_LE(item.staffdeg, kHighestDrumDegree) << "system " << system << " count " << notes->m_rh_count;
            // Above the top line only the hi-hat and cymbals stand, with x heads.
            if (item.staffdeg > 4) {
                EXPECT_EQ(item.glyph_id, kGlyphXNotehead) << "degree " << int(item.staffdeg);
                ++x_heads;
            }
        }
    });
    EXPECT_GT(drum_heads, 80u);
    EXPECT_GT(x_heads, 30u);
}

TEST(EnsembleDemoPages, OnlyThePitchedStavesShowTheKey)
{
    std::size_t pitched_keys = 0;
    std::size_t drum_keys = 0;
    std::size_t systems = 0;
    lookAtEnsemble([&](std::size_t system, std::size_t, bool last_staff, Score_object& object) {
        systems = std::max(systems, system + 1);
        if (std::string(object.typeName()) == "keysig")
            ++(last_staff ? drum_keys : pitched_keys);
    });
    EXPECT_EQ(drum_keys, 0u);
    // Four pitched staves at the start of each system, of two or more.
    EXPECT_GE(systems, 2u);
    EXPECT_GE(pitched_keys, 4u * systems);
}

TEST(EnsembleDemoPages, TheSwingMarkStandsOnceAboveTheTopStaff)
{
    std::size_t marks = 0;
    lookAtEnsemble([&](std::size_t system, std::size_t staff, bool, Score_object& object) {
        if (std::string(object.typeName()) != "swing")
            return;
        ++marks;
        EXPECT_EQ(system, 1u);
        EXPECT_EQ(staff, 0u);
    });
    EXPECT_EQ(marks, 1u);
}

}  // namespace
