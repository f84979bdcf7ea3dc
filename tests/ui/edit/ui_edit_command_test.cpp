// The edit command's run over its targets (one delta per target, one undo
// step per run, the attachments of changed chords kept in step), the
// context it prepares per target, and the kinds owned here: the in-place
// commit, page-text anchors and the shared flag handler.
#include "ui/edit/ui_edit_command.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score_tools/score_chord_diagram.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

constexpr UI_edit_kind kCommitKind = UI_edit_kind::commit_inplace;
constexpr UI_edit_kind kAnchorsKind = UI_edit_kind::text_anchors;
constexpr UI_edit_kind kHideKind = UI_edit_kind::hide;

// Staff and positions keep the defaults of Score_selection. Tests that need them, such as the one
// hiding texts in two parts, fill them in on the returned target.
Score_selection objectTarget(std::int32_t kind, std::int32_t part_id, std::uint32_t objnum)
{
    Score_selection target;
    target.m_sel_type = kind;
    target.m_part_id = part_id;
    target.m_packet_objnum = objnum;
    return target;
}

// The text starts at bottom right and carries no padding. A command asking for bottom right
// therefore has nothing to write, while any other anchor shows up in the steps together with the
// padding it brings.
Core_packet pageText(std::uint32_t objnum, std::uint16_t style)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    packet.setString(PROP_PAGE_TEXT, u"Sonata");
    packet.setEnumCode(PROP_STYLE_ID, style);
    packet.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_BOTTOM);
    packet.setEnumCode(PROP_HORZ_ANCHOR, ENUM_HORZ_ANCHOR_RIGHT);
    return packet;
}

// What a run needs besides the model. The four margins all differ, so a padding computed from the
// wrong side gives a wrong number instead of passing by luck. The state lives as long as the rig,
// which lets a test run two commands and see what the first one left behind.
struct Command_rig {
    Command_rig()
    {
        layout.m_top_margin = 36.0f;
        layout.m_bottom_margin = 30.0f;
        layout.m_left_margin = 20.0f;
        layout.m_right_margin = 25.0f;
    }
    // Hands the targets over explicitly, so the selection in the state does not decide what is
    // edited. The test that hides a range calls the overload without targets instead, which works
    // from that selection.
    bool run(UI_edit_command& command, Score_model& model, const std::vector<Score_selection>& targets)
    {
        return command.execute(model, layout, state, targets);
    }
    Score_layout layout;
    UI_state state;
};

std::uint16_t codeOf(const Core_packet& packet, std::int32_t property)
{
    // The getter's result is not checked, so 0 stands for a code that could not be read.
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

float floatOf(const Core_packet& packet, std::int32_t property)
{
    // Starts at -1 because 0 is a real padding, the one a centred or middle text gets; a text
    // without the property must not look like one of those.
    float value = -1.0f;
    packet.getFloat(property, value);
    return value;
}

TEST(EditCommandRun, EveryTargetIsOneDeltaAndTheRunOneUndoStep)
{
    Score_model model;
    // Ten packets ahead of the texts put them at indices 10 and 11, so the deltas have to move the
    // cursor before they can edit.
    for (std::uint32_t n = 0; n < 10; ++n)
        model.headerPackets().pushBack(Core_packet(PACKET_TEXT_STYLE));
    model.headerPackets().pushBack(pageText(7, ENUM_STYLE_ID_TITLE));
    model.headerPackets().pushBack(pageText(8, ENUM_STYLE_ID_SUBTITLE));
    // Copies just the document part of the model, which is what undo has to bring back; the undo
    // history is not part of the comparison.
    const Score_document before = model;
    Command_rig rig;
    UI_edit_command command(kAnchorsKind);
    // Both anchors differ from the bottom right the texts start with, so each of the two targets
    // yields a delta.
    command.m_vert_anchor = ENUM_VERT_ANCHOR_TOP;
    command.m_horz_anchor = ENUM_HORZ_ANCHOR_LEFT;
    ASSERT_TRUE(rig.run(command, model,
                        {objectTarget(kSelectionHeaderPacket, 0, 7), objectTarget(kSelectionHeaderPacket, 0, 8)}));
    EXPECT_EQ(model.undoCount(), 1u);
    EXPECT_TRUE(rig.state.pendingChanges().has(UI_change::instrument_panels));
    const Core_packet& title = model.headerPackets().packetAt(10);
    EXPECT_EQ(codeOf(title, PROP_VERT_ANCHOR), ENUM_VERT_ANCHOR_TOP);
    // The padding is the top margin of 36 plus an amount that depends on the style: 18 for the
    // title gives 54, and 54 for the subtitle gives 90.
    EXPECT_FLOAT_EQ(floatOf(title, PROP_PADDING_VERTICAL), 54.0f);
    EXPECT_FLOAT_EQ(floatOf(model.headerPackets().packetAt(11), PROP_PADDING_VERTICAL), 90.0f);
    // The inverse of the first target's delta passes the ten packets before it.
    const std::vector<std::string> undo = describeSteps(model.undoStack().back());
    EXPECT_NE(std::find(undo.begin(), undo.end(), "Delta move: 10"), undo.end());
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model));
}

