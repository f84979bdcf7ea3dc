// The trailer frame with the courtesy signs of the next system's first measure.
#include "score/pasteup/score_pasteup_trailer.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "tests/score/pasteup/frames_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frames_test::Frames_bench;

// Setting the last marker stands in for a finished system: the trailer looks at the measure after
// it. The group starts empty, so an empty string means that no trailer frame was made.
std::string trailerAfter(Frames_bench& bench, std::uint32_t last_marker)
{
    bench.params.setLastMarker(last_marker);
    std::vector<Score_frame> group;
    pasteupSystemTrailer(bench.params, bench.document, bench.canvas, bench.layout, bench.system,
                         Score_trailer_signs::keys_and_times, group);
    return dumpPasteupFrames(group);
}

// The signs change at measure 5. After a system ending at 4 they are announced; after one ending
// at 5 the next measure is 6, where nothing changes. After 12 there is no next measure at all.
TEST(SystemTrailer, CourtesySignsOfTheNextMeasureUnlessHidden)
{
    struct Case {
        const char* what;
        bool key_change;
        bool time_change;
        bool hide_courtesy;
        std::uint32_t page_mode;
        std::uint32_t last_marker;
        const char* dump;
    };
    const Case cases[] = {
        {"a key change at the next system's first measure", true, false, false, ENUM_PAGE_MODE_ACROSS, 4,
         "trailer marker=0 width=18.75 natural=18.75 x=0.00\n  box 0: keysig@0\n"},
        {"a time change there", false, true, false, ENUM_PAGE_MODE_ACROSS, 4,
         "trailer marker=0 width=18.50 natural=18.50 x=0.00\n  box 0: timesig@0\n"},
        {"a hidden courtesy key", true, false, true, ENUM_PAGE_MODE_ACROSS, 4, ""},
        {"no change at the next measure", true, true, false, ENUM_PAGE_MODE_ACROSS, 5, ""},
        {"the last system has no next measure", true, true, false, ENUM_PAGE_MODE_ACROSS, 12, ""},
        {"the continuous strip has no trailer", true, true, false, ENUM_PAGE_MODE_CONTINUOUS, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench;
        // Measure 1 states a key and a meter, so that the signs at measure 5 are changes from
        // something already in force.
        bench.key(1, 0);
        bench.time(1, 4, 4);
        if (c.key_change) {
            // key() returns the packet in the bench by reference, so the flag set below lands in
            // the score. This has to come before build().
            Core_packet& key = bench.key(5, 2);
            if (c.hide_courtesy)
                key.setBool(PROP_HIDE_END_OF_SYSTEM_COURTESY, true);
        }
        if (c.time_change)
            bench.time(5, 3, 4);
        // The page mode is set before build(), so the frames and the trailer work from the same
        // mode.
        bench.layout.m_page_mode = c.page_mode;
        bench.build();
        EXPECT_EQ(trailerAfter(bench, c.last_marker), c.dump);
    }
}

}  // namespace
