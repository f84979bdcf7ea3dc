// The shared delta writers: deletions by index, the difference of two
// packets, missing measures of a part and the debugging flags; each delta
// applied to an open document and undone back to the same packets.
#include "ui/edit/ui_edit_deltas.h"

#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

Core_packet text(std::uint32_t objnum)
{
    return delta_test::item(objnum);
}

// A part of ten texts, objnums 100..109, and a delta addressing it.
std::unique_ptr<Score_model> tenTexts()
{
    auto model = std::make_unique<Score_model>();
    // A reference to the list owned by the part, so the texts are added in place and the object
    // number is always the index plus 100.
    Core_packet_list& list = model->addPart(1)->packetList();
    for (std::uint32_t n = 0; n < 10; ++n)
        list.pushBack(text(100 + n));
    return model;
}

std::vector<std::uint32_t> objnums(const Score_part& part)
{
    std::vector<std::uint32_t> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        // Set back to 0 for each packet, so one without an object number appears as 0 and does not
        // repeat its predecessor's.
        std::uint32_t objnum = 0;
        node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
        out.push_back(objnum);
    }
    return out;
}

TEST(PacketDeletions, WriteMovesAndDeletesAndRemoveThoseIndices)
{
    struct Case {
        std::set<std::int32_t> indices;
        std::int32_t start;
        std::vector<std::string> steps;
        std::vector<std::uint32_t> left;
    };
    // After a delete the cursor stands on the packet that followed. For 2, 3 and 7: move 2,
    // delete, then delete again at once because the cursor is already on 3, then move 3 over 4, 5
    // and 6 and delete 7. From a start at 4, the indices 5 and 9 need a move of 1 and, from 6, a
    // move of 3.
    const Case cases[] = {
        {{}, 0, {}, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {{0}, 0, {"Delta delete: 1"}, {101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {{2, 3, 7},
         0,
         {"Delta move: 2", "Delta delete: 1", "Delta delete: 1", "Delta move: 3", "Delta delete: 1"},
         {100, 101, 104, 105, 106, 108, 109}},
        // From a cursor that already stands at index 4.
        {{5, 9},
         4,
         {"Delta move: 1", "Delta delete: 1", "Delta move: 3", "Delta delete: 1"},
         {100, 101, 102, 103, 104, 106, 107, 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size());
        auto model = tenTexts();
        Core_packet_list steps;
        // The return value counts the deleted packets and not the steps: three for 2, 3 and 7,
        // although five steps are written.
        EXPECT_EQ(appendPacketDeletions(c.indices, c.start, steps), static_cast<std::int32_t>(c.indices.size()));
        EXPECT_EQ(describeSteps(steps), c.steps);
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_PART, 1));
        // The steps are relative to a cursor already at c.start and name no part, so the delta has
        // to select the part and bring the cursor there itself. A start of 0 needs no move.
        if (c.start != 0)
            delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(c.start)));
        delta.appendList(steps);
        applyAndUndo(*model, delta, [&] { EXPECT_EQ(objnums(*model->findPart(1)), c.left); });
    }
}

TEST(PacketDeletions, UnsignedIndicesWriteTheSameSteps)
{
    // Two lists compared as a whole: the index type must make no difference to the packets
    // written.
    Core_packet_list signed_steps;
    Core_packet_list unsigned_steps;
    appendPacketDeletions(std::set<std::int32_t>{1, 2, 6}, 0, signed_steps);
    appendPacketDeletions(std::set<std::uint32_t>{1, 2, 6}, 0u, unsigned_steps);
    EXPECT_EQ(signed_steps, unsigned_steps);
}

TEST(DiffSteps, WriteWhatTurnsOnePacketIntoTheOther)
{
    Core_packet base(PACKET_TEXT);
    base.setUInt32(PROP_SCORE_OBJNUM, 7);
    base.setString(PROP_SCORE_TEXT, u"dolce");
    base.setFloat(PROP_STAFF_DISTANCE, 2.5f);

    Core_packet lacks_distance = base;
    lacks_distance.removeProperty(PROP_STAFF_DISTANCE);
    Core_packet other_text = base;
    other_text.setString(PROP_SCORE_TEXT, u"cresc.");
    // Needs both kinds of step at once: a changed text and an added staff, which share one
    // propset, and a distance to be deleted.
    Core_packet both = other_text;
    both.removeProperty(PROP_STAFF_DISTANCE);
    both.setUInt8(PROP_STAFF, 2);
    // The same object number under another type. A difference in properties cannot turn one type
    // into another, so no steps are expected.
    Core_packet other_type(PACKET_DYNAMIC);
    other_type.setUInt32(PROP_SCORE_OBJNUM, 7);

    struct Case {
        const char* name;
        const Core_packet* target;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"equal", &base, {}},
        {"only the target lacks one", &lacks_distance, {"Delta propdel: 1", "Text packet Staff distance: 2.5"}},
        {"one value differs", &other_text, {"Delta propset: 1", "Text packet Score text: cresc."}},
        {"set before delete",
         &both,
         {"Delta propset: 1", "Text packet Staff: 2 Score text: cresc.", "Delta propdel: 1",
          "Text packet Staff distance: 2.5"}},
        {"another type", &other_type, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<Score_model>();
        Core_packet_list& list = model->addPart(1)->packetList();
        // A packet ahead of the base puts it at index 1, which is why the delta moves by 1 before
        // the steps.
        list.pushBack(text(1));
        list.pushBack(base);
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_PART, 1));
        delta.pushBack(control(PROP_DELTA_MOVE, 1));
        Core_packet_list steps;
        EXPECT_EQ(base.appendDiffSteps(*c.target, steps), !c.steps.empty());
        EXPECT_EQ(describeSteps(steps), c.steps);
        // Equal packets and packets of different types give no steps, so there is nothing to apply
        // or undo.
        if (c.steps.empty())
            continue;
        delta.appendList(steps);
        applyAndUndo(*model, delta, [&] {
            EXPECT_TRUE(delta_test::packetsAlike(model->findPart(1)->packetList().packetAt(1), *c.target, false));
        });
    }
}

