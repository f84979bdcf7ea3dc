/*
 * Checks how voice spans are merged, inserted into a list and looked up by position. Inserting
 * cuts the list at the new span's bounds, merges its values into the pieces it overlaps and fills
 * the free stretches with them, so one call can turn one span into three. The span passed in is
 * changed too: it comes back as the last merged piece, or unchanged when nothing overlapped. Most
 * insert tests compare a text form of the whole list, which checks order, bounds and values at
 * once.
 */
#include "score_tools/score_voice_span.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t kMeasure = 3;

Score_pos at(std::uint32_t count, std::uint32_t divis, std::uint32_t marker = kMeasure)
{
    return Score_pos(marker, count, divis);
}

// A span whose values are told apart by count (both counts), voice 0's low
// and high note and one flag.
Score_voice_span span(const Score_pos& start, const Score_pos& end, std::uint32_t count, std::int32_t note)
{
    // Voices 1 to 3 keep their defaults, the kVoiceSpanNoLow and kVoiceSpanNoHigh marks that the
    // merge test expects for an unused voice.
    Score_voice_span s;
    s.m_start = start;
    s.m_end = end;
    s.m_count_low = count;
    s.m_count_high = count;
    s.m_voice_low[0] = note;
    s.m_voice_high[0] = note;
    s.m_voice_flag_b[0] = true;
    return s;
}

// "[c/d, c/d) low-high notes lo..hi" for one span.
std::string describe(const Score_voice_span& s)
{
    // Positions are printed as stored, not reduced, so 2/8 and 1/4 differ here though they are
    // equal positions. The marker is left out: a test that crosses measures has to check it
    // separately.
    return "[" + std::to_string(s.m_start.m_count) + "/" + std::to_string(s.m_start.m_divis) + "," +
           std::to_string(s.m_end.m_count) + "/" + std::to_string(s.m_end.m_divis) + ") " +
           std::to_string(s.m_count_low) + "-" + std::to_string(s.m_count_high) + " notes " +
           std::to_string(s.m_voice_low[0]) + ".." + std::to_string(s.m_voice_high[0]);
}

std::string describe(const Voice_span_list& list)
{
    std::string text;
    // The spans are joined in list order, so comparing this text also catches a missing, extra or
    // misplaced span.
    for (const Score_voice_span& s : list)
        text += (text.empty() ? "" : "; ") + describe(s);
    return text;
}

TEST(VoiceSpanMerge, AppliesEachRule)
{
    // Each span leaves some values unset that the other one has, so the merge is tried from both
    // sides: voice 1 gets its low note from this span and its high note from the other.
    Score_voice_span into = span(at(0, 1), at(1, 4), 8, 10);
    into.m_tuplet_high = 1;
    into.m_tuplet_low = 2;
    into.m_voice_low[1] = 5;
    into.m_voice_flag_d[2] = true;
    Score_voice_span from = span(at(1, 8), at(1, 2), 4, 12);
    from.m_tuplet_high = 3;
    from.m_tuplet_low = 1;
    from.m_flag_a = true;
    from.m_voice_high[1] = 7;

    mergeVoiceSpan(into, from);
    // The merge leaves the bounds alone: the incoming 1/8 to 1/2 has no effect on 0/1 to 1/4.
    // Cutting to a common stretch is the insertion's part.
    EXPECT_TRUE(positionsEqual(into.m_start, at(0, 1)));
    EXPECT_TRUE(positionsEqual(into.m_end, at(1, 4)));
    // Lows take the smaller value and highs the larger: counts 8 and 4 become 4 to 8, tuplet
    // values 1 and 3 become 3, and 2 and 1 become 1.
    EXPECT_EQ(into.m_count_low, 4u);
    EXPECT_EQ(into.m_count_high, 8u);
    EXPECT_EQ(into.m_tuplet_high, 3);
    EXPECT_EQ(into.m_tuplet_low, 1);
    EXPECT_TRUE(into.m_flag_a);
    EXPECT_FALSE(into.m_flag_b);
    EXPECT_EQ(into.m_voice_low[0], 10);
    EXPECT_EQ(into.m_voice_high[0], 12);
    // A missing low or high must not win over a real note, so 5 survives the other span's empty
    // low and 7 replaces this span's empty high.
    EXPECT_EQ(into.m_voice_low[1], 5);
    EXPECT_EQ(into.m_voice_high[1], 7);
    EXPECT_EQ(into.m_voice_low[3], kVoiceSpanNoLow);
    EXPECT_EQ(into.m_voice_high[3], kVoiceSpanNoHigh);
    // Flags set on just one side survive the merge.
    EXPECT_TRUE(into.m_voice_flag_b[0]);
    EXPECT_TRUE(into.m_voice_flag_d[2]);
}

