/*
 * Turns expression packets into definitions plus two text indexes, keeps one process-wide copy of
 * them, and answers look-ups and conflict questions from that copy. Each packet passes through
 * readDefinition, which adds a definition together with its index entries or adds nothing. The
 * look-ups reach the shared tables through loadedTables, which makes sure that the load has
 * happened, and then scan the definitions in file order, so the first match wins. The write
 * functions go the other way and build a packet from a definition.
 */
#include "score_tools/score_expression.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <atomic>
#include <cwctype>
#include <mutex>

namespace {

// Texts and names are translated in the list's own catalogue.
constexpr const char* kExpressionCatalogue = "ExpressionList.tpk";
// Idents of another length are refused in readDefinition, before they are turned into a number.
constexpr std::size_t kIdentLength = 4;
// Equals the default of m_glyph_id, so a packet without a glyph property counts as having no
// glyph.
constexpr std::int32_t kGlyphNone = 1;

// Palette expression actions and the "UI command" codes they stand for.
struct Command_range {
    // Both ends of the action range are inclusive.
    std::int32_t m_first_action;
    std::int32_t m_last_action;
    std::int32_t m_first_command;
};
// The action ranges touch but the command ranges do not, hence two rows: 1193 gives 611, while
// 1194 gives 620.
constexpr Command_range kCommandRanges[] = {{1146, 1193, 564}, {1194, 1296, 620}};

// ---- packet fields; "no value" keeps the default, unexpected statuses throw.

// Empty when absent.
ustring expressionReadText(const Core_packet& packet, std::int32_t id)
{
    ustring text;
    packet.checkStatus(packet.getString(id, text), id);
    return text;
}

bool isAnyOf(char16_t c, ustring_view separators)
{
    return separators.find(c) != ustring_view::npos;
}

// Non-empty pieces between separators.
std::vector<ustring> splitPieces(ustring_view text, ustring_view separators)
{
    // Runs of separators leave no empty pieces: "a, ;b" split at " ,;" gives "a" and "b".
    std::vector<ustring> pieces;
    ustring piece;
    for (char16_t c : text) {
        if (isAnyOf(c, separators)) {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is emptied before the next
            // piece.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// Indexes the packet's own text for this property, or the definition's text when there is none.
// The ident and the translated m_text must therefore be filled in before the call. With both texts
// empty no entry is made.
void addIndexEntries(std::vector<Score_expression_entry>& index, const Core_packet& packet, std::int32_t id,
                     const Score_expression_def& definition)
{
    const ustring own = expressionReadText(packet, id);
    const std::uint32_t ident = static_cast<std::uint32_t>(definition.m_ident_num);
    if (!own.empty())
        addSplitEntries(index, ident, own);
    else if (!definition.m_text.empty())
        addSplitEntries(index, ident, definition.m_text);
}

// One "Expression define" packet, number n among them; false when it is left out.
bool readDefinition(const Core_packet& packet, std::int32_t n, Score_expression_tables& tables)
{
    Score_expression_def d;
    d.m_ident_str = expressionReadText(packet, PROP_EXPRESSION_IDENT);
    if (d.m_ident_str.size() != kIdentLength) {
        logMessage(kLogErrors, u"Error: expression %d has an invalid ident (%s)", n, d.m_ident_str.c_str());
        return false;
    }
    d.m_ident_num = static_cast<std::int32_t>(fourCharCodeFromText(d.m_ident_str));

    // Passing the current member to value_or keeps the struct's default for an absent property.
    d.m_glyph_id = readPacketEnumCode(packet, PROP_GLYPH_ID).value_or(d.m_glyph_id);
    d.m_text = translate(expressionReadText(packet, PROP_EXPRESSION_TEXT), kExpressionCatalogue);
    d.m_name = translate(expressionReadText(packet, PROP_EXPRESSION_NAME), kExpressionCatalogue);
    d.m_style_id = readPacketEnumCode(packet, PROP_STYLE_ID).value_or(d.m_style_id);
    d.m_level = readPacketUInt32(packet, PROP_EXPRESSION_LEVEL).value_or(d.m_level);
    d.m_conflict = expressionReadText(packet, PROP_EXPRESSION_CONFLICT);
    d.m_both_sides = readPacketBool(packet, PROP_EXPRESSION_BOTH_SIDES).value_or(d.m_both_sides);
    d.m_metapart_entry = readPacketBool(packet, PROP_METAPART_ENTRY).value_or(d.m_metapart_entry);
    d.m_compat_id = readPacketEnumCode(packet, PROP_EXPRESSION_COMPAT).value_or(d.m_compat_id);
    d.m_staff_side = readPacketEnumCode(packet, PROP_STAFF_SIDE).value_or(d.m_staff_side);
    d.m_moves_with_voice = readPacketBool(packet, PROP_MOVES_WITH_VOICE).value_or(d.m_moves_with_voice);
    d.m_alignment = readPacketEnumCode(packet, PROP_ALIGNMENT).value_or(d.m_alignment);
    d.m_ui_command = readPacketEnumCode(packet, PROP_UI_COMMAND).value_or(d.m_ui_command);
    d.m_compat_xrefsym = readPacketUInt32(packet, PROP_EXPRESSION_XREFSYM).value_or(d.m_compat_xrefsym);

    d.m_note_technique =
        static_cast<std::int32_t>(fourCharCodeFromText(expressionReadText(packet, PROP_NOTE_TECHNIQUE)));
    d.m_start_technique =
        static_cast<std::int32_t>(fourCharCodeFromText(expressionReadText(packet, PROP_START_TECHNIQUE)));
    // Spaces separate techniques too, but not the categories below, so a category may contain
    // spaces and keeps one that follows a comma.
    for (const ustring& piece : splitPieces(expressionReadText(packet, PROP_END_TECHNIQUES), u" ,;")) {
        // Pieces that give no code are dropped.
        if (const std::uint32_t code = fourCharCodeFromText(piece); code != 0)
            d.m_end_techniques.push_back(static_cast<std::int32_t>(code));
    }
    d.m_categories = splitPieces(expressionReadText(packet, PROP_EXPRESSION_CATEGORIES), u",;");

    if (d.m_glyph_id == kGlyphNone && d.m_text.empty()) {
        logMessage(kLogErrors, u"Error: expression %d has neither glyph nor text", n);
        return false;
    }

    // Index entries first: a packet error there leaves the list unchanged.
    std::vector<Score_expression_entry> shortcuts, imports;
    addIndexEntries(shortcuts, packet, PROP_EXPRESSION_SHORTCUTS, d);
    addIndexEntries(imports, packet, PROP_EXPRESSION_IMPORTS, d);
    // The entries refer to the definition by ident number and not by address, so growth of
    // m_definitions cannot break them.
    tables.m_definitions.push_back(std::move(d));
    tables.m_shortcuts.insert(tables.m_shortcuts.end(), shortcuts.begin(), shortcuts.end());
    tables.m_imports.insert(tables.m_imports.end(), imports.begin(), imports.end());
    return true;
}

// ---- the process-wide list

struct Expression_store {
    // Once this is true the tables are never written again, which is what lets readers go without
    // the lock.
    std::atomic<bool> m_loaded{false};
    std::mutex m_lock;
    Score_expression_tables m_tables;
};

// A function-local static is built on the first call, and the language makes that safe across
// threads.
Expression_store& store()
{
    static Expression_store instance;
    return instance;
}

const Score_expression_tables& loadedTables()
{
    loadExpressionListOnce();
    return store().m_tables;
}

// The pointer stays valid because the loaded vector no longer changes. Duplicate idents are not
// refused on reading; the first one in the file is found.
const Score_expression_def* findById(std::uint32_t ident)
{
    for (const Score_expression_def& d : loadedTables().m_definitions) {
        if (static_cast<std::uint32_t>(d.m_ident_num) == ident)
            return &d;
    }
    return nullptr;
}

}  // namespace

void addSplitEntries(std::vector<Score_expression_entry>& index, std::uint32_t ident, ustring_view text)
{
    ustring lowered(text);
    // Lower-cases one UTF-16 unit at a time under the current C locale, so the length stays the
    // same.
    for (char16_t& c : lowered)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    ustring entry;
    for (char16_t c : lowered) {
        if (c == u';') {
            // Pushed without an emptiness test, unlike in splitPieces: "A;;B" gives "a", "" and
            // "b", while "A;" gives just "a".
            index.push_back({ident, std::move(entry)});
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty())
        index.push_back({ident, std::move(entry)});
}

void readExpressionPackets(const Core_packet_list& packets, Score_expression_tables& tables)
{
    std::int32_t n = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_EXPRESSION_DEFINE)
            continue;
        // Counted before the read, so packets that fail still use up a number and the log gives
        // the packet's true position.
        ++n;
        try {
            // The result can be ignored, since readDefinition has already logged why it left a
            // definition out.
            readDefinition(packet, n, tables);
        } catch (const Core_packet_error& error) {
            logMessage(kLogErrors, u"Error: expression %d cannot be read (%S)", n, error.what());
        }
    }
}

bool readExpressionList(const ustring& path, Score_expression_tables& tables)
{
    tables = Score_expression_tables();
    Core_storage storage;
    Core_packet_list packets;
    if (!storage.readShippedPacketFile(path, packets)) {
        logMessage(kLogErrors, u"Error: cannot read the expression list %s: %s", path.c_str(),
                   storage.errorText().c_str());
        return false;
    }
    readExpressionPackets(packets, tables);
    return true;
}

void loadExpressionListOnce()
{
    Expression_store& s = store();
    // The acquire pairs with the release store below: a thread that sees true also sees the filled
    // tables.
    if (s.m_loaded.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(s.m_lock);
    // Another thread may have finished the load while this one waited for the lock. Relaxed is
    // enough here, as the mutex gives the ordering.
    if (s.m_loaded.load(std::memory_order_relaxed))
        return;
    // The result is not used: after a failed read the list counts as loaded, stays empty and is
    // not tried again.
    readExpressionList(appDataPath(kExpressionListFolder, kExpressionListFile), s.m_tables);
    // Must come after the read, or other threads could use half-filled tables.
    s.m_loaded.store(true, std::memory_order_release);
}

// Returns a copy of all definitions, whereas the two index functions return references to the
// shared vectors.
std::vector<Score_expression_def> getExpressionList()
{
    return loadedTables().m_definitions;
}

const std::vector<Score_expression_entry>& expressionShortcuts()
{
    return loadedTables().m_shortcuts;
}

const std::vector<Score_expression_entry>& expressionImports()
{
    return loadedTables().m_imports;
}

bool findExpressionDefById(std::uint32_t ident, Score_expression_def& out)
{
    const Score_expression_def* found = findById(ident);
    if (found == nullptr)
        return false;
    out = *found;
    return true;
}

bool findExpressionDef(ustring_view ident, Score_expression_def& out)
{
    return findExpressionDefById(fourCharCodeFromText(ident), out);
}

// Definitions without the property hold 0, so a search for 0 can match one of those.
bool findExpressionDefByXref(std::uint32_t xrefsym, Score_expression_def& out)
{
    for (const Score_expression_def& d : loadedTables().m_definitions) {
        if (d.m_compat_xrefsym == xrefsym) {
            out = d;
            return true;
        }
    }
    return false;
}

bool findExpressionDefByCommand(std::int32_t command, Score_expression_def& out)
{
    const std::int32_t code = uiCommandForAction(command);
    for (const Score_expression_def& d : loadedTables().m_definitions) {
        if (d.m_ui_command == code) {
            out = d;
            return true;
        }
    }
    return false;
}

// Action 1200 becomes 1200 - 1194 + 620 = 626. Command codes 564..722 lie outside both action
// ranges, so a number already translated comes back unchanged.
std::int32_t uiCommandForAction(std::int32_t number)
{
    for (const Command_range& r : kCommandRanges) {
        if (number >= r.m_first_action && number <= r.m_last_action)
            return number - r.m_first_action + r.m_first_command;
    }
    return number;
}

bool expressionsConflict(std::uint32_t identA, std::uint32_t identB, bool sameSide)
{
    const Score_expression_def* a = findById(identA);
    const Score_expression_def* b = findById(identB);
    // Testing one group for emptiness is enough, because the groups must also be equal.
    if (a == nullptr || b == nullptr || a->m_conflict.empty() || a->m_conflict != b->m_conflict)
        return false;
    return sameSide || !a->m_both_sides || !b->m_both_sides;
}

bool expressionsConflictByText(ustring_view identA, ustring_view identB, bool sameSide)
{
    return expressionsConflict(fourCharCodeFromText(identA), fourCharCodeFromText(identB), sameSide);
}

bool writeExpressionPacket(const Score_expression_def& definition, Core_packet& packet)
{
    // Replaces whatever the packet held. A throw further down leaves it partly filled.
    packet = Core_packet(PACKET_EXPRESSION);
    packet.checkStatus(packet.setString(PROP_EXPRESSION_IDENT, definition.m_ident_str), PROP_EXPRESSION_IDENT);
    auto writeEnum = [&packet](std::int32_t id, std::int32_t code) {
        // The range is tested before the cast to 16 bits, which would otherwise turn 65537 into
        // the valid-looking code 1.
        if (code <= 0 || code > 0xFFFF || !isEnumCodeValid(id, static_cast<std::uint16_t>(code)))
            packet.checkStatus(kPacketBadRepresentation, id);
        packet.checkStatus(packet.setEnumCode(id, static_cast<std::uint16_t>(code)), id);
    };
    if (definition.m_staff_side != kExpressionSideNone)
        writeEnum(PROP_STAFF_SIDE, definition.m_staff_side);
    writeEnum(PROP_ALIGNMENT, definition.m_alignment);
    return true;
}

bool writeExpressionPacketForIdent(std::uint32_t ident, Core_packet& packet)
{
    const Score_expression_def* found = findById(ident);
    if (found == nullptr)
        return false;
    return writeExpressionPacket(*found, packet);
}
