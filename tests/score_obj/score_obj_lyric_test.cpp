// Lyric syllables: the room a continuing syllable leaves for its hyphen, the
// verse levels inside the lyric band, the message for a syllable without
// text, the points melismas and hyphens attach to, and the hit area of a
// short syllable.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "platform/crash_log.h"
#include "score/document/score_part.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_lyric.h"
#include "score_tools/score_tables.h"
#include "tests/graphics/golden_dump.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using notes_test::kSpace;
using text_test::kTextSize;
using text_test::Text_bench;

// An object kind, used to look up levels. The style id expected in the first test is 13 as well,
// but it is compared with a different field.
constexpr std::int32_t kKindLyric = 13;
// The syllable's tuck point, half a space into it.
constexpr float kTuck = 0.5f * kSpace;

Core_packet lyricPacket(const char16_t* text, bool continues = false, std::uint32_t verse = 0)
{
    Core_packet packet(PACKET_LYRIC);
    EXPECT_EQ(packet.setString(PROP_LYRIC_TEXT, ustring(text)), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_WORD_CONTINUES, continues), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_LYRIC_VERSE_NUM, verse), kPacketOk);
    return packet;
}

// The count is set before process() and the position starts empty, so the spaces read back come
// from this syllable alone. Tests that process the same lyric again pass bench.position on as it
// stands.
std::unique_ptr<Score_obj_lyric> processed(Text_bench& bench, const Core_packet& packet, std::int32_t count = 0)
{
    auto lyric = std::make_unique<Score_obj_lyric>();
    lyric->m_rh_count = count;
    bench.position = TPosition_info{};
    bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    lyric->process(bench.ctx, packet, bench.position);
    return lyric;
}

// Only entries with exactly this text count, so other messages do not disturb the result, and the
// part under test must have the id 1. The log is one shared instance, which is why the test that
// counts clears it first.
std::size_t noTextMessages()
{
    const auto entries = platform::CrashLog::instance().entries();
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text == u"Lyric packet had no text (part 1, marker 1)";
    }));
}

}  // namespace

TEST(ObjLyric, EveryContinuingSyllableLeavesRoomForItsHyphen)
{
    struct Case {
        const char* what;
        const char16_t* text;
        bool continues;
        float extra;
    };
    const Case cases[] = {
        // Short syllables of short notes would touch their hyphen without it.
        {"a two-letter continuing syllable gets 1.5 spaces", u"ab", true, 1.5f * kSpace},
        {"a three-letter continuing syllable gets 1.5 spaces", u"abc", true, 1.5f * kSpace},
        {"a word's last syllable gets none", u"abc", false, 0.0f},
        {"a one-letter continuing syllable gets 1.5 spaces", u"a", true, 1.5f * kSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        const auto lyric = processed(bench, lyricPacket(c.text, c.continues));
        // The bench measures a letter as kTextSize wide, whatever it is. The right room then adds
        // up to the width plus 2 spaces for a continuing syllable (1 - 0.5 + 1.5) and the width
        // plus half a space for a last one, so "ab" gets 16 units plus 2 spaces.
        const float width = kTextSize * static_cast<float>(ustring(c.text).size());
        EXPECT_EQ(lyric->m_word_continues, c.continues);
        EXPECT_EQ(lyric->m_alignment, kAlignTuck);
        EXPECT_EQ(lyric->m_style_id, 13) << "the Lyrics style";
        EXPECT_EQ(lyric->m_staff_side, kStaffSideBelow);
        EXPECT_FLOAT_EQ(bench.position.m_left_space, kTuck) << "the tuck point sits on the column";
        // Right padding of one space, the text beyond the tuck point, then the hyphen's room.
        EXPECT_FLOAT_EQ(bench.position.m_right_space, kSpace + width - kTuck + c.extra);
    }
}

TEST(ObjLyric, VerseLiesAtTheLyricBaseLevelPlusItsNumber)
{
    const std::uint32_t base = defaultObjectLevel(kKindLyric);
    // Verse 0 lies on the base level itself and verse 19 on the last of the 20 levels, so both
    // ends of the band are covered.
    for (std::uint32_t verse : {0u, 1u, 3u, 19u}) {
        SCOPED_TRACE(verse);
        Text_bench bench;
        const auto lyric = processed(bench, lyricPacket(u"la", false, verse));
        EXPECT_EQ(lyric->m_verse_num, verse);
        EXPECT_EQ(lyric->m_object_level, static_cast<std::int32_t>(base + verse));
        EXPECT_TRUE(lyric->spanContainsValue(kKindLyric, 19)) << "inside the band of 20 levels";
        EXPECT_TRUE(isLyricBandLevel(static_cast<std::uint32_t>(lyric->m_object_level)));
    }
}

TEST(ObjLyric, OtherVoicesOfAStaffStackTenLevelsBelowItsFirst)
{
    // Voices 1 to 4 lie on a part's first staff, 5 to 8 on its second.
    struct Case {
        std::int32_t voice;
        std::uint32_t verse;
        std::uint32_t levels;
    };
    // The ten levels are added once for a voice that is not the first of its staff, not once per
    // voice: voice 4 with verse 2 gives 10 + 2 = 12, not 32. Voices 1 and 5 come first on their
    // staves, so their verse 1 stays at level 1.
    const Case cases[] = {{1, 1, 1}, {2, 1, 11}, {4, 2, 12}, {5, 1, 1}, {6, 3, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << ", verse " << c.verse);
        Text_bench bench;
        Core_packet packet = lyricPacket(u"la", false, c.verse);
        ASSERT_EQ(packet.setUInt8(PROP_VOICE, static_cast<std::uint8_t>(c.voice)), kPacketOk);
        const auto lyric = processed(bench, packet);
        EXPECT_EQ(lyric->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(kKindLyric) + c.levels));
        EXPECT_TRUE(lyric->spanContainsValue(kKindLyric, 20)) << "inside the lyric band";
    }
}

