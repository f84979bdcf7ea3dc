// The framework's XML parser over a generated 5 MB document, with a handler
// that does nothing and building an XML tree, against the program's markup
// reader (decodeMarkupBytes into a Util_markup) on the same bytes; then
// writing the loaded tree.
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_parser.h"
#include "cloud/io/xml_tree.h"
#include "util/util_markup.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 5,242,880 bytes is a threshold, not an exact size: the generator stops adding once it is
// reached, so the text runs over by part of a packet and the closing tags.
constexpr std::size_t kDocumentBytes = 5 * 1024 * 1024;

// Well-formed UTF-8 of roughly kDocumentBytes: nested parts of packets with
// attributes, text with references, comments and CDATA.
const std::string& documentBytes()
{
    static const std::string bytes = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<score version=\"3\">\r\n";
        for (int part = 0; s.size() < kDocumentBytes; ++part) {
            s += "<part id=\"" + std::to_string(part) + "\" name='Voice &amp; Piano'>\r\n";
            // The size is tested before each packet, so the limit may fall in the middle of a
            // part. The closing tag after the loop is still written, which keeps the document
            // well-formed.
            for (int n = 0; n < 200 && s.size() < kDocumentBytes; ++n) {
                // The second hex escape ends at the t, which isn't a hex digit. A word going on
                // with a letter from a to f would be drawn into the escape.
                s += "<packet type=\"note\" id=\"" + std::to_string(n) +
                     "\" pos=\"4/4\" pitch=\"60\" flags=\"0x1F\"><text>C&#x266F; \xC3\xA9tude</text>"
                     "<!-- n --><data><![CDATA[<raw>]]></data></packet>\r\n";
            }
            s += "</part>\r\n";
        }
        s += "</score>\r\n";
        return s;
    }();
    return bytes;
}

// The position is left at the end of the written bytes, so callers must seek to the start before
// reading. They also own the stream and release it.
Zyn::MemoryStream* documentStream()
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(documentBytes().data(), static_cast<std::int32_t>(documentBytes().size()));
    return stream;
}

// Reports rates in bytes of the source document for all four benchmarks, including the save, where
// the bytes written aren't counted.
void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(documentBytes().size()));
}

void BM_MarkupDecodeBytes(benchmark::State& state)
{
    // Fetching the document here has it generated before the timed loop starts.
    const std::string& bytes = documentBytes();
    Util_markup m;
    ustring error;
    for (auto _ : state) {
        const bool ok = decodeMarkupBytes(bytes.data(), bytes.size(), m, error);
        if (!ok)
            state.SkipWithError("markup reader refused the document");
        benchmark::DoNotOptimize(ok);
    }
    setBytes(state);
}
BENCHMARK(BM_MarkupDecodeBytes)->Unit(benchmark::kMillisecond);

void BM_XmlParseNullHandler(benchmark::State& state)
{
    Zyn::MemoryStream* stream = documentStream();
    for (auto _ : state) {
        // Parsing moves the stream on, so each iteration has to rewind it.
        stream->seek(0, Zyn::kSeekSet);
        auto* parser = new Zyn::XmlParser(false);
        Zyn::XmlContentHandler handler;
        // The parser is given a pointer to a local, so it is released at the end of the iteration,
        // before the handler goes out of scope.
        parser->setHandler(&handler);
        if (parser->parse(stream) != Zyn::kResultOk)
            state.SkipWithError("parser refused the document");
        parser->release();
    }
    stream->release();
    setBytes(state);
}
BENCHMARK(BM_XmlParseNullHandler)->Unit(benchmark::kMillisecond);

void BM_XmlTreeLoad(benchmark::State& state)
{
    Zyn::MemoryStream* stream = documentStream();
    for (auto _ : state) {
        stream->seek(0, Zyn::kSeekSet);
        // The tree lives for one iteration, so the time includes taking it down as well as
        // building it.
        Zyn::XmlTree tree;
        if (!tree.load(stream))
            state.SkipWithError("tree refused the document");
        benchmark::DoNotOptimize(tree.getRoot());
    }
    stream->release();
    setBytes(state);
}
BENCHMARK(BM_XmlTreeLoad)->Unit(benchmark::kMillisecond);

void BM_XmlTreeSave(benchmark::State& state)
{
    Zyn::MemoryStream* stream = documentStream();
    stream->seek(0, Zyn::kSeekSet);
    Zyn::XmlTree tree;
    // Loaded once outside the loop, since writing is what is measured. The stream can go right
    // after, as nothing reads from it again.
    tree.load(stream);
    stream->release();
    for (auto _ : state) {
        // A new stream for each save means that its growth from empty is part of the time, and
        // that output doesn't pile up over the iterations.
        auto* out = new Zyn::MemoryStream;
        if (!tree.save(out))
            state.SkipWithError("tree was not saved");
        out->release();
    }
    setBytes(state);
}
BENCHMARK(BM_XmlTreeSave)->Unit(benchmark::kMillisecond);

}  // namespace
