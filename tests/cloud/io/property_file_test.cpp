#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/property_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace property_file_test {

using namespace Zyn;

std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs read(const std::string& bytes, PropertyFile& file)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, 0);
    EXPECT_TRUE(file.loadFrom(*stream.get()));
    Pairs pairs;
    for (std::int32_t i = 0; i < file.entries().count(); ++i)
        pairs.emplace_back(utf8(file.entries().keyAt(i)), utf8(file.entries().valueAt(i)));
    return pairs;
}

TEST(PropertyFile, ReadsTrimmedPairsAndSkipsComments)
{
    struct Case {
        const char* name;
        std::string text;
        Pairs pairs;
    };
    const Case cases[] = {
        {"trimming", " \t key \t=  value with  blanks \t\r\n", {{"key", "value with  blanks"}}},
        {"leading equals", "=orphan\nkept=1\n", {{"kept", "1"}}},
        {"no equals", "lonely\n", {{"lonely", ""}}},
        {"comments", "# a=1\n! b=2\n  #c=3\nd=4\n", {{"d", "4"}}},
        {"later key wins", "a=1\nb=2\na=3\n", {{"a", "3"}, {"b", "2"}}},
        {"keys keep their case", "Key=1\nkey=2\n", {{"Key", "1"}, {"key", "2"}}},
        {"first equals splits", "a = b = c\n", {{"a", "b = c"}}},
        {"line ends", "a=1\rb=2\r\nc=3\n\n\nd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"latin-1 without a mark", "name=caf\xE9\n", {{"name", "caf\xC3\xA9"}}},
        {"utf-8 mark", "\xEF\xBB\xBFname=caf\xC3\xA9\n", {{"name", "caf\xC3\xA9"}}},
        {"utf-16 little-endian mark", std::string("\xFF\xFE" "a\0=\0b\0\n\0", 10), {{"a", "b"}}},
        {"utf-16 big-endian mark", std::string("\xFE\xFF\0a\0=\0b\0\n", 10), {{"a", "b"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        PropertyFile file;
        file.entries().set(String("stale"), String("x"));
        EXPECT_EQ(read(c.text, file), c.pairs) << c.name;
    }
}

TEST(PropertyFile, WritesUtf8WithMarkAndReadsItBack)
{
    PropertyFile file;
    file.entries().set(String("zynsystem"), String("system"));
    file.entries().set(String("name"), String("caf\xC3\xA9", kEncodingUtf8));
    AutoPtr<MemoryStream> stream(new MemoryStream);
    ASSERT_TRUE(file.saveTo(*stream.get()));
    const std::int64_t size = stream->tell();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->seek(0, 0);
    stream->read(bytes.data(), static_cast<std::int32_t>(size));
    EXPECT_EQ(bytes, "\xEF\xBB\xBFzynsystem=system\r\nname=caf\xC3\xA9\r\n");

    PropertyFile again;
    EXPECT_EQ(read(bytes, again), (Pairs{{"zynsystem", "system"}, {"name", "caf\xC3\xA9"}}));
}

}  // namespace property_file_test
