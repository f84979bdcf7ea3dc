// Peak resident memory of scrivo-convert turning a big generated .mxl into PDF
// and into MusicXML, each run in a process of its own, against the size of
// the score inflated. The score has three parts: a two-staff piano with
// dynamics, pedal marks, hairpins, slurs, triplets and grace notes; a choir
// staff of two voices with a lyric line each; a second piano. Note positions
// and lyrics vary as in an exported file, so the archive does not shrink to
// nothing. Counters: peak_MiB (the child's own maximum resident set),
// inflated_MB and x_inflated, their ratio.
#include "bench/bench_file.h"
#include "bench/bench_scale.h"
#include "tests/framework/zip_writer.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Handed to posix_spawn, so that the converter runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// About 55 MB of MusicXML at the full size.
const int kMeasures = benchSize(6900, 12);

const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
const char* const kDynamics[] = {"p", "mf", "f", "pp", "mp", "ff"};

// The defaults describe a C4 quarter in voice 1. Callers use designated initializers, which must
// follow the declaration order, so moving a field breaks them. Nothing ties duration to type: a
// triplet eighth has to be given as 4, a third of 12.
struct Note_spec {
    int step = 0;
    int octave = 4;
    int duration = 12;  // divisions of 12 to the quarter
    const char* type = "quarter";
    int voice = 1;
    int staff = 0;  // 0: no staff element
    bool chord = false;
    bool grace = false;
    bool triplet = false;
    std::string inside = {};  // beams, stems
    std::string notations = {};  // slurs, tuplets
    std::string lyric = {};
};

class Score_writer {
public:
    std::string text() const { return m_out; }

