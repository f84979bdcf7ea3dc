// Staff groups, tablature strings, the recorded tempo and the resting
// staves hidden per system: the packets each action writes, the refusals,
// and every change undone to the document as it was.
#include "core/core_property_ids.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_system.h"
#include "score_tools/score_channel.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_staves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace action_test;

// The defaults make an empty pair of braces a usable part: one staff, no setup packets and no
// measures of its own.
struct Part_spec {
    std::uint8_t staves = 1;
    std::vector<Core_packet> setup;
    std::vector<std::vector<Core_packet>> measures;
};

// A window over parts 1..n built from their descriptions, with `measures` metapart
// measures and a layout of one system per measure.
struct Staves_window {
    Staves_window(const std::vector<Part_spec>& parts, std::uint32_t measures,
                  const std::vector<Core_packet>& header = {})
    {
        // The document is put together in the builder first: the measures, then the header
        // packets, then the parts, whose ids follow their order from 1.
        Score_packets_builder builder(nullptr);
        for (std::uint32_t m = 0; m < measures; ++m)
            builder.measure();
        for (const Core_packet& packet : header)
            builder.m_document.headerPackets().pushBack(packet);
        for (const Part_spec& part : parts)
            builder.addPart(u"Part", part.measures, part.staves, part.setup);
        model = std::make_unique<Score_model>();
        // Assigns just the document part of the model; what Score_model adds to it stays as
        // constructed. The refresh has to follow, since the model's derived data must describe the
        // new content.
        static_cast<Score_document&>(*model) = builder.finish();
        delta_test::refreshEverything(*model);
        // Measure m fills the system with index m - 1, so a range over measures 3 to 5 means the
        // systems 2, 3 and 4. The resting staves tests count on this.
        for (std::uint32_t m = 1; m <= measures; ++m) {
            Score_system system;
            system.m_first_marker = m;
            system.m_last_marker = m;
            layout.m_systems.push_back(std::move(system));
        }
        // The part list holds ids from 1 and not indexes from 0. It is what an action on the whole
        // layout goes through.
        for (std::size_t i = 0; i < parts.size(); ++i)
            layout.m_part_list.push_back(static_cast<std::int32_t>(i + 1));
        state.modes().setScoreEmpty(false);
        // A current part and staff alone are no selection: actions tried with just these set are
        // expected to refuse.
        state.selection().setPartId(1);
        state.selection().setStaffNum(1);
    }

    // Measures first..last (the end inside the last one) on the staves.
    void selectRange(std::uint32_t first, std::uint32_t last, const std::vector<std::pair<int, int>>& staves)
    {
        state.selection().setStart(Score_pos(first, 0, 1, 1));
        // The end lies a quarter into the last measure, so that measure belongs to the range too.
        // For measures 3 to 5 the end is 5:1/4.
        state.selection().setEnd(Score_pos(last, 1, 4, 0));
        for (const auto& [part, staff] : staves)
            state.selection().addSelectedStaff(part, static_cast<std::uint8_t>(staff));
    }

    // The result is the action's own answer and not proof of an undo step: an action may return
    // true and record nothing.
    bool perform(std::uint32_t action) { return performAction(*model, &layout, state, nullptr, action).changed; }

    // Runs the action, checks, then undoes it back to the document before.
    template <typename Check>
    void performAndUndo(std::uint32_t action, bool expected, Check check)
    {
        // Copied by value before the action, so neither the action nor its undo can touch what the
        // result is compared with.
        const Score_document before = *model;
        const std::size_t steps = model->undoCount();
        // A failed ASSERT here leaves this helper only; the calling test goes on with its next
        // line.
        ASSERT_EQ(perform(action), expected);
        check();
        // With no step recorded there is nothing to undo, and the helper ends without a complaint
        // even when expected is true. Tests that care about this look at undoCount themselves.
        if (model->undoCount() == steps)
            return;
        // However many packets an action writes, they must form exactly one step, so that one undo
        // restores them together.
        ASSERT_EQ(model->undoCount(), steps + 1);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    }

