/*
 * Writes a tree of query conditions as the text of a SQL condition, walking it recursively and
 * appending each part to one growing buffer. Each leaf looks up its property among the class's
 * members and writes the column name, an operator and a literal, while AND, OR and NOT nodes call
 * back into the same method for their operands. The current nesting level decides where brackets
 * are needed. The first lookup failure is kept as the error, and the walk still goes on, so a
 * caller has to check for failure before using the text.
 */
#include "cloud/plugins/sql_condition_writer.h"

#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/persistent_store_helpers.h"
#include "text/format.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Zyn {

namespace {

// The symbols need no blanks around them, but LIKE is a word and carries its own so that it does
// not run into the column name or the literal.
const char* operatorText(std::int32_t kind)
{
    switch (kind) {
    case kConditionEqual:
        return "=";
    case kConditionNotEqual:
        return "!=";
    case kConditionGreater:
        return ">";
    case kConditionGreaterOrEqual:
        return ">=";
    case kConditionLess:
        return "<";
    case kConditionLessOrEqual:
        return "<=";
    default:
        return " LIKE ";
    }
}

// The shortest C-locale text that reads back as the same double.
std::string doubleText(double value)
{
    // SQL has no literal for NaN or infinity. NaN becomes NULL, and 9e999 lies beyond the range of
    // a double, so it reads back as infinity.
    if (std::isnan(value))
        return "NULL";
    if (std::isinf(value))
        return value > 0 ? "9e999" : "-9e999";
    // Fifteen digits suffice for 0.1, which comes out as "0.1". The sum 0.1 + 0.2 gives "0.3" at
    // 15 and 16 digits, which reads back as another double, so it falls through to 17 digits and
    // becomes 0.30000000000000004.
    for (int precision = 15; precision < 17; ++precision) {
        std::string text = formatNarrowString("%.*g", precision, value);
        double back = 0;
        if (scanNarrow(text.c_str(), "%lf", &back) == 1 && back == value)
            return text;
    }
    return formatNarrowString("%.17g", value);
}

}  // namespace

// Only the column name found in the class goes into the text, never the property name the
// condition carries. On failure nothing is appended, and the caller drops the rest of that
// condition.
bool SqlConditionWriter::column(IQueryCondition& condition, const PersistentClass& table)
{
    CString name;
    name.appendString(condition.getPropertyName(), kEncodingUtf8);
    const PersistentMember* member = table.findMember(name.chars());
    if (member == nullptr) {
        fail("The filter names a property the class does not have: ", condition.getPropertyName());
        return false;
    }
    m_text.append(store_detail::quoted(member->columnName.chars()).c_str());
    return true;
}

void SqlConditionWriter::fail(const char* message, const String& subject)
{
    // The first failure wins; later ones in the same walk leave its message as it is.
    if (failed())
        return;
    m_error.appendCString(kEncodingUtf8, message);
    m_error.append(subject);
}

