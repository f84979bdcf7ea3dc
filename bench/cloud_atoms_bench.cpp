// Atom look-ups against a std::unordered_map of strings in the same run:
// 1,000,000 look-ups of 1,024 known names, in mixed case, each lower-cased
// by both sides (the table also takes its lock and hands out a reference).

#include "cloud/base/atom.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kLookups = 1000000;

// Notification-like names: 32 subjects by 32 events.
std::vector<std::string> atomNames()
{
    const char* const subjects[] = {"Document",  "view",    "Selection", "part",    "Staff",   "mixer",  "Track",
                                    "player",    "Palette", "window",    "Score",   "channel", "Plugin", "device",
                                    "Layout",    "text",    "Style",     "library", "Sound",   "preset", "Cursor",
                                    "marker",    "Tempo",   "meter",     "Clef",    "key",     "Voice",  "bus",
                                    "Transport", "session", "Cloud",     "network"};
    const char* const events[] = {"Changed",  "opened",  "Closed",   "saved",   "Moved",   "removed", "Added",
                                  "renamed",  "Started", "stopped",  "Paused",  "resumed", "Loaded",  "failed",
                                  "Ready",    "busy",    "Selected", "cleared", "Shown",   "hidden",  "Locked",
                                  "unlocked", "Played",  "recorded", "Muted",   "soloed",  "Linked",  "unlinked",
                                  "Sorted",   "grouped", "Synced",   "expired"};
    std::vector<std::string> names;
    for (const char* subject : subjects)
        for (const char* event : events)
            names.push_back(std::string(subject) + ":" + event);
    return names;
}

void BM_AtomTableGetAtom(benchmark::State& state)
{
    const std::vector<std::string> names = atomNames();
    Zyn::AtomTable table;
    for (const std::string& name : names)
        table.getAtom(name.c_str())->release();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            Zyn::IAtom* atom = table.getAtom(names[static_cast<std::size_t>(i) & 1023].c_str());
            benchmark::DoNotOptimize(atom);
            atom->release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_AtomTableGetAtom)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapOfStrings(benchmark::State& state)
{
    const std::vector<std::string> names = atomNames();
    std::unordered_map<std::string, int> map;
    for (const std::string& name : names) {
        std::string lowered = name;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        map.emplace(lowered, static_cast<int>(map.size()));
    }
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            std::string lowered = names[static_cast<std::size_t>(i) & 1023];
            for (char& c : lowered)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto found = map.find(lowered);
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_UnorderedMapOfStrings)->Unit(benchmark::kMillisecond);

}  // namespace
