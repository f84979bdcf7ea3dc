// HTTP messages: header collections, request and response heads on streams.
#include "cloud/base/meta_class.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/http_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace http_message_test {

using namespace Zyn;
using namespace std::string_literals;

// A memory stream holding the bytes, read from the start.
MemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new MemoryStream;
    // The explicit size lets the tests put NUL bytes into a stream.
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position at the end, and without the seek the first read would find
    // nothing.
    stream->seek(0, 0);
    return stream;
}

std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// The result is copied into a std::string before the local CString, which owns the characters,
// goes away.
std::string text(const String& value)
{
    CString narrow;
    narrow.appendString(value, kEncodingUtf8);
    return narrow.chars();
}

// Takes at most a budget of bytes in all, then refuses.
class ShortStream final : public Unknown, public IStream {
public:
    explicit ShortStream(std::int32_t budget) : m_budget(budget) {}
    // The out pointer is cleared on refusal, so a caller that ignores the result doesn't go on
    // with a stale one.
    Result queryInterface(const Iid&, void** object) override
    {
        if (object != nullptr)
            *object = nullptr;
        return kResultNoInterface;
    }
    // The interface's counting is passed to the counter in Unknown, so an object made with new
    // lives until its last release.
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void*, std::int32_t) override { return 0; }
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        // A write that is too large is taken in part and the short count returned. With a budget
        // of 4, "Host: a" is cut to "Host", and later writes return 0.
        const std::int32_t taken = std::min(size, m_budget);
        m_budget -= taken;
        m_written.append(static_cast<const char*>(buffer), static_cast<std::size_t>(taken));
        return taken;
    }
    std::int64_t tell() override { return 0; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    // What was accepted, open to the tests, so they can see at which byte a writer gave up.
    std::string m_written;

private:
    // The bytes still to be taken. It falls to 0 and no further, because a write never takes more
    // than is left.
    std::int32_t m_budget;
};

// A line ends at LF. CR is dropped wherever it stands, not just before the LF, so "A\r\rB\r\r\n"
// reads as "AB". A line of exactly kMaxLineBytes characters is accepted and one more fails.
TEST(HttpLines, EndingsCarriageReturnsAndLongLines)
{
    struct Case {
        std::string bytes;
        bool ok;
        std::string line;
    };
    const std::string long2000(2000, 'x');
    const std::vector<Case> cases = {
        {"abc\r\n", true, "abc"},
        {"abc\n", true, "abc"},
        {"A\rB\n", true, "AB"},
        {"A\r\rB\r\r\n", true, "AB"},
        {"\r\n", true, ""},
        {long2000 + "\r\n", true, long2000},
        // No ending: the read that finds nothing fails the line.
        {"abc", false, ""},
        {"abc\r", false, ""},
        {std::string(Http::kMaxLineBytes, 'y') + "\n", true, std::string(Http::kMaxLineBytes, 'y')},
        {std::string(Http::kMaxLineBytes + 1, 'y') + "\n", false, ""},
    };
    for (const Case& c : cases) {
        // The trace shows just the first 20 bytes, as some cases are as long as the limit.
        SCOPED_TRACE(c.bytes.substr(0, 20));
        MemoryStream* stream = streamOf(c.bytes);
        CString line;
        EXPECT_EQ(Http::readLine(*stream, line), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(line.chars()), c.line);
        }
        stream->release();
    }

    auto* out = new MemoryStream;
    EXPECT_TRUE(Http::writeLine(*out, "Host: a"));
    EXPECT_EQ(bytesOf(*out), "Host: a\r\n");
    out->release();
    // The line needs 9 bytes with its CR LF and 4 are accepted, so the short write has to be
    // reported as false.
    auto* full = new ShortStream(4);
    EXPECT_FALSE(Http::writeLine(*full, "Host: a"));
    full->release();
}

