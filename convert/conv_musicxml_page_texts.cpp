// The page header of an imported MusicXML file: the first page's credits
// where the file puts them, at their size, and the identification's titles,
// creators, date and rights only for what the credits lack. The header holds
// no text that the file does not hold.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Distances below the layout's top margin, points.
constexpr float kTitleLine = 18;
constexpr float kSubtitleLine = 54;
constexpr float kMovementLine = 36;
constexpr float kMovementBelowSubtitle = 72;
constexpr float kCreditLine = 48;
constexpr float kLineStep = 18;
// Room between the header's credits and the by-lines that follow them.
constexpr float kByLineGap = 6;
// A credit's line height, by its font size.
constexpr float kLineSpacing = 1.2f;
// An untyped centred credit at least this large, and larger than every
// other credit, is the title.
constexpr float kTitleCreditSize = 14;
// A text shorter than this is not found inside a credit, only as a whole one.
constexpr std::size_t kShortestFoundInside = 4;
// Guesses of a text's mean advance per character, in ems, and the least
// share of its size the page may set a credit line at to fit it.
constexpr float kNarrowAdvance = 0.38f;
constexpr float kWideAdvance = 0.5f;
constexpr float kLeastFit = 0.8f;

enum class Role { none, title, subtitle, composer, lyricist, arranger, rights, other };

Role creditRole(const ustring& type)
{
    if (type.empty())
        return Role::none;
    if (type == u"title")
        return Role::title;
    if (type == u"subtitle")
        return Role::subtitle;
    if (type == u"composer")
        return Role::composer;
    if (type == u"lyricist" || type == u"poet")
        return Role::lyricist;
    if (type == u"arranger")
        return Role::arranger;
    if (type == u"rights")
        return Role::rights;
    return Role::other;
}

// The roles the header shows at the top of the first page.
bool isHeaderRole(Role role)
{
    return role == Role::title || role == Role::subtitle || role == Role::composer || role == Role::lyricist ||
           role == Role::arranger;
}

// A text's lines: a line break starts a new line; blank lines are left out.
std::vector<ustring> textLines(const ustring& text)
{
    std::vector<ustring> lines;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find_first_of(u"\r\n", from);
        if (to == ustring::npos)
            to = text.size();
        ustring line = convTrim(text.substr(from, to - from));
        if (!line.empty())
            lines.push_back(std::move(line));
        from = to + 1;
    }
    return lines;
}

float floatOf(const Core_packet& packet, std::int32_t property, float absent)
{
    float value = 0;
    return packet.getFloat(property, value) == kPacketOk ? value : absent;
}

// A line the page would have to set much smaller to fit is broken at its
// spaces instead. Widths are guessed from the count of characters: a narrow
// guess decides whether to break, a wide one where.
std::vector<ustring> fittedLines(const ustring& line, float size, float room)
{
    const float narrow = kNarrowAdvance * size;
    if (!(size > 0) || !(room > 0) || float(line.size()) * narrow * kLeastFit <= room)
        return {line};
    const std::size_t most = std::max<std::size_t>(1, std::size_t(room / (kWideAdvance * size)));
    std::vector<ustring> lines;
    ustring current;
    std::size_t from = 0;
    while (from < line.size()) {
        std::size_t to = line.find(u' ', from);
        if (to == ustring::npos)
            to = line.size();
        const ustring word = line.substr(from, to - from);
        from = to + 1;
        if (word.empty())
            continue;
        if (!current.empty() && current.size() + 1 + word.size() > most) {
            lines.push_back(std::move(current));
            current.clear();
        }
        current += current.empty() ? word : u" " + word;
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

// The page the file's credits are placed on, points.
struct File_page {
    float width = 0;
    float height = 0;
    float space = 0;  // points per ten tenths

    bool known() const { return width > 0 && height > 0 && space > 0; }
};

File_page filePage(const Core_packet& layout)
{
    return {floatOf(layout, PROP_PAGE_WIDTH, 0), floatOf(layout, PROP_PAGE_HEIGHT, 0),
            floatOf(layout, PROP_SPACE_HEIGHT, 0)};
}

float lineHeight(const Conv_musicxml_credit& credit)
{
    return credit.m_font_size > 0 ? credit.m_font_size * kLineSpacing : kLineStep;
}

// Where a placed credit's lines stand on the file's page, points from its
// foot: the top of the first line, and whether the text belongs to the top
// of the page. False when the credit has no place on that page.
bool creditBlock(const Conv_musicxml_credit& credit, const File_page& page, std::size_t lines, float& block_top,
                 bool& upper)
{
    if (!credit.m_placed || !page.known())
        return false;
    const float x = credit.m_x * page.space / 10;
    const float y = credit.m_y * page.space / 10;
    if (!(x >= 0 && x <= page.width && y >= 0 && y <= page.height))
        return false;
    const float size = credit.m_font_size > 0 ? credit.m_font_size : kLineStep;
    const float height = size + lineHeight(credit) * float(lines == 0 ? 0 : lines - 1);
    // Without a vertical alignment the first line's baseline stands at y.
    block_top = credit.m_top_at_y ? y : credit.m_bottom_at_y ? y + height : y + size;
    upper = block_top - height / 2 > page.height / 2;
    return true;
}

bool largerThanOthers(const std::vector<Conv_musicxml_credit>& credits, std::size_t index)
{
    for (std::size_t i = 0; i < credits.size(); ++i)
        if (i != index && credits[i].m_font_size >= credits[index].m_font_size)
            return false;
    return true;
}

Core_packet pageText(std::uint32_t style, std::uint32_t horz, const ustring& text)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setEnum(PROP_VERT_ANCHOR, convFourCc("top "));
    packet.setEnum(PROP_HORZ_ANCHOR, horz);
    packet.setEnum(PROP_STYLE_ID, style);
    packet.setEnum(PROP_SHOW_ON_FIRST, convFourCc("only"));
    packet.setString(PROP_PAGE_TEXT, text);
    return packet;
}

}  // namespace

