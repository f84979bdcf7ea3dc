/*
 * Checks a growing memory stream and the bridges between such streams and the framework: an
 * adapter that gives framework code a stream to use, a receiver that passes framework events on as
 * attribute events, and a target that writes attribute events as JSON. Positions, sizes and
 * capacities are compared with exact numbers, while the bridges are checked with small recording
 * classes or against the framework's own writer. AutoPtr holds the counted objects made on the
 * heap, so they are released even when an ASSERT leaves a test early.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_parameters.h"
#include "cloud/io/memory_stream.h"
#include "framework/io/memory_stream.h"
#include "framework/text/json_writer.h"
#include "tests/cloud/cloud_text.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace memory_stream_test {

using namespace Zyn;

// Only a pointer is passed on, so the text ends at the first zero unit.
String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

using cloud_test::narrow;

std::string contents(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

TEST(MemoryStream, ReadsSeeksAndClamps)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    ASSERT_EQ(stream->write("abc", 3), 3);
    EXPECT_EQ(stream->tell(), 3);
    EXPECT_EQ(stream->seek(0, kSeekSet), 0);
    char buffer[10] = {};
    // Ten bytes are asked for and three are left: a short read returns what there is, and the next
    // one returns 0.
    EXPECT_EQ(stream->read(buffer, 10), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(stream->read(buffer, 10), 0);

    struct Case {
        std::int64_t offset;
        std::int32_t mode;
        std::int64_t position;
    };
    // The cases share one stream and their order matters. Targets outside 0 to 3 are moved to the
    // nearer end; then 3 - 1 gives 2 from the end, and the last case starts from that position, 2
    // - 1 = 1.
    const Case cases[] = {{-5, kSeekSet, 0}, {100, kSeekSet, 3}, {-1, kSeekEnd, 2}, {-1, kSeekCurrent, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(stream->seek(c.offset, c.mode), c.position) << c.offset << " " << c.mode;
    EXPECT_TRUE(stream->isSeekable());
}

TEST(MemoryStream, SizeAndAllocation)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write("abc", 3);
    ASSERT_TRUE(stream->setSize(2));
    EXPECT_EQ(stream->getSize(), 2);
    // The position was 3 after the write, past the new size, so it comes back to 2.
    EXPECT_EQ(stream->tell(), 2);
    // setSize works only within the memory already held: one byte more than the capacity is
    // refused and the size stays.
    EXPECT_FALSE(stream->setSize(stream->getCapacity() + 1));
    EXPECT_EQ(stream->getSize(), 2);

    // allocate starts afresh: content and position are gone, and the capacity is exactly the
    // number asked for, not rounded up to a block.
    ASSERT_TRUE(stream->allocate(64));
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_EQ(stream->tell(), 0);
    EXPECT_EQ(stream->getCapacity(), 64);
    EXPECT_FALSE(stream->allocate(-1));
}

TEST(MemoryStream, GrowsPastTheNeededSizeInBlocks)
{
    struct Case {
        std::int32_t bytes;
        std::int32_t capacity;
    };
    // The capacity is the next multiple of 8192 strictly above the size. 8191 bytes still fit one
    // block, while 8192 bytes take two, which leaves room behind the content.
    for (const Case c : {Case{10, 8192}, Case{8191, 8192}, Case{8192, 16384}}) {
        AutoPtr<MemoryStream> stream(new MemoryStream);
        const std::vector<char> bytes(static_cast<std::size_t>(c.bytes), 'x');
        ASSERT_EQ(stream->write(bytes.data(), c.bytes), c.bytes);
        EXPECT_EQ(stream->getCapacity(), c.capacity) << c.bytes;
        EXPECT_EQ(stream->getSize(), c.bytes);
    }
    // Writing inside the memory does not grow it.
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write("0123456789", 10);
    stream->seek(2, kSeekSet);
    stream->write("ab", 2);
    EXPECT_EQ(stream->getCapacity(), 8192);
    // Only bytes 2 and 3 are replaced; a write in the middle does not cut off what follows.
    EXPECT_EQ(contents(*stream.get()), "01ab456789");
}

TEST(MemoryStream, AnswersItsInterfaces)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    for (const Iid& iid : {kIidStream, kIidMemoryStream, kIidUnknown}) {
        void* found = nullptr;
        ASSERT_EQ(stream->queryInterface(iid, &found), kResultOk);
        // The answer is a void pointer, so the stream is cast to the interface first: another base
        // of the same object could have a different address.
        EXPECT_EQ(found, static_cast<IMemoryStream*>(stream.get()));
        // A successful query adds a reference, given back here. The count of 1 at the end of the
        // test shows that this balances and that the refused query added none.
        stream->release();
    }
    // Starts as something other than null, so the null found below must have been written by the
    // refused query.
    void* found = &found;
    EXPECT_EQ(stream->queryInterface(kIidAttributeReceiver, &found), kResultNoInterface);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(stream->referenceCount(), 1);
}

TEST(MemoryStream, FormDataIsEncodedWithATerminator)
{
    AutoPtr<IUrlParameters> list(UrlParameters::create());
    list->append(text(u"a b"), text(u"~"));
    // Characters outside ASCII are escaped as their UTF-8 bytes, here C3 A9. The ampersand inside
    // the value becomes %26, which keeps it apart from the one that separates the pairs.
    list->append(text(u"\u00e9"), text(u"x&y"));
    AutoPtr<MemoryStream> stream(createFormDataStream(*list.get()));
    ASSERT_TRUE(stream);
    EXPECT_EQ(contents(*stream.get()), "a+b=%7E&%C3%A9=x%26y");
    // The zero lies just behind the content and is not counted in the size.
    EXPECT_EQ(static_cast<const char*>(stream->getMemory())[stream->getSize()], '\0');
    EXPECT_EQ(stream->tell(), 0);
}

// Reads and writes through a framework stream that cannot seek.
class PipeStream final : public Unknown, public IStream {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void*, std::int32_t) override { return 0; }
    // Takes each write whole, so tell gives the number of bytes written so far.
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
        return size;
    }
    std::int64_t tell() override { return static_cast<std::int64_t>(bytes.size()); }
    bool isSeekable() override { return false; }
    // The answer -1 is no position that tell can give, so it would show up in the adapter's result
    // if the adapter passed it on.
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    std::string bytes;
};

TEST(CoreStreamAdapter, ForwardsAndRetains)
{
    AutoPtr<MemoryStream> memory(new MemoryStream);
    {
        CoreStreamAdapter adapter(memory.get());
        // The adapter holds a reference of its own while it lives: 2 inside this scope, 1 again
        // after it.
        EXPECT_EQ(memory->referenceCount(), 2);
        EXPECT_EQ(adapter.writeBytes("hello", 5), 5);
        EXPECT_EQ(adapter.setPosition(1, Core::IO::kSeekFromStart), 1);
        // One byte more than is read stays zero and ends the string. Reading three bytes from
        // position 1 gives "ell" and leaves the position at 4.
        char buffer[4] = {};
        EXPECT_EQ(adapter.readBytes(buffer, 3), 3);
        EXPECT_EQ(std::string(buffer), "ell");
        EXPECT_EQ(adapter.getPosition(), 4);
    }
    EXPECT_EQ(memory->referenceCount(), 1);

    AutoPtr<PipeStream> pipe(new PipeStream);
    CoreStreamAdapter adapter(pipe.get());
    adapter.writeBytes("abc", 3);
    // A stream that cannot seek keeps its position.
    EXPECT_EQ(adapter.setPosition(0, Core::IO::kSeekFromStart), 3);
}

// Records the events it receives as text lines.
class RecordingReceiver final : public Unknown, public IAttributeReceiver {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    // The first character marks the kind of event, so order and nesting can be compared as plain
    // lines.
    void beginObject(const String& name) override { events.push_back("{" + narrow(name)); }
    void endObject(const String& name) override { events.push_back("}" + narrow(name)); }
    void beginArray(const String& name) override { events.push_back("[" + narrow(name)); }
    void endArray(const String& name) override { events.push_back("]" + narrow(name)); }
    // The line holds the kind number beside the text, so values that look alike stay apart: true
    // gives "on=1:1", while a string "1" would show kind 3.
    void setValue(const String& name, const Variant& value) override
    {
        String shown;
        value.toString(shown);
        events.push_back(narrow(name) + "=" + std::to_string(value.kind()) + ":" + narrow(shown));
    }
    // Widens the name and goes through the other overload, so both ways of passing a name record
    // the same line.
    void setValue(const char* utf8Name, const Variant& value) override
    {
        setValue(text(utf8CStringToWide(utf8Name)), value);
    }

    std::vector<std::string> events;
};

TEST(CoreAttributeReceiver, PassesEventsAsFrameworkValues)
{
    // The receiver stands on the stack and must outlive the bridge; being declared first, it is
    // destroyed last.
    RecordingReceiver receiver;
    CoreAttributeReceiver bridge(receiver);
    bridge.beginObject("", 0);
    bridge.setString("n\xC3\xA4me", "t\xE2\x82\xAC", 0);
    bridge.setBool("on", true, 0);
    bridge.setBool("off", false, 0);
    bridge.setDouble("d", 2.5, 0);
    // 2 to the power of 40 does not fit into 32 bits, so a narrowing on the way would change the
    // recorded 1099511627776.
    bridge.setInt("i", 1LL << 40, 0);
    bridge.setNull("z", 0);
    bridge.beginArray("list", 0);
    bridge.endArray("list", 0);
    // A null name must arrive as an empty one, which leaves the bare brace as the last line.
    bridge.endObject(nullptr, 0);
    const std::vector<std::string> expected = {
        "{",       "n\xC3\xA4me=3:t\xE2\x82\xAC",
        "on=1:1",  "off=1:0",
        "d=2:2.5", "i=1:1099511627776",
        "z=0:",    "[list",
        "]list",   "}",
    };
    EXPECT_EQ(receiver.events, expected);
}

TEST(CoreJsonTarget, WritesWhatTheWriterWritesForTheSameEvents)
{
    for (const bool compact : {false, true}) {
        // The framework's writer produces the expected bytes, so the layout of either form need
        // not be spelled out here.
        Core::IO::MemoryStream direct;
        {
            Core::Text::Json::Writer writer(direct);
            writer.setCompact(compact);
            writer.beginObject(nullptr, 0);
            writer.setInt("count", -7, 0);
            writer.setDouble("ratio", 0.25, 0);
            writer.setString("n\xC3\xA4me", "\"q\" \xF0\x9F\x8E\xB5", 0);
            writer.beginArray("items", 0);
            writer.setNull(nullptr, 0);
            writer.setInt(nullptr, 3, 0);
            writer.endArray("items", 0);
            writer.setNull("object", 0);
            writer.endObject(nullptr, 0);
            ASSERT_TRUE(writer.flush());
        }
        AutoPtr<MemoryStream> target(new MemoryStream);
        {
            // No flush is called on this side: all of the text must be in the stream by the time
            // this scope lets go of the target.
            AutoPtr<CoreJsonTarget> json(new CoreJsonTarget(target.get(), compact));
            IAttributeReceiver& receiver = *json.get();
            const String empty;
            receiver.beginObject(empty);
            Variant value;
            value.setInt64(-7);
            receiver.setValue(text(u"count"), value);
            value.setFloat(0.25);
            // One name goes in as UTF-8 and the others as wide strings; both must come out in the
            // same form.
            receiver.setValue("ratio", value);
            const String quoted = text(u"\"q\" \U0001F3B5");
            value.setString(quoted);
            receiver.setValue(text(u"n\u00e4me"), value);
            receiver.beginArray(text(u"items"));
            // Array elements have no names: the empty string here matches the null name given to
            // the writer above.
            receiver.setValue(empty, Variant());
            value.setInt(3);
            receiver.setValue(empty, value);
            receiver.endArray(text(u"items"));
            // An object kind has no JSON form: null.
            value.setObject(nullptr);
            receiver.setValue(text(u"object"), value);
            receiver.endObject(empty);
        }
        const std::string expected(reinterpret_cast<const char*>(direct.data()),
                                   static_cast<std::size_t>(direct.getLength()));
        // Two empty texts would be equal as well, so the expected one must hold something.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(contents(*target.get()), expected) << compact;
    }
}

}  // namespace memory_stream_test
