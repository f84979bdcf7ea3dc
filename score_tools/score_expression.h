#pragma once
// The expression list: the definitions that "Expression" packets name by a
// four-character ident (dynamics words, bowings, mutes, techniques), read
// once per process from "ExpressionList.tpk" in the "Lists" folder of the
// program's data folder, with two text indexes built from it (typing
// shortcuts and import names).
//
// Threads: every function may be called from any thread. The first call of
// any look-up loads the list under a lock (a second thread waits for that
// load); after that the list and the indexes are only read and stay alive
// until the process ends. Set the data folder (appDataFolder) before the
// first call.

#include "core/core_enum_codes.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Core_packet_list;

inline constexpr char16_t kExpressionListFolder[] = u"Lists";
inline constexpr char16_t kExpressionListFile[] = u"ExpressionList.tpk";

// "Staff side" and "Alignment" codes of a definition.
inline constexpr std::int32_t kExpressionSideNone = ENUM_MEASNUM_STAFF_SIDE_NONE;
inline constexpr std::int32_t kExpressionSideAbove = ENUM_MEASNUM_STAFF_SIDE_ABOVE;
inline constexpr std::int32_t kExpressionSideBelow = ENUM_MEASNUM_STAFF_SIDE_BELOW;
inline constexpr std::int32_t kExpressionAlignLeft = ENUM_ALIGNMENT_LEFT;
inline constexpr std::int32_t kExpressionAlignCenter = ENUM_ALIGNMENT_CENTER;
inline constexpr std::int32_t kExpressionAlignRight = 3;
inline constexpr std::int32_t kExpressionAlignTucked = 4;

// One "Expression define" packet; codes are schema enumeration codes.
struct Score_expression_def {
    std::int32_t m_ident_num = 0;  // m_ident_str as a four-character code
    ustring m_ident_str;  // exactly four characters
    std::vector<ustring> m_categories;
    std::int32_t m_glyph_id = 1;  // "Glyph ID"; 1 draws nothing
    ustring m_text;  // translated
    ustring m_name;  // translated
    std::int32_t m_style_id = ENUM_STYLE_ID_NONE;
    std::uint32_t m_level = 0;  // 0..900
    ustring m_conflict;  // definitions of one group exclude each other
    bool m_both_sides = false;  // may stand above and below at once
    std::int32_t m_compat_id = 1;  // "Expression compat"
    std::uint32_t m_compat_xrefsym = 0;
    std::int32_t m_note_technique = 0;  // four-character codes
    std::int32_t m_start_technique = 0;
    std::vector<std::int32_t> m_end_techniques;
    bool m_metapart_entry = false;
    std::int32_t m_staff_side = kExpressionSideNone;
    bool m_moves_with_voice = false;
    std::int32_t m_alignment = kExpressionAlignTucked;
    std::int32_t m_ui_command = ENUM_UI_COMMAND_NONE;

    bool operator==(const Score_expression_def&) const = default;
};

// A text that leads to a definition: lower-cased, untrimmed.
struct Score_expression_entry {
    std::uint32_t m_ident = 0;
    ustring m_text;

    bool operator==(const Score_expression_entry&) const = default;
};

// The list with its two indexes, in file order.
struct Score_expression_tables {
    std::vector<Score_expression_def> m_definitions;
    std::vector<Score_expression_entry> m_shortcuts;
    std::vector<Score_expression_entry> m_imports;
};

// ---- reading (any thread; the tables belong to the caller)

// Appends the definitions of the list's "Expression define" packets (numbered
// from 1 among those packets) to tables. A definition with a bad ident, with
// neither glyph nor text, or with a property that cannot be read is logged
// and left out; the rest are still read.
void readExpressionPackets(const Core_packet_list& packets, Score_expression_tables& tables);
// Empties tables, then reads the packet-list file. An unreadable file is
// logged and leaves them empty; returns whether the file could be read.
bool readExpressionList(const ustring& path, Score_expression_tables& tables);
// Lower-cases text and appends one entry per ';'-separated piece (empty
// pieces too, except an empty last piece).
void addSplitEntries(std::vector<Score_expression_entry>& index, std::uint32_t ident, ustring_view text);

// ---- the process-wide list (any thread; loads on first use)

void loadExpressionListOnce();
std::vector<Score_expression_def> getExpressionList();
const std::vector<Score_expression_entry>& expressionShortcuts();
const std::vector<Score_expression_entry>& expressionImports();

// The look-ups copy the first match to out and leave it alone when there is none.
bool findExpressionDefById(std::uint32_t ident, Score_expression_def& out);
bool findExpressionDef(ustring_view ident, Score_expression_def& out);
bool findExpressionDefByXref(std::uint32_t xrefsym, Score_expression_def& out);
// The action number goes through uiCommandForAction first.
bool findExpressionDefByCommand(std::int32_t command, Score_expression_def& out);

// The palette's expression actions 1146..1193 and 1194..1296 as the "UI
// command" codes of the cursor-expression commands (564..611, 620..722);
// other numbers unchanged.
std::int32_t uiCommandForAction(std::int32_t number);

// True when both definitions exist and share a non-empty conflict group, and
// either sameSide is set or one of them may not stand on both sides.
bool expressionsConflict(std::uint32_t identA, std::uint32_t identB, bool sameSide);
bool expressionsConflictByText(ustring_view identA, ustring_view identB, bool sameSide);

// Makes packet an "Expression" with "Expression ident", "Staff side" (unless
// none) and "Alignment". A code outside its enumeration throws
// Core_packet_error. Always true.
bool writeExpressionPacket(const Score_expression_def& definition, Core_packet& packet);
// False, with the packet untouched, when no definition has the ident.
bool writeExpressionPacketForIdent(std::uint32_t ident, Core_packet& packet);