void Conv_musicxml_reader::planPageHeader()
{
    m_header_lines.clear();
    m_rights_lines.clear();
    // The work title falls back to the subtitle, else to the movement title.
    if (m_work_title.empty()) {
        if (!m_work_subtitle.empty()) {
            m_work_title = m_work_subtitle;
            m_work_subtitle.clear();
        } else if (!m_movement_title.empty()) {
            m_work_title = m_movement_title;
            m_movement_title.clear();
        }
    }
    const ustring title = convTrim(m_work_title);
    const ustring subtitle = convTrim(m_work_subtitle);
    const ustring movement = convTrim(m_movement_title);

    // The style of each credit: by its type, by the identification text it
    // repeats, or, for the one large centred credit of the top, the title.
    const File_page page = filePage(m_layout);
    bool title_credit = false;
    bool subtitle_credit = false;
    for (Conv_musicxml_credit& credit : m_credits) {
        const Role role = creditRole(credit.m_type);
        title_credit = title_credit || role == Role::title;
        subtitle_credit = subtitle_credit || role == Role::subtitle;
        credit.m_style = convFourCc(role == Role::title      ? "titl"
                                    : role == Role::subtitle ? "sbtl"
                                    : role == Role::rights   ? "cprt"
                                                             : "cred");
    }
    for (std::size_t i = 0; i < m_credits.size() && !title_credit; ++i) {
        Conv_musicxml_credit& credit = m_credits[i];
        if (creditRole(credit.m_type) != Role::none)
            continue;
        float block_top = 0;
        bool upper = true;
        creditBlock(credit, page, 1, block_top, upper);
        const bool large = credit.m_horz_anchor == convFourCc("cntr") && upper &&
                           credit.m_font_size >= kTitleCreditSize && largerThanOthers(m_credits, i);
        if ((!title.empty() && credit.m_text == title) || large) {
            credit.m_style = convFourCc("titl");
            title_credit = true;
        }
    }
    for (Conv_musicxml_credit& credit : m_credits) {
        if (creditRole(credit.m_type) == Role::none && credit.m_style != convFourCc("titl") &&
            ((!subtitle.empty() && credit.m_text == subtitle) || (!movement.empty() && credit.m_text == movement))) {
            credit.m_style = convFourCc("sbtl");
            subtitle_credit = true;
        }
    }

    // An identification text that a credit already shows, whole or inside it.
    const auto shown = [&](const ustring& text) {
        return std::any_of(m_credits.begin(), m_credits.end(), [&](const Conv_musicxml_credit& credit) {
            return credit.m_text == text ||
                   (text.size() >= kShortestFoundInside && credit.m_text.find(text) != ustring::npos);
        });
    };
    const auto role_credited = [&](Role role) {
        return std::any_of(m_credits.begin(), m_credits.end(),
                           [&](const Conv_musicxml_credit& credit) { return creditRole(credit.m_type) == role; });
    };
    const bool credits = !m_credits.empty();
    const auto line = [&](std::uint32_t style, std::uint32_t horz, float below_top, const ustring& text) {
        m_header_lines.push_back({style, horz, below_top, text});
    };
    const std::uint32_t kTitle = convFourCc("titl");
    const std::uint32_t kSubtitle = convFourCc("sbtl");
    const std::uint32_t kCredit = convFourCc("cred");
    const std::uint32_t kCentre = convFourCc("cntr");
    const std::uint32_t kRight = convFourCc("rght");
    if (!title_credit) {
        if (!title.empty() && !shown(title))
            line(kTitle, kCentre, kTitleLine, m_work_title);
        const bool subtitle_line = !subtitle.empty() && !subtitle_credit && !shown(subtitle);
        if (subtitle_line)
            line(kSubtitle, kCentre, kSubtitleLine, m_work_subtitle);
        // A movement title that repeats the work's title is not printed twice.
        if (!movement.empty() && movement != title && !subtitle_credit && !shown(movement))
            line(kSubtitle, kCentre, subtitle_line ? kMovementBelowSubtitle : kMovementLine, m_movement_title);
    }
    // With credits, a creator fills in only a role that no credit gives;
    // other roles (an engraver, a transcriber) are no by-lines of the page.
    float below_top = kCreditLine;
    for (const Conv_musicxml_creator& creator : m_creators) {
        const Role role = creditRole(creator.m_role);
        if (credits && (role == Role::other || role == Role::title || role == Role::subtitle || role == Role::rights ||
                        (role != Role::none && role_credited(role)) || shown(creator.m_text)))
            continue;
        for (const ustring& text : textLines(creator.m_text)) {
            line(kCredit, kRight, below_top, text);
            below_top += kLineStep;
        }
    }
    if (!m_date.empty() && !shown(convTrim(m_date)))
        line(kCredit, kRight, below_top, m_date);
    if (!role_credited(Role::rights)) {
        for (const ustring& text : textLines(m_rights))
            if (!shown(text))
                m_rights_lines.push_back(text);
    }
}