// A memory stream seen only as a plain stream: lines are read from it in
// blocks when it seeks, byte by byte when it does not.
class PlainStream final : public Unknown, public IStream {
public:
    // The inner stream is held by reference and not retained, so it must outlive the wrapper. The
    // tests release the wrapper first for that reason.
    PlainStream(MemoryStream& inner, bool seekable) : m_inner(inner), m_seekable(seekable) {}
    // Refusing every interface keeps the memory stream behind the wrapper hidden, so a reader
    // can't find it and take the in-place path.
    Result queryInterface(const Iid&, void** object) override
    {
        if (object != nullptr)
            *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void* buffer, std::int32_t size) override { return m_inner.read(buffer, size); }
    std::int32_t write(const void*, std::int32_t) override { return 0; }
    std::int64_t tell() override { return m_inner.tell(); }
    bool isSeekable() override { return m_seekable; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        // A stream that can't seek still tells its position, which lets the tests compare where
        // each kind of read stopped.
        return m_seekable ? m_inner.seek(offset, mode) : -1;
    }

private:
    MemoryStream& m_inner;
    const bool m_seekable;
};

// A seekable stream is read in place or ahead in blocks and given back what
// follows the line: lines, failures and where the stream is left match the
// byte-by-byte read.
TEST(HttpLines, ChunkedReadingOfASeekableStreamMatchesByteReading)
{
    // With 510 characters in front, the cases below place the LF at offsets 511, 512 and 513 in
    // turn.
    const std::string near(510, 'n');
    // One character short of the limit. The tails add either several CRs, which aren't part of the
    // line's text, or two letters that take it past the limit. The readers must agree on both.
    const std::string limit(Http::kMaxLineBytes - 1, 'z');
    // The reader's block is 4096 bytes: endings on either side of its edge.
    const std::string block(4095, 'b');
    const std::vector<std::string> cases = {
        block + "\r\nnext",
        block + "a\nnext",
        block.substr(1) + "\r\r\nnext",
        block + "\rab\nnext",
        "ab\0cd\r\nnext"s,
        "\0\nnext"s,
        near + "\r\nnext",
        near + "a\r\nnext",
        near + "ab\r\nnext",
        near + "abc\nnext",
        near + "\r" + near + "\r\r\nnext",
        std::string(1500, 'w') + "\nnext",
        "\nnext",
        limit + "\r\r\r\nnext",
        limit + "ab\nnext",
        limit + "\rab\nnext",
        near + "\r",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(std::to_string(bytes.size()));
        // Three streams with the same bytes take three ways through the reader: the memory stream
        // is read in place, the seekable wrapper in blocks and the other one byte by byte. The
        // last serves as the reference.
        MemoryStream* seekable = streamOf(bytes);
        MemoryStream* inner = streamOf(bytes);
        auto* blocks = new PlainStream(*inner, true);
        MemoryStream* plain = streamOf(bytes);
        auto* forward = new PlainStream(*plain, false);
        CString chunked;
        CString inBlocks;
        CString byByte;
        const bool ok = Http::readLine(*seekable, chunked);
        EXPECT_EQ(ok, Http::readLine(*forward, byByte));
        EXPECT_EQ(ok, Http::readLine(*blocks, inBlocks));
        // A failed line's text is left undefined.
        if (ok) {
            EXPECT_TRUE(std::string(chunked.chars()) == std::string(byByte.chars()));
            EXPECT_TRUE(std::string(inBlocks.chars()) == std::string(byByte.chars()));
        }
        // The positions must agree after a failed line too. A block reader that kept what it had
        // read ahead would stand behind the line's end, and "next" would be lost to the following
        // read.
        EXPECT_EQ(seekable->tell(), plain->tell());
        EXPECT_EQ(inner->tell(), plain->tell());
        // The wrappers go before the streams they refer to.
        forward->release();
        plain->release();
        blocks->release();
        inner->release();
        seekable->release();
    }
}