    // The pointer found is used unchecked, so the id must be that of an existing part, from 1 up
    // to the number of parts.
    Score_part& part(std::uint32_t id) { return *model->findPart(static_cast<std::int32_t>(id)); }

    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

// Gives one value for each staff control packet, in list order, so the length of the result also
// shows how many staves have one.
std::vector<std::uint16_t> groupsOf(const Score_part& part, std::int32_t property)
{
    std::vector<std::uint16_t> groups;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() != PACKET_STAFF_CONTROL)
            continue;
        // Starts at 0, so a staff control without the property reads the same as one whose group
        // was cleared to 0.
        std::int32_t value = 0;
        node->m_packet.getInt(property, value);
        groups.push_back(static_cast<std::uint16_t>(value));
    }
    return groups;
}

// With the default property of 0 no group is written at all, which leaves a plain staff control of
// five lines.
Core_packet staffControl(std::uint8_t staff, std::int32_t property = 0, std::uint16_t group = 0)
{
    Core_packet packet(PACKET_STAFF_CONTROL);
    packet.setUInt8(PROP_STAFF, staff);
    packet.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
    if (property != 0)
        packet.setUInt16(property, group);
    return packet;
}

// ---- staff groups

TEST(StaffGroups, TwoPartsTakeTheLowestFreeBraceNumber)
{
    // Part 3 already uses 10000 as a brace group.
    Staves_window w({{}, {}, {1, {staffControl(1, PROP_BRACE_GROUP, 10000)}, {}}}, 2);
    // Numbers are counted for each property apart: 10000 is taken among the braces, so action 94
    // gets 10001, while action 93 still finds 10000 free among the brackets.
    EXPECT_EQ(newStaffGroupNumber(*w.model, 94), 10001);
    EXPECT_EQ(newStaffGroupNumber(*w.model, 93), 10000);
    w.selectRange(1, 2, {{1, 1}, {2, 1}});
    w.performAndUndo(94, true, [&] {
        EXPECT_EQ(groupsOf(w.part(1), PROP_BRACE_GROUP), std::vector<std::uint16_t>{10001});
        EXPECT_EQ(groupsOf(w.part(2), PROP_BRACE_GROUP), std::vector<std::uint16_t>{10001});
        // The part outside the selection keeps its number, so the two groups stay apart.
        EXPECT_EQ(groupsOf(w.part(3), PROP_BRACE_GROUP), std::vector<std::uint16_t>{10000});
        // The staff information must follow the packets, and a successful grouping drops the
        // range.
        EXPECT_EQ(staffInfo(w.part(1), 1)->m_brace_group, 10001);
        EXPECT_FALSE(w.state.selection().hasRangeSelection());
    });
}

