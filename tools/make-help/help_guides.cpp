/*
 * Turns the keyboard map into lines of text and draws them into three PDF files. keyboardHelpLines
 * reads the map packets and makes a key name and an action name of each; writeHelpGuides calls it
 * once for all bindings and once for the single keys. writeGuide then passes a heading, an
 * introduction and the lines to a Guide_writer, which must be opened first and closed last and
 * which starts pages as they are needed.
 */
#include "tools/make-help/help_guides.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/graphics/gfx_typeface.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"
#include "ui/actions/ui_action_table.h"

namespace gfx = platform::gfx;

namespace {

// A4 in points, the margins and the text sizes.
constexpr double kPageWidth = 595, kPageHeight = 842, kMargin = 56;
// The column is an offset from the left margin, so action names start at x = 56 + 170 = 226.
constexpr double kTitleSize = 20, kTextSize = 10, kLineGap = 15, kKeysColumn = 170;

// The packet's own character text wins over its symbol code, and getString counts as successful
// when it returns 0. A code without a name here still gives a readable line, such as "Key 50".
ustring keyText(const Core_packet& packet)
{
    ustring key;
    // A character row names its characters; the others their key.
    if (packet.getString(PROP_KEYBOARD_SEQUENCE, key) == 0 && !key.empty())
        return key;
    std::uint16_t symbol = 0;
    packet.getEnumCode(PROP_KEYBOARD_SYMBOL, symbol);
    switch (symbol) {
    case 1:
        packet.getString(PROP_KEYBOARD_SEQUENCE, key);
        break;
    case 2:
        key = u"Space";
        break;
    case 3:
        key = u"Esc";
        break;
    case 6:
        key = u"Backspace";
        break;
    case 7:
        key = u"Up";
        break;
    case 8:
        key = u"Down";
        break;
    case 9:
        key = u"Left";
        break;
    case 10:
        key = u"Right";
        break;
    case 37:
        key = u"Num .";
        break;
    case 42:
        key = u"Num Enter";
        break;
    default:
        // The keypad digits run 1 to 9 and then 0: code 27 gives "Num 1", 35 gives "Num 9" and 36
        // gives "Num 0".
        if (symbol >= 27 && symbol <= 36)
            key = u"Num " + utf8StringToWide(std::to_string(symbol == 36 ? 0 : symbol - 26));
        else
            key = u"Key " + utf8StringToWide(std::to_string(symbol));
    }
    return key;
}

// Starts from false, which stands when the getter stores nothing.
bool flag(const Core_packet& packet, std::int32_t property)
{
    bool value = false;
    packet.getBool(property, value);
    return value;
}

// Lines from the top of a page, a new page when one is full.
class Guide_writer {
public:
    explicit Guide_writer(gfx::TypefacePtr face) : m_face(std::move(face)) {}
    bool open(const std::filesystem::path& path) { return m_pdf.open(path); }
    void title(const ustring& text)
    {
        newPage();
        draw(text, kMargin, kTitleSize);
        m_y += kTitleSize;
    }
    void text(const ustring& text) { line(text, ustring()); }
    void line(const ustring& left, const ustring& right)
    {
        // m_y is the baseline of the next line, and one at exactly 786 (842 - 56) is still drawn.
        // Under a title the lines start at 96, which leaves room for 47 at a step of 15; a page
        // without a title starts at 76 and holds 48.
        if (m_canvas == nullptr || m_y > kPageHeight - kMargin)
            newPage();
        draw(left, kMargin, kTextSize);
        if (!right.empty())
            draw(right, kMargin + kKeysColumn, kTextSize);
        m_y += kLineGap;
    }
    bool close() { return m_pdf.close(); }

private:
    void newPage()
    {
        if (m_canvas != nullptr)
            m_pdf.endPage();
        m_canvas = m_pdf.beginPage(kPageWidth, kPageHeight);
        // The first baseline lies one title height below the margin, so that the title's letters
        // stay inside it.
        m_y = kMargin + kTitleSize;
    }
    void draw(const ustring& text, double x, double size)
    {
        if (m_canvas == nullptr || !m_face)
            return;
        gfx::Paint paint;
        m_canvas->drawText(*m_face, size, text, x, m_y, paint);
    }