    // Appends one note with its children in the order the MusicXML schema asks for. The strings of
    // the spec go in as raw markup, unescaped.
    void note(const Note_spec& n)
    {
        // x runs from 0.0 to 289.9, and the cut to five characters trims the six decimals of
        // to_string: 289.900000 becomes 289.9. For y the remainder is made an int before 80 is
        // subtracted, since the unsigned value would wrap; it runs from -80 to 19.
        m_out += "<note default-x=\"" + std::to_string(m_random() % 2900 / 10.0).substr(0, 5) + "\" default-y=\"" +
                 std::to_string(static_cast<int>(m_random() % 100) - 80) + "\">";
        if (n.grace)
            m_out += "<grace slash=\"yes\"/>";
        if (n.chord)
            m_out += "<chord/>";
        m_out += std::string("<pitch><step>") + kSteps[n.step % 7] + "</step><octave>" + std::to_string(n.octave) +
                 "</octave></pitch>";
        // A grace note takes no time of the measure, so MusicXML gives it no duration.
        if (!n.grace)
            m_out += "<duration>" + std::to_string(n.duration) + "</duration>";
        m_out += "<voice>" + std::to_string(n.voice) + "</voice><type>" + n.type + "</type>";
        if (n.triplet)
            m_out += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                     "</time-modification>";
        if (n.staff != 0)
            m_out += "<staff>" + std::to_string(n.staff) + "</staff>";
        // Beams belong after the staff element. The choir's stems, which belong before it, come
        // only with staff 0, where none is written.
        m_out += n.inside;
        if (!n.notations.empty())
            m_out += "<notations>" + n.notations + "</notations>";
        m_out += n.lyric + "</note>\n";
    }
    void direction(const std::string& inside, int staff, const char* placement = "below")
    {
        m_out +=
            std::string("<direction placement=\"") + placement + "\"><direction-type>" + inside + "</direction-type>";
        if (staff != 0)
            m_out += "<staff>" + std::to_string(staff) + "</staff>";
        m_out += "</direction>\n";
    }
    // Measure `at` of a piano part whose content is shifted by `m - at`.
    void piano(int at, int m)
    {
        // Tests the position, not the shifted content number: the second piano begins with m = 3
        // and still needs its attributes in the first measure.
        if (at == 0)
            m_out += "<attributes><divisions>12</divisions><key><fifths>-1</fifths></key><time><beats>4</beats>"
                     "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                     "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>\n";
        direction(std::string("<dynamics><") + kDynamics[m % 6] + "/></dynamics>", 1);
        if (m % 2 == 0)
            direction("<wedge type=\"crescendo\"/>", 1);
        if (m % 4 == 0)
            direction("<pedal type=\"start\" line=\"yes\"/>", 2);
        note({.step = m + 4, .octave = 5, .type = "eighth", .staff = 1, .grace = true});
        // Three notes of 4 divisions fill the first quarter. The slur opened on the first of them
        // is closed by the note on beat three, under the same number.
        for (int i = 0; i < 3; ++i) {
            const char* beam = i == 0 ? "begin" : i == 2 ? "end" : "continue";
            note({.step = m + i,
                  .octave = 5,
                  .duration = 4,
                  .type = "eighth",
                  .staff = 1,
                  .triplet = true,
                  .inside = std::string("<beam number=\"1\">") + beam + "</beam>",
                  .notations = i == 0   ? "<tuplet type=\"start\"/><slur type=\"start\" number=\"1\"/>"
                               : i == 2 ? "<tuplet type=\"stop\"/>"
                                        : ""});
        }
        note({.step = m + 3, .staff = 1});
        // Shares beat two with the note before it and does not move the position on.
        note({.step = m + 5, .staff = 1, .chord = true});
        note({.step = m + 1, .octave = 5, .staff = 1, .notations = "<slur type=\"stop\" number=\"1\"/>"});
        note({.step = m + 2, .octave = 5, .staff = 1});
        // The upper staff has used 3 x 4 + 3 x 12 = 48 divisions, the grace and chord notes adding
        // none. Going back 48 returns to the start of the measure for the lower staff; a change to
        // the notes above must keep this sum.
        m_out += "<backup><duration>48</duration></backup>\n";
        for (int i = 0; i < 4; ++i)
            note({.step = m + 2 * i, .octave = i % 2 == 0 ? 2 : 3, .voice = 5, .staff = 2});
        // Closes the hairpin of the measure before. The second piano starts at m = 3, which is odd
        // but has no open hairpin, so its first measure is left out.
        if (m % 2 == 1 && at > 0)
            direction("<wedge type=\"stop\"/>", 1);
        if (m % 4 == 3)
            direction("<pedal type=\"stop\" line=\"yes\"/>", 2);
    }
    void choir(int m)
    {
        if (m == 0)
            m_out += "<attributes><divisions>12</divisions><key><fifths>-1</fifths></key><time><beats>4</beats>"
                     "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>\n";
        if (m % 8 == 0)
            direction(std::string("<dynamics><") + kDynamics[m % 6] + "/></dynamics>", 0);
        // Each voice fills the measure with four quarters. The backup stands only between them, so
        // the measure ends at its full length.
        for (int voice = 1; voice <= 2; ++voice) {
            for (int i = 0; i < 4; ++i)
                note({.step = static_cast<int>(m_random() % 7),
                      .octave = voice == 1 ? 5 : 4,
                      .voice = voice,
                      .inside = voice == 1 ? "<stem>up</stem>" : "<stem>down</stem>",
                      .lyric = "<lyric number=\"" + std::to_string(voice) + "\"><syllabic>" +
                               (i % 2 == 0 ? "single" : "begin") + "</syllabic><text>" + syllables() +
                               "</text></lyric>"});
            if (voice == 1)
                m_out += "<backup><duration>48</duration></backup>\n";
        }
    }
    // Replaces any earlier text but does not reseed the generator, so a second call on the same
    // writer would give other positions and lyrics.
    void score(int measures)
    {
        m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><work><work-title>"
                "Memory piece</work-title></work><part-list>\n<score-part id=\"P1\"><part-name>Piano</part-name>"
                "</score-part>\n<score-part id=\"P2\"><part-name>Choir</part-name></score-part>\n<score-part "
                "id=\"P3\"><part-name>Piano II</part-name></score-part>\n</part-list>\n";
        for (int part = 1; part <= 3; ++part) {
            m_out += "<part id=\"P" + std::to_string(part) + "\">\n";
            for (int m = 0; m < measures; ++m) {
                m_out += "<measure number=\"" + std::to_string(m + 1) + "\">\n";
                // The second piano runs three measures ahead of the first: its opening measure has
                // the dynamic "pp" where the first piano has "p".
                if (part == 2)
                    choir(m);
                else
                    piano(m, part == 1 ? m : m + 3);
                m_out += "</measure>\n";
            }
            m_out += "</part>\n";
        }
        m_out += "</score-partwise>\n";
    }

private:
    // Makes a word of one to three consonant-vowel pairs. The - 1 after each sizeof keeps the
    // terminating zero of the array from being drawn.
    std::string syllables()
    {
        static const char kConsonants[] = "bcdfglmnprstv";
        static const char kVowels[] = "aeiou";
        std::string word;
        for (unsigned n = 1 + m_random() % 3; n > 0; --n) {
            word += kConsonants[m_random() % (sizeof kConsonants - 1)];
            word += kVowels[m_random() % (sizeof kVowels - 1)];
        }
        return word;
    }

