// What the next entry places: the setters with their mode switches, the
// typed meter, fret digits on an injected clock, the voice helpers, the
// small name tables and the controller actions file.
#include "ui/state/ui_state.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "platform/threads.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui/temp_data_folder.h"
#include "text/text_convert.h"
#include "ui/state/ui_midi_ctl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// Compares count and divisor as stored, without reducing them. 2/8 would therefore not pass for
// 1/4, and a cleared duration can be checked as exactly 0/0.
bool durationIs(const Score_dur& duration, std::uint32_t count, std::uint32_t divisor)
{
    return duration.m_count == count && duration.m_divis == divisor;
}

TEST(UiStateEntry, MeterTextsGiveCountsDivisorsAndBeaming)
{
    // Each row gives the three typed texts, the numbers expected from them and the setter's
    // result. Pieces are split at plus signs or commas, and blanks and empty pieces are skipped,
    // so " 2 + +3 " gives 2 and 3. Letters after a number are ignored, as in "4x". 65, -3 and a
    // divisor of 6 give no number at all. "8+4+2" parses in full but is refused, because it has
    // three divisors for two counts.
    const struct {
        const char16_t* counts;
        const char16_t* divisors;
        const char16_t* beaming;
        std::vector<std::uint32_t> parsed_counts;
        std::vector<std::uint32_t> parsed_divisors;
        std::vector<std::uint32_t> parsed_beaming;
        // A refused row still stores whatever could be parsed: "7" over "6" returns false, yet the
        // counts hold 7 while the divisors stay empty.
        bool good;
    } cases[] = {
        {u"3+2", u"8", u"", {3, 2}, {8}, {}, true},
        {u"3+2", u"8+4", u"", {3, 2}, {8, 4}, {}, true},
        {u"3+2", u"8+4+2", u"", {3, 2}, {8, 4, 2}, {}, false},
        {u"0", u"4", u"", {}, {4}, {}, false},
        {u"7", u"6", u"", {7}, {}, {}, false},
        {u"12", u"8", u"3,3,3,3", {12}, {8}, {3, 3, 3, 3}, true},
        {u" 2 + +3 ", u"4", u"", {2, 3}, {4}, {}, true},
        {u"4x", u"4", u"", {4}, {4}, {}, true},
        {u"x", u"4", u"", {}, {4}, {}, false},
        {u"65", u"4", u"", {}, {4}, {}, false},
        {u"-3", u"4", u"", {}, {4}, {}, false},
        {u"4", u"4", u"65", {4}, {4}, {}, false},
        {u"4", u"", u"", {4}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(ustring(c.counts) + u" / " + c.divisors + u" / " + c.beaming));
        // A new state for each row keeps numbers parsed for an earlier row from hiding a list that
        // should have come out empty.
        UI_state state;
        EXPECT_EQ(state.entry().setMeterEntry(c.counts, c.divisors, c.beaming, true, false), c.good);
        EXPECT_EQ(state.entry().meterCounts(), c.parsed_counts);
        EXPECT_EQ(state.entry().meterDivisors(), c.parsed_divisors);
        EXPECT_EQ(state.entry().meterBeamingCounts(), c.parsed_beaming);
        // The texts are kept exactly as typed, with their blanks and even when the entry is
        // refused, apart from the parsed lists.
        EXPECT_EQ(state.entry().meterCountsStr(), c.counts);
        EXPECT_EQ(state.entry().meterBeamingCountsStr(), c.beaming);
        EXPECT_TRUE(state.entry().meterAsCommon());
        EXPECT_FALSE(state.entry().meterAllStaffs());
    }
    UI_state state;
    // A null text is refused before anything is stored. The call passes false for all staffs, yet
    // meterAllStaffs() still reads true, and the counts text is still the "4" of a new state.
    EXPECT_FALSE(state.entry().setMeterEntry(nullptr, u"4", u"", false, false));
    EXPECT_EQ(state.entry().meterCountsStr(), u"4");
    EXPECT_EQ(state.entry().meterCounts(), std::vector<std::uint32_t>{});
    EXPECT_TRUE(state.entry().meterAllStaffs());
}

// Time in milliseconds that fakeClock() reports. It is a global because the clock is handed over
// as a plain function, which cannot carry state of its own.
std::uint32_t g_fake_clock = 0;
std::uint32_t fakeClock()
{
    return g_fake_clock;
}

