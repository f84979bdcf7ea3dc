// The MusicXML import of a generated 16-part x 800-measure score (a 4/4
// meter; in every measure four quarter notes with pitches, a chord, lyrics,
// a chord symbol and directions: a dynamic, words, a hairpin every second
// measure, a rehearsal mark and a metronome mark every sixteenth), parse
// and read, against the markup parse of the same bytes alone. The peak
// resident size of the process (getrusage) is reported beside each run.
#include "convert/conv_musicxml_reader.h"
#include "score/document/score_document.h"
#include "util/util_markup.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

namespace {

// Sizes multiply: 16 parts of 800 measures make 12,800 measures, and addMeasure writes six notes
// into each, 76,800 in all.
constexpr int kParts = 16;
constexpr int kMeasures = 800;

const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
const char* const kDynamics[] = {"p", "mf", "f", "pp"};

// Appends one quarter note. The step wraps modulo 7 while the octave stays 4, so step 7 is C4
// again, not C5. The lyric goes in unescaped and must hold no markup characters; an empty one
// leaves the element out.
void addNote(std::string& out, int step, bool chord, const std::string& lyric)
{
    out += "<note>";
    // The chord element must come before the pitch. It makes the note start together with the one
    // before it, so it adds no time to the measure.
    if (chord)
        out += "<chord/>";
    out += "<pitch><step>";
    out += kSteps[step % 7];
    out += "</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type>";
    if (!lyric.empty())
        out += "<lyric number=\"1\"><syllabic>single</syllabic><text>" + lyric + "</text></lyric>";
    out += "</note>";
}

// Appends one measure; m counts from 0, the written number from 1. Each part has to begin with m =
// 0, because only that measure sets the 4 divisions to a quarter on which every duration here
// relies.
void addMeasure(std::string& out, int part, int m)
{
    out += "<measure number=\"" + std::to_string(m + 1) + "\">";
    if (m == 0)
        out += "<attributes><divisions>4</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    // True for m = 0, 16, up to 784: 50 rehearsal marks in each part, with the texts 0 to 49.
    if (m % 16 == 0)
        out += "<direction placement=\"above\"><direction-type><rehearsal>" + std::to_string(m / 16) +
               "</rehearsal></direction-type></direction><direction placement=\"above\"><direction-type>"
               "<words>Allegro</words></direction-type><direction-type><metronome><beat-unit>quarter</beat-unit>"
               "<per-minute>120</per-minute></metronome></direction-type></direction>";
    out += "<direction placement=\"below\"><direction-type><dynamics><";
    // Adding the part number gives neighbouring parts different dynamics in the same measure: m =
    // 3 is "pp" in part 0 and "p" in part 1.
    out += kDynamics[(m + part) % 4];
    out += "/></dynamics></direction-type></direction>";
    if (m % 2 == 0)
        out += "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>";
    out += "<harmony><root><root-step>";
    out += kSteps[m % 7];
    out += "</root-step></root><kind>major</kind></harmony>";
    for (int n = 0; n < 4; ++n) {
        addNote(out, m + n, false, n % 2 == 0 ? "la" : "");
        // The first beat becomes a triad of every other step: m = 0 gives C, E, G. Only the main
        // note carries the lyric.
        if (n == 0) {
            addNote(out, m + n + 2, true, {});
            addNote(out, m + n + 4, true, {});
        }
    }
    // Must test the same condition as the crescendo above, so that each hairpin ends in the
    // measure where it starts. The offset of -2 divisions puts the stop at 14 of the measure's 16.
    if (m % 2 == 0)
        out += "<direction><direction-type><wedge type=\"stop\"/></direction-type><offset>-2</offset></direction>";
    out += "<direction><direction-type><words>dolce</words></direction-type></direction>";
    out += "</measure>";
}

// Builds the text on the first call and returns the same string afterwards, so both benchmarks
// read identical bytes.
const std::string& generatedScore()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.0\"><part-list>";
        for (int p = 0; p < kParts; ++p)
            out += "<score-part id=\"P" + std::to_string(p + 1) + "\"><part-name>Part " + std::to_string(p + 1) +
                   "</part-name></score-part>";
        out += "</part-list>";
        for (int p = 0; p < kParts; ++p) {
            out += "<part id=\"P" + std::to_string(p + 1) + "\">";
            for (int m = 0; m < kMeasures; ++m)
                addMeasure(out, p, m);
            out += "</part>";
        }
        return out + "</score-partwise>";
    }();
    return text;
}

// The peak is a high-water mark of the whole process and never falls, so a later benchmark's
// figure includes whatever an earlier one reached, and the generated text as well.
void reportPeak(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
    state.counters["input_MB"] = double(generatedScore().size()) / (1024.0 * 1024.0);
}

void BM_MusicXmlMarkupParse(benchmark::State& state)
{
    const std::string& bytes = generatedScore();
    for (auto _ : state) {
        Util_markup markup;
        ustring error;
        benchmark::DoNotOptimize(decodeMarkupBytes(bytes.data(), bytes.size(), markup, error));
    }
    reportPeak(state);
}

// Times markup parse and read together. The markup, reader and document are new in each iteration,
// so their construction and destruction count too.
void BM_MusicXmlImport(benchmark::State& state)
{
    const std::string& bytes = generatedScore();
    for (auto _ : state) {
        Util_markup markup;
        // Set up as the reader's entry sets up a file's markup.
        Conv_musicxml_reader::indexMeasuresOnRequest(markup);
        ustring error;
        decodeMarkupBytes(bytes.data(), bytes.size(), markup, error);
        Conv_musicxml_reader reader;
        Score_document document;
        benchmark::DoNotOptimize(reader.readMarkup(document, markup));
    }
    reportPeak(state);
}

}  // namespace

BENCHMARK(BM_MusicXmlMarkupParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicXmlImport)->Unit(benchmark::kMillisecond);