// Blanks after the colon are skipped, but a tab isn't and trailing blanks stay in the value. A
// line without a colon is passed over without failing the block. A repeated name overwrites the
// earlier value, so one cookie is left of the two.
TEST(HttpHeaders, ABlockReadIgnoresCaseAndKeepsTheLastRepeat)
{
    MemoryStream* stream = streamOf("content-type: text/plain\r\n"
                                    "Set-Cookie: a=1\r\n"
                                    "X-Tight:value\r\n"
                                    "X-Wide:    value  \r\n"
                                    "X-Tab:\tvalue\r\n"
                                    "no colon here\r\n"
                                    "Set-Cookie: b=2\r\n"
                                    "\r\n"
                                    "body");
    auto* headers = new HeaderList;
    ASSERT_TRUE(headers->readFrom(*stream));
    EXPECT_EQ(std::string(headers->lookup("Content-Type").chars()), "text/plain");
    EXPECT_EQ(std::string(headers->lookup("set-cookie").chars()), "b=2");
    EXPECT_EQ(std::string(headers->lookup("X-Tight").chars()), "value");
    EXPECT_EQ(std::string(headers->lookup("X-Wide").chars()), "value  ");
    EXPECT_EQ(std::string(headers->lookup("X-Tab").chars()), "\tvalue");
    // Five entries in the order of their first lines; the repeat stays at the first's place.
    ASSERT_EQ(headers->count(), 5);
    EXPECT_EQ(std::string(headers->keyAt(1).chars()), "Set-Cookie");

    // Setting another spelling replaces the value in place and keeps the name.
    headers->set("CONTENT-TYPE", "text/html");
    EXPECT_EQ(std::string(headers->keyAt(0).chars()), "content-type");
    EXPECT_EQ(std::string(headers->valueAt(0).chars()), "text/html");
    // A missing name gives an empty text, so a lookup alone can't tell it from a header with an
    // empty value.
    EXPECT_EQ(std::string(headers->lookup("Absent").chars()), "");

    // The stream stands at the body.
    char body[4] = {};
    // The blank line has been consumed and nothing after it, so the body can be read from the same
    // stream straight away.
    EXPECT_EQ(stream->read(body, 4), 4);
    EXPECT_EQ(std::string(body, 4), "body");

    // A copy is case-blind too and holds the entries in order.
    auto* copy = static_cast<HeaderList*>(headers->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 5);
    EXPECT_EQ(std::string(copy->lookup("X-TIGHT").chars()), "value");
    EXPECT_TRUE(copy->isClass(HeaderList::metaClass()));
    EXPECT_TRUE(copy->canCast(CStringDictionary::metaClass()));
    copy->release();
    headers->release();
    stream->release();
}