// Two digits typed close together join as first times ten plus second, as long as the result is an
// accepted fret. Otherwise the second digit starts a new number.
TEST(UiStateEntry, FretDigitsTypedWithinASecondMakeOneNumber)
{
    // The clock source outlives any one UI_state, so it is set once for all rows and has to be
    // taken out again at the end of the test.
    platform::setMillisecondSource(fakeClock);
    // 1 and 5 after 300 ms give 15. A wait of exactly 1000 ms still joins, so 2 and 3 give 23,
    // while after 2000 ms the 5 stands alone. 3 and 4 come quickly enough, but 34 is not taken as
    // a fret, so 4 remains.
    const struct {
        const char* what;
        std::int32_t first;
        std::uint32_t wait_ms;
        std::int32_t second;
        std::int32_t fret;
    } cases[] = {
        {"1 then 5 at once", 1, 300, 5, 15},
        {"2 then 3 within the second", 2, 1000, 3, 23},
        {"1, two seconds, 5", 1, 2000, 5, 5},
        {"3 then 4", 3, 100, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock goes back to 50 s for each row, so the waits do not add up from row to row.
        // The new state below has no digit pending.
        g_fake_clock = 50000;
        UI_state state;
        state.typeTabNumber(c.first);
        EXPECT_EQ(state.entry().tabNumber(), c.first);
        g_fake_clock += c.wait_ms;
        state.typeTabNumber(c.second);
        EXPECT_EQ(state.entry().tabNumber(), c.fret);
        // The stored time is in seconds while the clock counts milliseconds: after a wait of 300
        // ms it reads 50.3. It belongs to the latest digit, whether that digit joined the first or
        // not.
        EXPECT_DOUBLE_EQ(state.entry().tabTime(), g_fake_clock / 1000.0);
        EXPECT_EQ(state.modes().mode(), kModeTabNote);
        // Typing a fret into a state with no duration chosen falls back to a quarter.
        EXPECT_TRUE(durationIs(state.entry().duration(), 1, 4));
        // Staff 3 is the one number from 1 to 5 that is left out, so the cursor stays valid there
        // in fret entry.
        EXPECT_EQ(state.pointer().cursorInvalidStaffs(), (std::set<std::int32_t>{1, 2, 4, 5}));
    }
    // A duration already set stays.
    UI_state state;
    state.entry().setDuration(Score_dur(1, 8));
    state.typeTabNumber(7);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 8));
    // Takes the fake clock out again, so that tests run later in the same process do not read a
    // time that stands still.
    platform::setMillisecondSource(nullptr);
}

// Choosing a duration clears the marks meant for the previous note, may switch the mode, and
// either keeps the open tuplet or drops it depending on the mode it starts from.
TEST(UiStateEntry, DurationSettersSwitchModesAndClearTheTuplet)
{
    // The tuplet survives when the starting mode is rest, step or fret entry, even though rest
    // entry changes to note entry. It is dropped from select mode, with or without entering, and
    // from grace entry.
    const struct {
        const char* what;
        std::uint32_t mode;
        bool enter;
        std::uint32_t mode_after;
        bool tuplet_kept;
    } cases[] = {
        {"select enters note entry", kModeSelect, true, kModeNote, false},
        {"select without enter stays", kModeSelect, false, kModeSelect, false},
        {"rest entry becomes note entry", kModeRest, true, kModeNote, true},
        {"step entry stays", kModeStep, true, kModeStep, true},
        {"fret entry stays", kModeTabNote, true, kModeTabNote, true},
        {"grace notes become note entry", kModeGrace, true, kModeNote, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.modes().setMode(c.mode);
        // Everything from here to the tuplet is set to a value other than its resting one, so that
        // the checks below see a real reset and not a value that was never changed.
        state.entry().setDots(2);
        state.entry().setGhostNoteEntry(true);
        state.entry().setAccidental(1);
        state.entry().setAccdForceNatural(true);
        state.entry().setArticulation(5);
        state.entry().setTupletFits(3);
        state.entry().setTupletInto(2);
        state.entry().setTupletDuration(Score_dur(1, 8));
        state.setEntryDuration(1, 16, c.enter);
        EXPECT_EQ(state.modes().mode(), c.mode_after);
        EXPECT_TRUE(durationIs(state.entry().duration(), 1, 16));
        EXPECT_EQ(state.entry().dots(), 0);
        EXPECT_FALSE(state.entry().ghostNoteEntry());
        EXPECT_EQ(state.entry().accidental(), 0);
        EXPECT_FALSE(state.entry().accdForceNatural());
        // 1 is the resting value of the articulation, not 0.
        EXPECT_EQ(state.entry().articulation(), 1);
        EXPECT_EQ(state.entry().tupletFits(), c.tuplet_kept ? 3u : 0u);
        EXPECT_EQ(state.entry().tupletInto(), c.tuplet_kept ? 2u : 0u);
        if (c.tuplet_kept) {
            // Nothing entered in it yet: the tuplet takes the new value.
            EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 1, 16));
            // Once it holds an item its unit stays.
            EXPECT_FALSE(state.entry().countTupletItem(Score_dur(1, 24)));
            // The group is 3 in the space of 2 sixteenths, 1/8 in all, and the one item of 1/24
            // fills a third of it. From then on a new entry duration must not change the unit, or
            // the lengths already counted would no longer fit the group.
            state.setEntryDuration(1, 4, c.enter);
            EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 1, 16));
            EXPECT_EQ(state.entry().tupletFits(), 3u);
        } else if (!c.enter) {
            // Reached just by the row that stays in select mode. The other rows that drop the
            // tuplet leave its unit unchecked.
            EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 0, 0));
        }
    }

    UI_state state;
    state.setRestDuration(1, 2);
    EXPECT_EQ(state.modes().mode(), kModeRest);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 2));
    // Step entry takes the whole-measure length of 1/1 but keeps its mode. The same call from
    // select mode, further down, switches to measure rest entry.
    state.modes().setMode(kModeStep);
    state.setMeasureRestEntry();
    EXPECT_EQ(state.modes().mode(), kModeStep);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 1));
    state.modes().setMode(kModeSelect);
    state.setMeasureRestEntry();
    EXPECT_EQ(state.modes().mode(), kModeMeasureRest);
    // The grace tool after the staccato and the flat tools enters a plain
    // grace note.
    state.enterArticulationMode(2, true);
    // Leaves an articulation and an accidental behind on purpose; the grace tool has to reset
    // both, to 1 and 0.
    state.enterAccidentalMode(-1, 0, true, false);
    state.setGraceDuration(8);
    EXPECT_EQ(state.modes().mode(), kModeGrace);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 8));
    EXPECT_EQ(state.entry().articulation(), 1);
    EXPECT_EQ(state.entry().accidental(), 0);

    // Grace durations step 1/16 (kept from note entry), 1/32, then 1/4.
    state.modes().setMode(kModeNote);
    // Sets the value on the entry object directly, which leaves the mode alone, unlike the setters
    // of the state. nextGraceDuration() depends on both the mode it is called in and the duration
    // it finds.
    state.entry().setDuration(Score_dur(1, 16));
    // The first call from note entry just changes the mode and keeps 1/16. The later calls,
    // already in grace entry, move the duration on, and after 1/32 it goes back to 1/4.
    state.nextGraceDuration();
    EXPECT_EQ(state.modes().mode(), kModeGrace);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 16));
    state.nextGraceDuration();
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 32));
    state.nextGraceDuration();
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 4));
    state.modes().setMode(kModeNote);
    // 3/8 keeps its divisor but not its count, so the grace note becomes 1/8.
    state.entry().setDuration(Score_dur(3, 8));
    state.nextGraceDuration();
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 8));
    state.modes().setMode(kModeTabNote);
    // 1/12 has no matching grace value, so the step falls back to 1/4.
    state.entry().setDuration(Score_dur(1, 12));
    state.nextGraceDuration();
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 4));
    state.modes().setMode(kModeSelect);
    // Coming from select mode the old duration is not taken over: 1/16 is ignored and the grace
    // note starts at 1/4.
    state.entry().setDuration(Score_dur(1, 16));
    state.nextGraceDuration();
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 4));

    // Dots extend the duration.
    state.entry().setDuration(Score_dur(1, 4));
    // One dot adds half the value: 1/4 + 1/8 = 3/8. Two dots add a quarter of it as well: 1/4 +
    // 1/8 + 1/16 = 7/16. The base duration stays undotted, so setting the dots again does not pile
    // them up.
    state.setEntryDots(1, false);
    EXPECT_TRUE(durationIs(state.entry().durationWithDots(), 3, 8));
    state.setEntryDots(2, false);
    EXPECT_TRUE(durationIs(state.entry().durationWithDots(), 7, 16));
    state.modes().setMode(kModeSelect);
    // With true as the second argument the call also leaves select mode for note entry.
    state.setEntryDots(1, true);
    EXPECT_EQ(state.modes().mode(), kModeNote);
    EXPECT_EQ(state.entry().dots(), 1);
}