    std::string m_out;
    // The fixed seed makes repeated runs of one build generate the same score.
    std::minstd_rand m_random{7};
};

// The .mxl, written once per process by a child of its own: a spawned
// converter's peak resident set starts from the high-water mark of the
// process that spawns it, which the generated text would raise.
struct Fixture {
    // The path is set before the fork, so both processes know it. What the child computes stays in
    // its own memory, so the inflated size comes back through a small file.
    Fixture()
    {
        mxl = folder.path() / "piece.mxl";
        const pid_t child = fork();
        if (child == 0) {
            write();
            // Leaves without running destructors or exit handlers, which belong to the parent. The
            // files are complete by then, because write() uses temporary streams that close at the
            // end of their statements.
            _exit(0);
        }
        int status = 0;
        // A failed fork, a signal or a nonzero exit all leave the path empty, which peakMemoryTo
        // takes as the sign to skip.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            mxl.clear();
        std::ifstream sized(folder.path() / "inflated");
        sized >> inflated;
    }
    void write() const
    {
        Score_writer writer;
        writer.score(kMeasures);
        const std::string score = writer.text();
        // Counts the score's text alone, without the container entry.
        std::ofstream(folder.path() / "inflated") << score.size();
        std::ofstream(mxl, std::ios::binary)
            << testzip::makeZip({{"META-INF/container.xml",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile "
                                  "full-path=\"score.xml\"/></rootfiles></container>"},
                                 {"score.xml", score}})
                   .bytes;
    }
    Bench_folder folder{"mxl-memory-bench"};
    fs::path mxl;
    std::size_t inflated = 0;
};

const Fixture& fixture()
{
    static const Fixture made;
    return made;
}

// The child's own peak resident set in kilobytes; -1 when it did not end with 0.
long convertPeakKilobytes(const std::string& in, const std::string& out)
{
    std::vector<std::string> words{SCRIVO_CONVERT_TOOL, in, out};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must stay unchanged until the
    // spawn. The list ends with a null pointer, as argv requires.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. RUSAGE_CHILDREN would give the largest of all
    // children waited for, including the one that generated the score.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// Runs the converter once per iteration and keeps the highest peak. The fixture is made before the
// loop, so generating the archive is not timed.
void peakMemoryTo(benchmark::State& state, const char* extension)
{
    const Fixture& f = fixture();
    // A zero size would also become the divisor of the ratio below.
    if (f.mxl.empty() || f.inflated == 0) {
        state.SkipWithError("the .mxl could not be written");
        return;
    }
    const std::string out = (f.folder.path() / (std::string("piece.") + extension)).string();
    long peak = 0;
    for (auto _ : state) {
        const long run = convertPeakKilobytes(f.mxl.string(), out);
        if (run < 0) {
            state.SkipWithError("scrivo-convert failed");
            return;
        }
        peak = std::max(peak, run);
    }
    const double peak_mib = static_cast<double>(peak) / 1024.0;
    const double inflated_mb = static_cast<double>(f.inflated) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak_mib;
    state.counters["inflated_MB"] = inflated_mb;
    // A peak of 110 with 55 inflated gives 2.0.
    state.counters["x_inflated"] = peak_mib / inflated_mb;
}

void BM_MxlToPdfPeakMemory(benchmark::State& state)
{
    peakMemoryTo(state, "pdf");
}
// The work happens in another process, whose CPU time is not this one's, so wall time is measured.
// The iteration count is fixed to keep the library from choosing its own.
BENCHMARK(BM_MxlToPdfPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(2, 1));

void BM_MxlToMusicXmlPeakMemory(benchmark::State& state)
{
    peakMemoryTo(state, "musicxml");
}
BENCHMARK(BM_MxlToMusicXmlPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(2, 1));

}  // namespace
