// The news reader over a feed of 200 entries whose summaries hold 500 short
// lines each (text that reaches the tree builder in many pieces), against
// the XML parser with a handler that does nothing, in the same run.

#include "cloud/io/memory_stream.h"
#include "cloud/io/news_reader.h"
#include "cloud/io/xml_parser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One summary line is 18 bytes of markup, so 500 lines make 9,000 bytes per entry and the whole
// feed comes to a little over 1.8 MB.
std::string feedDocument()
{
    std::string text = "<feed><title>Bench</title>";
    for (int entry = 0; entry < 200; ++entry) {
        text += "<entry><id>urn:" + std::to_string(entry) + "</id><updated>2017-03-04T05:06:07Z</updated>";
        text += "<link rel=\"alternate\" href=\"https://example.org/" + std::to_string(entry) + "\"/><summary>";
        for (int line = 0; line < 500; ++line)
            text += "a line &amp; more\n";
        text += "</summary></entry>";
    }
    return text + "</feed>";
}

// The stream is handed back as the write left it, so callers seek to the start before parsing. The
// caller owns it and ends it with release.
Zyn::MemoryStream* documentStream(std::int64_t& bytes)
{
    const std::string text = feedDocument();
    bytes = static_cast<std::int64_t>(text.size());
    auto* stream = new Zyn::MemoryStream;
    stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    return stream;
}

void BM_NewsReaderParse(benchmark::State& state)
{
    std::int64_t bytes = 0;
    Zyn::MemoryStream* stream = documentStream(bytes);
    // One reader serves every iteration and its construction stays outside the timing, whereas the
    // null-handler benchmark below makes a new parser on each pass.
    auto* reader = new Zyn::XmlNewsReader;
    for (auto _ : state) {
        // The previous parse has consumed the stream, so without this rewind later iterations
        // would have no feed to read.
        stream->seek(0, Zyn::kSeekSet);
        if (reader->asNewsReader()->parse(stream) != Zyn::kResultOk)
            state.SkipWithError("news reader refused the feed");
    }
    reader->release();
    stream->release();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_NewsReaderParse)->Unit(benchmark::kMillisecond);

void BM_NewsXmlParseNullHandler(benchmark::State& state)
{
    std::int64_t bytes = 0;
    Zyn::MemoryStream* stream = documentStream(bytes);
    for (auto _ : state) {
        stream->seek(0, Zyn::kSeekSet);
        auto* parser = new Zyn::XmlParser(false);
        Zyn::XmlContentHandler handler;
        parser->setHandler(&handler);
        if (parser->parse(stream) != Zyn::kResultOk)
            state.SkipWithError("parser refused the feed");
        // The parser was given the address of a handler on the stack, so it is released while that
        // handler is still in scope.
        parser->release();
    }
    stream->release();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_NewsXmlParseNullHandler)->Unit(benchmark::kMillisecond);

}  // namespace
