/*
 * Runs the shared FormatterList and the formatters it hands out: look-up by name and by position,
 * printing a float into a caller's buffer, and scanning text back into a float. The fixture loads
 * the list before a test body runs, so the tests lean on a repeated load leaving the same entries
 * in place. Values travel in a ValueText record that points at the caller's buffer and states its
 * size.
 */
#include "cloud/io/value_formatters.h"

#include <gtest/gtest.h>

#include <string>

namespace value_formatters_test {

using namespace Zyn;

class FormatterListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FormatterList::instance().load()); }

    std::string printed(const char* name, float value, std::int32_t capacity = 64)
    {
        ValueFormatter* formatter = FormatterList::instance().find(name);
        EXPECT_NE(formatter, nullptr) << name;
        if (formatter == nullptr)
            return std::string();
        // The start text makes a print that writes nothing visible in the result. The capacity
        // passed in must stay within these 64 bytes.
        char buffer[64] = "untouched";
        ValueText record;
        record.text = buffer;
        record.capacity = capacity;
        record.value = value;
        formatter->print(record);
        return buffer;
    }
};

TEST_F(FormatterListTest, TheBuiltInsInTheirOrder)
{
    const char* const names[] = {"int", "float", "percent", "percent.1", "percent.2"};
    ASSERT_EQ(FormatterList::instance().count(), 5);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(FormatterList::instance().at(i)->getName(), names[i]);
    EXPECT_EQ(FormatterList::instance().at(5), nullptr);
    EXPECT_EQ(FormatterList::instance().find("none"), nullptr);
    ASSERT_TRUE(FormatterList::instance().load());
    EXPECT_EQ(FormatterList::instance().count(), 5) << "a second load lists each once";
}

TEST_F(FormatterListTest, PrintsByTheirRules)
{
    struct Case {
        const char* name;
        float value;
        std::int32_t capacity;
        const char* text;
    };
    // "int" cuts towards zero, so -2.9 gives -2. The percent forms multiply by 100 and round:
    // 0.9999 is 99.99, shown as 100 or 100.0. A capacity of 4 leaves room for three characters and
    // the terminator, so 1234.50 becomes 123.
    const Case cases[] = {
        {"int", 2.9f, 64, "2"},
        {"int", -2.9f, 64, "-2"},
        {"float", 3.5f, 64, "3.50"},
        {"percent", 0.9999f, 64, "100 %"},
        {"percent.1", 0.9999f, 64, "100.0 %"},
        {"percent", 0.1234f, 64, "12 %"},
        {"percent.1", 0.1234f, 64, "12.3 %"},
        {"percent.2", 0.1234f, 64, "12.30 %"},
        {"float", 1234.5f, 4, "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.name, c.value, c.capacity), c.text) << c.name << " " << c.value;
    EXPECT_EQ(printed("int", 7.0f, 0), "untouched") << "no room, nothing written";
}

TEST_F(FormatterListTest, ScansByTheirRules)
{
    struct Case {
        const char* name;
        const char* text;
        bool read;
        float value;
    };
    // Comma and point both serve as the decimal sign, and "percent" divides by 100, so 50 is read
    // as 0.5. A refused text leaves the value at the -1 set before the scan.
    const Case cases[] = {
        {"float", "3,5", true, 3.5f},     {"float", "3.5", true, 3.5f}, {"percent", "50", true, 0.5f},
        {"percent", "abc", false, -1.0f}, {"int", "42", true, 42.0f},   {"int", "x", false, -1.0f},
    };
    for (const Case& c : cases) {
        ValueFormatter* formatter = FormatterList::instance().find(c.name);
        ASSERT_NE(formatter, nullptr);
        std::string text = c.text;
        ValueText record;
        record.text = text.data();
        // The capacity counts the terminating zero as well.
        record.capacity = static_cast<std::int32_t>(text.size() + 1);
        record.value = -1.0f;
        EXPECT_EQ(formatter->scan(record), c.read) << c.name << " " << c.text;
        EXPECT_FLOAT_EQ(record.value, c.value) << c.name << " " << c.text;
    }
}

}  // namespace value_formatters_test