TEST(DiffSteps, CopyAListWhole)
{
    Core_packet current(PACKET_NOTES);
    current.setUInt16Vector(PROP_PITCHES, {5000, 5200});
    Core_packet target(PACKET_NOTES);
    target.setUInt16Vector(PROP_PITCHES, {5000, 5300, 5400});
    Core_packet_list steps;
    ASSERT_TRUE(current.appendDiffSteps(target, steps));
    // The propset and one packet. A list is one value here: 5000 is unchanged, yet the packet
    // carries 5000, 5300 and 5400 and not just the part that differs.
    ASSERT_EQ(steps.count(), 2u);
    EXPECT_TRUE(steps.packetAt(1).propertyEquals(target, PROP_PITCHES));
}

TEST(MissingMarkerPoints, InsertEachMissingMeasureInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> markers;
        bool inserted;
        std::vector<std::string> steps;
    };
    // The part holds measures 2, 4 and 5 after its set-up packet.
    const Case cases[] = {
        {"every marker present", {2, 4, 5}, false, {"Delta edit part: 1"}},
        {"one before, one between, two after",
         {1, 2, 3, 4, 5, 6, 7},
         true,
         {"Delta edit part: 1", "Delta move: 1", "Marker point packet Marker: 1", "Delta move: 2",
          "Marker point packet Marker: 3", "Delta move: 4", "Marker point packet Marker: 6",
          "Marker point packet Marker: 7"}},
        {"only after the end", {5, 8}, true, {"Delta edit part: 1", "Delta move: 7", "Marker point packet Marker: 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<Score_model>();
        Score_part& part = *model->addPart(1);
        part.packetList().pushBack(Core_packet(PACKET_PART_CONTROL));
        // With a text after each point the part holds seven packets: the set-up packet at 0,
        // measure 2 at 1, measure 4 at 3 and measure 5 at 5. For markers 1 to 7 the cursor moves 1
        // to stand before measure 2, 2 more to stand before measure 4, and 4 more to the end,
        // where 6 and 7 follow each other without a move. Inserted points are not counted in the
        // moves, since the cursor already stands behind them.
        for (const std::uint32_t marker : {2u, 4u, 5u}) {
            Core_packet point(PACKET_MARKER_POINT);
            point.setUInt32(PROP_MARKER, marker);
            part.packetList().pushBack(point);
            part.packetList().pushBack(text(marker));
        }
        // What the refresh after a delta writes into measure points is there already.
        delta_test::settleDocument(*model);
        Core_packet_list delta;
        // The result tells whether a point was inserted, not whether the delta is empty: the
        // edit-part packet is written even when every marker is present.
        EXPECT_EQ(part.appendMissingMarkerPoints(c.markers, delta), c.inserted);
        EXPECT_EQ(describeSteps(delta), c.steps);
        applyAndUndo(*model, delta, [&] {
            std::vector<std::uint32_t> markers;
            for (const Core_packet_node* node = model->findPart(1)->packetList().firstNode();
                 node != model->findPart(1)->packetList().endNode(); node = node->m_next) {
                std::uint32_t marker = 0;
                if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
                    markers.push_back(marker);
            }
            // The set sorts the wanted markers and drops duplicates. Comparing it with the list
            // order of the part therefore checks that the points ascend and that none appears
            // twice. Measures nobody asked for stay out, as 6 and 7 do when only 8 is requested.
            std::set<std::uint32_t> wanted(c.markers.begin(), c.markers.end());
            wanted.insert({2, 4, 5});
            EXPECT_EQ(markers, std::vector<std::uint32_t>(wanted.begin(), wanted.end()));
        });
    }
}

TEST(DebuggingFlags, StoredInTheDocumentPacketAsOneUndoStep)
{
    Score_model model;
    // Another packet comes first, so the document packet has to be found by its type and not taken
    // from the front.
    model.headerPackets().pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    ASSERT_TRUE(model.setDebuggingFlags(0x25));
    std::uint32_t flags = 0;
    EXPECT_EQ(model.headerPackets().packetAt(1).getUInt32(PROP_DEBUGGING_FLAGS, flags), kPacketOk);
    EXPECT_EQ(flags, 0x25u);
    EXPECT_EQ(model.undoCount(), 1u);
    ASSERT_TRUE(model.undo());
    // The property was absent before, so undo has to remove it; a stored 0 would not be the same
    // document.
    EXPECT_FALSE(model.headerPackets().packetAt(1).hasProperty(PROP_DEBUGGING_FLAGS));
}

TEST(DebuggingFlags, WithoutADocumentPacketNothingChanges)
{
    Score_model model;
    model.headerPackets().pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
    EXPECT_FALSE(model.setDebuggingFlags(1));
    EXPECT_EQ(model.undoCount(), 0u);
    // No document packet is created to hold the flags, so the caller learns from the false result
    // that they were not stored.
    EXPECT_EQ(model.headerPackets().count(), 1u);
}

}  // namespace
