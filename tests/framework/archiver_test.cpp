/*
 * Writes attribute trees as JSON text or binary JSON, reads them back and compares values,
 * structure and memory ownership. Helpers turn a tree into text and text into a tree, and one
 * sample tree serves several tests. The later tests take the same data through memory buffers,
 * plain and compressed files, an event-style builder and load handlers that deliver through a file
 * manager. A stream that was just written is rewound before the same stream is read.
 */
#include "framework/io/memory_stream.h"
#include "framework/portable/archive_utils.h"
#include "framework/portable/archiver.h"
#include "framework/portable/attributes.h"
#include "framework/portable/attributes_builder.h"
#include "tests/framework/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Portable;
using Format = Archiver::Format;

namespace {

std::uint64_t archivedBitsOf(double value)
{
    // Comparing bits tells -0.0 from 0.0, which compare equal as doubles, and allows no rounding.
    return std::bit_cast<std::uint64_t>(value);
}

bool readJson(Attributes& attributes, const std::string& text)
{
    // The stream works on the string's own bytes, so the text must outlive the read. The cast is
    // there because the constructor takes a non-const pointer.
    MemoryStream stream(const_cast<char*>(text.data()), std::int32_t(text.size()));
    return Archiver(stream, Format::kJsonFormat).readAttributes(attributes);
}

std::string writeJson(const Attributes& attributes, bool compact = true)
{
    MemoryStream stream;
    EXPECT_TRUE(
        Archiver(stream, Format::kJsonFormat, compact ? Archiver::kCompactFlag : 0).writeAttributes(attributes));
    // The length comes from the stream, as the written bytes need not end in a zero.
    return std::string(reinterpret_cast<const char*>(stream.data()), std::size_t(stream.getLength()));
}

void fillSample(Attributes& list)
{
    // The values are picked to strain the formats: -70000 does not fit 16 bits, 5000000000 does
    // not fit 32, the text needs escapes and holds a two-byte UTF-8 character, and 0.1 has no
    // exact binary form.
    list.add("int")->setInt(-70000);
    list.add("big")->setInt(5000000000LL);
    list.add("text")->setString("tab\tquote\" \xc3\xa9");
    list.add("real")->setFloat(0.1);
    // The queue ends up with four items, one of each kind: integer, text, queue and attribute
    // list.
    AttributeQueue* queue = list.add("queue")->makeQueue();
    queue->appendInt(1);
    queue->appendString("two");
    queue->appendQueue()->appendFloat(2.5);
    queue->appendAttributes(nullptr)->add("deep")->setInt(3);
    list.add("nested")->makeAttributes(nullptr)->add("k\"ey")->setString("v");
}

}  // namespace

TEST(Archiver, RepeatedNamesGiveTwoAttributes)
{
    Attributes list;
    ASSERT_TRUE(readJson(list, "{\"a\":1,\"a\":2}"));
    EXPECT_EQ(list.count(), 2);
    // Lookup by name stops at the first match, so the second value is reachable by index alone.
    EXPECT_EQ(list.getInt("a"), 1);
}

TEST(Archiver, NullsMakeNothingAndBoolsAreIntegers)
{
    Attributes list;
    ASSERT_TRUE(readJson(list, "{\"x\":null}"));
    EXPECT_EQ(list.count(), 0);
    ASSERT_TRUE(readJson(list, "{\"l\":[1,null,\"s\"],\"b\":true,\"f\":false}"));
    AttributeQueue* queue = list.getQueue("l");
    ASSERT_NE(queue, nullptr);
    // The null in the middle takes no slot, so "s" moves up to index 1.
    ASSERT_EQ(queue->count(), 2);
    EXPECT_EQ(queue->at(0)->intValue(), 1);
    EXPECT_STREQ(queue->at(1)->stringValue(), "s");
    EXPECT_EQ(list.find("b")->kind(), AttributeKind::kIntValue);
    EXPECT_EQ(list.getInt("b"), 1);
    EXPECT_EQ(list.getInt("f"), 0);
}

