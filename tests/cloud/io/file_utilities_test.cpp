#include "cloud/base/attributes.h"
#include "cloud/base/date_time.h"
#include "cloud/base/system_information.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/text_units.h"
#include "cloud/io/url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace file_utilities_test {

using namespace Zyn;

std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

String fromUtf8(const std::string& text)
{
    return String(text.c_str(), kEncodingUtf8);
}

std::string bytesOf(IMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// A fixed clock and temporary folder.
class FixedSystem final : public Unknown, public ISystemInformation {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    void setApplicationInfo(const String&, const String&, std::int32_t) override {}
    bool setLocation(std::uint32_t, const IUrl&) override { return false; }
    bool getLocation(IUrl& url, std::uint32_t type) override
    {
        if (type != fourCharCode("Temp"))
            return false;
        url.setUrl(String("file:///scratch/tmp"), kUrlFolder);
        return true;
    }
    bool resolveLocation(IUrl&, const IUrl&) override { return false; }
    void getLocalTime(DateTime& time) override { time = now; }
    void convertLocalToUTC(DateTime& utc, const DateTime& local) override { utc = local; }
    void convertUTCToLocal(DateTime& local, const DateTime& utc) override { local = utc; }
    std::int64_t getUnixTime() override { return 0; }
    void convertUnixTimeToUTC(DateTime&, std::int64_t) override {}
    std::int64_t convertUTCToUnixTime(const DateTime&) override { return 0; }
    void getComputerName(String&) override {}
    void getUserName(String&) override {}
    std::int32_t getNumberOfCPUs() override { return 1; }
    std::int32_t getNumberOfCores() override { return 1; }
    void getMemoryInfo(MemoryInfo&) override {}

    DateTime now;
};

class FixedSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.now = DateTime{2026, 3, 4, 5, 6, 7, 890};
        setSystemInformation(&system);
    }
    void TearDown() override { setSystemInformation(nullptr); }

    FixedSystem system;
};

// Reads from a text and records the size of every read; seekable or not.
class RecordingSource final : public Unknown, public IStream {
public:
    explicit RecordingSource(std::string bytes, bool canSeek) : m_bytes(std::move(bytes)), m_canSeek(canSeek) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object != nullptr && iid == kIidStream) {
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void* buffer, std::int32_t size) override
    {
        reads.push_back(size);
        if (failReads)
            return -1;
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(size), m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<std::int32_t>(count);
    }
    std::int32_t write(const void*, std::int32_t) override { return -1; }
    std::int64_t tell() override { return static_cast<std::int64_t>(m_position); }
    bool isSeekable() override { return m_canSeek; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        if (!m_canSeek)
            return -1;
        const std::int64_t base = mode == kSeekEnd ? static_cast<std::int64_t>(m_bytes.size())
                                                   : (mode == kSeekCurrent ? static_cast<std::int64_t>(m_position) : 0);
        m_position = static_cast<std::size_t>(
            std::clamp<std::int64_t>(base + offset, 0, static_cast<std::int64_t>(m_bytes.size())));
        return static_cast<std::int64_t>(m_position);
    }

    std::vector<std::int32_t> reads;
    bool failReads = false;

private:
    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_canSeek;
};

