// Start-up: the converter's whole run on a one-measure MusicXML score, in a
// process of its own each time (to PDF and to a score file, with the font
// matches of earlier runs kept and without), and on a one-measure MIDI file
// (its sequence part quantized into notation) to PDF, against a
// process that does nothing (/bin/true); and each shipped packet list read
// from its XML against the same list read from its binary copy.
#include "core/core_storage.h"
#include "text/text_convert.h"

#include "bench/bench_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kOneMeasure = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

// Format 0, 480 ticks a quarter: four quarters C5 D5 E5 F5 at 120 bpm in 4/4.
constexpr unsigned char kOneMeasureMidi[] = {
    'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,    1,    0x01, 0xE0, 'M',  'T',
    'r',  'k',  0,    0,    0,    0x37, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF,
    0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 72,   90,   0x83, 0x60, 0x80, 72,   0,    0x00, 0x90,
    74,   90,   0x83, 0x60, 0x80, 74,   0,    0x00, 0x90, 76,   90,   0x83, 0x60, 0x80, 76,   0,
    0x00, 0x90, 77,   90,   0x83, 0x60, 0x80, 77,   0,    0x00, 0xFF, 0x2F, 0x00};

constexpr const char* kShippedLists[] = {
    "Glyphsets/QelDidod.tpk",   "Lists/BuiltinInstruments.tpk", "Lists/LegacyInstruments.tpk",
    "Lists/ExpressionList.tpk", "Chordlib/GuitarChords.tpk",    "Chordlib/UkuleleChords.tpk",
};

// A temporary folder with the one-measure score, and copies of the shipped
// lists with their binary copies made here (the data folder's own may not
// be built yet).
struct Startup_files {
    Bench_folder temp{"startup-bench"};
    fs::path folder = temp.path();
    fs::path score;
    fs::path midi;

    Startup_files()
    {
        score = folder / "one-measure.musicxml";
        std::ofstream(score) << kOneMeasure;
        midi = folder / "one-measure.mid";
        std::ofstream(midi, std::ios::binary)
            .write(reinterpret_cast<const char*>(kOneMeasureMidi),
                   static_cast<std::streamsize>(sizeof kOneMeasureMidi));
        for (const char* list : kShippedLists) {
            const fs::path copy = listPath(list);
            fs::copy_file(fs::path(SCRIVO_RESOURCES_FOLDER) / list, copy);
            Core_storage storage;
            if (!storage.writePacketChunkCopy(utf8StringToWide(copy.string()))) {
                std::fprintf(stderr, "%s: %s\n", list, toUtf8(storage.errorText()).c_str());
                std::abort();
            }
        }
    }

    fs::path listPath(const char* list) const { return folder / fs::path(list).filename(); }
};

const Startup_files& files()
{
    static const Startup_files instance;
    return instance;
}

// With the environment, and XDG_CACHE_HOME set to cache_home when it is given.
bool runProgram(std::vector<std::string> args, const std::string& cache_home = {})
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (cache_home.empty() || std::strncmp(*variable, "XDG_CACHE_HOME=", 15) != 0)
            variables.emplace_back(*variable);
    }
    if (!cache_home.empty())
        variables.push_back("XDG_CACHE_HOME=" + cache_home);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SpawnNothing(benchmark::State& state)
{
    for (auto _ : state) {
        if (!runProgram({"/bin/true"})) {
            state.SkipWithError("/bin/true failed");
            return;
        }
    }
}
BENCHMARK(BM_SpawnNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first argument picks the output: 0 a PDF, 1 a binary score file. The
// second the font matches: 0 kept from the runs before (a cache folder of
// the bench's, filled by the first run), 1 none (a cache folder emptied
// before each run: fontconfig reads its configuration).
void BM_ConvertOneMeasure(benchmark::State& state)
{
    const std::string out = (files().folder / (state.range(0) == 0 ? "out.pdf" : "out.scrivo")).string();
    const bool cold = state.range(1) == 1;
    const fs::path cache = files().folder / (cold ? "cold-cache" : "kept-cache");
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            fs::remove_all(cache);
            state.ResumeTiming();
        }
        if (!runProgram({SCRIVO_CONVERT_TOOL, files().score.string(), out}, cache.string())) {
            state.SkipWithError("scrivo-convert failed");
            return;
        }
    }
}
BENCHMARK(BM_ConvertOneMeasure)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The one-measure MIDI file to PDF, font matches kept: the import, the
// quantizer and the paste beside the MusicXML run above.
void BM_ConvertOneMeasureMidi(benchmark::State& state)
{
    const std::string out = (files().folder / "midi.pdf").string();
    const fs::path cache = files().folder / "kept-cache";
    for (auto _ : state) {
        if (!runProgram({SCRIVO_CONVERT_TOOL, files().midi.string(), out}, cache.string())) {
            state.SkipWithError("scrivo-convert failed");
            return;
        }
    }
}
BENCHMARK(BM_ConvertOneMeasureMidi)->Unit(benchmark::kMillisecond)->UseRealTime();

// The argument picks the list; the second one the form: 0 XML, 1 the binary copy.
void BM_ReadShippedList(benchmark::State& state)
{
    const char* list = kShippedLists[state.range(0)];
    const ustring path = utf8StringToWide(files().listPath(list).string());
    const bool copy = state.range(1) == 1;
    std::size_t packets = 0;
    for (auto _ : state) {
        Core_storage storage;
        Core_packet_list read;
        const bool ok =
            copy ? storage.readPacketChunkCopy(path, read) : storage.readPacketFile(path, kStorageFormatXml, read);
        if (!ok) {
            state.SkipWithError("the list does not read");
            return;
        }
        packets = read.count();
    }
    state.SetLabel(std::string(list) + (copy ? " (binary copy)" : " (XML)"));
    state.counters["packets"] = static_cast<double>(packets);
}
BENCHMARK(BM_ReadShippedList)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kShippedLists)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