TEST(VoiceSpanMerge, ZeroLowValuesTakeTheIncomingOne)
{
    struct Case {
        std::uint32_t into;
        std::uint32_t from;
        std::uint32_t low;
    };
    // A 0 already in the target counts as not set, so 5 replaces it, while an incoming 0 is an
    // ordinary smaller value and replaces 5. The rule is therefore not symmetric, and swapping the
    // arguments changes the result.
    for (const Case& c : {Case{0, 5, 5}, Case{5, 0, 0}, Case{3, 5, 3}, Case{0, 0, 0}}) {
        Score_voice_span into;
        into.m_count_low = c.into;
        into.m_tuplet_low = static_cast<std::int32_t>(c.into);
        Score_voice_span from;
        from.m_count_low = c.from;
        from.m_tuplet_low = static_cast<std::int32_t>(c.from);
        mergeVoiceSpan(into, from);
        EXPECT_EQ(into.m_count_low, c.low) << c.into << " <- " << c.from;
        EXPECT_EQ(into.m_tuplet_low, static_cast<std::int32_t>(c.low));
    }
}

TEST(VoiceSpanInsert, IntoEmptyListAddsTheSpan)
{
    Voice_span_list list;
    Score_voice_span r = span(at(1, 4), at(1, 2), 4, 60);
    insertVoiceSpan(list, r);
    EXPECT_EQ(describe(list), "[1/4,1/2) 4-4 notes 60..60");
    EXPECT_EQ(describe(r), "[1/4,1/2) 4-4 notes 60..60");
}

TEST(VoiceSpanInsert, LongerSpanIsMergedIntoTheOverlapAndFillsTheRest)
{
    Voice_span_list list{span(at(0, 1), at(1, 4), 4, 60)};
    Score_voice_span r = span(at(0, 1), at(1, 2), 2, 64);
    insertVoiceSpan(list, r);
    // The overlap up to 1/4 joins counts 4 and 2 into 2-4 and notes 60 and 64 into 60..64. The
    // rest has the inserted values alone.
    EXPECT_EQ(describe(list), "[0/1,1/4) 2-4 notes 60..64; [1/4,1/2) 2-2 notes 64..64");
    // The caller's span shrinks to the overlap and takes the merged values, so its original end at
    // 1/2 is gone afterwards.
    EXPECT_EQ(describe(r), "[0/1,1/4) 2-4 notes 60..64");
}

TEST(VoiceSpanInsert, SpanInsideAnotherCutsItInThree)
{
    Voice_span_list list{span(at(0, 1), at(1, 1), 1, 50)};
    Score_voice_span r = span(at(1, 4), at(1, 2), 4, 55);
    insertVoiceSpan(list, r);
    // The cuts fall at 1/4 and 1/2. The outer pieces keep the old values, and just the middle one
    // takes in count 4 and note 55.
    EXPECT_EQ(describe(list), "[0/1,1/4) 1-1 notes 50..50; [1/4,1/2) 1-4 notes 50..55; [1/2,1/1) 1-1 notes 50..50");
    EXPECT_EQ(describe(r), "[1/4,1/2) 1-4 notes 50..55");
}

TEST(VoiceSpanInsert, TouchingSpansAreNeitherCutNorMerged)
{
    Voice_span_list list{span(at(0, 1), at(1, 4), 4, 60), span(at(1, 2), at(3, 4), 4, 62)};
    // Spans are half open, so a shared bound is no overlap. The different divisions show that
    // bounds are compared by value: 2/8 has to meet 1/4 without a cut.
    Score_voice_span r = span(at(2, 8), at(2, 4), 8, 70);  // 1/4 .. 1/2, written in eighths
    const std::string before = describe(r);
    insertVoiceSpan(list, r);
    EXPECT_EQ(describe(list), "[0/1,1/4) 4-4 notes 60..60; [2/8,2/4) 8-8 notes 70..70; [1/2,3/4) 4-4 notes 62..62");
    EXPECT_EQ(describe(r), before);
}

TEST(VoiceSpanInsert, EveryFreeStretchOfTheSpanIsCovered)
{
    // The stretches between and after the overlapped spans get the inserted
    // values, so no position inside the inserted span is left without a span.
    Voice_span_list list{span(at(0, 1), at(1, 4), 4, 60), span(at(1, 2), at(3, 4), 4, 62)};
    Score_voice_span r = span(at(0, 1), at(1, 1), 1, 40);
    insertVoiceSpan(list, r);
    EXPECT_EQ(describe(list), "[0/1,1/4) 1-4 notes 40..60; [1/4,1/2) 1-1 notes 40..40; [1/2,3/4) 1-4 notes 40..62; "
                              "[3/4,1/1) 1-1 notes 40..40");
    // The last overlapped piece is handed back, not the last piece of the list, which is the
    // filled stretch from 3/4 to 1/1.
    EXPECT_EQ(describe(r), "[1/2,3/4) 1-4 notes 40..62");
}