// A head read in place from memory, in blocks from another seekable stream
// and byte by byte from one that cannot seek gives the same entries and
// leaves the stream at the same byte.
TEST(HttpHeaders, HeadsReadAlikeFromEveryKindOfStream)
{
    // This head collects the awkward cases in one block: a line of about 4000 characters, repeats
    // in other spellings, a NUL, a CR inside a value and a line without a colon.
    std::string many = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 30; ++i)
        many += "X-Header-" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n";
    // Lines after the long one straddle the reader's 4096-byte block.
    many += "X-Long: " + std::string(4000, 'l') + "\r\n";
    many += "x-header-3: again\r\n";
    many += "X-Nul: before\0after\r\n"s;
    many += "X-Cr: a\rb\r\n";
    many += "no colon here\r\n";
    for (int i = 30; i < 60; ++i)
        many += "X-Header-" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n";
    many += "X-HEADER-59: last\r\n\r\nBODY";
    std::string tooMany = "HTTP/1.1 200 OK\r\n";
    // The loop runs to the limit inclusive, which makes one header line more than is allowed.
    for (int i = 0; i <= Http::kMaxHeaderLines; ++i)
        tooMany += "X-" + std::to_string(i) + ": v\r\n";
    tooMany += "\r\nBODY";
    struct Case {
        std::string bytes;
        bool ok;
        // What follows the head.
        std::string rest;
    };
    const std::vector<Case> cases = {
        {many, true, "BODY"},
        {tooMany, false, ""},
        // A line that begins with a NUL is empty and ends the head, however long it is.
        {"HTTP/1.1 204 No Content\r\nA: 1\r\n\0ends\r\nBODY"s, true, "BODY"},
        {"HTTP/1.1 200 OK\r\nA: 1\r\n\0"s + std::string(600, 'l') + "\r\nB: 2\r\n\r\nBODY", true, "B: 2\r\n\r\nBODY"},
        {"HTTP/1.1 200 OK\r\nA: 1\r\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        MemoryStream* inMemory = streamOf(c.bytes);
        MemoryStream* inner = streamOf(c.bytes);
        auto* blocks = new PlainStream(*inner, true);
        MemoryStream* plain = streamOf(c.bytes);
        auto* forward = new PlainStream(*plain, false);
        // The order gives the indexes below: 0 in memory, 1 in blocks, 2 byte by byte.
        const std::vector<IStream*> streams = {inMemory, blocks, forward};
        std::vector<std::vector<std::pair<std::string, std::string>>> entries;
        std::vector<std::int64_t> positions;
        for (IStream* stream : streams) {
            auto* response = new Http::Response(stream);
            EXPECT_EQ(response->readFrom(), c.ok);
            // The names and values are copied into strings, because the response that owns the
            // originals is released at the end of each turn.
            std::vector<std::pair<std::string, std::string>> pairs;
            for (std::int32_t i = 0; i < response->headers().count(); ++i)
                pairs.emplace_back(response->headers().keyAt(i).chars(), response->headers().valueAt(i).chars());
            entries.push_back(pairs);
            positions.push_back(stream->tell());
            response->release();
        }
        // The in-memory read at index 0 is the one the other two are held against, for the entries
        // and for the positions.
        EXPECT_TRUE(entries[1] == entries[0]);
        EXPECT_TRUE(entries[2] == entries[0]);
        EXPECT_EQ(positions[1], positions[0]);
        EXPECT_EQ(positions[2], positions[0]);
        if (c.ok) {
            // The position is an offset into the bytes of the case, so cutting there leaves
            // exactly what the head didn't consume.
            EXPECT_EQ(c.bytes.substr(static_cast<std::size_t>(positions[0])), c.rest);
        }
        forward->release();
        plain->release();
        blocks->release();
        inner->release();
        inMemory->release();
    }

    // The repeat of another spelling kept the first's place and name; a NUL
    // ends a value, a CR inside a line is dropped.
    MemoryStream* stream = streamOf(many);
    auto* response = new Http::Response(stream);
    ASSERT_TRUE(response->readFrom());
    // The collection belongs to the response, so the reference is good only until the release
    // below.
    HeaderList& headers = response->headers();
    // Sixty X-Header lines and X-Long, X-Nul and X-Cr make 63. The status line, the two repeats
    // and the line without a colon don't count.
    ASSERT_EQ(headers.count(), 63);
    EXPECT_EQ(std::string(headers.keyAt(3).chars()), "X-Header-3");
    EXPECT_EQ(std::string(headers.valueAt(3).chars()), "again");
    EXPECT_EQ(std::string(headers.lookup("X-NUL").chars()), "before");
    EXPECT_EQ(std::string(headers.lookup("x-cr").chars()), "ab");
    // Index 62 is the last one: 30 headers, the three special ones, then X-Header-30 to
    // X-Header-59 at 33 to 62. The later "X-HEADER-59" changed the value and neither the place nor
    // the spelling.
    EXPECT_EQ(std::string(headers.keyAt(62).chars()), "X-Header-59");
    EXPECT_EQ(std::string(headers.lookup("x-header-59").chars()), "last");
    EXPECT_EQ(headers.lookup("X-Long").length(), 4000);
    response->release();
    stream->release();
}

// A block counts as read only once its blank line is found, so reaching the end of the stream
// first is a failure even if every line was good. Exactly kMaxHeaderLines lines pass, as the blank
// line isn't counted, and one more fails.
TEST(HttpHeaders, BlocksThatEndBadlyOrRunTooLongFail)
{
    std::string many;
    for (int i = 0; i < Http::kMaxHeaderLines; ++i)
        many += "X-" + std::to_string(i) + ": v\r\n";
    struct Case {
        std::string bytes;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"A: 1\r\n\r\n", true},
        {"A: 1\r\n", false},
        {many + "\r\n", true},
        {many + "X: v\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        MemoryStream* stream = streamOf(c.bytes);
        auto* headers = new HeaderList;
        EXPECT_EQ(headers->readFrom(*stream), c.ok) << c.bytes.size();
        headers->release();
        stream->release();
    }
}

