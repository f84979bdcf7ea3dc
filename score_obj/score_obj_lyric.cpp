// Score_obj_lyric: reading a syllable, the room for its hyphen, and the
// points where melismas and hyphens attach.
#include "score_obj/score_obj_lyric.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_obj/score_text_lines.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kKindLyric = 13;
constexpr float kPaddingVertical = 0.5f;
// In staff spaces.
constexpr float kTuckSpaces = 0.5f;
constexpr float kHyphenRoomSpaces = 1.5f;
constexpr float kAttachGapSpaces = 0.25f;
constexpr float kLyricMinPartWidth = 20.0f;
// The syllables of a staff's other voices stack as verses below those of
// its first voice, this many levels further down; each staff has four voices.
constexpr std::uint32_t kOtherVoiceLevels = 10;
constexpr std::int32_t kVoicesPerStaff = 4;

// The length of a verse label that opens the syllable ("1. ", "12.\u00A0"),
// the spaces after it included; 0 when there is none or nothing follows it.
std::size_t verseLabelLength(const ustring& text)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9')
        ++n;
    if (n == 0 || n >= text.size() || text[n] != u'.')
        return 0;
    std::size_t end = n + 1;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\u00A0'))
        ++end;
    return end > n + 1 && end < text.size() ? end : 0;
}

// 0 for the first voice of its staff, else kOtherVoiceLevels.
std::uint32_t voiceLevels(const Core_packet& packet)
{
    std::int32_t voice = 1;
    if (packet.canHaveProperty(PROP_VOICE) && packet.getInt(PROP_VOICE, voice) != kPacketOk)
        voice = 1;
    return voice > 1 && (voice - 1) % kVoicesPerStaff != 0 ? kOtherVoiceLevels : 0;
}

}  // namespace

Score_object* Score_obj_lyric::clone() const
{
    auto* copy = new Score_obj_lyric();
    copyTo(*copy);
    copy->m_word_continues = m_word_continues;
    copy->m_verse_num = m_verse_num;
    copy->m_melisma_count = m_melisma_count;
    return copy;
}

const char* Score_obj_lyric::typeName() const
{
    return "lyric";
}

void Score_obj_lyric::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setVerticalPadding(kPaddingVertical, kPaddingVertical);
    ustring text;
    readText(packet, PROP_LYRIC_TEXT, text);
    m_verse_num = 0;
    if (packet.canHaveProperty(PROP_LYRIC_VERSE_NUM))
        packet.getUInt32(PROP_LYRIC_VERSE_NUM, m_verse_num);
    readObjnum(packet, m_score_objnum);
    if (text.empty() && ctx.m_part != nullptr && ctx.m_frame != nullptr)
        logMessage(kLogErrors, u"Lyric packet had no text (part %d, marker %u)", static_cast<int>(ctx.m_part->partId()),
                   static_cast<unsigned>(ctx.m_frame->m_marker));

    readFontFromPacket(m_fontspec, packet);
    // A damaged verse number must not wrap the level round into another kind's.
    const auto room =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) - defaultObjectLevel(kKindLyric);
    const std::uint32_t levels = std::min(m_verse_num, room - kOtherVoiceLevels) + voiceLevels(packet);
    setObjectLevel(kKindLyric, static_cast<std::int32_t>(levels));
    m_has_font_choice = packetHasTextStyle(packet);

    const float space = staffSpace(ctx);
    m_staff_side = kStaffSideBelow;
    setPushSides(true, true);
    m_padding_right = space;
    m_text_tuck = kTuckSpaces * space;

    m_word_continues = false;
    m_melisma_count = 0;
    if (packet.canHaveProperty(PROP_WORD_CONTINUES))
        packet.getBool(PROP_WORD_CONTINUES, m_word_continues);
    std::int32_t melisma = 0;
    if (packet.canHaveProperty(PROP_MELISMA_COUNT) && packet.getInt(PROP_MELISMA_COUNT, melisma) == kPacketOk)
        m_melisma_count = static_cast<std::uint16_t>(melisma);
    if (packet.canHaveProperty(PROP_HIDDEN) && ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden)
        packet.getBool(PROP_HIDDEN, m_object_revealed);

    layoutText(ctx, text, kStyleLyrics, 0.0f, 0.0f, kAlignTuck, position);
    position.m_kind = kPositionKindLyric;
    // A verse label hangs left of the syllable: the syllable keeps its place
    // at the note and the label claims no room of the note's.
    if (const std::size_t label = verseLabelLength(text); label != 0 && ctx.m_canvas != nullptr) {
        const TBounds bounds = measureTitleLines(*ctx.m_canvas, textStyleRef(ctx), text.substr(label));
        const float hang = std::max(0.0f, textWidth() - (bounds.right - bounds.left) * staffScaling(ctx));
        m_text_tuck += hang;
        position.m_right_space = std::max(0.0f, position.m_right_space - hang);
    }
    // Every syllable that continues its word leaves room for the hyphen,
    // short ones too: two-letter syllables of eighths would touch it.
    if (m_word_continues)
        position.m_right_space += kHyphenRoomSpaces * space;
}

void Score_obj_lyric::attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y)
{
    const float space = staffSpace(ctx);
    y = baselineY(ctx);
    const float x0 = ctx.m_frame != nullptr
                         ? ctx.m_frame->xForPosition(static_cast<std::uint32_t>(m_rh_count), 0, ctx.m_staff_idx)
                         : 0.0f;
    // A line that starts at the syllable (an extender, a hyphen) begins
    // after its text; one that ends at it stops before the text.
    if (request.m_end == Score_attach_end::Start)
        x = x0 + textWidth() - m_text_tuck + kAttachGapSpaces * space;
    else
        x = x0 - m_text_tuck - kAttachGapSpaces * space;
}

void Score_obj_lyric::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    getBounds(ctx, bounds, false);
    const float width = bounds.right - bounds.left;
    if (width < kLyricMinPartWidth) {
        const float grow = (kLyricMinPartWidth - width) * 0.5f;
        bounds.left -= grow;
        bounds.right += grow;
    }
}
