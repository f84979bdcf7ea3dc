// Query filters written as SQL conditions: dropped properties, place-holders,
// quoting, LIKE escaping, bracketing and number literals (also under a
// decimal-comma locale).
#include "cloud/base/text_encoding.h"
#include "cloud/plugins/persistent_store.h"
#include "cloud/plugins/sql_condition_writer.h"
#include "tests/text/comma_locale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sql_condition_test {

using namespace Zyn;

// A condition tree node; the nodes own their operands.
class Condition final : public Unknown, public IQueryCondition {
public:
    // Builds a leaf. The value is copied and then shared, because the node outlives the argument
    // it was given.
    Condition(std::int32_t kind, const char* property, Variant value) : m_kind(kind), m_property(property)
    {
        m_value = value;
        m_value.share();
    }
    // Builds an inner node that owns its operands and deletes them with itself. They are deleted
    // rather than released, so nothing may keep a counted reference to an operand once the root is
    // gone. A null second operand serves NOT.
    Condition(std::int32_t kind, Condition* first, Condition* second) : m_kind(kind), m_first(first), m_second(second)
    {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t getKind() override { return m_kind; }
    IQueryCondition* getFirst() override { return m_first.get(); }
    IQueryCondition* getSecond() override { return m_second.get(); }
    String getPropertyName() override { return String(m_property.c_str()); }
    Variant getValue() override { return m_value; }
    // The bool marks the end of the list: an index below zero or past the last number answers
    // false and leaves the value untouched, so a caller can count upwards until it fails.
    bool getValueAt(std::int32_t index, Variant& value) override
    {
        if (index < 0 || index >= static_cast<std::int32_t>(m_list.size()))
            return false;
        value.setInt64(m_list[static_cast<std::size_t>(index)]);
        return true;
    }

    // Public, so that a test fills it after construction; a list left empty is a case of its own.
    std::vector<std::int64_t> m_list;

private:
    std::int32_t m_kind;
    std::string m_property;
    Variant m_value;
    std::unique_ptr<Condition> m_first;
    std::unique_ptr<Condition> m_second;
};

Variant integer(std::int64_t number)
{
    Variant value;
    value.setInt64(number);
    return value;
}

Variant real(double number)
{
    Variant value;
    value.setFloat(number);
    return value;
}

// The text is held by a local string, so the value must be shared before that string ends with the
// function.
Variant textValue(const char* text)
{
    String string(text);
    Variant value;
    value.setString(string);
    value.share();
    return value;
}

// The caller owns the one reference to the new node, until it passes the node to join() or
// releases it.
Condition* compare(std::int32_t kind, const char* property, Variant value)
{
    return new Condition(kind, property, value);
}

// Takes over both operands. An operand must therefore be freshly made and belong to one parent
// only.
Condition* join(std::int32_t kind, Condition* first, Condition* second = nullptr)
{
    return new Condition(kind, first, second);
}

// The empty record at the end has a null name, which stops the loop in Table. The member with
// quotes in its name is there to show quoting inside an identifier.
const PersistentMemberRecord kMembers[] = {{"a", kMemberInteger},
                                           {"b", kMemberInteger},
                                           {"c", kMemberInteger},
                                           {"name", kMemberString},
                                           {"owner", kMemberReference},
                                           {"say \"hi\"", kMemberString},
                                           {}};

// A class entry whose bindings name the members, as the store builds them.
class Table {
public:
    // The class entry is built on m_meta, so m_meta has to stay declared ahead of m_type: members
    // are initialised in the order of declaration.
    Table() : m_meta(nullptr, nullptr, "Person", nullptr), m_type(new PersistentClass(m_meta, kMapOwnTable))
    {
        for (const PersistentMemberRecord* record = kMembers; record->name != nullptr; ++record) {
            auto member = std::make_unique<PersistentMember>();
            member->name = CString(record->name);
            // Columns get an underscore in front, "a" becoming "_a", so the expected texts tell a
            // column name from a member name.
            member->columnName = CString((std::string("_") + record->name).c_str());
            member->typeCode = record->typeCode;
            auto binding = std::make_unique<PersistentColumnBinding>();
            // The binding keeps a plain pointer. It stays good after the move below, since moving
            // the owner into the vector does not move the member itself.
            binding->member = member.get();
            m_type->bindings.push_back(std::move(binding));
            m_type->members.push_back(std::move(member));
        }
    }
    // The entry is released in the destructor's body, while m_meta, on which it was built, still
    // exists.
    ~Table() { m_type->release(); }
    const PersistentClass& type() const { return *m_type; }

private:
    MetaClass m_meta;
    PersistentClass* m_type;
};

// Consumes the condition: it is released here, so a tree can be written once only.
std::string write(Condition* condition)
{
    Table table;
    SqlConditionWriter writer;
    writer.writeCondition(*condition, table.type());
    // Copied into a string of its own, because the characters belong to the writer, which ends
    // with this function.
    const std::string result = writer.text().chars();
    condition->release();
    return result;
}

std::string literal(const Variant& value)
{
    SqlConditionWriter writer;
    writer.writeValue(value);
    return writer.text().chars();
}

TEST(SqlConditionWriter, WritesEachKindAsTheTableSays)
{
    struct Case {
        Condition* condition;
        const char* sql;
    };
    // The list is set on the node before the table is built. 5000000000 does not fit 32 bits and
    // shows that the numbers pass at full width.
    auto* in = compare(kConditionIn, "a", Variant());
    in->m_list = {1, -2, 5000000000};
    auto* empty = compare(kConditionIn, "b", Variant());
    // An empty value gives the place-holder "?". LIKE takes its pattern as it stands, while
    // Contains puts a percent sign on both sides and escapes those in the text: "50%" becomes
    // '%50\%%'. The ESCAPE clause follows only when something was escaped, so "ab" has none. The
    // unknown kind 42 writes nothing.
    const std::vector<Case> cases = {
        {compare(kConditionEqual, "a", Variant()), "\"_a\"=?"},
        {compare(kConditionNotEqual, "a", integer(-3)), "\"_a\"!=-3"},
        {compare(kConditionGreater, "a", integer(5000000000)), "\"_a\">5000000000"},
        {compare(kConditionGreaterOrEqual, "a", integer(1)), "\"_a\">=1"},
        {compare(kConditionLess, "a", integer(1)), "\"_a\"<1"},
        {compare(kConditionLessOrEqual, "a", integer(1)), "\"_a\"<=1"},
        {compare(kConditionLike, "name", textValue("%x_")), "\"_name\" LIKE '%x_'"},
        {compare(kConditionEqual, "name", textValue("O'Brien")), "\"_name\"='O''Brien'"},
        {compare(kConditionEqual, "owner", integer(4)), "\"_owner\"=4"},
        {compare(kConditionEqual, "say \"hi\"", integer(4)), "\"_say \"\"hi\"\"\"=4"},
        {compare(kConditionContains, "name", textValue("ab")), "\"_name\" LIKE '%ab%'"},
        {compare(kConditionContains, "name", textValue("")), "\"_name\" LIKE '%%'"},
        {compare(kConditionContains, "name", textValue("50%")), "\"_name\" LIKE '%50\\%%' ESCAPE '\\'"},
        {compare(kConditionContains, "name", textValue("a_b\\c")), "\"_name\" LIKE '%a\\_b\\\\c%' ESCAPE '\\'"},
        {compare(kConditionContains, "name", textValue("it's")), "\"_name\" LIKE '%it''s%'"},
        {in, "\"_a\" IN(1,-2,5000000000)"},
        {empty, "\"_b\" IN()"},
        {compare(42, "a", integer(1)), ""},
        {compare(kConditionEqual, "a", real(1e-7)), "\"_a\"=1e-07"},
        {compare(kConditionEqual, "a", real(0.5)), "\"_a\"=0.5"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(write(entry.condition), entry.sql);
}

// A filter on a property the class lacks fails the writer, never widens.
TEST(SqlConditionWriter, UnknownPropertiesFailTheWriterAndNameTheProperty)
{
    struct Case {
        Condition* condition;
        const char* error;
    };
    // Makes a new node per call, since the tree that receives it becomes its owner.
    auto a = [] { return compare(kConditionEqual, "a", integer(1)); };
    const char* unknown = "The filter names a property the class does not have: missing";
    // The missing property stands first under AND, second under OR and alone under NOT, so the
    // failure has to come up from either operand.
    const std::vector<Case> cases = {
        {join(kConditionAnd, compare(kConditionEqual, "missing", integer(1)), a()), unknown},
        {join(kConditionOr, a(), compare(kConditionContains, "missing", textValue("x"))), unknown},
        {join(kConditionNot, compare(kConditionIn, "missing", Variant())), unknown},
    };
    for (const Case& entry : cases) {
        // A new writer per case, so that a failure cannot carry over from the one before.
        Table table;
        SqlConditionWriter writer;
        writer.writeCondition(*entry.condition, table.type());
        entry.condition->release();
        EXPECT_TRUE(writer.failed()) << entry.error;
        // The writer's error is converted to UTF-8 bytes to be compared with the plain literal.
        CString error;
        error.appendString(writer.error(), kEncodingUtf8);
        EXPECT_STREQ(error.chars(), entry.error);
    }
    Table table;
    SqlConditionWriter writer;
    // The counterpart: a known property must leave failed() false, or the checks above would also
    // pass with a writer that fails on everything.
    Condition* good = a();
    writer.writeCondition(*good, table.type());
    good->release();
    EXPECT_FALSE(writer.failed());
}

TEST(SqlConditionWriter, BracketsFollowTheNesting)
{
    struct Case {
        Condition* condition;
        const char* sql;
    };
    auto a = [] { return compare(kConditionEqual, "a", integer(1)); };
    auto b = [] { return compare(kConditionEqual, "b", integer(2)); };
    auto c = [] { return compare(kConditionEqual, "c", integer(3)); };
    // AND binds tighter than OR in SQL. An OR below an AND therefore needs brackets to keep its
    // meaning, an AND below an OR does not, and NOT brackets the whole OR.
    const std::vector<Case> cases = {
        {join(kConditionAnd, join(kConditionOr, a(), b()), c()), "(\"_a\"=1 OR \"_b\"=2) AND \"_c\"=3"},
        {join(kConditionOr, join(kConditionAnd, a(), b()), c()), "\"_a\"=1 AND \"_b\"=2 OR \"_c\"=3"},
        {join(kConditionNot, join(kConditionOr, a(), b())), "NOT(\"_a\"=1 OR \"_b\"=2)"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(write(entry.condition), entry.sql);
}

TEST(SqlConditionWriter, WritesValuesAsLiterals)
{
    String quote("'");
    SqlConditionWriter writer;
    // A lone quote comes out as four: the enclosing pair and the doubled quote between them.
    writer.writeStringLiteral(quote);
    EXPECT_STREQ(writer.text().chars(), "''''");
    EXPECT_EQ(literal(integer(-5000000000)), "-5000000000");
    EXPECT_EQ(literal(real(0.1)), "0.1");
    // The digits are as many as are needed to read back the same double: sixteen for a third, one
    // for 0.1.
    EXPECT_EQ(literal(real(1.0 / 3.0)), "0.3333333333333333");
    EXPECT_EQ(literal(Variant()), "");
    // A long text with quotes passes the staging buffer whole.
    std::string longText(300, 'x');
    // One quote lies within the text and one is its last character, directly before the closing
    // quote.
    longText[127] = '\'';
    longText[299] = '\'';
    SqlConditionWriter longWriter;
    longWriter.writeStringLiteral(String(longText.c_str()));
    std::string expected = longText;
    // The later position goes first. Inserting at 127 first would move the second quote from 299
    // to 300.
    expected.insert(299, "'");
    expected.insert(127, "'");
    EXPECT_EQ(std::string(longWriter.text().chars()), "'" + expected + "'");
}

TEST(SqlConditionWriter, FloatsKeepThePointUnderACommaLocale)
{
    // The comma locale lasts as long as this object, so it must stay alive across the checks
    // below.
    const test_locale::CommaNumericScope comma;
    ASSERT_TRUE(comma.ready()) << comma.error();
    EXPECT_EQ(literal(real(1e-7)), "1e-07");
    EXPECT_EQ(literal(real(0.5)), "0.5");
    EXPECT_EQ(literal(real(-2.25)), "-2.25");
}

}  // namespace sql_condition_test
