// The expression list's packets from the table rows.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "tools/make-resources/expression_table.h"
#include "tools/make-resources/shipped_resources.h"

#include <string>

namespace {

// What a kind of expression fills in: enum value texts and flags.
struct Kind_defaults {
    Expression_kind m_kind;
    const char16_t* m_side;
    const char16_t* m_alignment;
    const char16_t* m_style;
    std::uint32_t m_level;  // 0..19 stack with the note's marks, higher ones further out
    const char16_t* m_categories;
    bool m_moves_with_voice;
    bool m_both_sides;
    bool m_metapart_entry;
};

// Each enumerator of Expression_kind needs an entry. A kind without one makes defaultsOf return
// null, and expressionListFileBuildRow then refuses the row as malformed, which ends the whole
// build. The value texts are resolved only when a row is written, so an unknown one shows up as a
// failed build and not as a compile error.
constexpr Kind_defaults kKindDefaults[] = {
    {Expression_kind::mark, u"abov", u"cntr", u"expr", 5, u"Articulations", true, false, false},
    {Expression_kind::ornament, u"abov", u"cntr", u"expr", 6, u"Ornaments", true, false, false},
    {Expression_kind::bowing, u"abov", u"cntr", u"expr", 4, u"Bowings;Strings", true, false, false},
    {Expression_kind::fingering, u"abov", u"cntr", u"fing", 2, u"Fingerings", true, true, false},
    {Expression_kind::plucking, u"belo", u"cntr", u"plck", 2, u"Fingerings;Guitar", true, true, false},
    {Expression_kind::string, u"abov", u"cntr", u"fing", 3, u"Strings;Guitar", true, true, false},
    {Expression_kind::pedal, u"belo", u"left", u"expr", 10, u"Pedals;Keyboard", false, false, false},
    {Expression_kind::technique, u"abov", u"tuck", u"expr", 100, u"Techniques", false, false, false},
    {Expression_kind::note_technique, u"abov", u"cntr", u"expr", 20, u"Techniques", true, false, false},
    {Expression_kind::mute, u"abov", u"tuck", u"expr", 100, u"Mutes;Brass", false, false, false},
    {Expression_kind::percussion, u"abov", u"tuck", u"expr", 100, u"Percussion", false, false, false},
    {Expression_kind::dynamic, u"belo", u"tuck", u"expr", 50, u"Dynamics", false, false, false},
    {Expression_kind::dynamic_word, u"belo", u"tuck", u"crdm", 50, u"Dynamics", false, false, false},
    {Expression_kind::tempo, u"abov", u"left", u"tmpo", 200, u"Tempo", false, false, true},
    {Expression_kind::tempo_change, u"abov", u"left", u"tmpc", 200, u"Tempo", false, false, true},
    {Expression_kind::character, u"abov", u"tuck", u"expr", 100, u"Character", false, false, false},
    {Expression_kind::playback, u"abov", u"left", u"trig", 200, u"Playback", false, false, true},
    {Expression_kind::other, u"abov", u"tuck", u"expr", 100, u"Other", false, false, false},
};

const Kind_defaults* defaultsOf(Expression_kind kind)
{
    for (const Kind_defaults& d : kKindDefaults) {
        if (d.m_kind == kind)
            return &d;
    }
    return nullptr;
}

// Writes one row's properties into its packet. Each method returns true when the value was stored
// or there was nothing to store, so calls can be joined with && and the first failure ends the row
// with its reason in m_error. It holds only references, so packet, row and error must outlive it.
class Expression_list_file_row_writer {
public:
    Expression_list_file_row_writer(Core_packet& packet, const Expression_row& row, ustring& error)
        : m_packet(packet), m_row(row), m_error(error)
    {}

