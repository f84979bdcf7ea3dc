// A received score merged into a window's score: parts matched by the tempo
// instrument id, then by track uuid, else added (one undo step each, before
// the paste's); the received music, tempo and rehearsal marks pasted over
// the window's from its first measure; every step undone to the window's
// score as it was.
#include "score/document/score_part_cursor.h"
#include "score/maps/score_map_builders.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_score_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace action_test;

// What a test chooses for one instrument: `ref` is the number a part's "Use instrument" packet
// names it by, while `id` and `uuid` are the two keys a transfer can match on. The refs differ
// between the two scores in these tests, so a match can't come from them.
struct Instrument_wanted {
    std::uint32_t ref;
    std::uint32_t id;
    std::uint8_t uuid;  // 0: none
};

Core_packet instrumentPacket(const Instrument_wanted& wanted)
{
    Core_packet packet(PACKET_INSTRUMENT);
    packet.setUInt32(PROP_TRACK_REFERENCE, wanted.ref);
    packet.setUInt32(PROP_INSTRUMENT_ID, wanted.id);
    // One byte repeated 16 times is enough to tell uuids apart. For 0 the property is left out
    // altogether, so the instrument has no uuid rather than one of zeros.
    if (wanted.uuid != 0)
        packet.setUInt8Vector(PROP_TRACK_UUID, std::vector<std::uint8_t>(16, wanted.uuid));
    return packet;
}

// One part for scoreOf. The constructor lets a test write it as nested braces and leave out the
// refs; `measures` holds one list of packets per measure.
struct Part_of {
    Part_of(Instrument_wanted i, std::uint8_t s, std::vector<std::vector<Core_packet>> m,
            std::vector<std::uint32_t> r = {})
        : instrument(i), staves(s), measures(std::move(m)), refs(std::move(r))
    {}
    Instrument_wanted instrument;
    std::uint8_t staves = 1;
    std::vector<std::vector<Core_packet>> measures;
    // The "Use instrument" references; the instrument's own when empty.
    std::vector<std::uint32_t> refs;
};

// A score of `measures` measures; the metapart's first measure holds the
// given packets.
std::unique_ptr<Score_model> scoreOf(const std::vector<Part_of>& parts, std::uint32_t measures,
                                     const std::vector<Core_packet>& meta = {})
{
    Score_packets_builder builder(nullptr);
    for (std::uint32_t m = 0; m < measures; ++m)
        builder.measure(m == 0 ? meta : std::vector<Core_packet>{});
    // Instruments go into the document's header, not into their parts, so a part may also refer to
    // an instrument listed for another part.
    for (const Part_of& part : parts)
        builder.m_document.headerPackets().pushBack(instrumentPacket(part.instrument));
    for (const Part_of& part : parts) {
        // Written at the start of the part: a staff control for each staff, numbered from 1, then
        // the instrument reference. A two-staff part gets staffs 1 and 2 and one "Use instrument"
        // packet after them.
        std::vector<Core_packet> setup;
        for (std::uint8_t n = 1; n <= part.staves; ++n) {
            Core_packet staff(PACKET_STAFF_CONTROL);
            staff.setUInt8(PROP_STAFF, n);
            staff.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
            setup.push_back(staff);
        }
        Core_packet use(PACKET_USE_INSTRUMENT);
        use.setUInt32Vector(PROP_TRACK_REFS,
                            part.refs.empty() ? std::vector<std::uint32_t>{part.instrument.ref} : part.refs);
        setup.push_back(use);
        builder.addPart(u"Part", part.measures, part.staves, setup);
    }
    auto model = std::make_unique<Score_model>();
    // Assigns the document base alone; what Score_model adds to it stays as constructed. The
    // refresh follows because the contents were replaced as a whole.
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

// Reads as source part.staff>destination part.staff, in the order of the map: "1.2>2.2" sends
// staff 2 of received part 1 to staff 2 of window part 2.
std::vector<std::string> mapText(const UI_score_transfer& transfer)
{
    std::vector<std::string> out;
    for (const UI_staff_mapping& m : transfer.m_staff_map)
        out.push_back(std::to_string(m.m_source_part_id) + "." + std::to_string(m.m_source_staff) + ">" +
                      std::to_string(m.m_dest_part_id) + "." + std::to_string(m.m_dest_staff));
    return out;
}

// Counts note packets, not pitches: a chord of three pitches adds one.
std::size_t notesIn(Score_part& part)
{
    std::size_t n = 0;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        n += cursor.isType(PACKET_NOTES) ? 1 : 0;
    return n;
}

// Runs the transfer, checks, then undoes every step it pushed.
template <typename Check>
void transferAndUndo(Score_model& received, Score_model& window, Check check)
{
    // Copies the document base of the window before the run, as the state that undoing has to
    // reach.
    const Score_document before = window;
    UI_score_transfer transfer;
    // A failed ASSERT returns from this helper, not from the test that called it, so `check` never
    // sees a transfer that did not run.
    ASSERT_TRUE(transfer.run(received, window));
    check(transfer);
    // The scores are built without undo steps, so what is counted here comes from the transfer.
    // The ASSERT also ends the loop if an undo fails, where the count might otherwise never reach
    // zero.
    while (window.undoCount() > 0)
        ASSERT_TRUE(window.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, window)) << describeDifference(before, window);
}

