// Hit points, the "Video control" steps and tempo adjustments over a range.
#include "ui/edit/ui_edit_video.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/document/score_header.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/values/score_pos.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

Core_packet hitpoint(const char16_t* label, std::uint32_t seconds)
{
    Core_packet packet(PACKET_HITPOINT);
    packet.setString(PROP_SCORE_TEXT, label);
    // The elements run from hours to frames, as in the start frame of a film, so the seconds are
    // the third.
    packet.setUInt32Vector(PROP_TIMECODE, {0, 0, seconds, 0});
    return packet;
}

// Lists the types in header order, so an index into the result is also the index that packetAt
// takes. The walk ends at the list's end node, not at a null pointer.
std::vector<std::int32_t> headerTypes(const Score_document& document)
{
    std::vector<std::int32_t> types;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        types.push_back(node->m_packet.type());
    return types;
}

ustring labelAt(const Score_document& document, std::size_t index)
{
    ustring text;
    document.headerPackets().packetAt(index).getString(PROP_SCORE_TEXT, text);
    return text;
}

TEST(VideoEdits, HitPointsFollowEachOtherAndUndoOneByOne)
{
    auto model = openScore({{}});
    const std::size_t before = headerTypes(*model).size();
    // Copies only the document part of the model, without its undo history, as the state to come
    // back to.
    const Score_document untouched = *model;

    EXPECT_TRUE(insertHitpoint(*model, hitpoint(u"door", 1)));
    EXPECT_TRUE(insertHitpoint(*model, hitpoint(u"crash", 2)));
    const std::vector<std::int32_t> types = headerTypes(*model);
    ASSERT_EQ(types.size(), before + 2);
    // The place of the first hit point is searched for, because insertHitpoint chooses it and the
    // header already holds other packets.
    std::size_t first = 0;
    while (first < types.size() && types[first] != PACKET_HITPOINT)
        ++first;
    // Checked before the next element is read, which would otherwise lie past the end when no pair
    // was found.
    ASSERT_LT(first + 1, types.size());
    EXPECT_EQ(types[first + 1], PACKET_HITPOINT);
    EXPECT_EQ(labelAt(*model, first), u"door");
    EXPECT_EQ(labelAt(*model, first + 1), u"crash");
    EXPECT_EQ(model->undoCount(), 2u);

    ASSERT_TRUE(model->undo());
    // One undo takes back only the second insertion, which shows that the two were not merged into
    // one step.
    EXPECT_EQ(headerTypes(*model).size(), before + 1);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(untouched, *model));
}

Core_packet videoControl(const char16_t* path, std::uint16_t rate)
{
    Core_packet packet(PACKET_VIDEO_CONTROL);
    // A null path leaves the property out altogether, which is not the same as storing an empty
    // string.
    if (path != nullptr)
        packet.setString(PROP_FILE_FULL_PATH, path);
    packet.setEnumCode(PROP_FRAMERATE, rate);
    packet.setUInt32Vector(PROP_VIDEO_START_FRAME, {1, 0, 0, 0});
    packet.setFloat(PROP_VIDEO_VOLUME, 0.5f);
    return packet;
}

TEST(VideoEdits, VideoControlIsAppendedThenChangedInPlace)
{
    auto model = openScore({{}});
    const std::size_t before = headerTypes(*model).size();

    Core_packet_list delta;
    ASSERT_TRUE(videoControlDelta(*model, videoControl(u"/v/a.mp4", ENUM_FRAMERATE_25), delta));
    applyAndUndo(*model, delta, [&] {
        const std::vector<std::int32_t> types = headerTypes(*model);
        ASSERT_EQ(types.size(), before + 1);
        EXPECT_EQ(types.back(), PACKET_VIDEO_CONTROL);
    });
    Core_packet_list inverse;
    // Applied once more, this time to stay: the steps below need a header that already holds the
    // packet.
    model->applyDelta(delta, inverse, true);

    // The same settings again: nothing to do.
    Core_packet_list again;
    // The list is given a leftover packet on purpose. When there is nothing to do,
    // videoControlDelta must answer false and also empty the list.
    again.pushBack(Core_packet(PACKET_DELTA_CONTROL));
    EXPECT_FALSE(videoControlDelta(*model, videoControl(u"/v/a.mp4", ENUM_FRAMERATE_25), again));
    EXPECT_EQ(again.count(), 0u);

    // A cleared path and another rate change the packet where it stands.
    Core_packet_list change;
    ASSERT_TRUE(videoControlDelta(*model, videoControl(nullptr, ENUM_FRAMERATE_30), change));
    applyAndUndo(*model, change, [&] {
        EXPECT_EQ(headerTypes(*model).size(), before + 1);
        // The packet was appended behind the `before` packets of the header, so that number is its
        // index. Finding it there with an unchanged total shows that it was not removed and added
        // elsewhere.
        const Core_packet& stored = model->headerPackets().packetAt(before);
        EXPECT_FALSE(stored.hasProperty(PROP_FILE_FULL_PATH));
        std::int32_t rate = 0;
        readEnumProperty(stored, PROP_FRAMERATE, rate);
        EXPECT_EQ(rate, ENUM_FRAMERATE_30);
    });
}

// The place is an offset within a measure, 0/1 being its start. Which measure it belongs to
// depends on the list it is put in.
Core_packet adjustment(std::uint32_t count, std::uint32_t divis, double factor)
{
    Core_packet packet = placed(PACKET_ADJUST_TEMPO, count, divis);
    packet.setDouble(PROP_ADJUST_TEMPO, factor);
    return packet;
}

