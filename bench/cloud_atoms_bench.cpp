// Atom look-ups against a std::unordered_map of strings in the same run:
// 1,000,000 look-ups among 1,024, 10,240 and 102,400 known names, in mixed
// case, each lower-cased by both sides (the table also takes its lock and
// hands out a reference).

#include "cloud/base/atom.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Measures one million name look-ups per iteration through the atom table and through a standard
// hash map of lower-cased strings. Both benchmarks build the same name list and fill their
// container before timing starts, then walk the names in the same scattered order, so the two
// rates can be compared directly. Each reports items per second from the same look-up count.
constexpr int kLookups = 1000000;

// Notification-like names: 32 subjects by 32 events, numbered past the first 1,024.
std::vector<std::string> atomNames(std::int64_t count)
{
    // Every second subject and event is already in lower case, so the list mixes spellings that
    // need folding with ones that don't. No two entries differ only by case, so folding never
    // merges two names.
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
    // A round adds 32 × 32 = 1,024 names and is always finished, so the size is a multiple of
    // 1,024: 10,240 takes 10 rounds. Round 0 has no suffix and later ones append their number, as
    // in "Document:Changed1", which keeps names distinct.
    for (std::int64_t round = 0; static_cast<std::int64_t>(names.size()) < count; ++round)
        for (const char* subject : subjects)
            for (const char* event : events)
                names.push_back(std::string(subject) + ":" + event + (round > 0 ? std::to_string(round) : ""));
    return names;
}

void BM_AtomTableGetAtom(benchmark::State& state)
{
    const std::vector<std::string> names = atomNames(state.range(0));
    Zyn::AtomTable table;
    // getAtom hands out a reference, which is dropped at once; this pass only makes the names
    // known before timing.
    for (const std::string& name : names)
        table.getAtom(name.c_str())->release();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            // 7919 shares no factor with the three list sizes, so the step reaches each name
            // before repeating one. With 1,024 names the indices run 0, 751, 478 and so on. The
            // product passes 32 bits, hence the widening before the multiplication.
            Zyn::IAtom* atom = table.getAtom(names[static_cast<std::size_t>(i) * 7919 % names.size()].c_str());
            benchmark::DoNotOptimize(atom);
            atom->release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_AtomTableGetAtom)->Arg(1024)->Arg(10240)->Arg(102400)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapOfStrings(benchmark::State& state)
{
    const std::vector<std::string> names = atomNames(state.range(0));
    std::unordered_map<std::string, int> map;
    for (const std::string& name : names) {
        std::string lowered = name;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        map.emplace(lowered, static_cast<int>(map.size()));
    }
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            // The copy and the folding stay inside the timed loop because the table folds its
            // argument on each look-up too.
            std::string lowered = names[static_cast<std::size_t>(i) * 7919 % names.size()];
            for (char& c : lowered)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto found = map.find(lowered);
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_UnorderedMapOfStrings)->Arg(1024)->Arg(10240)->Arg(102400)->Unit(benchmark::kMillisecond);

}  // namespace