// Two parts with a text each in measure 1, and a tempo mark of the
// metapart there.
std::unique_ptr<Score_model> twoPartsWithTexts()
{
    Score_packets_builder builder(nullptr);
    // Two measures, with the tempo mark at the start of the first. The second is there so that a
    // range can end at its start and still cover measure 1.
    builder.measure({placed(PACKET_TEMPO, 0, 1)});
    builder.measure();
    for (const char16_t* name : {u"Flute", u"Cello"}) {
        Core_packet text = placed(PACKET_TEXT, 0, 1);
        text.setString(PROP_SCORE_TEXT, u"dolce");
        builder.addPart(name, {{text}}, 1, {});
    }
    auto model = std::make_unique<Score_model>();
    // Replaces the document inside the model and leaves the undo history as it was constructed, so
    // undo counts in the tests start at 0.
    static_cast<Score_document&>(*model) = builder.finish();
    // Done before a test takes its snapshot, so that data derived by a refresh is already in place
    // and does not show up as a difference after undo.
    delta_test::refreshEverything(*model);
    return model;
}

bool hiddenIn(const Score_part& part, std::int32_t type)
{
    // A packet without the property counts as visible, which matches how flags are stored: true or
    // absent.
    bool hidden = false;
    packetOf(part, type).getBool(PROP_HIDDEN, hidden);
    return hidden;
}