std::unique_ptr<Score_model> sixMeasures(const std::vector<std::vector<Core_packet>>& meta)
{
    Score_packets_builder builder(nullptr);
    // The outer list may be shorter than the score: entry 0 belongs to measure 1, and measures
    // without an entry get no packets.
    for (std::size_t m = 0; m < 6; ++m)
        builder.measure(m < meta.size() ? meta[m] : std::vector<Core_packet>{});
    builder.addPart(u"Part", std::vector<std::vector<Core_packet>>(6, {rest(1, 1)}), 1, {});
    auto model = std::make_unique<Score_model>();
    // Assigns only the document part of the new model. Its other members stay as constructed, so
    // the undo count starts at 0.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

struct Adjustment {
    std::uint32_t marker;
    std::uint32_t count;
    double factor;  // 0: a reset
    // Needed to compare whole vectors of adjustments in one expectation.
    bool operator==(const Adjustment&) const = default;
};

std::vector<Adjustment> adjustments(Score_model& model)
{
    std::vector<Adjustment> out;
    for (Score_part_cursor cursor = model.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_ADJUST_TEMPO));
         cursor.stepForward();) {
        const Score_pos at = cursor.position();
        double factor = 0.0;
        bool reset = false;
        // A packet without the reset property leaves this false, and then its factor is read. For
        // a reset the factor stays 0, which no adjustment in these tests uses as a real value.
        cursor.packet()->getBool(PROP_ADJUST_RESET, reset);
        if (!reset)
            cursor.packet()->getDouble(PROP_ADJUST_TEMPO, factor);
        out.push_back({at.m_marker, at.m_count, factor});
        std::int32_t shown = 0;
        readEnumProperty(*cursor.packet(), PROP_SHOW_ON_STAFFS, shown);
        // Measures 2 and 5 are where the edits below write their own packets. The ones built by
        // adjustment() that survive stand in measures 1 and 6 and do not carry this property, so
        // they are left out.
        if (at.m_marker == 2 || at.m_marker == 5) {
            EXPECT_EQ(shown, ENUM_SHOW_ON_STAFFS_VIDEO_STAFF);
        }
    }
    return out;
}

TEST(VideoEdits, TempoAdjustmentOverMeasuresTwoToFour)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Core_packet>> meta;
        std::vector<Adjustment> after;
    };
    // In the second case the packets at 2:0, 3:1/4 and 5:0 all go, and 5:0 gets a new one with the
    // old factor 1.5, so the music after the range keeps its tempo. In the third case nothing
    // stood at 5:0, so a reset closes the range there, although 2.0 was set in measure 1.
    const std::vector<Case> cases = {
        {"none before: a reset closes the range", {}, {{2, 0, 0.75}, {5, 0, 0.0}}},
        {"those inside removed, both ends included, the factor at 5 restored",
         {{}, {adjustment(0, 1, 3.0)}, {adjustment(1, 4, 2.0)}, {}, {adjustment(0, 1, 1.5)}},
         {{2, 0, 0.75}, {5, 0, 1.5}}},
        {"outside the range kept",
         {{adjustment(0, 1, 2.0)}, {}, {}, {}, {}, {adjustment(0, 1, 1.25)}},
         {{1, 0, 2.0}, {2, 0, 0.75}, {5, 0, 0.0}, {6, 0, 1.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = sixMeasures(c.meta);
        const Score_document before = *model;
        // kMeasureEndCount names the end of a measure whatever its length. The end of measure 4 is
        // the start of measure 5, which is why the closing packet is found at {5, 0}.
        ASSERT_TRUE(setTempoAdjustmentRange(*model, Score_pos(2, 0, 1), Score_pos(4, kMeasureEndCount, 1), 0.75));
        EXPECT_EQ(adjustments(*model), c.after);
        // Removing the old packets, setting the factor and closing the range make up a single undo
        // step.
        EXPECT_EQ(model->undoCount(), 1u);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    }
}

TEST(VideoEdits, TempoAdjustmentToTheEndOfTheLastMeasureClosesThere)
{
    auto model = sixMeasures({});
    // Measure 6 is the last, so there is no following start to move the closing packet to, and it
    // has to stay inside measure 6.
    ASSERT_TRUE(setTempoAdjustmentRange(*model, Score_pos(5, 0, 1), Score_pos(6, kMeasureEndCount, 1), 1.5));
    const std::vector<Adjustment> after = adjustments(*model);
    // Stops the test unless both packets are there, since they are indexed below.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], (Adjustment{5, 0, 1.5}));
    EXPECT_EQ(after[1].marker, 6u);
    EXPECT_NE(after[1].count, 0u) << "at the end of measure 6, not at its start";
    EXPECT_EQ(after[1].factor, 0.0);
}

TEST(VideoEdits, TempoAdjustmentOverAnEmptyRangeChangesNothing)
{
    auto model = sixMeasures({});
    // 1/4 and 2/8 are the same place, so the range is empty although the numbers differ. The edit
    // answers false and leaves no undo step behind.
    EXPECT_FALSE(setTempoAdjustmentRange(*model, Score_pos(3, 1, 4), Score_pos(3, 2, 8), 2.0));
    EXPECT_TRUE(adjustments(*model).empty());
    EXPECT_EQ(model->undoCount(), 0u);
}

}  // namespace