    bool text(std::int32_t id, const char16_t* value)
    {
        if (value == nullptr)
            return true;
        return check(m_packet.setString(id, value), id, value);
    }
    bool enumValue(std::int32_t id, const char16_t* value)
    {
        if (value == nullptr)
            return true;
        // Code 0 is taken as "no such value text": it is reported as a bad translation and never
        // reaches the packet.
        const std::uint16_t code = enumCodeFromText(id, value);
        if (code == 0)
            return check(kPacketBadIdTranslation, id, value);
        return check(m_packet.setEnumCode(id, code), id, value);
    }
    bool flag(std::int32_t id, bool value)
    {
        // Only set flags are written; false is the reader's default.
        return !value || check(m_packet.setBool(id, true), id, u"True");
    }
    // Zero is written like any other level. A failure message quotes the word level in place of
    // the number, because check takes text.
    bool number(std::int32_t id, std::uint32_t value) { return check(m_packet.setUInt32(id, value), id, u"level"); }

private:
    // Turns a packet status into the bool the chain needs. The message has the form: expression
    // abcd: property 'value': status. A property id without schema information shows as a question
    // mark.
    bool check(std::int32_t status, std::int32_t id, const char16_t* value)
    {
        if (status == kPacketOk)
            return true;
        const Core_property_info* info = propertyInfo(id);
        m_error = ustring(u"expression ") + m_row.m_ident + u": " + (info != nullptr ? info->m_name : u"?") + u" '" +
                  value + u"': " + packetStatusName(status);
        return false;
    }

    Core_packet& m_packet;
    const Expression_row& m_row;
    ustring& m_error;
};

bool expressionListFileBuildRow(const Expression_row& row, Core_packet& packet, ustring& error)
{
    const Kind_defaults* kind = defaultsOf(row.m_kind);
    // The ident is tested before the writer exists because check puts m_ident into its messages.
    // The null test has to come before the length call, which reads through the pointer. Three or
    // five characters fail, four pass.
    if (kind == nullptr || row.m_ident == nullptr || std::char_traits<char16_t>::length(row.m_ident) != 4) {
        error = ustring(u"expression row ") + (row.m_ident != nullptr ? row.m_ident : u"(none)") + u" is malformed";
        return false;
    }
    // Assigning a new packet drops whatever the caller's one held, so no property of an earlier
    // row can stay behind.
    packet = Core_packet(PACKET_EXPRESSION_DEFINE);
    Expression_list_file_row_writer w(packet, row, error);
    // Evaluated left to right and stopped at the first false, so error describes the first
    // property that failed and the packet is then incomplete. A tempo row, for instance, gets
    // level 200, style tmpo, side abov, alignment left and the metapart flag from its kind, with
    // the other two flags left out.
    return w.text(PROP_EXPRESSION_IDENT, row.m_ident) && w.number(PROP_EXPRESSION_LEVEL, kind->m_level) &&
           w.text(PROP_EXPRESSION_CONFLICT, row.m_conflict) && w.text(PROP_NOTE_TECHNIQUE, row.m_note_technique) &&
           w.text(PROP_START_TECHNIQUE, row.m_start_technique) && w.text(PROP_END_TECHNIQUES, row.m_end_techniques) &&
           w.enumValue(PROP_UI_COMMAND, row.m_command) && w.text(PROP_EXPRESSION_CATEGORIES, kind->m_categories) &&
           w.enumValue(PROP_GLYPH_ID, row.m_glyph) && w.enumValue(PROP_STYLE_ID, kind->m_style) &&
           w.text(PROP_EXPRESSION_TEXT, row.m_text) && w.text(PROP_EXPRESSION_NAME, row.m_name) &&
           w.text(PROP_EXPRESSION_IMPORTS, row.m_imports) && w.text(PROP_EXPRESSION_SHORTCUTS, row.m_shortcuts) &&
           w.flag(PROP_EXPRESSION_BOTH_SIDES, kind->m_both_sides) &&
           w.flag(PROP_MOVES_WITH_VOICE, kind->m_moves_with_voice) &&
           w.flag(PROP_METAPART_ENTRY, kind->m_metapart_entry) && w.enumValue(PROP_STAFF_SIDE, kind->m_side) &&
           w.enumValue(PROP_ALIGNMENT, kind->m_alignment);
}

}  // namespace

bool buildExpressionListPackets(Core_packet_list& packets, ustring& error)
{
    // Emptied first, so the result holds this table's rows only, in table order. If a row fails,
    // the packets built before it stay in the list, so callers have to go by the return value.
    packets.clear();
    for (std::size_t i = 0; i < kExpressionRowCount; ++i) {
        Core_packet packet;
        if (!expressionListFileBuildRow(kExpressionRows[i], packet, error))
            return false;
        packets.pushBack(packet);
    }
    return true;
}