    gfx::TypefacePtr m_face;
    gfx::PdfDocument m_pdf;
    // Borrowed from m_pdf and replaced with each page; null until the first one begins, which is
    // how line and newPage tell that no page is open.
    gfx::Canvas* m_canvas = nullptr;
    double m_y = 0;
};

bool writeGuide(const std::filesystem::path& path, const ustring& heading, const std::vector<ustring>& intro,
                const std::vector<Help_line>& lines, ustring& error)
{
    Guide_writer guide(gfx::matchFamilyStyle("sans-serif", gfx::FontStyle{}));
    if (!guide.open(path)) {
        error = u"cannot write " + utf8StringToWide(path.string());
        return false;
    }
    guide.title(heading);
    for (const ustring& paragraph : intro)
        guide.text(paragraph);
    // The blank line separates the introduction from the bindings, so it is left out when either
    // is missing, as in the user guide.
    if (!intro.empty() && !lines.empty())
        guide.text(ustring());
    for (const Help_line& line : lines)
        guide.line(line.keys, line.action);
    if (!guide.close()) {
        error = u"cannot finish " + utf8StringToWide(path.string());
        return false;
    }
    return true;
}

}  // namespace

// Appends to lines without clearing them, so a caller that wants only this result passes an empty
// vector.
bool keyboardHelpLines(bool oneKeyOnly, std::vector<Help_line>& lines, ustring& error)
{
    Core_packet_list packets;
    if (!buildKeyMapPackets(Key_map_file::keyboard, packets, error))
        return false;
    for (std::size_t i = 0; i < packets.count(); ++i) {
        const Core_packet& packet = packets.packetAt(i);
        const bool shift = flag(packet, PROP_KEYBOARD_SHIFT);
        const bool ctrl = flag(packet, PROP_KEYBOARD_CMD_CTL);
        const ustring key = keyText(packet);
        // The length test also drops keys with a longer name, such as "Esc" or "Num 1", and
        // sequences of several characters; "q" passes.
        if (oneKeyOnly && (shift || ctrl || key.size() != 1))
            continue;
        std::uint16_t command = 0;
        packet.getEnumCode(PROP_UI_COMMAND, command);
        const UI_action_row* row = actionRow(command);
        Help_line line;
        line.keys = ustring(ctrl ? u"Ctrl+" : u"") + (shift ? u"Shift+" : u"") + key;
        // A command without a row or a name in the action table is listed by its number, so no
        // binding is lost from the guide.
        line.action = row != nullptr && row->m_name != nullptr ? ustring(row->m_name)
                                                               : u"Action " + utf8StringToWide(std::to_string(command));
        lines.push_back(std::move(line));
    }
    return true;
}

bool writeHelpGuides(const std::filesystem::path& folder, ustring& error)
{
    std::vector<Help_line> all, oneKey;
    if (!keyboardHelpLines(false, all, error) || !keyboardHelpLines(true, oneKey, error))
        return false;
    // Each entry is drawn as one line and never wrapped, so a sentence must be broken here to fit
    // the page width.
    const std::vector<ustring> guide = {
        u"Open a score from File > Open, or start one from File > New.",
        u"Click a staff to place the cursor; type letters A to G to enter notes,",
        u"digits to choose a duration, and use the arrow keys to move.",
        u"The View menu arranges the pages and zooms; Help > Shortcuts lists every key,",
        u"Help > Quick Reference Guide the keys that act alone.",
    };
    // The chain stops at the first guide that fails; those written before it stay in the folder.
    return writeGuide(folder / kUserGuideFile, u"Scrivo User Guide", guide, {}, error) &&
           writeGuide(folder / kQuickReferenceFile, u"Quick Reference", {u"Keys that act alone."}, oneKey, error) &&
           writeGuide(folder / kShortcutsFile, u"Shortcuts", {u"Every key of the keyboard map."}, all, error);
}
