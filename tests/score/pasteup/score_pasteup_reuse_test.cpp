// Which staves of a carried-on system's page keep the objects of their
// boxes.
#include "score/pasteup/score_pasteup_reuse.h"

#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Parts of the given staff counts, ids from 1, one frame of a box per staff.
Score_system systemOfParts(const std::vector<std::uint8_t>& staff_counts)
{
    Score_system system;
    for (std::size_t p = 0; p < staff_counts.size(); ++p)
        for (std::uint8_t s = 1; s <= staff_counts[p]; ++s) {
            Score_sys_staff staff;
            staff.reset();
            staff.m_part_id = static_cast<std::int32_t>(p + 1);
            staff.m_staff_num = s;
            system.appendStaff(staff);
        }
    system.m_frames.resize(1);
    system.m_frames[0].resizeBoxes(system.m_staves.size());
    return system;
}

std::vector<std::size_t> keptIndexes(const std::vector<bool>& kept)
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i])
            indexes.push_back(i);
    return indexes;
}

}  // namespace

TEST(PasteupReuse, APageKeepsTheObjectsOfThePartsItsWindowReaches)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> staff_counts;
        std::uint32_t first;
        std::uint32_t count;
        std::vector<std::size_t> kept;
    };
    const std::vector<std::uint8_t> pairs = {1, 2, 2, 2};
    std::vector<std::size_t> all_300(300);
    for (std::size_t i = 0; i < all_300.size(); ++i)
        all_300[i] = i;
    const Case cases[] = {
        {"no window: every staff", pairs, 0, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"whole parts", pairs, 1, 2, {1, 2}},
        {"a window that starts inside a part takes it whole", pairs, 2, 2, {1, 2, 3, 4}},
        {"a window that ends inside a part takes it whole", pairs, 0, 2, {0, 1, 2}},
        {"a window to the last staff", pairs, 5, 0xFFFFFFFFu, {5, 6}},
        // The anchors of a staff past 255 reach their own box, none below.
        {"past staff 255: only the window's", std::vector<std::uint8_t>(300, 1), 290, 3, {290, 291, 292}},
        {"across staff 256: only the window's",
         std::vector<std::uint8_t>(300, 1),
         250,
         8,
         {250, 251, 252, 253, 254, 255, 256, 257}},
        {"no window past 255: every staff", std::vector<std::uint8_t>(300, 1), 0, 0, all_300},
    };
    for (const Case& c : cases) {
        const Score_system system = systemOfParts(c.staff_counts);
        Score_pasteup_params params;
        params.setStaffWindow(c.first, c.count);
        const std::vector<bool> kept = Score_pasteup_reuse::pageStaves(system, params);
        EXPECT_EQ(kept.size(), system.m_staves.size()) << c.what;
        EXPECT_EQ(keptIndexes(kept), c.kept) << c.what;
    }
}