TEST(StaffGroups, TheActionsChooseTheirProperty)
{
    // Actions 93 to 96 give a new number, 97 to 100 write 0 to the same four properties in the
    // same order. Each staff starts in group 10003, so a result of 10000 shows that the lowest
    // free number is taken and the old one is not kept.
    const struct {
        std::uint32_t action;
        std::int32_t property;
        std::uint16_t value;
    } cases[] = {
        {93, PROP_BRACKET_GROUP, 10000}, {94, PROP_BRACE_GROUP, 10000}, {95, PROP_BARLINE_GROUP, 10000},
        {96, PROP_TEMPO_GROUP, 10000},   {97, PROP_BRACKET_GROUP, 0},   {98, PROP_BRACE_GROUP, 0},
        {99, PROP_BARLINE_GROUP, 0},     {100, PROP_TEMPO_GROUP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Staves_window w({{1, {staffControl(1, c.property, 10003)}, {}}}, 1);
        w.selectRange(1, 1, {{1, 1}});
        w.performAndUndo(c.action, true,
                         [&] { EXPECT_EQ(groupsOf(w.part(1), c.property), std::vector<std::uint16_t>{c.value}); });
    }
}

TEST(StaffGroups, OneStaffOfTwoGroupsEveryStaffControlOfThePart)
{
    // Part 1 has two staves and only the first is selected, yet both staff controls take 10000.
    // Part 2 has nothing selected and stays at 0.
    Staves_window w({{2, {}, {}}, {}}, 1);
    w.selectRange(1, 1, {{1, 1}});
    w.performAndUndo(93, true, [&] {
        EXPECT_EQ(groupsOf(w.part(1), PROP_BRACKET_GROUP), (std::vector<std::uint16_t>{10000, 10000}));
        EXPECT_EQ(groupsOf(w.part(2), PROP_BRACKET_GROUP), std::vector<std::uint16_t>{0});
    });
}

TEST(StaffGroups, ObjectsOnlyRecordAnEmptyStepAndNothingSelectedNone)
{
    Staves_window w({{1, {}, {{chord(1, 1, {u"C4"})}}}}, 1);
    EXPECT_FALSE(w.perform(93));
    EXPECT_EQ(w.model->undoCount(), 0u);

    // Describes the chord as a selected object. Its object number is read from the built packet,
    // because the selection must name the number that the document really holds.
    Score_selection target;
    target.m_sel_type = 1;
    target.m_part_id = 1;
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    target.m_score_obj_type = 2;
    packetOf(w.part(1), PACKET_NOTES).getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
    w.state.addSelectedObject(target);
    // With objects but no staves selected the action returns true, records a step and clears the
    // objects, while the group stays 0. The helper undoes that step, hence the count of 0 after
    // it.
    w.performAndUndo(93, true, [&] {
        EXPECT_EQ(groupsOf(w.part(1), PROP_BRACKET_GROUP), std::vector<std::uint16_t>{0});
        EXPECT_FALSE(w.state.selection().hasSelectedObjects());
    });
    EXPECT_EQ(w.model->undoCount(), 0u);
}

TEST(StaffGroups, WithEveryNumberTakenNothingChanges)
{
    // 6000 staves, each in a barline group of its own.
    std::vector<Part_spec> parts(3000);
    // The two staves of part index i take 10000 + 2i and 10001 + 2i. The last index, 2999, gives
    // 15998 and 15999, so all numbers from 10000 to 15999 are in use.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].staves = 2;
        parts[i].setup = {staffControl(1, PROP_BARLINE_GROUP, static_cast<std::uint16_t>(10000 + 2 * i)),
                          staffControl(2, PROP_BARLINE_GROUP, static_cast<std::uint16_t>(10001 + 2 * i))};
    }
    Staves_window w(parts, 1);
    // A result of 0 means that no number is free. Brackets are counted apart and still start at
    // 10000.
    EXPECT_EQ(newStaffGroupNumber(*w.model, 95), 0);
    EXPECT_EQ(newStaffGroupNumber(*w.model, 93), 10000);
    w.selectRange(1, 1, {{1, 1}});
    // A refusal leaves the groups and also the range as they were, whereas a successful grouping
    // clears the range.
    w.performAndUndo(95, false, [&] {
        EXPECT_EQ(groupsOf(w.part(1), PROP_BARLINE_GROUP), (std::vector<std::uint16_t>{10000, 10001}));
        EXPECT_TRUE(w.state.selection().hasRangeSelection());
    });
    EXPECT_EQ(w.model->undoCount(), 0u);
}

// ---- tablature strings

TEST(TabStrings, NotesUpToTheRangeEndGetStringsAndARangeWithoutNotesNothing)
{
    // Measure 1 has a rest only, measure 2 two half-note chords and measure 3 one whole note. The
    // part thus holds three note packets, with the two of measure 2 first.
    Staves_window w(
        {{1, {}, {{rest(1, 1)}, {chord(1, 2, {u"E2", u"B2"}), chord(1, 2, {u"E4"})}, {chord(1, 1, {u"G3"})}}}}, 3);
    w.selectRange(1, 1, {{1, 1}});
    EXPECT_FALSE(w.perform(92));
    EXPECT_EQ(w.model->undoCount(), 0u);

    w.state.clearSelection();
    // From measure 2's start to the second note of measure 2 exactly.
    w.state.selection().setStart(Score_pos(2, 0, 1, 1));
    // The end falls on the onset of E4 at 1/2, so the test fails if the end of the range is
    // treated as excluded.
    w.state.selection().setEnd(Score_pos(2, 1, 2, 0));
    w.state.selection().addSelectedStaff(1, 1);
    w.performAndUndo(92, true, [&] {
        // The packets are reached by counting on from the first one, which works because the three
        // note packets stand next to each other in the list. Those with n of 0 and 1 get strings,
        // the G3 with n of 2 does not.
        const std::uint32_t first = indexOf(w.part(1), PACKET_NOTES);
        for (std::uint32_t n = 0; n < 3; ++n) {
            const Core_packet& notes = w.part(1).packetList().packetAt(first + n);
            EXPECT_EQ(notes.hasProperty(PROP_TAB_STRINGS), n < 2) << n;
        }
        // Unlike the grouping actions, this one keeps the range selected.
        EXPECT_TRUE(w.state.selection().hasRangeSelection());
    });
}