void SqlConditionWriter::writeCondition(IQueryCondition& condition, const PersistentClass& table)
{
    const std::int32_t kind = condition.getKind();
    switch (kind) {
    case kConditionAnd:
    case kConditionOr: {
        // AND binds tighter than OR in SQL, so an OR inside an AND needs brackets while an AND
        // inside an OR does not. Level 0 is the top, an OR or a NOT, and level 1 is inside an AND.
        // For example a=1 AND (b=2 OR c=3) has its OR written at level 1, hence the brackets.
        const std::int32_t level = m_level;
        const std::int32_t inner = kind == kConditionAnd ? 1 : 0;
        const bool bracket = kind == kConditionAnd ? level > 1 : level > 0;
        if (bracket)
            m_text.append("(");
        m_level = inner;
        if (IQueryCondition* first = condition.getFirst())
            writeCondition(*first, table);
        m_text.append(kind == kConditionAnd ? " AND " : " OR ");
        // Set again because writing the first operand may have left another level behind.
        m_level = inner;
        if (IQueryCondition* second = condition.getSecond())
            writeCondition(*second, table);
        if (bracket)
            m_text.append(")");
        return;
    }
    case kConditionNot:
        m_text.append("NOT(");
        // The brackets of NOT already enclose the operand, so it starts again at the top level.
        m_level = 0;
        if (IQueryCondition* first = condition.getFirst())
            writeCondition(*first, table);
        m_text.append(")");
        return;
    case kConditionEqual:
    case kConditionNotEqual:
    case kConditionGreater:
    case kConditionGreaterOrEqual:
    case kConditionLess:
    case kConditionLessOrEqual:
    case kConditionLike: {
        if (!column(condition, table))
            return;
        m_text.append(operatorText(kind));
        // An empty value leaves a parameter mark in the text, to be bound when the statement runs.
        // The marks stand in the order of the walk, first operand before second.
        const Variant value = condition.getValue();
        if (value.kind() == Variant::kEmpty)
            m_text.append("?");
        else
            writeValue(value);
        return;
    }
    case kConditionContains: {
        if (!column(condition, table))
            return;
        m_text.append(" LIKE ");
        // The caller's text matches literally: its pattern characters are escaped.
        CString text;
        text.appendString(condition.getValue().asString(), kEncodingUtf8);
        // The text 50% becomes the pattern %50\%%, in which only the outer percent signs are
        // wildcards. An empty text gives %%, which matches any text but not NULL.
        std::string pattern = "%";
        bool escaped = false;
        for (const char* c = text.chars(); *c != '\0'; ++c) {
            if (*c == '%' || *c == '_' || *c == '\\') {
                pattern += '\\';
                escaped = true;
            }
            pattern += *c;
        }
        pattern += '%';
        writeQuoted(pattern.c_str());
        // LIKE in SQLite has no escape character unless the clause names one, so a backslash put
        // in above would otherwise be matched as a plain character.
        if (escaped)
            m_text.append(" ESCAPE '\\'");
        return;
    }
    case kConditionIn: {
        if (!column(condition, table))
            return;
        m_text.append(" IN(");
        Variant value;
        // The comma goes before each value but the first, as the length of the list is not known
        // until getValueAt returns false.
        for (std::int32_t index = 0; condition.getValueAt(index, value); ++index) {
            if (index > 0)
                m_text.append(",");
            writeValue(value);
        }
        m_text.append(")");
        return;
    }
    default:
        return;
    }
}

void SqlConditionWriter::writeValue(const Variant& value)
{
    switch (value.kind()) {
    case Variant::kInt:
        m_text.append(formatNarrowString("%lld", static_cast<long long>(value.intValue())).c_str());
        return;
    case Variant::kFloat:
        m_text.append(doubleText(value.floatValue()).c_str());
        return;
    case Variant::kString:
        writeStringLiteral(value.asString());
        return;
    default:
        return;
    }
}

void SqlConditionWriter::writeStringLiteral(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    writeQuoted(bytes.chars());
}

void SqlConditionWriter::writeQuoted(const char* text)
{
    m_text.append("'");
    if (std::strchr(text, '\'') == nullptr) {
        m_text.append(text);
    } else {
        // Through a small staging buffer, every quote twice.
        char staging[128];
        // The staging buffer is not terminated, so its length is kept here and passed with each
        // append.
        std::size_t used = 0;
        for (const char* c = text; *c != '\0'; ++c) {
            // A quote and its double are stored together or not at all. With 127 bytes used a
            // plain character still fits, but a quote needs 129, so the 127 are flushed first and
            // the pair starts the buffer anew. O'Neil ends up as 'O''Neil'.
            const int needed = *c == '\'' ? 2 : 1;
            if (used + static_cast<std::size_t>(needed) > sizeof staging) {
                m_text.append(staging, static_cast<std::int32_t>(used));
                used = 0;
            }
            staging[used++] = *c;
            if (*c == '\'')
                staging[used++] = '\'';
        }
        m_text.append(staging, static_cast<std::int32_t>(used));
    }
    m_text.append("'");
}

}  // namespace Zyn