TEST(ObjLyric, DamagedVerseNumberDoesNotWrapTheLevelBelowTheBand)
{
    Text_bench bench;
    // Added to the base in 32 unsigned bits, 0xFFFFFFFF would wrap round to base - 1, just outside
    // the band. The level has to stay at or above the base; the test sets no upper limit for it.
    const auto lyric = processed(bench, lyricPacket(u"la", false, 0xFFFFFFFFu));
    EXPECT_EQ(lyric->m_verse_num, 0xFFFFFFFFu) << "the number itself is kept";
    EXPECT_GE(lyric->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(kKindLyric)));
}

TEST(ObjLyric, SyllableWithoutTextLogsEachProcessAndStillLaysOut)
{
    Text_bench bench;
    Score_part part;
    part.setPartId(1);
    // The message names its part, so nothing is logged while m_part is null, and the count stays
    // at 2 in the last step. The context keeps a bare pointer to this local part.
    bench.ctx.m_part = &part;
    platform::CrashLog_test_access::clear();
    auto lyric = processed(bench, lyricPacket(u""));
    EXPECT_EQ(noTextMessages(), 1u);
    EXPECT_FLOAT_EQ(lyric->m_render_bounds.right, kTextSize) << "measured as \"x\"";
    EXPECT_FLOAT_EQ(lyric->m_render_bounds.above, kTextSize);
    lyric->process(bench.ctx, lyricPacket(u""), bench.position);
    EXPECT_EQ(noTextMessages(), 2u) << "once per process";

    bench.ctx.m_part = nullptr;
    processed(bench, lyricPacket(u""));
    EXPECT_EQ(noTextMessages(), 2u) << "without a part there is nothing to name";
}