TEST(FileUtilitiesNames, MakeLegalFileName)
{
    struct Case {
        const char* name;
        const char* legal;
    };
    const Case cases[] = {
        {"a:b?c", "a_b_c"},
        {"AUX", "AUX_"},
        {"aux", "aux_"},
        {"com9", "com9_"},
        {"AUX.txt", "AUX.txt"},
        {"Console", "Console"},
        {"\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2\xE5\xAD\x97"},
        {"a\x01<b>|\"*\\/\t", "a__b_______"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        String name = fromUtf8(c.name);
        FileUtilities::instance().makeLegal(name);
        EXPECT_EQ(utf8(name), std::string(c.legal)) << c.name;
    }
}

TEST_F(FixedSystemTest, DateTimeStampsAreWrittenAndFound)
{
    String name("Backup");
    FileUtilities::instance().appendDateTimeStamp(name);
    EXPECT_EQ(utf8(name), "Backup 20260304-050607");
    name.append(String(".zip"));

    struct Case {
        const char* name;
        bool found;
        DateTime time;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {"Backup 20260304-050607.zip", true, {2026, 3, 4, 5, 6, 7, 0}, "Backup", ".zip"},
        {"log20261230-101112", true, {2026, 12, 30, 10, 11, 12, 0}, "log", ""},
        {"  x  19991231-235958  tail ", true, {1999, 12, 31, 23, 59, 58, 0}, "x", "tail"},
        {"log20261230-101112.zip", true, {2026, 12, 30, 10, 11, 12, 0}, "log", ".zip"},
        {"no stamp 2026-01", false, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateTime time{1, 2, 3, 4, 5, 6, 7};
        String prefix("unchanged");
        String suffix("unchanged");
        EXPECT_EQ(FileUtilities::instance().scanDateTimeStamp(time, fromUtf8(c.name), &prefix, &suffix), c.found);
        const DateTime expected = c.found ? c.time : DateTime{1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(DateTime::toSeconds(time), DateTime::toSeconds(expected));
        EXPECT_EQ(time.millisecond, expected.millisecond);
        EXPECT_EQ(utf8(prefix), c.found ? c.prefix : "unchanged");
        EXPECT_EQ(utf8(suffix), c.found ? c.suffix : "unchanged");
    }
    DateTime time;
    String scanned = name;
    EXPECT_TRUE(FileUtilities::instance().scanDateTimeStamp(time, scanned, nullptr, nullptr));
}

TEST_F(FixedSystemTest, TemporaryLocationsLieInTheTempFolder)
{
    Url folder;
    FileUtilities::instance().makeTempFolderUrl(folder);
    String text;
    folder.getUrl(text, false);
    EXPECT_TRUE(std::regex_match(
        utf8(text),
        std::regex("file:///scratch/tmp/\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}/")))
        << utf8(text);
    Url other;
    FileUtilities::instance().makeTempFolderUrl(other);
    EXPECT_FALSE(other.isEqualUrl(folder, false));

    struct Case {
        const char* name;
        const char* pattern;
    };
    const Case cases[] = {
        {"docs/list.xml", "file:///scratch/tmp/docs/list_[0-9]+\\.xml"},
        {"a/b/c:d", "file:///scratch/tmp/a_b/c_d_[0-9]+"},
        {"", "file:///scratch/tmp/~temp_[0-9]+"},
        {"plain.tar.gz", "file:///scratch/tmp/plain\\.tar_[0-9]+\\.gz"},
    };
    for (const Case& c : cases) {
        Url url;
        FileUtilities::instance().makeTempFileUrl(url, fromUtf8(c.name));
        url.getUrl(text, false);
        EXPECT_TRUE(std::regex_match(utf8(text), std::regex(c.pattern))) << c.name << " -> " << utf8(text);
        EXPECT_EQ(url.getType(), kUrlFile);
    }
}

TEST(FileUtilitiesStreams, TextStreamsCarryTheirByteOrderMark)
{
    struct Case {
        TextEncoding encoding;
        std::string bytes;
    };
    const Case cases[] = {
        {kEncodingUtf8, std::string("\xEF\xBB\xBF"
                                    "abc")},
        {kEncodingUtf16Le, std::string("\xFF\xFE"
                                       "a\0b\0c\0",
                                       8)},
        {kEncodingUtf16Be, std::string("\xFE\xFF\0a\0b\0c", 8)},
        {kEncodingAscii, std::string("abc")},
    };
    for (const Case& c : cases) {
        IMemoryStream* stream = FileUtilities::instance().createTextStream(String("abc"), c.encoding);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(bytesOf(*stream), c.bytes) << c.encoding;
        EXPECT_EQ(stream->tell(), 0);
        stream->release();
    }
    // A character outside the basic plane: its two units big-endian.
    IMemoryStream* wide = FileUtilities::instance().createTextStream(fromUtf8("\xF0\x9D\x84\x9E"), kEncodingUtf16Be);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(bytesOf(*wide), std::string("\xFE\xFF\xD8\x34\xDD\x1E", 6));
    wide->release();
}

TEST(FileUtilitiesStreams, BufferedSectionAndSeekableViews)
{
    // -1 buffers 65536 bytes: the first small read fills one whole buffer.
    auto* source = new RecordingSource(std::string(100000, 'x'), true);
    IStream* buffered = FileUtilities::instance().createBufferedStream(*source, -1);
    ASSERT_NE(buffered, nullptr);
    char byte = 0;
    EXPECT_EQ(buffered->read(&byte, 1), 1);
    EXPECT_EQ(source->reads, std::vector<std::int32_t>{65536});
    buffered->release();

    // A read-only window of 4 bytes from 2.
    auto* memory = new MemoryStream;
    memory->write("0123456789", 10);
    IStream* section = FileUtilities::instance().createSectionStream(*memory, 2, 4, false);
    ASSERT_NE(section, nullptr);
    char window[8] = {};
    EXPECT_EQ(section->read(window, 8), 4);
    EXPECT_EQ(std::string(window, 4), "2345");
    EXPECT_EQ(section->seek(0, kSeekSet), 0);
    EXPECT_EQ(section->write("zz", 2), -1);
    EXPECT_EQ(section->seek(100, kSeekSet), 4);
    EXPECT_EQ(section->seek(-1, kSeekEnd), 3);
    EXPECT_EQ(section->read(window, 8), 1);
    EXPECT_EQ(window[0], '5');
    section->release();
    IStream* writable = FileUtilities::instance().createSectionStream(*memory, 8, 2, true);
    EXPECT_EQ(writable->write("abc", 3), 2);
    writable->release();
    EXPECT_EQ(bytesOf(*memory), "01234567ab");

    // A seekable stream is its own view; another is copied for reading.
    IStream* same = FileUtilities::instance().createSeekableStream(*memory, false);
    EXPECT_EQ(same, memory);
    same->release();
    auto* forward = new RecordingSource("forward only", false);
    IStream* copy = FileUtilities::instance().createSeekableStream(*forward, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSeekable());
    char text[32] = {};
    EXPECT_EQ(copy->read(text, 32), 12);
    EXPECT_EQ(std::string(text, 12), "forward only");
    copy->release();
    forward->release();
    memory->release();
    source->release();
}

IStream* recordingBuffer(IStream& target)
{
    target.retain();
    return &target;  // stands in for the system services' buffer
}

TEST(FileUtilitiesStreams, WriteViewsComeFromTheInstalledBuffer)
{
    auto* forward = new RecordingSource("", false);
    EXPECT_EQ(FileUtilities::instance().createSeekableStream(*forward, true), nullptr);
    FileUtilities::instance().setWriteBufferMaker(&recordingBuffer);
    IStream* view = FileUtilities::instance().createSeekableStream(*forward, true);
    EXPECT_EQ(view, forward);
    if (view != nullptr)
        view->release();
    FileUtilities::instance().setWriteBufferMaker(nullptr);
    forward->release();
}

TEST(FileUtilitiesStreams, CopyToMemoryStream)
{
    const std::string bytes(10000, 'q');
    struct Case {
        bool seekable;
        bool startInMiddle;
        bool failReads;
        bool giveDestination;
    };
    const Case cases[] = {
        {true, true, false, false}, {false, false, false, false}, {true, false, false, true},
        {true, false, true, false}, {false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seekable << c.startInMiddle << c.failReads << c.giveDestination);
        auto* source = new RecordingSource(bytes, c.seekable);
        if (c.startInMiddle)
            source->seek(5000, kSeekSet);
        source->failReads = c.failReads;
        auto* destination = c.giveDestination ? new MemoryStream : nullptr;
        IMemoryStream* memory = FileUtilities::instance().copyToMemoryStream(*source, destination);
        if (c.failReads) {
            EXPECT_EQ(memory, nullptr);
        } else {
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(bytesOf(*memory), bytes);  // a seekable source from its start
            EXPECT_EQ(memory->tell(), 0);
            if (c.seekable) {
                EXPECT_EQ(source->reads, std::vector<std::int32_t>{10000});  // one read of the measured length
            }
            if (destination != nullptr) {
                EXPECT_EQ(memory, static_cast<IMemoryStream*>(destination));
            }
            memory->release();
        }
        if (destination != nullptr)
            destination->release();
        source->release();
    }
}

TEST(FileUtilitiesNames, PackageIdOfAnObject)
{
    Attributes withId;
    withId.setString("Package:ID", String("com.example.pack"));
    EXPECT_EQ(utf8(FileUtilities::instance().packageId(withId)), "com.example.pack");
    Attributes without;
    EXPECT_TRUE(FileUtilities::instance().packageId(without).isEmpty());
}

}  // namespace file_utilities_test