// These getters read values off the collected headers, and each has its own answer for input it
// can't use, which callers must know.
TEST(HttpHeaders, LengthChunkingAndTheFileName)
{
    struct LengthCase {
        const char* value;
        std::int64_t length;
    };
    // Reading stops at the first character that isn't a digit, so "12abc" gives 12. An absent
    // header and one without digits both give 0 and can't be told apart. The range is 64 bits:
    // 5000000000 is kept, and a value beyond it becomes -1. A negative number is passed on as it
    // is, so the caller has to refuse it.
    for (const LengthCase& c : std::vector<LengthCase>{{nullptr, 0},
                                                       {"abc", 0},
                                                       {"12abc", 12},
                                                       {" 42", 42},
                                                       {"5000000000", 5000000000LL},
                                                       {"-5", -5},
                                                       {"99999999999999999999", -1}}) {
        HeaderList headers;
        // A null value stands for a header that isn't there, so nothing is set.
        if (c.value != nullptr)
            headers.set("Content-Length", c.value);
        EXPECT_EQ(headers.getContentLength(), c.length) << (c.value != nullptr ? c.value : "absent");
    }

    for (const char* value : {"chunked", "Chunked", "chunked, gzip"}) {
        HeaderList headers;
        headers.set("transfer-encoding", value);
        // The header's name is matched without regard to case but its value isn't, so "Chunked"
        // and a list that begins with "chunked" both count as not chunked.
        EXPECT_EQ(headers.isChunked(), std::string(value) == "chunked") << value;
    }

    struct NameCase {
        const char* value;
        bool found;
        std::string name;
    };
    // The name is taken from between double quotes, or up to the end of the value if the closing
    // quote is missing. Without quotes nothing is found and the output stays untouched. Empty
    // quotes also report nothing found, but they do clear the output. Bytes beyond ASCII are read
    // as UTF-8.
    for (const NameCase& c : std::vector<NameCase>{
             {"attachment; filename=\"report.pdf\"", true, "report.pdf"},
             {"attachment; filename=report.pdf", false, "kept"},
             {"attachment; filename=\"\"", false, ""},
             {"attachment; filename=\"open-ended", true, "open-ended"},
             {"attachment; filename=\"caf\xC3\xA9.txt\"", true, "caf\xC3\xA9.txt"},
         }) {
        SCOPED_TRACE(c.value);
        HeaderList headers;
        headers.set("Content-Disposition", c.value);
        // Starting with a text of its own lets the test tell an output left alone from one set to
        // empty.
        String name("kept");
        EXPECT_EQ(headers.getFileName(name), c.found);
        EXPECT_EQ(text(name), c.name);
    }
}

TEST(HttpHeaders, WritingSendsEveryEntryWholeInOrder)
{
    auto* out = new MemoryStream;
    HeaderList headers;
    headers.set("Host", "example.test");
    // Longer than the reader's 4096-byte block, so a writer that went through a fixed buffer of
    // that size would cut it.
    const std::string longValue(5000, 'v');
    headers.set("X-Long", longValue.c_str());
    ASSERT_TRUE(headers.writeTo(*out));
    // The entries are written without a closing blank line, which here is left to whoever writes
    // the whole head.
    EXPECT_EQ(bytesOf(*out), "Host: example.test\r\nX-Long: " + longValue + "\r\n");
    out->release();

    auto* full = new ShortStream(10);
    EXPECT_FALSE(headers.writeTo(*full));
    // Ten bytes reach into the value: six for "Host: " and four of the name. X-Long isn't begun
    // after that.
    EXPECT_EQ(full->m_written, "Host: exam");
    full->release();
}