TEST(EditCommandRun, HidingObjectsOfTwoPartsIsOneUndoStep)
{
    auto model = twoPartsWithTexts();
    const Score_document before = *model;
    std::vector<Score_selection> targets;
    // Part ids and object numbers are read from the model instead of assumed, since the builder
    // hands them out.
    for (std::size_t i = 0; i < 2; ++i) {
        const Score_part& part = *model->partAt(i);
        std::uint32_t objnum = 0;
        packetOf(part, PACKET_TEXT).getUInt32(PROP_SCORE_OBJNUM, objnum);
        Score_selection target = objectTarget(kSelectionPartPacket, static_cast<std::int32_t>(part.partId()), objnum);
        target.m_staff_num = 1;
        // An empty span at the start of measure 1, where both texts stand.
        target.m_from_pos = target.m_to_pos = Score_pos(1, 0, 1);
        targets.push_back(target);
    }
    Command_rig rig;
    UI_edit_command hide(kHideKind);
    ASSERT_TRUE(rig.run(hide, *model, targets));
    EXPECT_TRUE(hiddenIn(*model->partAt(0), PACKET_TEXT));
    EXPECT_TRUE(hiddenIn(*model->partAt(1), PACKET_TEXT));
    // The tempo mark stands at the same position but is no target. With explicit targets the run
    // leaves the metapart alone, unlike the range in the next test.
    EXPECT_FALSE(hiddenIn(model->metapart(), PACKET_TEMPO));
    // The two targets lie in different parts, and still one undo brings both texts back.
    EXPECT_EQ(model->undoCount(), 1u);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

TEST(EditCommandRun, HidingARangeOfTwoStavesTakesTheMetapartAndEndsTheSelection)
{
    auto model = twoPartsWithTexts();
    Command_rig rig;
    // The range runs from the start of measure 1 to the start of measure 2, so the texts and the
    // tempo mark at the start of measure 1 fall inside it.
    rig.state.selection().setStart(Score_pos(1, 0, 1));
    rig.state.selection().setEnd(Score_pos(2, 0, 1));
    // Both staves are inserted but nothing of the metapart is; the tempo mark is reached because
    // hide is a kind that also covers the metapart.
    for (std::size_t i = 0; i < 2; ++i)
        rig.state.selection().insertStaff(TStaff_ident(static_cast<std::int32_t>(model->partAt(i)->partId()), 1));
    UI_edit_command hide(kHideKind);
    // Without a target list the command collects its objects from the selection, and afterwards it
    // clears both the range and the staves, as the last two checks show.
    ASSERT_TRUE(hide.execute(*model, rig.layout, rig.state));
    EXPECT_TRUE(hiddenIn(*model->partAt(0), PACKET_TEXT));
    EXPECT_TRUE(hiddenIn(*model->partAt(1), PACKET_TEXT));
    EXPECT_TRUE(hiddenIn(model->metapart(), PACKET_TEMPO));
    EXPECT_EQ(model->undoCount(), 1u);
    EXPECT_FALSE(rig.state.selection().hasRangeSelection());
    EXPECT_TRUE(rig.state.selection().staffs().empty());
}

TEST(EditCommandRun, NothingToDoChangesNothing)
{
    Score_model model;
    // One model serves every case. None may change it, so a case that did would also disturb the
    // undo counts of those after it.
    model.headerPackets().pushBack(pageText(7, ENUM_STYLE_ID_TITLE));
    struct Case {
        const char* name;
        UI_edit_kind kind;
        std::vector<Score_selection> targets;
    };
    // Each row stops the run for another reason. The model has no parts at all, so part 9 cannot
    // be found, and 70 is a value cast into the enum to stand for a kind the command does not
    // know.
    const Case cases[] = {
        {"no target", kAnchorsKind, {}},
        {"the summary kind", UI_edit_kind::selection_info, {objectTarget(kSelectionHeaderPacket, 0, 7)}},
        {"already so", kAnchorsKind, {objectTarget(kSelectionHeaderPacket, 0, 7)}},
        {"a part that is not there", kAnchorsKind, {objectTarget(kSelectionPartPacket, 9, 7)}},
        {"a kind past the last", static_cast<UI_edit_kind>(70), {objectTarget(kSelectionHeaderPacket, 0, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command_rig rig;
        // A count of 3 that no run here would produce makes it visible which runs reset the
        // summary and which leave it alone.
        rig.state.selection().infoForUpdate().m_note_count = 3;
        UI_edit_command command(c.kind);
        // The anchors the text already has, so that the row named "already so" finds no difference
        // to write.
        command.m_vert_anchor = ENUM_VERT_ANCHOR_BOTTOM;
        command.m_horz_anchor = ENUM_HORZ_ANCHOR_RIGHT;
        EXPECT_FALSE(rig.run(command, model, c.targets));
        EXPECT_EQ(model.undoCount(), 0u);
        EXPECT_FALSE(rig.state.pendingChanges().has(UI_change::instrument_panels));
        // The summary kind starts its run from an empty summary.
        EXPECT_EQ(rig.state.selection().info().m_note_count, c.kind == UI_edit_kind::selection_info ? 0 : 3);
    }
}

TEST(EditCommandRun, AnInplaceCommitJoinsTheStepThatMadeTheItem)
{
    Score_model model;
    model.addPart(1)->packetList().pushBack(delta_test::item(1));
    Core_packet created = delta_test::item(5);
    created.setString(PROP_SCORE_TEXT, u"rit.");
    Core_packet_list inverse;
    // The delta has no move, so the new item goes in at the front of part 1, ahead of item 1. Its
    // inverse is pushed by hand, which gives the one undo step that the commit has to join.
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1), created}), inverse, true);
    model.pushUndo(inverse);

    Command_rig rig;
    // These two flags tell the commit that the text being edited was only just created. They are
    // what makes it extend the last undo step instead of adding a second one.
    rig.state.entry().setInplaceActive(true);
    rig.state.entry().setInplaceInitial(true);
    UI_edit_command command(kCommitKind);
    // Starting from the created packet keeps object number 5, so the text is the one property that
    // differs from what the part holds.
    command.m_inplace_packet = created;
    command.m_inplace_packet.setString(PROP_SCORE_TEXT, u"a tempo");
    ASSERT_TRUE(rig.run(command, model, {objectTarget(kSelectionPartPacket, 1, 5)}));
    ustring text;
    model.findPart(1)->packetList().packetAt(0).getString(PROP_SCORE_TEXT, text);
    EXPECT_EQ(text, u"a tempo");
    EXPECT_EQ(model.undoCount(), 1u);
    ASSERT_TRUE(model.undo());
    // A single undo takes the item away altogether. Had the commit pushed its own step, this undo
    // would have stopped at the item with its first text, "rit.".
    EXPECT_EQ(model.findPart(1)->packetList(), packetListOf({delta_test::item(1)}));
}

