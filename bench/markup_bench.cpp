// Markup parsing over a generated 5 MB document (a packet-list-like file),
// against copying the same text as the baseline.
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kDocumentBytes = 5 * 1024 * 1024;

// UTF-8 text of roughly kDocumentBytes: nested parts of packets with
// attributes, text with references, comments and CDATA.
const std::string& documentBytes()
{
    static const std::string bytes = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<score version=\"3\">\r\n";
        // The size is tested before each part and each packet, so the text passes 5,242,880 bytes
        // by no more than one packet and the closing tags. Those tags are appended even when the
        // limit cuts a part short, which keeps the elements balanced.
        for (int part = 0; s.size() < kDocumentBytes; ++part) {
            s += "<part id=\"" + std::to_string(part) + "\" name='Voice &amp; Piano'>\r\n";
            for (int n = 0; n < 200 && s.size() < kDocumentBytes; ++n) {
                // Mixes the cases a parser has to tell apart: quoted values and an unquoted one, a
                // character reference beside raw UTF-8 bytes, and a CDATA section whose content
                // looks like a tag.
                s += "<packet type=\"note\" id=\"" + std::to_string(n) +
                     "\" pos=\"4/4\" pitch=\"60\" flags=0x1F><text>C&#x266F; \xC3\xA9tude</text>"
                     "<!-- n --><data><![CDATA[<raw>]]></data></packet>\r\n";
            }
            s += "</part>\r\n";
        }
        s += "</score>\r\n";
        return s;
    }();
    return bytes;
}

const ustring& documentText()
{
    static const ustring text = utf8StringToWide(documentBytes());
    return text;
}

void setBytes(benchmark::State& state)
{
    // Uses the UTF-8 size even for benchmarks that work on the wide text, so all rates share one
    // unit. It is called after the loop, when the iteration count is final.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(documentBytes().size()));
}

void BM_CopyText(benchmark::State& state)
{
    const ustring& text = documentText();
    for (auto _ : state) {
        ustring copy(text);
        benchmark::DoNotOptimize(copy.data());
    }
    setBytes(state);
}
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);

void BM_SetDoc(benchmark::State& state)
{
    const ustring& text = documentText();
    // Kept outside the loop, so each pass replaces the document parsed by the pass before.
    Util_markup m;
    for (auto _ : state) {
        const bool ok = m.setDoc(text.c_str());
        benchmark::DoNotOptimize(ok);
    }
    setBytes(state);
}
BENCHMARK(BM_SetDoc)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8Bytes(benchmark::State& state)
{
    const std::string& bytes = documentBytes();
    Util_markup m;
    ustring error;
    for (auto _ : state) {
        // Starts from the raw bytes, so unlike BM_SetDoc the time includes decoding UTF-8.
        const bool ok = decodeMarkupBytes(bytes.data(), bytes.size(), m, error);
        benchmark::DoNotOptimize(ok);
    }
    setBytes(state);
}
BENCHMARK(BM_DecodeUtf8Bytes)->Unit(benchmark::kMillisecond);

// Reads every packet's attribute and text through navigation.
void BM_ReadAll(benchmark::State& state)
{
    Util_markup m;
    m.setDoc(documentText().c_str());
    // Saved before any navigation. Each pass returns here, as otherwise the second would start
    // where the first ended and find no more parts.
    m.savePos(u"top");
    for (auto _ : state) {
        std::size_t units = 0;
        m.restorePos(u"top");
        m.findElem(u"score");
        m.intoElem();
        while (m.findElem(u"part")) {
            m.intoElem();
            while (m.findElem(u"packet")) {
                units += m.attribAt(m.currentElem(), u"pitch").size();
                // Looks at the child without entering the packet, so the position stays among the
                // packets and the loop can move to the next one.
                if (m.findChildElem(u"text"))
                    units += m.dataAt(m.currentChild()).size();
            }
            // Steps back up to the part level, where the outer search goes on to the next part.
            m.outOfElem();
        }
        benchmark::DoNotOptimize(units);
    }
    setBytes(state);
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

}  // namespace
