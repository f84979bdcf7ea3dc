// Crafted scores of many empty parts over a long metapart open through the
// open path with the right maps and measure lengths, in both forms: the
// check reads the metapart once for all parts (the benchmark of
// bench/score_open_bench.cpp measures how the time grows).
#include "core/core_property_ids.h"
#include "score/check/score_open.h"
#include "score/queries/score_measure_queries.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

namespace {

// One shape of score to build: how many empty parts stand over how many measures.
struct Size {
    std::uint32_t parts;
    std::uint32_t measures;
};

TEST(ManyPartsOpen, EmptyPartsOpenWithOneRestRunEach)
{
    Temp_folder folder;
    // One part over a long metapart, many parts over a short one, then both large: 2000 x 300 is
    // 600,000 part measures, so work repeated per part and measure weighs most there. Nothing here
    // checks the time.
    const Size sizes[] = {{1, 3000}, {400, 50}, {2000, 300}};
    for (const Size size : sizes) {
        for (const int format : {kStorageFormatBinary, kStorageFormatXml}) {
            SCOPED_TRACE(testing::Message() << size.parts << " x " << size.measures << " form " << format);
            const ustring path = folder.file("empty-parts.scrivo");
            {
                // The builder's storage and document end with this block, so the open below starts
                // from a fresh context and only the file carries the score over.
                Core_storage context;
                Score_document built;
                buildEmptyPartsScore(built, size.parts, size.measures);
                ASSERT_TRUE(writeScoreFileDirect(context, path, format, built));
            }
            Core_storage context;
            Score_document document;
            ASSERT_TRUE(openScoreFile(context, path, document));
            EXPECT_TRUE(context.warnings().empty());
            ASSERT_EQ(document.partCount(), size.parts);

            // 4/4 everywhere: every measure lasts one whole note of its grid.
            std::uint32_t measures = 0;
            for (const Core_packet_node* node = document.metapart().packetList().firstNode();
                 node != document.metapart().packetList().endNode(); node = node->m_next) {
                // The metapart's list may hold other packets too; only marker points count as
                // measures.
                if (node->m_packet.type() != PACKET_MARKER_POINT)
                    continue;
                ++measures;
                // The results of the two reads are not tested, so both values start at 0, which
                // the check against 4 rejects.
                std::uint32_t lcm = 0;
                std::uint32_t bound = 0;
                node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
                node->m_packet.getUInt32(PROP_RHYTHMIC_BOUND, bound);
                ASSERT_EQ(lcm, 4u);
                ASSERT_EQ(bound, lcm);
            }
            EXPECT_EQ(measures, size.measures);

            // Taken once from the metapart, since every part must end where it does.
            const Score_pos end = endPos(document.metapart());
            for (const Score_part& part : document.partsVector()) {
                // Adjoining rests must merge: 3000 empty measures give one pair from marker 1 to
                // the end marker, not 3000 pairs. The size is asserted first because front() on an
                // empty vector is undefined.
                ASSERT_EQ(part.maps().resting_map.m_pairs.size(), 1u);
                const TRegion_pair& run = part.maps().resting_map.m_pairs.front();
                ASSERT_EQ(run.m_start_pos.m_marker, 1u);
                ASSERT_EQ(run.m_end_pos.m_marker, end.m_marker);
                ASSERT_EQ(part.maps().timesigMap(1).entries().size(), 1u);
                // The part's single time signature entry must be marked as coming from the
                // metapart; begin() may be dereferenced because the size was just asserted.
                ASSERT_TRUE(part.maps().timesigMap(1).entries().begin()->second.m_from_metapart);
            }
            const Score_region_list& rests = document.partAt(0)->maps().mbar_rest_map;
            ASSERT_FALSE(rests.m_pairs.empty());
            // The number of regions is left open here; only the last one's reach to the end is
            // checked, and for the first part alone.
            EXPECT_EQ(rests.m_pairs.back().m_end_pos.m_marker, end.m_marker);
        }
    }
}

// The benchmarks' scores must measure a clean open: the repair removes
// nothing, and every measure keeps its slur.
TEST(ManyPartsOpen, GeneratedScoreOpensClean)
{
    Temp_folder folder;
    const ustring path = folder.file("generated.scrivo");
    {
        Core_storage context;
        Score_document built;
        buildGeneratedScore(built, 3, 6);
        ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, built));
    }
    Core_storage context;
    Score_document document;
    ASSERT_TRUE(openScoreFile(context, path, document));
    EXPECT_TRUE(context.warnings().empty()) << (context.warnings().empty() ? "" : toUtf8(context.warnings()[0]));
    for (const Score_part& part : document.partsVector()) {
        // Summed over the part's staves, so the total is one slur for each of the 6 measures
        // whichever staff holds them.
        std::size_t slurs = 0;
        for (const Score_region_list& staff : part.maps().slur_maps)
            slurs += staff.m_pairs.size();
        EXPECT_EQ(slurs, 6u);
    }
}

}  // namespace