// Window part 2 shares both id 1 and uuid 0x11 with the received piano, and part 1 shares neither.
// Both staffs must land in part 2, staff for staff.
TEST(ScoreTransfer, APianoGoesToThePartOfItsUuidWithoutAPartAdded)
{
    auto received = scoreOf({{{5, 1, 0x11}, 2, {{chord(1, 1, {u"C5"}), chord(1, 1, {u"C3"}, 5)}}}}, 1);
    auto window = scoreOf({{{20, 73, 0x22}, 1, {}}, {{21, 1, 0x11}, 2, {}}}, 2);
    transferAndUndo(*received, *window, [&](const UI_score_transfer& transfer) {
        EXPECT_EQ(mapText(transfer), (std::vector<std::string>{"1.1>2.1", "1.2>2.2"}));
        EXPECT_FALSE(transfer.m_parts_created);
        EXPECT_EQ(window->partCount(), 2u);
        EXPECT_EQ(notesIn(*window->findPart(2)), 2u);
        EXPECT_EQ(window->undoCount(), 1u) << "the paste's step alone";
    });
}

// The two keys point to different parts: window part 1 has the received uuid 0x11, part 2 the
// received id 96. The notes must go to part 2 and none to part 1.
TEST(ScoreTransfer, TheTempoInstrumentIdComesBeforeTheUuid)
{
    auto received = scoreOf({{{5, 96, 0x11}, 1, {{chord(1, 1, {u"C5"})}}}}, 1);
    auto window = scoreOf({{{20, 1, 0x11}, 1, {}}, {{21, 96, 0x33}, 1, {}}}, 1);
    transferAndUndo(*received, *window, [&](const UI_score_transfer& transfer) {
        EXPECT_EQ(mapText(transfer), std::vector<std::string>{"1.1>2.1"});
        EXPECT_EQ(notesIn(*window->findPart(2)), 1u);
        EXPECT_EQ(notesIn(*window->findPart(1)), 0u);
    });
}

// Id 41 and uuid 0x44 occur nowhere in the window, so the part has to be created. The steps are
// undone one at a time here, to show their order, instead of through transferAndUndo.
TEST(ScoreTransfer, AnUnmatchedPartIsAddedInAStepOfItsOwnBeforeThePaste)
{
    auto received = scoreOf({{{5, 41, 0x44}, 1, {{chord(1, 1, {u"G4"})}}}}, 1);
    auto window = scoreOf({{{20, 73, 0x22}, 1, {{chord(1, 1, {u"E4"})}}}}, 2);
    // Read before the run, since adding the part uses this number up. The new instrument must take
    // it and not bring along the received reference 5, which belongs to the other score's
    // numbering.
    const std::uint32_t next_ref = window->trackReferenceCounter();  // 10000
    const Score_document before = *window;
    UI_score_transfer transfer;
    ASSERT_TRUE(transfer.run(*received, *window));
    EXPECT_TRUE(transfer.m_parts_created);
    ASSERT_EQ(window->partCount(), 2u);
    Score_part& added = *window->partAt(1);
    // The new part's id is read from the part, so the test doesn't depend on how ids are given
    // out.
    EXPECT_EQ(mapText(transfer), std::vector<std::string>{"1.1>" + std::to_string(added.partId()) + ".1"});
    Score_instrument instrument;
    ASSERT_TRUE(onlyInstrument(added, instrument));
    EXPECT_EQ(instrument.m_track_ref, next_ref);
    // The uuid, unlike the reference, is carried over as received.
    EXPECT_EQ(instrument.m_track_uuid, std::vector<std::uint8_t>(16, 0x44));
    EXPECT_EQ(notesIn(added), 1u);
    ASSERT_EQ(window->undoCount(), 2u);
    ASSERT_TRUE(window->undo());
    EXPECT_EQ(window->partCount(), 2u) << "the paste undone first";
    // After one undo the added part is still there but empty: the notes belong to the second step,
    // the part to the first.
    EXPECT_EQ(notesIn(*window->partAt(1)), 0u);
    ASSERT_TRUE(window->undo());
    EXPECT_EQ(window->partCount(), 1u);
    EXPECT_TRUE(delta_test::documentsEqual(before, *window)) << describeDifference(before, *window);
}