// ---- recorded tempo

constexpr std::uint32_t kSilentRef = 5;

// Goes into the header packets. The track reference links it to the part that uses it, so it must
// match the one in useSilent.
std::vector<Core_packet> silentInstrument()
{
    Core_packet silent(PACKET_INSTRUMENT);
    silent.setUInt32(PROP_TRACK_REFERENCE, kSilentRef);
    silent.setUInt32(PROP_INSTRUMENT_ID, 97);
    return {silent};
}

// Put into a part's measure, this makes the part the one that action 62 takes as the tempo part.
Core_packet useSilent()
{
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {kSilentRef});
    return use;
}

std::size_t countOf(const Score_part& part, std::int32_t type)
{
    std::size_t n = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        n += node->m_packet.type() == type ? 1 : 0;
    return n;
}

TEST(RecordedTempo, EveryReplayOfTheTempoPartGoesAndWithoutOneNothing)
{
    // The part has a replay but uses no such instrument, so it is no tempo part and its replay
    // stays. The direct call without a layout refuses in the same way.
    Staves_window none({{1, {}, {{Core_packet(PACKET_REPLAY)}}}}, 1);
    EXPECT_FALSE(none.perform(62));
    EXPECT_EQ(countOf(none.part(1), PACKET_REPLAY), 1u);
    EXPECT_EQ(none.model->undoCount(), 0u);
    EXPECT_FALSE(clearRecordedTempo(none.model.get(), nullptr, &none.state));

    // Part 2 is the tempo part, with a replay in each of its two measures, and both have to go.
    // The replay in part 1 must survive although the range lies on that very part.
    Staves_window w({{1, {}, {{chord(1, 1, {u"C4"}), Core_packet(PACKET_REPLAY)}}},
                     {1, {}, {{useSilent(), Core_packet(PACKET_REPLAY)}, {Core_packet(PACKET_REPLAY)}}}},
                    2, silentInstrument());
    // A range on another part leaves the whole tempo part to the deletion.
    w.selectRange(1, 1, {{1, 1}});
    w.performAndUndo(62, true, [&] {
        EXPECT_EQ(countOf(w.part(2), PACKET_REPLAY), 0u);
        EXPECT_EQ(countOf(w.part(1), PACKET_REPLAY), 1u);
    });
}

// ---- resting staves

Core_packet systemFormatting(std::uint32_t system, std::uint32_t layout_id, const std::vector<std::uint32_t>& hidden)
{
    Core_packet packet(PACKET_SYSTEM_FORMATTING);
    // System indexes count from 0, so with one system per measure index 3 is measure 4.
    packet.setUInt32(PROP_SYSTEM_INDEX, system);
    packet.setUInt32(PROP_LAYOUT_ID, layout_id);
    packet.setUInt32(PROP_PART_ID, 0);
    packet.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, hidden);
    return packet;
}

// (system index, layout id, hidden parts or "-" without the property) of
// every "System formatting" header packet, in list order.
std::vector<std::string> formattings(const Score_document& document)
{
    std::vector<std::string> out;
    for (const Core_packet_node* node = document.headerPackets().firstNode();
         node != document.headerPackets().endNode(); node = node->m_next) {
        const Core_packet& p = node->m_packet;
        if (p.type() != PACKET_SYSTEM_FORMATTING)
            continue;
        std::uint32_t system = 0;
        std::uint32_t layout = 0;
        p.getUInt32(PROP_SYSTEM_INDEX, system);
        p.getUInt32(PROP_LAYOUT_ID, layout);
        std::string text = std::to_string(system) + "@" + std::to_string(layout) + ":";
        std::vector<std::uint32_t> hidden;
        // A missing property is written as a dash, while a list that is there but empty would
        // leave nothing after the colon. "2@0: -" therefore says that the packet is kept without
        // its list.
        if (p.getUInt32Vector(PROP_HIDDEN_RESTING_PARTS, hidden) != kPacketOk)
            text += " -";
        // The ids keep their stored order, so a comparison also shows where a new one was added.
        for (std::uint32_t id : hidden)
            text += " " + std::to_string(id);
        out.push_back(text);
    }
    return out;
}

