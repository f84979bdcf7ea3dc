#pragma once
// Query filters as SQL conditions: a tree of IQueryCondition objects written
// as the text of a WHERE condition over a class's columns, and the SQL
// literals of values. A property the class does not store fails the writer:
// its error names the property and the text is not to be used.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class PersistentClass;
class String;

inline constexpr Iid kIidQueryCondition = iidFromText("{A4D3C2B1-7E6F-4D5C-9B8A-0F1E2D3C4B66}");

// Kind codes of conditions.
enum : std::int32_t {
    kConditionAnd = 0,
    kConditionOr = 1,
    kConditionNot = 2,
    kConditionEqual = 3,
    kConditionNotEqual = 4,
    kConditionGreater = 5,
    kConditionGreaterOrEqual = 6,
    kConditionLess = 7,
    kConditionLessOrEqual = 8,
    kConditionLike = 9,
    kConditionContains = 10,
    kConditionIn = 11,
};

class IQueryCondition : public IUnknown {
public:
    virtual std::int32_t getKind() = 0;
    // Not retained.
    virtual IQueryCondition* getFirst() = 0;
    virtual IQueryCondition* getSecond() = 0;
    virtual String getPropertyName() = 0;
    virtual Variant getValue() = 0;
    // False after the last value of an IN list.
    virtual bool getValueAt(std::int32_t index, Variant& value) = 0;

protected:
    ~IQueryCondition() = default;
};

class SqlConditionWriter {
public:
    void writeCondition(IQueryCondition& condition, const PersistentClass& table);
    // Integers in decimal, floats in the C locale at round-trip precision,
    // texts quoted; nothing for empty and object values.
    void writeValue(const Variant& value);
    void writeStringLiteral(const String& text);

    const CString& text() const { return m_text; }
    bool failed() const { return !m_error.isEmpty(); }
    // Empty while the writer has not failed.
    const String& error() const { return m_error; }
    void setLevel(std::int32_t level) { m_level = level; }

private:
    // Appends the quoted column name; false (and the writer failed) when the class does not store it.
    bool column(IQueryCondition& condition, const PersistentClass& table);
    void fail(const char* message, const String& subject);
    void writeQuoted(const char* text);

    CString m_text;
    String m_error;
    std::int32_t m_level = 0;
};

}  // namespace Zyn