// Runs on one state from top to bottom, so each block starts with the mode and duration that the
// block before it left, unless it sets them itself.
TEST(UiStateEntry, NoteheadsSlashesGhostsAndTuplets)
{
    UI_state state;
    state.modes().setMode(kModeNote);
    state.entry().setDuration(Score_dur(1, 8));
    state.entry().setNoteSymbol(3);
    // A slash without a stem cannot show an eighth, so the entry duration goes from 1/8 to 1/4.
    // The notehead chosen before is dropped, as slash and notehead symbol exclude each other.
    state.setRhythmSlash(false);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 4));
    EXPECT_TRUE(state.entry().rhythmSlash());
    EXPECT_FALSE(state.entry().rhythmSlashHasStem());
    EXPECT_EQ(state.entry().noteSymbol(), 0);
    state.entry().setDuration(Score_dur(1, 8));
    // With a stem the eighth can be shown, so the duration is left as it is.
    state.setRhythmSlash(true);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 8));
    EXPECT_TRUE(state.entry().rhythmSlashHasStem());
    // The exclusion works the other way too: choosing a notehead ends slash entry and leaves the
    // duration alone.
    state.setNoteSymbol(2);
    EXPECT_FALSE(state.entry().rhythmSlash());
    EXPECT_EQ(state.entry().noteSymbol(), 2);
    EXPECT_TRUE(durationIs(state.entry().duration(), 1, 8));

    state.toggleGhostEntry();
    EXPECT_TRUE(state.entry().ghostNoteEntry());
    state.toggleGhostEntry();
    EXPECT_FALSE(state.entry().ghostNoteEntry());
    state.modes().setMode(kModeSelect);
    // From select mode the toggle also enters note entry, since a ghost mark means nothing without
    // a note to place.
    state.toggleGhostEntry();
    EXPECT_TRUE(state.entry().ghostNoteEntry());
    EXPECT_EQ(state.modes().mode(), kModeNote);
    state.setGhostEntry(false);
    EXPECT_FALSE(state.entry().ghostNoteEntry());

    state.toggleNoteRest();
    EXPECT_EQ(state.modes().mode(), kModeRest);
    state.toggleNoteRest();
    EXPECT_EQ(state.modes().mode(), kModeNote);
    state.modes().setMode(kModeSelect);
    // Only note and rest entry trade places here; select mode is left untouched.
    state.toggleNoteRest();
    EXPECT_EQ(state.modes().mode(), kModeSelect);

    // Tuplets: nothing in select mode; the entry duration in note entry.
    state.entry().setDuration(Score_dur(1, 8));
    // Refused as a whole in select mode: neither the ratio nor the wish to show it is stored. The
    // same call in note entry below stores both.
    state.setTuplet(3, 2, 2, true);
    EXPECT_EQ(state.entry().tupletFits(), 0u);
    EXPECT_FALSE(state.entry().showTupletRatio());
    state.modes().setMode(kModeNote);
    state.setTuplet(3, 2, 2, true);
    EXPECT_EQ(state.entry().tupletFits(), 3u);
    EXPECT_EQ(state.entry().tupletInto(), 2u);
    EXPECT_EQ(state.entry().bracketingType(), 2);
    EXPECT_TRUE(state.entry().showTupletRatio());
    // The unit is not an argument of setTuplet(); it comes from the entry duration of 1/8 set
    // above.
    EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 1, 8));
    // With a tuplet open the toggle clears it together with its unit, and with none open it sets
    // one, which the 5 in the space of 4 below relies on.
    state.toggleTuplet(3, 2);
    EXPECT_EQ(state.entry().tupletFits(), 0u);
    EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 0, 0));
    state.toggleTuplet(5, 4);
    EXPECT_EQ(state.entry().tupletFits(), 5u);
    EXPECT_TRUE(durationIs(state.entry().tupletDuration(), 1, 8));
}