// The line must have three parts with one blank between them. Two blanks in a row make an empty
// part and fail, while a single blank at the end is accepted. The version is 110 for the exact
// text "HTTP/1.1" and 100 for the other texts here, so "http/1.1" in small letters is read as 100.
TEST(HttpRequest, RequestLinesSplitAtSingleBlanks)
{
    struct Case {
        const char* line;
        bool ok;
        const char* method;
        const char* path;
        std::int32_t version;
    };
    const std::vector<Case> cases = {
        {"GET /a HTTP/1.1", true, "GET", "/a", 110},
        {"GET /a HTTP/1.0", true, "GET", "/a", 100},
        {"POST /x?a=1 HTTP/1.1 ", true, "POST", "/x?a=1", 110},
        {"PROPFIND /d http/1.1", true, "PROPFIND", "/d", 100},
        {"GET /a", false, nullptr, nullptr, 0},
        {"GET /a HTTP/1.1 extra", false, nullptr, nullptr, 0},
        {"GET  /a HTTP/1.1", false, nullptr, nullptr, 0},
        {"", false, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryStream* stream = streamOf(std::string(c.line) + "\r\nHost: h\r\n\r\n");
        auto* request = new Http::Request(stream);
        // A status and a header are planted before the read, to show that both are cleared whether
        // it succeeds or fails.
        request->response().setStatus(500);
        request->headers().set("Stale", "1");
        EXPECT_EQ(request->readFrom(), c.ok);
        // Read anew each time: the response and old headers are reset.
        EXPECT_EQ(request->response().status(), 0);
        EXPECT_EQ(std::string(request->headers().lookup("Stale").chars()), "");
        if (c.ok) {
            EXPECT_EQ(std::string(request->method().chars()), c.method);
            EXPECT_EQ(std::string(request->path().chars()), c.path);
            EXPECT_EQ(request->version(), c.version);
            EXPECT_EQ(std::string(request->headers().lookup("host").chars()), "h");
        } else {
            // The stream does hold a Host line after the bad request line, but it isn't taken in.
            EXPECT_EQ(request->headers().count(), 0);
        }
        request->release();
        stream->release();
    }
    // No stream: false at once.
    auto* bare = new Http::Request;
    EXPECT_FALSE(bare->readFrom());
    bare->release();
}

// The first read must stop right after its blank line, or the second message would lose its
// beginning. The object is reused, and the header A of the first message must not show up in the
// second.
TEST(HttpRequest, TwoMessagesReadOneAfterTheOtherFromOneStream)
{
    MemoryStream* stream = streamOf("GET /one HTTP/1.1\r\nA: 1\r\n\r\nHEAD /two HTTP/1.0\r\nB: 2\r\n\r\n");
    auto* request = new Http::Request(stream);
    ASSERT_TRUE(request->readFrom());
    EXPECT_EQ(std::string(request->path().chars()), "/one");
    ASSERT_TRUE(request->readFrom());
    EXPECT_EQ(std::string(request->method().chars()), "HEAD");
    EXPECT_EQ(request->version(), 100);
    EXPECT_EQ(std::string(request->headers().lookup("A").chars()), "");
    EXPECT_EQ(std::string(request->headers().lookup("B").chars()), "2");
    // Nothing is left in the stream, so a loop over messages on one stream ends with this false.
    EXPECT_FALSE(request->readFrom());
    request->release();
    stream->release();
}

// A status line needs a blank after the version. If there is one, the read succeeds even when the
// number is unusable: letters and values beyond 32 bits both give status 0, so a caller has to
// check the status as well as the result. Without the blank the read fails and the version stays
// at 100.
TEST(HttpResponse, StatusLinesReadAndWritten)
{
    struct Case {
        const char* line;
        bool ok;
        std::int32_t version;
        std::int32_t status;
    };
    const std::vector<Case> cases = {
        {"HTTP/1.1 404 Not Found", true, 110, 404}, {"HTTP/2 200", true, 100, 200}, {"HTTP/1.1 abc", true, 110, 0},
        {"HTTP/1.1 99999999999", true, 110, 0},     {"HTTP/1.1", false, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryStream* stream = streamOf(std::string(c.line) + "\r\nServer: s\r\n\r\n");
        auto* response = new Http::Response(stream);
        EXPECT_EQ(response->readFrom(), c.ok);
        EXPECT_EQ(response->version(), c.version);
        EXPECT_EQ(response->status(), c.status);
        response->release();
        stream->release();
    }

    struct WriteCase {
        std::int32_t version;
        std::int32_t status;
        const char* head;
    };
    // The reason text follows from the status alone, and a code without one, such as 418, is
    // written as "Unknown". Unlike the header collection, the response adds the blank line that
    // ends the head.
    for (const WriteCase& c : std::vector<WriteCase>{
             {110, 418, "HTTP/1.1 418 Unknown\r\nServer: s\r\n\r\n"},
             {100, 200, "HTTP/1.0 200 OK\r\nServer: s\r\n\r\n"},
             {110, 405, "HTTP/1.1 405 Method not allowed\r\nServer: s\r\n\r\n"},
             {110, 507, "HTTP/1.1 507 Insufficient Space\r\nServer: s\r\n\r\n"},
         }) {
        auto* out = new MemoryStream;
        auto* response = new Http::Response(out);
        response->setVersion(c.version);
        response->setStatus(c.status);
        response->headers().set("Server", "s");
        ASSERT_TRUE(response->writeTo());
        EXPECT_EQ(bytesOf(*out), c.head);
        response->release();
        out->release();
    }

    // The first failed write ends the head.
    auto* full = new ShortStream(20);
    auto* response = new Http::Response(full);
    response->setStatus(200);
    response->headers().set("Server", "s");
    EXPECT_FALSE(response->writeTo());
    // No version was set, so the line says HTTP/1.0. It takes 17 bytes with its CR LF, which
    // leaves 3 of the 20 for "Ser".
    EXPECT_EQ(full->m_written, "HTTP/1.0 200 OK\r\nSer");
    response->release();
    full->release();
}

// Reference counts show who holds the stream at each step, so a missing or an extra retain turns
// up as a wrong number.
TEST(HttpMessages, InterfacesCopiesAndTheStreamOnRelease)
{
    auto* stream = new MemoryStream;
    auto* request = new Http::Request(stream);
    // The stream held by the caller, the request and its response.
    EXPECT_EQ(stream->referenceCount(), 3);

    IWebRequest* operations = nullptr;
    // The interface handed out carries a reference of its own, which the release further down
    // gives back.
    ASSERT_EQ(request->queryInterface(kIidWebRequest, reinterpret_cast<void**>(&operations)), kResultOk);
    EXPECT_EQ(operations->getStream(), stream);
    // The response, like the stream and the headers, is handed out without a reference for the
    // caller. Releasing it here would take one that belongs to the request.
    IWebResponse* response = operations->getResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getStream(), stream);
    IWebHeaderCollection* headers = operations->getHeaders();
    ASSERT_NE(headers, nullptr);
    headers->getEntries().set("X", "1");
    // The entry set through the interface shows up in the request, so both lead to the same
    // collection.
    EXPECT_EQ(std::string(request->headers().lookup("x").chars()), "1");
    ICStringDictionary* dictionary = nullptr;
    EXPECT_EQ(request->headers().queryInterface(kIidCStringDictionary, reinterpret_cast<void**>(&dictionary)),
              kResultOk);
    dictionary->release();
    operations->release();

    // A copy shares the stream, response and headers.
    request->setMethod("PUT");
    auto* copy = static_cast<Http::Request*>(request->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->method().chars()), "PUT");
    EXPECT_EQ(&copy->headers(), &request->headers());
    EXPECT_EQ(&copy->response(), &request->response());
    // One more than before: the copy holds the stream itself, while the response it shares already
    // had its reference.
    EXPECT_EQ(stream->referenceCount(), 4);
    copy->release();

    // Releasing the request takes the stream from its response too.
    Http::Response& paired = request->response();
    // The response would go away with its request, so it is retained to be looked at afterwards.
    paired.retain();
    request->release();
    EXPECT_EQ(paired.getStream(), nullptr);
    // Both references, the request's and its response's, are gone and only the caller's is left. A
    // response that outlives its request therefore has no stream to write to.
    EXPECT_EQ(stream->referenceCount(), 1);
    paired.release();
    stream->release();

    // The plain bases make neither response nor headers.
    auto* plain = new WebRequest;
    EXPECT_EQ(plain->getResponse(), nullptr);
    EXPECT_EQ(plain->getHeaders(), nullptr);
    plain->release();
    EXPECT_EQ(std::string(Http::Request::metaClass().className), "Request");
    // The parent links are compared by address, so each class must have a single metaclass object.
    EXPECT_EQ(Http::Request::metaClass().parent, &WebRequest::metaClass());
    EXPECT_EQ(HeaderList::metaClass().parent, &WebHeaderCollection::metaClass());
}

}  // namespace http_message_test