// The tempo and the mark lie in the metapart, which staff mapping doesn't cover, so they are
// checked first as collected targets and then as pasted packets.
TEST(ScoreTransfer, TempoAndRehearsalMarksTravelAsObjects)
{
    Core_packet tempo = placed(PACKET_TEMPO, 0, 1);
    Core_packet mark = placed(PACKET_REHEARSAL, 0, 1);
    auto received = scoreOf({{{5, 1, 0x11}, 1, {{chord(1, 1, {u"C5"})}}}}, 1, {tempo, mark});
    auto window = scoreOf({{{20, 1, 0x11}, 1, {}}}, 1);
    // The mark numbered as a saved score numbers it.
    for (Core_packet_node* node = received->metapart().packetList().firstNode();
         node != received->metapart().packetList().endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_REHEARSAL)
            node->m_packet.setUInt32(PROP_SCORE_OBJNUM, received->nextScoreObjnum());
    // The collecting is tried on a transfer object of its own, so the full run below starts from a
    // fresh one.
    std::vector<Score_selection> targets;
    UI_score_transfer probe;
    probe.collectTempoTargets(*received, targets);
    ASSERT_EQ(targets.size(), 2u);
    // Both targets must name part 0 and carry an object number other than 0.
    for (const Score_selection& t : targets) {
        EXPECT_EQ(t.m_sel_type, 1);
        EXPECT_EQ(t.m_part_id, 0);
        EXPECT_NE(t.m_packet_objnum, 0u);
        EXPECT_EQ(t.m_packet_objsub, 1);
    }
    // The window's metapart starts without either packet, so a count of one each means that
    // nothing was lost and nothing pasted twice.
    transferAndUndo(*received, *window, [&](const UI_score_transfer&) {
        std::size_t tempos = 0;
        std::size_t marks = 0;
        Score_part_cursor cursor = window->metapart().cursor();
        while (cursor.stepForward()) {
            tempos += cursor.isType(PACKET_TEMPO) ? 1 : 0;
            marks += cursor.isType(PACKET_REHEARSAL) ? 1 : 0;
        }
        EXPECT_EQ(tempos, 1u);
        EXPECT_EQ(marks, 1u);
    });
}

TEST(ScoreTransfer, NothingMappedPastesNothing)
{
    // Two instruments on one part (the second from the middle of measure 1):
    // no single instrument to match or add.
    Core_packet second = placed(PACKET_USE_INSTRUMENT, 1, 2);
    // Reference 6 is the second instrument, listed in the header by the extra part below.
    second.setUInt32Vector(PROP_TRACK_REFS, {6});
    auto received =
        scoreOf({{{5, 1, 0}, 1, {{chord(1, 2, {u"C5"}), second, chord(1, 2, {u"D5"})}}}, {{6, 2, 0}, 1, {}}}, 1);
    // The extra part was needed just to get instrument 6 into the header. It is taken out again,
    // leaving one part with two instruments, and the refresh is repeated because the part list was
    // changed directly.
    received->partsVector().pop_back();
    delta_test::refreshEverything(*received);
    auto window = scoreOf({{{20, 1, 0x11}, 1, {}}}, 1);
    UI_score_transfer transfer;
    // The part's first instrument has id 1, as the window's part does, so a match made on that
    // instrument alone would map it. The run must refuse and leave no undo step behind.
    EXPECT_FALSE(transfer.run(*received, *window));
    EXPECT_EQ(window->undoCount(), 0u);
}

}  // namespace