// Step entry standing in part 7, staff 1, at measure 3's second beat.
struct Step_position_input : UI_midi_ctl {
    // Records the call instead of moving anything, so a test can see which part, voices, staff and
    // position were passed.
    void setStepPosition(Score_document&, std::int32_t part_id, const std::vector<std::uint8_t>& voices,
                         std::uint8_t staff_num, const Score_pos& position) override
    {
        calls.push_back({part_id, voices, staff_num, position});
    }
    Score_pos entryPosition() const override { return Score_pos(3, 1, 4, 0); }
    std::int32_t entryPartId() const override { return 7; }
    std::uint8_t entryStaff() const override { return 1; }
    // Clearing and adding act on the same list, so after a reload the list holds exactly the
    // actions that were read, in their order.
    void clearControllerNotes() override { actions.clear(); }
    std::int32_t addControllerNote(const Core_packet& action) override
    {
        actions.push_back(action);
        return 0;
    }

    struct Call {
        std::int32_t part_id;
        std::vector<std::uint8_t> voices;
        std::uint8_t staff_num;
        Score_pos position;
    };
    std::vector<Call> calls;
    // Starts with one packet that no file supplies. One entry left means the list was never
    // cleared, and an empty list means it was cleared and nothing was added.
    std::vector<Core_packet> actions{Core_packet(PACKET_NOTES)};
};