void Conv_musicxml_reader::addPageTexts(Core_packet_list& header, const Core_packet& layout,
                                        const Core_packet& full_layout) const
{
    const float top = floatOf(layout, PROP_TOP_MARGIN, 0);
    const float right = floatOf(layout, PROP_RIGHT_MARGIN, 0);
    const float bottom = floatOf(layout, PROP_BOTTOM_MARGIN, 0);
    const float header_band = floatOf(layout, PROP_FIRST_PAGE_MARGIN, 0);
    float top_line = top + kCreditLine;
    for (const Conv_musicxml_header_line& line : m_header_lines)
        if (line.m_style == convFourCc("cred"))
            top_line = std::max(top_line, top + line.m_below_top + kLineStep);
    const File_page page = filePage(full_layout);
    const float left = floatOf(layout, PROP_LEFT_MARGIN, 0);
    // A credit's lines, each within the room the page gives it: between the
    // margins, and on the page from where the file sets it.
    const auto credit_lines = [&](const Conv_musicxml_credit& credit) {
        const float x = credit.m_x * page.space / 10;
        const bool on_page = credit.m_placed && page.known() && x >= 0 && x <= page.width;
        float room = page.width - left - right;
        if (on_page && credit.m_horz_anchor == convFourCc("cntr"))
            room = std::min(room, page.width - 2 * std::fabs(x - page.width / 2));
        else if (on_page)
            room = std::min(room, credit.m_horz_anchor == convFourCc("rght") ? x : page.width - x);
        std::vector<ustring> lines;
        for (const ustring& line : textLines(credit.m_text))
            for (ustring& fitted : fittedLines(line, credit.m_font_size, room))
                lines.push_back(std::move(fitted));
        return lines;
    };
    // The rights stand on the bottom margin, or above the credits the file
    // places in their band at the foot.
    const float rights_band = kLineStep * float(m_rights_lines.size());
    float rights_base = bottom;
    for (const Conv_musicxml_credit& credit : m_credits) {
        float block_top = 0;
        bool upper = true;
        const std::size_t count = credit_lines(credit).size();
        const bool header_role = isHeaderRole(creditRole(credit.m_type)) || credit.m_style == convFourCc("titl");
        if (!m_rights_lines.empty() && !header_role && creditBlock(credit, page, count, block_top, upper) && !upper) {
            const float low = block_top - (credit.m_font_size > 0 ? credit.m_font_size : kLineStep) -
                              lineHeight(credit) * float(count == 0 ? 0 : count - 1);
            if (low < bottom + rights_band)
                rights_base = std::max(rights_base, block_top + kByLineGap);
        }
    }
    const float bottom_line_start = rights_base + rights_band;

    // The credits, and the lowest reach of those placed in the header.
    std::vector<Core_packet> credit_texts;
    float credit_floor = 0;
    float bottom_line = bottom_line_start;
    for (const Conv_musicxml_credit& credit : m_credits) {
        const std::vector<ustring> lines = credit_lines(credit);
        const float step = lineHeight(credit);
        const float size = credit.m_font_size > 0 ? credit.m_font_size : kLineStep;
        float block_top = 0;
        bool upper = true;
        bool placed = creditBlock(credit, page, lines.size(), block_top, upper);
        const bool header_role = isHeaderRole(creditRole(credit.m_type)) || credit.m_style == convFourCc("titl");
        // A title or by-line that the file sets low on the page belongs to
        // the header: it takes its role's place at the top.
        if (placed && !upper && header_role)
            placed = false;
        const bool at_foot = placed ? !upper : credit.m_bottom && !header_role;
        float unplaced_top = top_line;
        if (credit.m_style == convFourCc("titl"))
            unplaced_top = top + kTitleLine;
        else if (credit.m_style == convFourCc("sbtl"))
            unplaced_top = top + kSubtitleLine;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            Core_packet packet = pageText(credit.m_style, credit.m_horz_anchor, lines[j]);
            if (credit.m_font_size > 0)
                packet.setFloat(PROP_FONT_SIZE, credit.m_font_size);
            if (credit.m_bold)
                packet.setBool(PROP_FONT_BOLD_OLD, *credit.m_bold);
            if (credit.m_italic)
                packet.setBool(PROP_FONT_ITALIC_OLD, *credit.m_italic);
            packet.setEnum(PROP_VERT_ANCHOR, convFourCc(at_foot ? "bttm" : "top "));
            if (placed) {
                const float line_top = block_top - step * float(j);
                const float padding = std::max(upper ? page.height - line_top : line_top - size, 0.0f);
                packet.setFloat(PROP_PADDING_VERTICAL, padding);
                if (upper && padding < header_band)
                    credit_floor = std::max(credit_floor, padding + size);
                const float x = credit.m_x * page.space / 10;
                if (credit.m_horz_anchor == convFourCc("cntr"))
                    packet.setFloat(PROP_PADDING_HORIZONTAL, x - page.width / 2);
                else
                    packet.setFloat(PROP_PADDING_HORIZONTAL,
                                    credit.m_horz_anchor == convFourCc("rght") ? page.width - x : x);
            } else {
                if (credit.m_horz_anchor != convFourCc("cntr"))
                    packet.setFloat(PROP_PADDING_HORIZONTAL, right);
                if (at_foot) {
                    packet.setFloat(PROP_PADDING_VERTICAL, bottom_line + step * float(lines.size() - 1 - j));
                } else {
                    packet.setFloat(PROP_PADDING_VERTICAL, unplaced_top + step * float(j));
                }
            }
            credit_texts.push_back(std::move(packet));
        }
        if (!placed) {
            const float taken = step * float(lines.size());
            if (at_foot)
                bottom_line += taken;
            else if (credit.m_style != convFourCc("titl") && credit.m_style != convFourCc("sbtl"))
                top_line += taken;
        }
    }

    // Titles first, then the identification's lines, the rights and the
    // other credits.
    const auto is_title = [](const Core_packet& packet) {
        std::uint32_t style = 0;
        packet.getEnum(PROP_STYLE_ID, style);
        return style == convFourCc("titl") || style == convFourCc("sbtl");
    };
    for (const Core_packet& packet : credit_texts)
        if (is_title(packet))
            header.pushBack(packet);

    // The by-lines that the credits lack stand below the credits of the header.
    float by_line_shift = 0;
    for (const Conv_musicxml_header_line& line : m_header_lines) {
        if (line.m_style == convFourCc("cred")) {
            by_line_shift = std::max(0.0f, credit_floor + kByLineGap - (top + line.m_below_top));
            break;
        }
    }
    for (const Conv_musicxml_header_line& line : m_header_lines) {
        Core_packet packet = pageText(line.m_style, line.m_horz_anchor, line.m_text);
        if (line.m_horz_anchor == convFourCc("rght"))
            packet.setFloat(PROP_PADDING_HORIZONTAL, right);
        const float shift = line.m_style == convFourCc("cred") ? by_line_shift : 0.0f;
        packet.setFloat(PROP_PADDING_VERTICAL, top + line.m_below_top + shift);
        header.pushBack(packet);
    }
    // The rights at the foot, the last line on the bottom margin.
    for (std::size_t i = 0; i < m_rights_lines.size(); ++i) {
        Core_packet packet = pageText(convFourCc("cprt"), convFourCc("cntr"), m_rights_lines[i]);
        packet.setEnum(PROP_VERT_ANCHOR, convFourCc("bttm"));
        packet.setFloat(PROP_PADDING_VERTICAL, rights_base + kLineStep * float(m_rights_lines.size() - 1 - i));
        header.pushBack(packet);
    }
    for (const Core_packet& packet : credit_texts)
        if (!is_title(packet))
            header.pushBack(packet);
    addGroupTitles(header);
}