std::vector<Part_spec> fiveParts()
{
    return std::vector<Part_spec>(5);
}

TEST(RestingStaves, HidingInsertsInSystemOrderAndExtendsAList)
{
    // System 3 of this layout already hides part 5; another view's system 2
    // hides part 1.
    Staves_window w(fiveParts(), 6, {systemFormatting(2, 7, {1}), systemFormatting(3, 0, {5})});
    // Measures 3 to 5 are systems 2 to 4. System 2 gets a new packet behind the one of layout 7
    // and before system 3. System 3 has 5 already and gains only 3, giving "5 3". System 4 gets a
    // new list, "3 5".
    w.selectRange(3, 5, {{3, 1}, {5, 1}});
    ASSERT_TRUE(w.perform(87));
    EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@7: 1", "2@0: 3 5", "3@0: 5 3", "4@0: 3 5"}));
    EXPECT_FALSE(w.state.selection().hasRangeSelection());
    // One undo takes out the two inserted packets and shortens the extended list again. Plain
    // perform is used above so that this state can be read and built on.
    ASSERT_TRUE(w.model->undo());
    EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@7: 1", "3@0: 5"}));

    // A part hidden already: the list stays, the step is still recorded.
    w.state.clearSelection();
    w.selectRange(4, 4, {{5, 1}});
    w.performAndUndo(87, true, [&] {
        EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@7: 1", "3@0: 5"}));
        EXPECT_EQ(w.model->undoCount(), 1u);
    });

    // The whole layout's parts over system 3 alone.
    w.state.clearSelection();
    w.selectRange(4, 4, {{1, 1}});
    // Only part 1 is selected, but action 89 goes through the layout's part list. The 5 already
    // hidden keeps its place and is not repeated, and 1 to 4 follow it.
    w.performAndUndo(89, true, [&] {
        EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@7: 1", "3@0: 5 1 2 3 4"}));
    });
}

TEST(RestingStaves, ShowingShortensAndEmptiesListsOfThisViewOnly)
{
    Staves_window w(fiveParts(), 6,
                    {systemFormatting(2, 0, {5}), systemFormatting(2, 7, {5}), systemFormatting(3, 0, {5, 3}),
                     systemFormatting(4, 0, {3})});
    // Action 88 takes its parts from this list and not from the selected staves: part 1 is
    // selected below, yet part 5 is shown again.
    w.state.modes().setShowRestingPartIds({5});
    w.selectRange(3, 5, {{1, 1}});
    // System 2 loses its only id and with it the property, system 3 goes from 5 and 3 to 3, and
    // system 4 has no 5 to lose. The packet of layout 7 keeps its 5, though its system is in the
    // range.
    w.performAndUndo(88, true, [&] {
        EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@0: -", "2@7: 5", "3@0: 3", "4@0: 3"}));
        // The range stays, so the next action can run on it without selecting again.
        EXPECT_TRUE(w.state.selection().hasRangeSelection());
    });
    // Starts from the lists as undo restored them. Action 90 empties every list of this layout in
    // the range, whatever the ids.
    w.performAndUndo(90, true, [&] {
        EXPECT_EQ(formattings(*w.model), (std::vector<std::string>{"2@0: -", "2@7: 5", "3@0: -", "4@0: -"}));
    });
    // Nothing hidden there: true and no step.
    w.state.clearSelection();
    // Measure 6 is system 5, which has no formatting packet.
    w.selectRange(6, 6, {{1, 1}});
    w.performAndUndo(90, true, [] {});
    EXPECT_EQ(w.model->undoCount(), 0u);
}

TEST(RestingStaves, WithoutARangeNoActionDoesAnything)
{
    // System 0 hides part 2 and the same part is named to be shown, so actions 88 and 90 would
    // have something to do if a range were there.
    Staves_window w(fiveParts(), 3, {systemFormatting(0, 0, {2})});
    w.state.modes().setShowRestingPartIds({2});
    // A selected staff without a start and an end does not make a range.
    w.state.selection().addSelectedStaff(1, 1);
    for (std::uint32_t action : {87u, 88u, 89u, 90u}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(w.perform(action));
    }
    EXPECT_EQ(w.model->undoCount(), 0u);
    EXPECT_EQ(formattings(*w.model), std::vector<std::string>{"0@0: 2"});
}

}  // namespace