TEST(Archiver, TopLevelArrayBecomesANamelessAttribute)
{
    Attributes list;
    ASSERT_TRUE(readJson(list, "[1,2]"));
    // The whole array is held by one attribute, not spread over one attribute per item.
    ASSERT_EQ(list.count(), 1);
    EXPECT_STREQ(list.nameAt(0), "");
    EXPECT_EQ(list.getQueue("")->count(), 2);
}

TEST(Archiver, EmptyNamesAndTopLevelArraysSurviveARoundTrip)
{
    for (const char* text : {"{\"\":1}", "[1,[2]]", "{\"\":{\"\":[]}}"}) {
        for (Format format : {Format::kJsonFormat, Format::kBinaryFormat}) {
            Attributes list;
            ASSERT_TRUE(readJson(list, text)) << text;
            MemoryStream stream;
            ASSERT_TRUE(Archiver(stream, format).writeAttributes(list));
            // Writing leaves the position at the end, where a read would find nothing.
            stream.setPosition(0, 0);
            Attributes copy;
            EXPECT_TRUE(Archiver(stream, format).readAttributes(copy)) << text;
            // Trees are compared through their compact text, which covers names, order and nesting
            // in one step.
            EXPECT_EQ(writeJson(copy), writeJson(list)) << text;
        }
    }
}

TEST(Archiver, ReadingEmptiesTheTreeAndKeepsWhatCameBeforeAnError)
{
    Attributes list;
    list.add("old")->setInt(1);
    // The document breaks off at b, after a was already stored. The result is false, but a stays
    // in the tree while the earlier content is gone.
    EXPECT_FALSE(readJson(list, "{\"a\":1,\"b\":}"));
    EXPECT_EQ(list.find("old"), nullptr);
    EXPECT_EQ(list.getInt("a"), 1);
}

TEST(Archiver, WritesEmptyValuesAsNullAndSkipsMissingContainers)
{
    Attributes list;
    list.add("empty");
    list.add("noqueue")->makeQueue();
    // Clearing drops the queue, and copying an empty value then stores integer zero, which is why
    // the expected text has 0 here and not null.
    list.find("noqueue")->clear();
    list.find("noqueue")->copyFrom(AttributeValue(), nullptr);  // an integer now
    Attribute* holder = list.add("nolist");
    holder->makeAttributes(nullptr);
    // takeAttributes hands the nested list to the caller, who must delete it. The attribute keeps
    // its kind but has no list, and the writer leaves it out entirely, name included.
    delete holder->takeAttributes();
    list.add("s")->setString("");
    EXPECT_EQ(writeJson(list), "{\"empty\": null,\"noqueue\": 0,\"s\": \"\"}");
}

// Text keeps doubles exactly, bit for bit (binary JSON only to float
// precision, below): a tolerance here once hid a reader that drifted.
TEST(Archiver, TextRoundTripKeepsEverything)
{
    Attributes source;
    fillSample(source);
    // Each number is a hard case for printing and parsing: fractions that need many digits, a
    // signed zero, a value close to a rounding tie, and the largest, smallest normal and smallest
    // denormal doubles. The last one is a whole number above the 64-bit signed limit of about
    // 9.22e18.
    const double tricky[] = {0.3,
                             -0.3,
                             1.0 / 3,
                             -0.0,
                             1e23,
                             DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             12345678901234567890.0};
    AttributeQueue* reals = source.add("reals")->makeQueue();
    for (double value : tricky)
        reals->appendFloat(value);
    // Layout must not affect the values, so both the compact and the spread-out text are read
    // back.
    for (bool compact : {true, false}) {
        Attributes copy;
        ASSERT_TRUE(readJson(copy, writeJson(source, compact)));
        EXPECT_EQ(writeJson(copy), writeJson(source));
        EXPECT_EQ(archivedBitsOf(copy.getFloat("real")), archivedBitsOf(0.1));
        EXPECT_EQ(archivedBitsOf(copy.getQueue("queue")->at(2)->queue()->at(0)->floatValue()), archivedBitsOf(2.5));
        const AttributeQueue* read = copy.getQueue("reals");
        ASSERT_NE(read, nullptr);
        // Fatal, because the loop indexes both the queue and the array with the same counter.
        ASSERT_EQ(read->count(), std::int32_t(std::size(tricky)));
        for (std::int32_t i = 0; i < read->count(); ++i) {
            // Whole numbers such as 1e23 and -0.0 must be written so that they read back as floats
            // and not as integers.
            EXPECT_EQ(read->at(i)->kind(), AttributeKind::kFloatValue) << i;
            EXPECT_EQ(archivedBitsOf(read->at(i)->floatValue()), archivedBitsOf(tricky[i])) << i;
        }
        EXPECT_STREQ(copy.getAttributes("nested")->getString("k\"ey"), "v");
    }
}