TEST(ObjLyric, ReadsMelismaCountFontAndHiddenState)
{
    Text_bench bench;
    // The packet below hides the syllable; this layout switch is what makes it count as revealed,
    // so it is set before processing.
    bench.layout.m_reveal_hidden = true;
    Core_packet packet = lyricPacket(u"love", true, 2);
    ASSERT_EQ(packet.setUInt16(PROP_MELISMA_COUNT, 3), kPacketOk);
    ASSERT_EQ(packet.setBool(PROP_HIDDEN, true), kPacketOk);
    ASSERT_EQ(packet.setString(PROP_FONT_FAMILY, ustring(u"Serif")), kPacketOk);
    ASSERT_EQ(packet.setFloat(PROP_FONT_SIZE, 11.0f), kPacketOk);
    const auto lyric = processed(bench, packet);
    EXPECT_EQ(lyric->m_melisma_count, 3);
    EXPECT_TRUE(lyric->isRevealed());
    EXPECT_EQ(lyric->m_fontspec.m_font_family, u"Serif");
    EXPECT_EQ(lyric->m_padding_top, 0.5f);
    EXPECT_EQ(lyric->m_padding_bottom, 0.5f);

    // A syllable processed again starts from no melisma.
    lyric->process(bench.ctx, lyricPacket(u"love"), bench.position);
    EXPECT_EQ(lyric->m_melisma_count, 0);
    EXPECT_FALSE(lyric->m_word_continues);

    // The caller owns what clone() returns, so it goes straight into a unique_ptr. The copy is
    // taken after the second process(), hence verse 0 and not 2. The cast to a reference throws if
    // the copy is of another type.
    const std::unique_ptr<Score_object> copy(lyric->clone());
    const auto& back = dynamic_cast<const Score_obj_lyric&>(*copy);
    EXPECT_STREQ(back.typeName(), "lyric");
    EXPECT_EQ(back.m_verse_num, 0u);
    EXPECT_EQ(back.m_text, u"love");
}

TEST(ObjLyric, LinesStartAfterTheSyllableAndEndBeforeIt)
{
    struct Case {
        const char* what;
        Score_attach_end end;
        float x;
    };
    // Count 4 lies at x 20; "abc" is 24 wide.
    const Case cases[] = {
        {"a line starting here begins a quarter space after the text", Score_attach_end::Start,
         20.0f + 24.0f - kTuck + 0.25f * kSpace},
        {"a line ending here stops a quarter space before it", Score_attach_end::End, 20.0f - kTuck - 0.25f * kSpace},
    };
    // The text starts half a space left of the column at x 20 and ends 24 units further right.
    // With the gap of a quarter space, a line starts at 44 less a quarter space, or stops at 20
    // less three quarters of a space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        auto lyric = processed(bench, lyricPacket(u"abc"), 4);
        // The two values have different units: the staff distance is in spaces and is multiplied
        // by kSpace, the offset is added as plain units. Both are set after process() and read
        // when the point is asked for.
        lyric->m_staff_dis = -6.0f;
        lyric->m_y_offset = -2.0f;
        Score_attach_request request;
        request.m_end = c.end;
        request.m_kind = Score_attach_kind::Melisma;
        float x = 0.0f;
        float y = 0.0f;
        lyric->attachPoint(bench.ctx, request, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, -6.0f * kSpace - 2.0f) << "on the baseline";
    }
}

TEST(ObjLyric, ShortSyllableOffersAHitAreaTwentyUnitsWide)
{
    struct Case {
        const char16_t* text;
        float width;
    };
    // A letter is 8 wide, so "a" grows by 6 on each side and "ab" by 2, which keeps the area
    // centred on the text. "abc" is already wider than the minimum and stays at 24. The height is
    // not enlarged.
    const Case cases[] = {{u"a", 20.0f}, {u"ab", 20.0f}, {u"abc", 24.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ustring(c.text).size() << " letters");
        Text_bench bench;
        auto lyric = processed(bench, lyricPacket(c.text), 4);
        TBounds text;
        lyric->getBounds(bench.ctx, text, false);
        TBounds part;
        lyric->getPartBounds(bench.ctx, part, 1);
        EXPECT_FLOAT_EQ(part.right - part.left, c.width);
        EXPECT_FLOAT_EQ((part.left + part.right) * 0.5f, (text.left + text.right) * 0.5f) << "around the text";
        EXPECT_EQ(part.above, text.above);
        EXPECT_EQ(part.below, text.below);
    }
}

TEST(ObjLyric, DrawsTuckedUnderItsColumn)
{
    Text_bench bench;
    auto lyric = processed(bench, lyricPacket(u"Glo", true), 8);
    // Negative distances lie below the staff, so the baseline is drawn 5 spaces down.
    lyric->m_staff_dis = -5.0f;
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        lyric->draw(bench.ctx, Score_draw_opts{});
    });
    EXPECT_TRUE(matchesGolden("lyric_tucked_at_column", dump));
}