TEST(VoiceSpanInsert, SpanAcrossMeasuresCutsInBoth)
{
    // The two spans meet at the start of measure 2, and the inserted one reaches from 3/4 of
    // measure 1 to 1/4 of measure 2. Positions must be ordered by measure first, as 1/4 would
    // otherwise come before 3/4.
    Voice_span_list list{span(at(1, 2, 1), at(0, 1, 2), 2, 60), span(at(0, 1, 2), at(1, 2, 2), 2, 62)};
    Score_voice_span r = span(at(3, 4, 1), at(1, 4, 2), 4, 70);
    insertVoiceSpan(list, r);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].m_start.m_marker, 1u);
    EXPECT_EQ(describe(list[0]), "[1/2,3/4) 2-2 notes 60..60");
    EXPECT_EQ(describe(list[1]), "[3/4,0/1) 2-4 notes 60..70");
    EXPECT_EQ(describe(list[2]), "[0/1,1/4) 2-4 notes 62..70");
    EXPECT_EQ(list[2].m_start.m_marker, 2u);
    EXPECT_EQ(describe(list[3]), "[1/4,1/2) 2-2 notes 62..62");
}

TEST(VoiceSpanInsert, NullBoundsChangeNothing)
{
    Voice_span_list list{span(at(0, 1), at(1, 1), 1, 50)};
    // One span has a null start and the other a null end, as either is enough to refuse the
    // insertion. Both go into the same list, which must stay as it was each time.
    for (Score_voice_span r : {span(Score_pos(), at(1, 2), 2, 60), span(at(0, 1), Score_pos(), 2, 60)}) {
        insertVoiceSpan(list, r);
        EXPECT_EQ(describe(list), "[0/1,1/1) 1-1 notes 50..50");
    }
}

TEST(VoiceSpanInsert, SpansWithNullBoundsInTheListAreLeftAlone)
{
    // Count 9 and note 99 would show up in any piece that this span was merged into.
    Voice_span_list list{span(at(1, 4), Score_pos(), 9, 99), span(at(0, 1), at(1, 2), 1, 50)};
    Score_voice_span r = span(at(1, 4), at(3, 4), 4, 60);
    insertVoiceSpan(list, r);
    ASSERT_EQ(list.size(), 4u);
    // The list comes back sorted by start, although the span starting at 0/1 was second in it.
    EXPECT_EQ(describe(list[0]), "[0/1,1/4) 1-1 notes 50..50");
    // Equal starts keep their order: the untouched span was in the list first.
    EXPECT_EQ(describe(list[1]), "[1/4,0/1) 9-9 notes 99..99");
    EXPECT_EQ(describe(list[2]), "[1/4,1/2) 1-4 notes 50..60");
    EXPECT_EQ(describe(list[3]), "[1/2,3/4) 4-4 notes 60..60");
}

class VoiceSpanFind : public testing::Test {
protected:
    // The low count serves as the number of the span, 1 to 3. The stretch from 1/2 to 3/4 is left
    // free on purpose for the gap tests.
    Voice_span_list m_list{span(at(0, 1), at(1, 4), 1, 1), span(at(1, 4), at(1, 2), 2, 2),
                           span(at(3, 4), at(1, 1), 3, 3)};

    std::uint32_t found(const Score_pos& position) const
    {
        const Score_voice_span* s = findVoiceSpan(m_list, position);
        // 0 stands for no span found, so no span in the list may use it as its count.
        return s ? s->m_count_low : 0;
    }
};

TEST_F(VoiceSpanFind, FindsTheSpanHoldingThePosition)
{
    EXPECT_EQ(found(at(0, 1)), 1u);
    EXPECT_EQ(found(at(1, 8)), 1u);
    EXPECT_EQ(found(at(3, 8)), 2u);
    EXPECT_EQ(found(at(7, 8)), 3u);
}

TEST_F(VoiceSpanFind, EndOfOneSpanAndStartOfTheNextFindsTheNext)
{
    // The end of the first span is also the start of the second, and the later span wins. 2/8
    // gives the same answer as 1/4.
    EXPECT_EQ(found(at(1, 4)), 2u);
    EXPECT_EQ(found(at(2, 8)), 2u);
}

TEST_F(VoiceSpanFind, EndOfASpanWithNothingAfterFindsThatSpan)
{
    // An end position still belongs to its span when no other span starts there, unlike the
    // half-open rule used for inserting.
    EXPECT_EQ(found(at(1, 1)), 3u);
    EXPECT_EQ(found(at(1, 2)), 2u);  // a gap follows
}

TEST_F(VoiceSpanFind, GapsOtherMeasuresAndNullFindNothing)
{
    EXPECT_EQ(found(at(5, 8)), 0u);
    // 1/8 is inside the first span in its own measure, so the measure alone makes this lookup
    // fail.
    EXPECT_EQ(found(at(1, 8, kMeasure + 1)), 0u);
    EXPECT_EQ(found(Score_pos()), 0u);
    // A grace position before the first span's start lies before it.
    EXPECT_EQ(found(Score_pos(kMeasure, 0, 1, 1)), 0u);
}

TEST_F(VoiceSpanFind, SpansWithNullBoundsAreNeverFound)
{
    // 1/2 agrees with the one real bound of each span, before the end 1/1 and after the start 0/1,
    // so the null bound has to rule the span out.
    Voice_span_list list{span(Score_pos(), at(1, 1), 1, 1), span(at(0, 1), Score_pos(), 2, 2)};
    EXPECT_EQ(findVoiceSpan(list, at(1, 2)), nullptr);
}

}  // namespace