// Each save and load of a setting gives the same text: nothing drifts.
TEST(Archiver, TextSavesAndLoadsDoNotDrift)
{
    Attributes list;
    list.add("gain")->setFloat(0.3);
    const std::string first = writeJson(list);
    // Each round writes and reads twice, swapping the roles of the two trees, so the value passes
    // through text ten times.
    for (int round = 0; round < 5; ++round) {
        Attributes copy;
        ASSERT_TRUE(readJson(copy, writeJson(list)));
        ASSERT_TRUE(readJson(list, writeJson(copy)));
    }
    EXPECT_EQ(writeJson(list), first);
    EXPECT_EQ(archivedBitsOf(list.getFloat("gain")), archivedBitsOf(0.3));
}

TEST(Archiver, BinaryRoundTripKeepsDoublesOnlyToFloatPrecision)
{
    Attributes source;
    fillSample(source);
    MemoryStream stream;
    ASSERT_TRUE(Archiver(stream, Format::kBinaryFormat).writeAttributes(source));
    stream.setPosition(0, 0);
    Attributes copy;
    ASSERT_TRUE(Archiver(stream, Format::kBinaryFormat).readAttributes(copy));
    EXPECT_EQ(copy.getInt("int"), -70000);
    EXPECT_EQ(copy.getInt("big"), 5000000000LL);
    EXPECT_STREQ(copy.getString("text"), "tab\tquote\" \xc3\xa9");
    // Binary JSON carries doubles as 32-bit floats, which its peers expect:
    // the comparison is with the float on purpose, not a tolerance.
    EXPECT_NE(copy.getFloat("real"), 0.1);
    EXPECT_EQ(copy.getFloat("real"), double(0.1f));
    EXPECT_EQ(copy.getQueue("queue")->count(), 4);
    // The nested list is the fourth item of the queue, reached by index since queue items have no
    // names.
    EXPECT_EQ(copy.getQueue("queue")->at(3)->attributes()->getInt("deep"), 3);
}

TEST(Archiver, FormatNames)
{
    EXPECT_STREQ(ArchiveUtils::getFormatName(0), "json");
    EXPECT_STREQ(ArchiveUtils::getFormatName(1), "ubj");
    EXPECT_EQ(ArchiveUtils::getFormatName(2), nullptr);
    // The format follows from the part after the last dot, compared with case: "a.b.ubj" is
    // binary, "settings.JSON" is unknown, and "json" without a dot has no extension.
    const std::pair<const char*, int> cases[] = {{"settings.json", 0}, {"a.b.ubj", 1}, {"settings.JSON", -1},
                                                 {"settings", -1},     {"json", -1},   {"x.", -1}};
    for (const auto& [name, format] : cases)
        EXPECT_EQ(ArchiveUtils::getFormatFromFileName(name), format) << name;
}