// A chord C E G on beat 1 with a tie on E, a tie on G, a bend on E and G and
// an ornament of its voice.
std::unique_ptr<Score_model> chordScore()
{
    const Core_packet first = chord(1, 4, {u"C4", u"E4", u"G4"});
    Core_packet ornament = placed(PACKET_ORNAMENT, 0, 1);
    // The ornament hangs on voice 1 and not on a pitch, so it tests another rule than the ties and
    // the bend.
    ornament.setUInt8(PROP_ATTACHED_VOICE, 1);
    // The quarter chord and the rest of 3/4 fill a whole 4/4 measure.
    return openScore({{first, onPitch(PACKET_TIE, 0, 1, u"E4"), onPitch(PACKET_TIE, 0, 1, u"G4"),
                       bend(0, 1, {u"E4", u"G4"}), ornament, rest(3, 4)}});
}

std::vector<std::int32_t> attachmentTypes(const Score_part& part)
{
    // Types are gathered in list order, so the comparison with the expected list also catches
    // attachments that changed places.
    std::vector<std::int32_t> types;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const std::int32_t type = node->m_packet.type();
        if (type == PACKET_TIE || type == PACKET_BEND || type == PACKET_ORNAMENT)
            types.push_back(type);
    }
    return types;
}

TEST(EditCommandRun, ChangedChordsTakeTheirAttachmentsAlong)
{
    struct Case {
        const char* name;
        std::vector<const char16_t*> pitches;
        std::vector<std::int32_t> left;
        std::uint16_t first_tie;
    };
    // In the first row the pitch count stays at three, so the second pitch is taken as E turned
    // into F and its tie follows. In the second row the count drops to two and E is gone. A
    // first_tie of 0 means that no tie is left to look at.
    const Case cases[] = {
        {"E becomes F",
         {u"C4", u"F4", u"G4"},
         {PACKET_TIE, PACKET_TIE, PACKET_BEND, PACKET_ORNAMENT},
         pitchCode(u"F4")},
        // The removed E takes its tie and the bend along, and the voice's
        // attachments at the chord go with it.
        {"E removed", {u"C4", u"G4"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = chordScore();
        const Score_document before = *model;
        Command_rig rig;
        UI_edit_command command(kCommitKind);
        // A reference into the model's own list. The packet copy and the object number are both
        // taken from it before the run, which may rewrite that packet.
        const Core_packet& current = packetOf(firstPart(*model), PACKET_NOTES);
        command.m_inplace_packet = current;
        std::vector<std::uint16_t> codes;
        for (const char16_t* name : c.pitches)
            codes.push_back(pitchCode(name));
        command.m_inplace_packet.setUInt16Vector(PROP_PITCHES, codes);
        std::uint32_t objnum = 0;
        current.getUInt32(PROP_SCORE_OBJNUM, objnum);
        const Score_selection target = objectTarget(kSelectionPartPacket, 1, objnum);
        ASSERT_TRUE(rig.run(command, *model, {target}));
        // The chord and its attachments change in one step, so undo cannot leave a tie on a pitch
        // the chord no longer has.
        EXPECT_EQ(model->undoCount(), 1u);
        EXPECT_EQ(attachmentTypes(firstPart(*model)), c.left);
        if (c.first_tie != 0) {
            std::uint16_t code = 0;
            // The first tie was on E4. Reading F4 here shows that the pitch was rewritten and the
            // tie not merely kept.
            packetOf(firstPart(*model), PACKET_TIE).getRaw(PROP_ATTACHED_PITCH, &code);
            EXPECT_EQ(code, c.first_tie);
        }
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    }
}

TEST(EditCommandRun, TheTargetContextComesFromThePartAtThePosition)
{
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, ENUM_TONIC_D);
    // The key change to D opens measure 2, and measure 1 has none. A position in measure 2
    // therefore has to find D.
    auto model = openScore({{chord(1, 1, {u"C4"})}, {key, chord(1, 1, {u"D4"})}});
    UI_edit_command command(UI_edit_kind::nudge);
    // Object number 0 addresses no particular packet; the context checked here depends on the
    // part, the staff and the position.
    Score_selection target = objectTarget(kSelectionPartPacket, 1, 0);
    target.m_staff_num = 1;
    // Halfway through measure 2, well after the key signature at its start.
    command.prepareTargetContext(*model, {2, 1, 2}, target);
    EXPECT_EQ(command.m_key.m_tonic, ENUM_TONIC_D);
    EXPECT_FALSE(command.m_kind97_part);
    // Staff numbers count from 1 while the list of staves counts from 0, so staff 1 of the target
    // is entry 0.
    EXPECT_EQ(command.m_staff_kind, firstPart(*model).staves().at(0).m_staff_type);
    // A later target without a marker keeps what the earlier one set.
    command.prepareTargetContext(*model, {0, 0, 1}, target);
    EXPECT_EQ(command.m_key.m_tonic, ENUM_TONIC_D);
    // No part: nothing.
    target.m_part_id = -1;
    // Set to C by hand so that a call which still looked up the key would turn it back to D and
    // fail the next check.
    command.m_key.m_tonic = ENUM_TONIC_C;
    command.prepareTargetContext(*model, {2, 1, 2}, target);
    EXPECT_EQ(command.m_key.m_tonic, ENUM_TONIC_C);
}

TEST(EditCommandDefaults, TheTableDefaultsAndCopies)
{
    UI_edit_command command(UI_edit_kind::make_tuplet);
    EXPECT_EQ(command.m_kind, UI_edit_kind::make_tuplet);
    EXPECT_EQ(command.m_from_tonic, 2);
    EXPECT_EQ(command.m_direction, 1);
    EXPECT_EQ(command.m_max_flats, 2);
    EXPECT_EQ(command.m_bracketing_type, 3);
    EXPECT_EQ(command.m_duration_divis, 1u);
    EXPECT_EQ(command.m_tuplet_group_divis, 1u);
    EXPECT_EQ(command.m_packet_objsub, 1);
    EXPECT_EQ(command.m_vert_anchor, 1);
    // Values unlike the defaults, of three different types, so that a copy which fell back to the
    // defaults would be noticed.
    command.m_articulation = 9;
    command.m_nudge_left = true;
    command.m_key.m_tonic = ENUM_TONIC_D;
    const UI_edit_command copy = command;
    EXPECT_EQ(copy.m_articulation, 9);
    EXPECT_TRUE(copy.m_nudge_left);
    EXPECT_EQ(copy.m_key.m_tonic, ENUM_TONIC_D);
    // This answer is why hiding a range above also reached the tempo mark, while a commit keeps to
    // its own target.
    EXPECT_TRUE(isMetapartKind(UI_edit_kind::hide));
    EXPECT_FALSE(isMetapartKind(UI_edit_kind::commit_inplace));
}

TEST(EditCommandKinds, FlagsAreSetTrueOrRemoved)
{
    const UI_edit_command command;
    Core_packet plain(PACKET_NOTES);
    Core_packet flagged(PACKET_NOTES);
    flagged.setBool(PROP_IS_CUES, true);
    Core_packet_list steps;
    // A flag that already has the wanted state gives false and no step, for true on a flagged
    // packet and for false on one that lacks the property.
    EXPECT_FALSE(command.setFlagProperty(PROP_IS_CUES, true, flagged, steps));
    EXPECT_FALSE(command.setFlagProperty(PROP_IS_CUES, false, plain, steps));
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(command.setFlagProperty(PROP_IS_CUES, true, plain, steps));
    EXPECT_EQ(describeSteps(steps), (std::vector<std::string>{"Delta propset: 1", "Notes packet Is cues: True"}));
    // The method appends to the list it is given, so the steps of the previous call have to go
    // first.
    steps.clear();
    EXPECT_TRUE(command.setFlagProperty(PROP_IS_CUES, false, flagged, steps));
    // Turning a flag off deletes the property instead of storing false. The packet after the
    // propdel still shows the flag as True: that is the value being removed.
    EXPECT_EQ(describeSteps(steps), (std::vector<std::string>{"Delta propdel: 1", "Notes packet Is cues: True"}));
}

TEST(EditCommandKinds, PageTextAnchorsAndTheirPaddings)
{
    struct Case {
        const char* name;
        std::uint16_t style;
        float top_margin;
        std::int32_t vertical;
        std::int32_t horizontal;
        std::vector<std::string> steps;
    };
    // With a top margin of 36 the part name gets 24, which is 12 less; with a margin of 10 it gets
    // 10 and not a negative padding. An anchor that does not change is left out of the steps along
    // with its padding, so "bottom center" writes the horizontal pair alone. Centre and middle
    // both take a padding of 0.
    const Case cases[] = {
        {"top left on a subtitle",
         ENUM_STYLE_ID_SUBTITLE,
         36.0f,
         ENUM_VERT_ANCHOR_TOP,
         ENUM_HORZ_ANCHOR_LEFT,
         {"Delta propset: 1",
          "Page text packet Horz anchor: left Vert anchor: top Padding horizontal: 20 Padding vertical: 90"}},
        {"top on a part name under a small margin",
         ENUM_STYLE_ID_PART_NAME,
         10.0f,
         ENUM_VERT_ANCHOR_TOP,
         ENUM_HORZ_ANCHOR_RIGHT,
         {"Delta propset: 1", "Page text packet Vert anchor: top Padding vertical: 10"}},
        {"top on a part name",
         ENUM_STYLE_ID_PART_NAME,
         36.0f,
         ENUM_VERT_ANCHOR_TOP,
         ENUM_HORZ_ANCHOR_RIGHT,
         {"Delta propset: 1", "Page text packet Vert anchor: top Padding vertical: 24"}},
        {"bottom center",
         ENUM_STYLE_ID_TITLE,
         36.0f,
         ENUM_VERT_ANCHOR_BOTTOM,
         ENUM_HORZ_ANCHOR_CENTER,
         {"Delta propset: 1", "Page text packet Horz anchor: cntr Padding horizontal: 0"}},
        {"already bottom right", ENUM_STYLE_ID_TITLE, 36.0f, ENUM_VERT_ANCHOR_BOTTOM, ENUM_HORZ_ANCHOR_RIGHT, {}},
        {"middle",
         ENUM_STYLE_ID_TITLE,
         36.0f,
         ENUM_VERT_ANCHOR_MIDDLE,
         ENUM_HORZ_ANCHOR_RIGHT,
         {"Delta propset: 1", "Page text packet Vert anchor: mddl Padding vertical: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command_rig rig;
        rig.layout.m_top_margin = c.top_margin;
        UI_edit_command command(kAnchorsKind);
        command.m_vert_anchor = c.vertical;
        command.m_horz_anchor = c.horizontal;
        Core_packet_list steps;
        // The return value must agree with the steps: true exactly when something was appended,
        // because the run relies on it to know whether there is a delta.
        EXPECT_EQ(command.setTextAnchors(rig.layout, pageText(7, c.style), steps), !c.steps.empty());
        EXPECT_EQ(describeSteps(steps), c.steps);
    }
    Command_rig rig;
    UI_edit_command command(kAnchorsKind);
    Core_packet_list steps;
    // A bottom margin under the 18 the padding keeps below it: 0, not a
    // padding the range refuses and so leaves out.
    rig.layout.m_bottom_margin = 10.0f;
    // The text has to start at the top, or asking for the bottom would be no change and the
    // padding would never be computed.
    Core_packet top = pageText(7, ENUM_STYLE_ID_TITLE);
    top.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_TOP);
    command.m_vert_anchor = ENUM_VERT_ANCHOR_BOTTOM;
    command.m_horz_anchor = ENUM_HORZ_ANCHOR_RIGHT;
    EXPECT_TRUE(command.setTextAnchors(rig.layout, top, steps));
    EXPECT_EQ(describeSteps(steps),
              (std::vector<std::string>{"Delta propset: 1", "Page text packet Vert anchor: bttm Padding vertical: 0"}));
    steps.clear();
    // Bottom centre on a text already there: no change.
    Core_packet centred = pageText(7, ENUM_STYLE_ID_TITLE);
    centred.setEnumCode(PROP_HORZ_ANCHOR, ENUM_HORZ_ANCHOR_CENTER);
    command.m_horz_anchor = ENUM_HORZ_ANCHOR_CENTER;
    EXPECT_FALSE(command.setTextAnchors(rig.layout, centred, steps));
    EXPECT_TRUE(steps.empty());
    // An ordinary text item is not page text, so it gets neither anchors nor an error.
    EXPECT_FALSE(command.setTextAnchors(rig.layout, delta_test::item(3), steps));
    // An anchor code of 0 is not among the valid ones. It is reported by an exception and not by
    // false, which would look like a text that needs no change.
    command.m_vert_anchor = 0;
    EXPECT_THROW(command.setTextAnchors(rig.layout, pageText(7, ENUM_STYLE_ID_TITLE), steps), Core_packet_error);
}

TEST(EditCommandKinds, AnInplaceCommitWritesTheDifferenceAndRemembersAChordSymbol)
{
    Core_packet symbol;
    makeDefaultChordPacket(symbol);
    symbol.setUInt32(PROP_SCORE_OBJNUM, 4);
    Core_packet edited = symbol;
    // A root unlike the default one, so that the two packets differ in exactly this property.
    edited.setEnumCode(PROP_CHORD_ROOT, 5);
    auto model = std::make_unique<Score_model>();
    model->addPart(1)->packetList().pushBack(symbol);

    Command_rig rig;
    UI_edit_command command(kCommitKind);
    command.m_inplace_packet = symbol;
    // The packet equals what the part holds. Nothing is written, and the entry state keeps its
    // default chord, so a commit without a change is not remembered.
    EXPECT_FALSE(rig.run(command, *model, {objectTarget(kSelectionPartPacket, 1, 4)}));
    EXPECT_EQ(rig.state.entry().chord().m_root, TChord_diagram().m_root);
    command.m_inplace_packet = edited;
    EXPECT_TRUE(rig.run(command, *model, {objectTarget(kSelectionPartPacket, 1, 4)}));
    // The same rig is used for both runs, so the 5 can only have come from the second commit. The
    // chord entered next can start from it.
    EXPECT_EQ(rig.state.entry().chord().m_root, 5);
    EXPECT_EQ(codeOf(model->findPart(1)->packetList().packetAt(0), PROP_CHORD_ROOT), 5);
}

}  // namespace
