// MusicXML export of a generated 16-part score of 200 and 800 measures
// (quarter notes with a clef, a dynamic and a slur per measure, the tempo
// mark in the first part), into /dev/null. Baseline in the same run: the
// same bytes written line by line with fputs, which is what the export's
// output costs without building its rhythm tables, directions and lines.
#include "convert/conv_musicxml_writer.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_layout_defaults.h"
#include "tools/make-demo/demo_score.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kParts = 16;

struct Exported {
    Score_document m_document;
    std::string m_text;
    std::vector<std::string> m_lines;
};

bool exportInto(Score_document& document, std::FILE* file)
{
    Conv_musicxml_writer writer;
    writer.m_software = convSoftwareText();
    writer.m_layout_id = convIntOr(*document.layoutControlPacket(0), PROP_LAYOUT_ID, 0);
    return writer.writeTo(document, file);
}

// Built, checked and exported once per size.
Exported& generated(std::uint32_t measures)
{
    static std::map<std::uint32_t, std::unique_ptr<Exported>> cache;
    std::unique_ptr<Exported>& entry = cache[measures];
    if (entry != nullptr)
        return *entry;
    entry = std::make_unique<Exported>();
    buildGeneratedScore(entry->m_document, kParts, measures);
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, kParts, true, false);
    entry->m_document.headerPackets().pushBack(layout);
    std::vector<ustring> messages;
    checkDocument(entry->m_document, false, messages);
    std::FILE* file = std::tmpfile();
    if (file != nullptr && exportInto(entry->m_document, file)) {
        std::rewind(file);
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            entry->m_text.append(buffer, n);
    }
    if (file != nullptr)
        std::fclose(file);
    std::size_t start = 0;
    for (std::size_t end; (end = entry->m_text.find('\n', start)) != std::string::npos; start = end + 1)
        entry->m_lines.push_back(entry->m_text.substr(start, end - start + 1));
    return *entry;
}

void BM_ExportMusicXml(benchmark::State& state)
{
    Exported& score = generated(static_cast<std::uint32_t>(state.range(0)));
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr || score.m_text.empty()) {
        state.SkipWithError("no sink or no export");
        return;
    }
    for (auto _ : state) {
        if (!exportInto(score.m_document, sink))
            state.SkipWithError("export failed");
    }
    std::fclose(sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * score.m_text.size()));
}

void BM_WriteSameBytesWithStdio(benchmark::State& state)
{
    Exported& score = generated(static_cast<std::uint32_t>(state.range(0)));
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr || score.m_text.empty()) {
        state.SkipWithError("no sink or no export");
        return;
    }
    for (auto _ : state) {
        for (const std::string& line : score.m_lines)
            std::fputs(line.c_str(), sink);
        std::fflush(sink);
    }
    std::fclose(sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * score.m_text.size()));
}

}  // namespace

BENCHMARK(BM_ExportMusicXml)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesWithStdio)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