TEST(Archiver, LoadFromBufferBorrowsIntoItsInputBlock)
{
    Attributes source;
    fillSample(source);
    std::unique_ptr<MemoryStream> stream = ArchiveUtils::saveToMemory(source, Format::kBinaryFormat, 0, nullptr);
    ASSERT_NE(stream, nullptr);
    Core::IO::Buffer buffer;
    stream->takeBuffer(buffer);
    // The address is noted before loading, to prove below that the list took over this very block
    // and did not copy it.
    const std::uint8_t* bytes = buffer.data();
    Attributes list;
    ASSERT_TRUE(ArchiveUtils::loadFromBuffer(list, buffer, Format::kBinaryFormat));
    // On loading, the buffer gives up its bytes to the list, whose names and texts may point into
    // them.
    EXPECT_EQ(buffer.data(), nullptr);
    ASSERT_NE(list.inputBlock(), nullptr);
    EXPECT_EQ(list.inputBlock()->data(), bytes);
    const Attribute* text = list.find("text");
    EXPECT_FALSE(text->hasInlineName());
    // The shared flag marks a text that the attribute does not own, here one that lies inside the
    // input block.
    EXPECT_NE(text->type() & AttributeValue::kSharedText, 0);
    EXPECT_STREQ(text->stringValue(), "tab\tquote\" \xc3\xa9");

    Core::IO::Buffer textBuffer(const_cast<char*>("{}"), 2, true);
    // JSON is refused for in-place loading, even for a valid document.
    EXPECT_FALSE(ArchiveUtils::loadFromBuffer(list, textBuffer, Format::kJsonFormat));
}

TEST(Archiver, FailedInPlaceLoadLeavesNoDanglingTexts)
{
    // A valid start, then a bad marker: the attribute read so far borrows
    // from the buffer, which the list must keep.
    std::vector<std::uint8_t> bytes = {'{', 'i', 1, 'a', 'S', 'i', 3, 'x', 'y', 'z', 'i', 1, 'b', 'Q', '}'};
    // The bytes hold key "a" with the three-character text "xyz", then key "b" whose value starts
    // with 'Q', where reading stops. The vector is declared before the list and so outlives it.
    Core::IO::Buffer buffer(bytes.data(), std::uint32_t(bytes.size()), true);
    Attributes list;
    EXPECT_FALSE(ArchiveUtils::loadFromBuffer(list, buffer, Format::kBinaryFormat));
    ASSERT_NE(list.inputBlock(), nullptr);
    EXPECT_STREQ(list.getString("a"), "xyz");
}

TEST(Archiver, FilesWithAndWithoutCompression)
{
    TempFolder folder;
    Attributes source;
    fillSample(source);
    FileStorageContext::Implementation context;
    // The null context stores the bytes as they are, the other one transforms them. The same
    // context must be used for saving and loading.
    for (FileStorageContext* through :
         {static_cast<FileStorageContext*>(nullptr), static_cast<FileStorageContext*>(&context)}) {
        for (Format format : {Format::kJsonFormat, Format::kBinaryFormat}) {
            // The same path is reused, so each save also has to replace the file of the round
            // before.
            const std::string path = folder.file("doc");
            ASSERT_TRUE(ArchiveUtils::saveToFile(path.c_str(), source, format, through, 100));
            for (bool inPlace : {false, true}) {
                Attributes copy;
                const bool ok = ArchiveUtils::loadFromFile(copy, path.c_str(), format, through, 0, inPlace);
                // In-place loading is expected to fail for JSON and to work for binary, with or
                // without the context.
                EXPECT_EQ(ok, !inPlace || format == Format::kBinaryFormat);
                if (ok) {
                    EXPECT_EQ(copy.getInt("big"), 5000000000LL);
                }
            }
        }
    }
    Attributes missing;
    EXPECT_FALSE(
        ArchiveUtils::loadFromFile(missing, folder.file("none").c_str(), Format::kJsonFormat, nullptr, 0, false));
}

TEST(Archiver, SaveToMemoryWithTransformerCompresses)
{
    Attributes source;
    // Two hundred equal names and texts compress very well, which makes the limit of one tenth
    // below easy to meet.
    for (int i = 0; i < 200; ++i)
        source.add("name")->setString("the same text over and over");
    FileStorageContext::Implementation context;
    std::unique_ptr<MemoryStream> plain = ArchiveUtils::saveToMemory(source, Format::kJsonFormat, 0, nullptr);
    std::unique_ptr<MemoryStream> packed = ArchiveUtils::saveToMemory(source, Format::kJsonFormat, 0, &context);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(packed->getLength(), plain->getLength() / 10);
    Attributes copy;
    // The packed stream is passed on as saveToMemory returned it, with no rewind in between.
    ASSERT_TRUE(ArchiveUtils::loadFromStream(copy, *packed, Format::kJsonFormat, &context, 0, false));
    EXPECT_EQ(copy.count(), 200);
}

