// The page text packet of a title, header and footer choice.
#include "ui-win32/window_dialogs/qelscorewindow_pagetexts.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score_tools/score_text_helpers.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/entry/ui_inplace.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>

namespace win = platform::window;

namespace {

constexpr char kPageTextSource[] = "qelscorewindow";
// Added to the bottom margin: a margin of 36 puts the text at 18. Nothing clamps the sum, so a
// margin under 18 gives a negative padding.
constexpr float kBottomPaddingShift = -18.0f;
// The part name's offset applies only below a top margin above this.
constexpr float kPartNameMinTop = 12.0f;

// What a style brings to the packet: its placeholder text, the metadata it can be linked to and
// the offset added to the top margin. The offset plays no part at the bottom of the page.
struct Style_text {
    std::int32_t style;
    const char16_t* text;
    std::int32_t metadata;
    float top_offset;
};

constexpr Style_text kStyles[] = {
    {kStyleTitle, u"Title", kMetadataTitle, 18.0f},
    {kStyleSubtitle, u"Subtitle", kMetadataSubtitle, 54.0f},
    {kStyleDedication, u"Dedication", kMetadataDedication, -6.0f},
    {kStyleCredit, u"Composer/Lyricist", kMetadataCredit, 48.0f},
    {kStylePartName, u"Part name", kMetadataPartName, -12.0f},
    {kStyleCopyright, u"Copyright notice", kMetadataCopyright, 0.0f},
    {kStyleDate, u"Date", kMetadataDate, 60.0f},
    {kStylePageNumbers, u"Page number", kMetadataPageNumber, 0.0f},
};

// Null for a style outside the table; pageTextPacket then uses the plain "Text", no offset and no
// metadata link.
const Style_text* styleText(std::int32_t style)
{
    for (const Style_text& s : kStyles)
        if (s.style == style)
            return &s;
    return nullptr;
}

}  // namespace

// The six places are two rows of three: 0 to 2 are top left, centre and right, 3 to 5 the same at
// the bottom. One packet has one anchor each way, so where several places are ticked the tests
// below decide which wins.
Core_packet pageTextPacket(const Pgtext_choice& choice, const Page_margins& margins)
{
    const bool* p = choice.places;
    const bool top = p[0] || p[1] || p[2];
    const bool bottom = p[3] || p[4] || p[5];
    Core_packet packet(PACKET_PAGE_TEXT);
    // Top wins over bottom; with no place ticked the anchor is bottom.
    packet.setEnumCode(PROP_VERT_ANCHOR, top ? ENUM_VERT_ANCHOR_TOP : ENUM_VERT_ANCHOR_BOTTOM);
    std::uint16_t horizontal = 0;
    float paddingX = 0.0f;
    // The three tests run left, centre, right and each overwrites the anchor, so the rightmost
    // ticked column wins.
    if (p[0] || p[3]) {
        horizontal = ENUM_HORZ_ANCHOR_LEFT;
        paddingX = margins.left;
    }
    if (p[1] || p[4])
        horizontal = ENUM_HORZ_ANCHOR_CENTER;
    if (p[2] || p[5]) {
        horizontal = ENUM_HORZ_ANCHOR_RIGHT;
        paddingX = margins.right;
    }
    // Without a ticked place the horizontal anchor is left unset.
    if (horizontal != 0)
        packet.setEnumCode(PROP_HORZ_ANCHOR, horizontal);
    packet.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(choice.kind));
    if (choice.kind == kStylePageNumbers)
        packet.setBool(PROP_IS_PAGE_NUMBERING, true);
    packet.setEnumCode(PROP_SHOW_ON_FIRST, static_cast<std::uint16_t>(choice.show_on));
    packet.setEnumCode(PROP_SHOW_ON_PAGES, static_cast<std::uint16_t>(choice.even_odd));
    const Style_text* style = styleText(choice.kind);
    float paddingY = 0.0f;
    if (bottom)
        paddingY = margins.bottom + kBottomPaddingShift;
    // Comes after the bottom case so that top replaces its padding, in line with the anchor above.
    // A title under a top margin of 36 lands at 36 + 18 = 54.
    if (top) {
        float offset = style != nullptr ? style->top_offset : 0.0f;
        // A part name moves up by 12 only if the margin leaves room: a margin of 36 gives 24,
        // while a margin of 12 stays 12 instead of falling to 0.
        if (choice.kind == kStylePartName && !(margins.top > kPartNameMinTop))
            offset = 0.0f;
        paddingY = margins.top + offset;
    }
    packet.setFloat(PROP_PADDING_VERTICAL, paddingY);
    packet.setFloat(PROP_PADDING_HORIZONTAL, paddingX);
    packet.setString(PROP_PAGE_TEXT, translate(style != nullptr ? style->text : u"Text", kPageTextSource));
    // The link needs both the user's choice and a style from the table.
    const std::int32_t metadata = choice.link_to_metadata && style != nullptr ? style->metadata : kMetadataNone;
    packet.setEnumCode(PROP_METADATA_ID, static_cast<std::uint16_t>(metadata));
    return packet;
}