// A group closes when the stored lengths of its items add up to its whole length, not when a
// certain number of items has been entered.
TEST(UiStateEntry, AnEntryTupletClosesOnceItsItemsFillTheGroup)
{
    // The group is as long as "into" times the unit, and a stored length is the written one times
    // into / fits. Three in the space of two eighths last 1/4, so each eighth is stored as 1/8 *
    // 2/3 = 1/12. With a quarter as the unit the group is 1/2, which a quarter of 1/6 and a half
    // of 1/3 fill with just two items.
    const struct {
        const char* what;
        std::uint32_t fits, into;
        Score_dur unit;
        std::vector<Score_dur> items;  // stored lengths; the last one fills the group
    } cases[] = {
        {"three triplet eighths", 3, 2, {1, 8}, {{1, 12}, {1, 12}, {1, 12}}},
        {"five quintuplet eighths", 5, 4, {1, 8}, {{1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}}},
        {"a triplet quarter and half", 3, 2, {1, 4}, {{1, 6}, {1, 3}}},
        {"an item longer than what is left", 3, 2, {1, 8}, {{1, 12}, {1, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.modes().setMode(kModeStep);
        // The duration has to be set before the toggle, because the tuplet takes its unit from it.
        state.entry().setDuration(c.unit);
        state.toggleTuplet(c.fits, c.into);
        // Enters all items but the last and checks that the group is still open after each of
        // them. Adding 1 to i, not subtracting 1 from the size, keeps the unsigned comparison from
        // wrapping.
        for (std::size_t i = 0; i + 1 < c.items.size(); ++i) {
            state.tupletItemEntered(c.items[i]);
            ASSERT_EQ(state.entry().tupletFits(), c.fits) << "open after item " << i;
        }
        state.tupletItemEntered(c.items.back());
        EXPECT_EQ(state.entry().tupletFits(), 0u);
        EXPECT_EQ(state.entry().tupletInto(), 0u);
        EXPECT_EQ(state.entry().tupletFilled().m_count, 0u) << "a new tuplet starts empty";
    }
    // Set again, the tuplet starts empty.
    UI_state state;
    state.modes().setMode(kModeNote);
    state.entry().setDuration(Score_dur(1, 8));
    state.setTuplet(3, 2, 3, false);
    state.tupletItemEntered(Score_dur(1, 12));
    // The same ratio again drops the 1/12 counted so far. If it were kept, the two items below
    // would bring the sum to 3/12 = 1/4 and close the group; now they reach 1/6 and it stays open.
    state.setTuplet(3, 2, 3, false);
    state.tupletItemEntered(Score_dur(1, 12));
    state.tupletItemEntered(Score_dur(1, 12));
    EXPECT_EQ(state.entry().tupletFits(), 3u) << "two of three since it was set";
}

// Voices are stored as 1 to 4 and shifted by 4 for staff 2, so stored voice 2 is used as voice 6
// there.
TEST(UiStateEntry, VoicesFollowTheStaffAndTheVoiceCommands)
{
    UI_state state;
    state.entry().setVoices({2});
    state.pointer().pointerInfoForUpdate().m_staff_num = 2;
    // 0 is no staff hint, so the staff under the pointer decides. A hint of 1 or 2 is used instead
    // of it.
    EXPECT_EQ(state.currentVoice(0), 6);
    // A hint of staff 1 wins over the pointer.
    EXPECT_EQ(state.currentVoice(1), 2);
    state.pointer().pointerInfoForUpdate().m_staff_num = 1;
    EXPECT_EQ(state.currentVoice(0), 2);
    EXPECT_EQ(state.currentVoice(2), 6);
    state.entry().setVoices({1, 3});
    EXPECT_EQ(state.entryVoices(2), (std::vector<std::uint8_t>{5, 7}));
    EXPECT_EQ(state.entryVoices(0), (std::vector<std::uint8_t>{1, 3}));
    // With no voice chosen, entry falls back to voice 1.
    state.entry().clearVoices();
    EXPECT_EQ(state.currentVoice(0), 1);

    Score_document document;
    auto input = std::make_unique<Step_position_input>();
    // The reference is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the object where it is, so the reference stays good as long as the state keeps this
    // input.
    Step_position_input& held = *input;
    state.modes().setMidiInput(std::move(input));
    // Part 4 and staff 2 differ from the part 7 and staff 1 of the step position, so the checks at
    // the end can tell which of the two was used.
    state.selection().setPartId(4);
    state.selection().setStaffNum(2);
    // Commands 78 to 81 choose one voice each, and 82 chooses voices 1 and 2 together.
    const struct {
        std::int32_t command;
        std::vector<std::uint8_t> voices;
    } commands[] = {{78, {1}}, {79, {2}}, {80, {3}}, {81, {4}}, {82, {1, 2}}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // Both marks are cleared first, since a mark left by the row before would make the checks
        // pass without the call having set anything.
        state.clearChange(UI_change::cursor);
        state.clearChange(UI_change::part_voice);
        state.setEntryVoices(document, c.command);
        EXPECT_EQ(state.entry().voices(), c.voices);
        EXPECT_TRUE(state.pendingChanges().has(UI_change::cursor));
        EXPECT_TRUE(state.pendingChanges().has(UI_change::part_voice));
    }
    // Not in step entry: no step position to move.
    EXPECT_TRUE(held.calls.empty());
    // 83 is not a voice command, so the voices of the last row, 1 and 2, remain.
    state.setEntryVoices(document, 83);
    EXPECT_EQ(state.entry().voices(), (std::vector<std::uint8_t>{1, 2}));
    state.modes().setMode(kModeStep);
    state.setEntryVoices(document, 80);
    // In step entry the step position stays where it stands, in its own
    // part and staff, and takes the new voice, so that the next note goes
    // into that voice.
    ASSERT_EQ(held.calls.size(), 1u);
    EXPECT_EQ(held.calls[0].part_id, 7);
    EXPECT_EQ(held.calls[0].voices, (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(held.calls[0].staff_num, 1);
    EXPECT_TRUE(positionsEqual(held.calls[0].position, Score_pos(3, 1, 4, 0)));
}

// Runs the same checks over all placement setters: the mode they enter, the changes they announce,
// the staffs they bar and the value they keep.
TEST(UiStateEntry, PlacementSettersStoreTheirValueAndEnterTheirMode)
{
    // "set" makes the call, "invalid" lists the staffs where the cursor may not place the item,
    // and "stored" reads the value back. A new placement setter needs just a new row here.
    const struct {
        const char* what;
        std::function<void(UI_state&)> set;
        std::uint32_t mode;
        std::set<std::int32_t> invalid;
        std::function<bool(const UI_state&)> stored;
    } cases[] = {
        {"clef",
         [](UI_state& s) { s.setClefEntry(4); },
         kModeClef,
         {3},
         [](const UI_state& s) { return s.entry().clefType() == 4; }},
        {"key signature",
         [](UI_state& s) { s.setKeySignatureEntry(5, 2, false, true, true); },
         kModeKeySignature,
         {3},
         [](const UI_state& s) {
             // The three flags are not all equal, so all staffs cannot be mixed up unnoticed with
             // concert pitch or with the cautionary naturals.
             return s.entry().keyTonic() == 5 && s.entry().keyMode() == 2 && !s.entry().keyAllStaffs() &&
                    s.entry().keyConcert() && s.entry().keyShowCautionaryNaturals();
         }},
        {"time signature",
         [](UI_state& s) { s.setTimeSignatureMode(); },
         kModeTimeSignature,
         {},
         [](const UI_state&) { return true; }},
        {"lyric verse",
         [](UI_state& s) { s.setLyricVerse(2); },
         kModeLyric,
         {},
         [](const UI_state& s) { return s.entry().lyricVerseNum() == 2; }},
        {"dynamic",
         [](UI_state& s) { s.setDynamicEntry(7); },
         kModeDynamic,
         {},
         [](const UI_state& s) { return s.entry().dynamic() == 7; }},
        {"swing",
         [](UI_state& s) { s.setSwingEntry(8, true); },
         kModeSwing,
         {},
         [](const UI_state& s) { return s.entry().swingDiv() == 8 && s.entry().swingAll(); }},
        {"pause",
         [](UI_state& s) { s.setPauseEntry(3); },
         kModePause,
         {},
         [](const UI_state& s) { return s.entry().pause() == 3; }},
        {"arpeggio",
         [](UI_state& s) { s.setArpeggioEntry(2); },
         kModeArpeggio,
         {},
         [](const UI_state& s) { return s.entry().arpeggio() == 2; }},
        {"flow",
         [](UI_state& s) { s.setFlowEntry(4); },
         kModeFlow,
         {},
         [](const UI_state& s) { return s.entry().flowDir() == 4; }},
        {"measure repeat",
         [](UI_state& s) { s.setMeasureRepeatEntry(2); },
         kModeMeasureRepeat,
         {},
         [](const UI_state& s) { return s.entry().measureRepeat() == 2; }},
        {"ending after a repeat",
         [](UI_state& s) {
             // Repeats and endings share one stored type, so the later call has to replace the
             // value of the earlier one as well as its mode. The next row does the same in the
             // opposite order.
             s.setRepeatEntry(1);
             s.setEndingEntry(3);
         },
         kModeEnding,
         {},
         [](const UI_state& s) { return s.entry().repeatType() == 3; }},
        {"repeat after an ending",
         [](UI_state& s) {
             s.setEndingEntry(3);
             s.setRepeatEntry(1);
         },
         kModeRepeat,
         {},
         [](const UI_state& s) { return s.entry().repeatType() == 1; }},
        {"jazz bend",
         [](UI_state& s) { s.setJazzBendEntry(3); },
         kModeJazzBend,
         {},
         [](const UI_state& s) { return s.entry().jazzBendEntry() == 3; }},
        {"slide",
         [](UI_state& s) { s.setSlideEntry(2); },
         kModeSlide,
         {},
         [](const UI_state& s) { return s.entry().slidedir() == 2; }},
        {"bend",
         [](UI_state& s) { s.setBendEntry(5); },
         kModeBend,
         {},
         [](const UI_state& s) { return s.entry().bendType() == 5; }},
        {"use instrument",
         [](UI_state& s) {
             s.setUseInstrumentEntry({7, 9}, 3, 2);
         },
         kModeUseInstrument,
         {},
         [](const UI_state& s) {
             return s.entry().useinstTrackRefs() == std::vector<std::uint32_t>{7, 9} &&
                    s.entry().useinstChannel() == 3 && s.entry().useinstApply() == 2;
         }},
        {"use rules",
         [](UI_state& s) { s.setUseRulesEntry(12, 1, u"Pizz"); },
         kModeUseRules,
         {},
         [](const UI_state& s) {
             return s.entry().userulesRulesId() == 12 && s.entry().userulesApply() == 1 &&
                    s.entry().userulesName() == u"Pizz";
         }},
        {"pitch adjustment",
         [](UI_state& s) { s.setPitchAdjustEntry(u"transpose down", -1, false); },
         kModeAdjustPitch,
         {},
         [](const UI_state& s) {
             return s.entry().pitchAdjustLabel() == u"transpose down" && s.entry().pitchAdjustStep() == -1 &&
                    !s.entry().pitchAdjustEnd();
         }},
        {"volume adjustment",
         [](UI_state& s) { s.setVolumeAdjustEntry(u"default vol", 0.0f, true); },
         kModeAdjustVolume,
         {},
         [](const UI_state& s) {
             return s.entry().volumeAdjustLabel() == u"default vol" && s.entry().volumeAdjustAmount() == 0.0f &&
                    s.entry().volumeAdjustEnd();
         }},
        {"tempo adjustment",
         [](UI_state& s) { s.setTempoAdjustEntry(u"faster", 1.1f, false); },
         kModeAdjustTempo,
         {},
         [](const UI_state& s) {
             // The factor is passed as a float and kept as a double. 1.1f widened is not the
             // double 1.1, so the exact comparison needs the same widening.
             return s.entry().tempoAdjustLabel() == u"faster" && s.entry().tempoAdjustFactor() == double(1.1f) &&
                    !s.entry().tempoAdjustEnd();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        // Step entry is the mode of none of the rows, so the mode check fails if a setter forgets
        // to switch.
        state.modes().setMode(kModeStep);
        // A barred staff left over from another tool must go. Rows that expect an empty set would
        // prove nothing if the set were empty from the start.
        state.pointer().setCursorInvalidStaffs({1});
        c.set(state);
        EXPECT_EQ(state.modes().mode(), c.mode);
        EXPECT_TRUE(state.pendingChanges().has(UI_change::mode));
        EXPECT_TRUE(state.pendingChanges().has(UI_change::instrument_panels));
        EXPECT_EQ(state.pointer().cursorInvalidStaffs(), c.invalid);
        EXPECT_TRUE(c.stored(state));
    }
}

TEST(UiStateEntry, SourceNamesAndHookKeys)
{
    // Several kinds share a name, such as 7 and 9 or 18 and 21. Numbers outside the named kinds,
    // here -1 and 23, come out as "Library".
    const struct {
        std::int32_t kind;
        const char16_t* name;
    } sources[] = {
        {-1, u"Library"}, {0, u"Library"}, {1, u"Def."},    {4, u"AU"},           {5, u"VSTi"},
        {7, u"VSL"},      {9, u"VSL"},     {8, u"VSL ZUV"}, {10, u"VSL ZUV"},     {12, u"Miro."},
        {17, u"RWMIDI"},  {18, u"MIDI"},   {21, u"MIDI"},   {22, u"MIDI Export"}, {23, u"Library"},
    };
    for (const auto& c : sources)
        EXPECT_EQ(toUtf8(instrumentSourceName(c.kind)), toUtf8(c.name)) << c.kind;
    // Both cases of the letters count for the two groups of keys, which is why each letter is
    // listed twice.
    for (const char16_t c : ustring(u"';ADFGHJKLSadfghjkls"))
        EXPECT_EQ(triggerCommandForKey(c), 176) << char(c);
    for (const char16_t c : ustring(u"EIOPTUWYeioptuwy"))
        EXPECT_EQ(triggerCommandForKey(c), 177) << char(c);
    EXPECT_EQ(triggerCommandForKey(u'r'), 178);
    // Other keys give 1. Capital R is among them, so for this letter, unlike the two groups above,
    // only the small one has a command of its own.
    for (const char16_t c : ustring(u"RBbQz1 \u00e9"))
        EXPECT_EQ(triggerCommandForKey(c), 1) << int(c);
    EXPECT_EQ(triggerCommandForKey(0), 1);
}

// Gives each test a private data home and a shipped list with two marked actions, so loading
// neither reads nor writes the real files of the user running the tests.
class UiStateControllerActions : public Temp_data_folder_test {
protected:
    void SetUp() override
    {
        // Has to come first, because the paths below are built from the m_folder that the base
        // class provides.
        Temp_data_folder_test::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // The text is copied before setenv() runs, since that call may invalidate the pointer from
        // getenv(). A null pointer cannot be made into a string, hence the empty one.
        m_saved_data_home = old != nullptr ? old : "";
        // Tells a variable that was not set from one set to an empty text, so TearDown() can put
        // back either state.
        m_had_data_home = old != nullptr;
        // The folder "home" is named but not created here; one test lets the loader create it, the
        // other puts a file in its place.
        setenv("XDG_DATA_HOME", (m_folder / "home").c_str(), 1);
        std::filesystem::create_directories(m_folder / "Lists");
        Core_packet_list actions;
        // Two different markers let a test check the order of the actions as well as their number.
        for (std::uint32_t marker : {7u, 9u}) {
            Core_packet action(PACKET_MARKER_POINT);
            action.setUInt32(PROP_MARKER, marker);
            actions.pushBack(action);
        }
        Core_storage storage;
        ASSERT_TRUE(storage.writePacketFile(utf8StringToWide((m_folder / "Lists" / "ControllerActions.tpk").string()),
                                            1, actions));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so it is restored before the temporary
        // folder is given up.
        if (m_had_data_home)
            setenv("XDG_DATA_HOME", m_saved_data_home.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Temp_data_folder_test::TearDown();
    }

    std::vector<std::uint32_t> markersOf(const Step_position_input& input) const
    {
        std::vector<std::uint32_t> markers;
        for (const Core_packet& packet : input.actions) {
            // Starts again at 0 for each packet, so the marker of the packet before is not carried
            // over.
            std::uint32_t marker = 0;
            packet.getUInt32(PROP_MARKER, marker);
            markers.push_back(marker);
        }
        return markers;
    }

    std::string m_saved_data_home;
    bool m_had_data_home = false;
};

TEST_F(UiStateControllerActions, MissingUserFileIsCopiedFromTheShippedOne)
{
    const std::filesystem::path user_file = m_folder / "home" / "Scrivo Music" / "ControllerActions.tpk";
    UI_state state;
    auto input = std::make_unique<Step_position_input>();
    Step_position_input& held = *input;
    state.modes().setMidiInput(std::move(input));
    state.loadControllerActions();
    EXPECT_TRUE(std::filesystem::is_regular_file(user_file));
    // Exactly 7 and 9 shows that the packet the input started with was cleared before the file's
    // actions were added.
    EXPECT_EQ(markersOf(held), (std::vector<std::uint32_t>{7, 9}));

    // The user's own copy is read from then on, and an unreadable one gives
    // no actions.
    std::ofstream(user_file, std::ios::trunc) << "not a packet list";
    // The shipped list still holds 7 and 9. An empty result therefore shows that the damaged user
    // file was read and that the shipped one did not step in for it.
    state.loadControllerActions();
    EXPECT_TRUE(held.actions.empty());
    // Without a MIDI input the file is still prepared.
    UI_state alone;
    // There is nothing to compare here; the call just has to return although no input was set.
    alone.loadControllerActions();
}

TEST_F(UiStateControllerActions, FolderThatCannotBeMadeIsLogged)
{
    // The data home is a file, so the per-user folder cannot exist.
    std::ofstream(m_folder / "home") << "a file";
    UI_state state;
    auto input = std::make_unique<Step_position_input>();
    Step_position_input& held = *input;
    state.modes().setMidiInput(std::move(input));
    // The log is one object for the whole process. Entries from earlier tests would spoil the
    // count of exactly one below.
    platform::CrashLog_test_access::clear();
    state.loadControllerActions();
    // Nothing is reloaded.
    EXPECT_EQ(held.actions.size(), 1u);
    const auto entries = platform::CrashLog::instance().entries();
    // Stops the test on a wrong count, because entries[0] would be out of range if the log were
    // empty.
    ASSERT_EQ(entries.size(), 1u);
    const std::string text = toUtf8(entries[0].text);
    // Ends at the opening bracket, since the reason that follows it comes from the system and may
    // be worded differently. Only this beginning is compared.
    const std::string expected = "Loading controller actions: error accessing directory '" +
                                 (m_folder / "home" / "Scrivo Music" / "ControllerActions.tpk").string() + "' (";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(entries[0].level, platform::LogLevel::error);
}

TEST(UiStateTypedExpressions, ScoresCountLettersInOrder)
{
    // Typed letters are looked up one after the other, each behind the last one found, and the
    // search ends at the first one missing. "dep" in "ped" finds d but no e after it and scores 1,
    // and "zp" fails at z and scores 0. Case does not matter. The complete text earns 100 more
    // than its letters, so "ped" gets 103, and typed text longer than the candidate gets 0.
    const struct {
        const char16_t* typed;
        const char16_t* candidate;
        std::int32_t score;
    } cases[] = {
        {u"cns", u"con sord.", 3}, {u"CNS", u"con sord.", 3}, {u"con sord.", u"con sord.", 109},
        {u"ped", u"ped", 103},     {u"dep", u"ped", 1},       {u"pedal", u"ped", 0},
        {u"", u"ped", 0},          {u"zp", u"ped", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedExpressionScore(c.typed, c.candidate), c.score)
            << toUtf8(c.typed) << " / " << toUtf8(c.candidate);
    // "aco" scores 3 in both "arco" and "sul arco", so the order of this list decides. "rco"
    // scores 3 in those two but 103 against its own entry, which wins although it stands last.
    const std::vector<Score_expression_entry> entries = {{1, u"xylo"}, {2, u"arco"}, {3, u"sul arco"}, {4, u"rco"}};
    // Three letters in order in two texts: the first of them wins.
    EXPECT_EQ(bestTypedExpression(u"aco", entries)->m_ident, 2u);
    // The whole text wins over a longer one.
    EXPECT_EQ(bestTypedExpression(u"rco", entries)->m_ident, 4u);
    // When no entry scores above 0 there is no best one and the result is null, so a caller has to
    // check before using it.
    EXPECT_EQ(bestTypedExpression(u"qqq", entries), nullptr);
}

TEST(UiStateTypedExpressions, BufferMatchesTheShippedShortcuts)
{
    // The shortcuts are read from the app data folder, so it must point to the shipped resources
    // before an expression is typed or looked up.
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    UI_state state;
    state.setTypedExpressionEntry();
    EXPECT_EQ(state.modes().mode(), kModeTypedExpression);
    // True while nothing has been typed since entry began; the first character ends it and
    // resetExpressionBuffer() brings it back.
    EXPECT_TRUE(state.entry().xpBegin());
    for (const char16_t c : ustring(u"ped"))
        state.typeExpressionChar(c);
    EXPECT_FALSE(state.entry().xpBegin());
    EXPECT_TRUE(state.entry().xpValid());
    EXPECT_EQ(toUtf8(state.entry().xpDisplay()), "ped");
    // "ped" is expected to find the first shortcut of the shipped list, so reordering that list
    // breaks this check. The cast is there because the list holds unsigned ids and the placed
    // expression a signed one.
    EXPECT_EQ(state.entry().xpExpression().m_ident_num, static_cast<std::int32_t>(expressionShortcuts()[0].m_ident));

    state.resetExpressionBuffer();
    EXPECT_TRUE(state.entry().xpBegin());
    // No shortcut matches "99", so the entry is not valid, and the display shows the typed
    // characters themselves.
    for (const char16_t c : ustring(u"99"))
        state.typeExpressionChar(c);
    EXPECT_FALSE(state.entry().xpValid());
    EXPECT_EQ(toUtf8(state.entry().xpDisplay()), "99");
    // With the two already there this makes 32 characters, but the buffer stops growing at 20.
    for (int i = 0; i < 30; ++i)
        state.typeExpressionChar(u'9');
    EXPECT_EQ(state.entry().xpBuffer().size(), 20u);
    // An expression of the list is placed; an unknown id changes nothing.
    UI_state placing;
    // Serves as an id that is not in the list. The call returns false and leaves the new state in
    // select mode.
    EXPECT_FALSE(placing.setExpressionEntry(kModeNone));
    EXPECT_EQ(placing.modes().mode(), kModeSelect);
    const std::uint32_t ident = expressionShortcuts()[0].m_ident;
    EXPECT_TRUE(placing.setExpressionEntry(ident));
    EXPECT_EQ(placing.modes().mode(), kModeExpression);
    EXPECT_EQ(placing.entry().expression().m_ident_num, static_cast<std::int32_t>(ident));
    // The hyphen and plain letters are accepted, while the full stop and accented letters are not.
    // "con sord." can thus be found by its letters, without its full stop.
    EXPECT_TRUE(UI_entry::isExpressionChar(u'-'));
    EXPECT_TRUE(UI_entry::isExpressionChar(u'Z'));
    EXPECT_FALSE(UI_entry::isExpressionChar(u'.'));
    EXPECT_FALSE(UI_entry::isExpressionChar(u'\u00e9'));
}

}  // namespace