TEST(AttributesBuilder, OpenRootTakesMembersOfNestedDocuments)
{
    Attributes root;
    // With true as second argument the root counts as an object already begun, so members can be
    // set without beginObject.
    AttributesBuilder builder(root, true);
    builder.setInt("before", 1, 0);
    builder.beginObject("inner", 0);
    builder.setDouble("d", 2.5, 0);
    builder.endObject("inner", 0);
    builder.beginArray("arr", 0);
    // Array items have no name, so null is passed.
    builder.setBool(nullptr, true, 0);
    builder.beginObject(nullptr, 0);
    builder.endObject(nullptr, 0);
    builder.endArray("arr", 0);
    EXPECT_EQ(root.getInt("before"), 1);
    EXPECT_DOUBLE_EQ(root.getAttributes("inner")->getFloat("d"), 2.5);
    EXPECT_EQ(root.getQueue("arr")->count(), 2);
    // This has no matching beginObject and closes the root itself.
    builder.endObject(nullptr, 0);
    builder.setInt("after", 1, 0);  // no current state: ignored
    EXPECT_EQ(root.find("after"), nullptr);
}

namespace {

// Brings the outcome of a load out to the test. The manager takes ownership of the handler, so the
// result and the call count are kept in variables of the test, which must outlive the delivery.
class KeepingLoadHandler : public AttributesLoadHandler {
public:
    KeepingLoadHandler(std::unique_ptr<Attributes>& kept, int& calls, Format format, int preallocate, bool inPlace,
                       bool background)
        : AttributesLoadHandler(format, preallocate, inPlace, background), m_kept(kept), m_calls(calls)
    {}

protected:
    bool onAttributesLoaded(Attributes* attributes, const char*) override
    {
        ++m_calls;
        // Takes ownership of the delivered tree. A null pointer simply leaves the holder empty.
        m_kept.reset(attributes);
        return true;
    }

private:
    std::unique_ptr<Attributes>& m_kept;
    int& m_calls;
};

}  // namespace

TEST(AttributesLoadHandler, ParsesOnDeliveryOrInTheBackground)
{
    TempFolder folder;
    Attributes source;
    fillSample(source);
    ASSERT_TRUE(ArchiveUtils::saveToFile(folder.file("doc.ubj").c_str(), source, Format::kBinaryFormat, nullptr, 0));
    folder.write("bad.ubj", "{garbage");
    FileIOManager manager;
    for (bool background : {false, true}) {
        // The sample has six top-level attributes, so preallocating 3 also covers a list that
        // outgrows its block.
        for (int preallocate : {0, 3}) {
            // Fresh holders and counters in each round keep one combination from hiding the result
            // of another.
            std::unique_ptr<Attributes> good;
            std::unique_ptr<Attributes> bad;
            int goodCalls = 0;
            int badCalls = 0;
            manager.loadFile(folder.file("doc.ubj").c_str(),
                             std::make_unique<KeepingLoadHandler>(good, goodCalls, Format::kBinaryFormat, preallocate,
                                                                  true, background),
                             kTransformNone);
            manager.loadFile(folder.file("bad.ubj").c_str(),
                             std::make_unique<KeepingLoadHandler>(bad, badCalls, Format::kBinaryFormat, preallocate,
                                                                  false, background),
                             kTransformNone);
            // Delivery happens on this thread, inside dispatchNotifications. The loop polls until
            // no entry is left and yields so that background work can progress.
            while (manager.hasNotifyEntries()) {
                manager.dispatchNotifications();
                std::this_thread::yield();
            }
            EXPECT_EQ(goodCalls, 1);
            // A broken file is reported exactly once as well, but yields no tree.
            EXPECT_EQ(badCalls, 1);
            ASSERT_NE(good, nullptr);
            EXPECT_EQ(good->getInt("big"), 5000000000LL);
            EXPECT_EQ(bad, nullptr);
        }
    }
}
