// The framework start with a German folder pack whose "zynsystem" table is
// one catalogue of 5,000 texts (the manager made afresh, started and
// stopped per iteration) against reading the same MO bytes from the file
// into a std::unordered_map, in the same run.

#include "bench_scale.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/system/framework_start.h"
#include "cloud/system/locale_manager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a small language pack to a temporary folder and times a framework start that loads it,
// next to a bare parse of the same catalogue into a hash map. The pack is built once, on first
// use, and shared by both benchmarks. A manager subclass directs the framework to that pack, and a
// translated text is checked on each start to prove that the catalogue was loaded. The catalogue
// is a binary MO image assembled here: a header, two descriptor tables, then the strings.
std::string moBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    const auto n = static_cast<std::uint32_t>(entries.size());
    std::string out;
    auto put = [&out](std::uint32_t value) {
        // Words are written low byte first whatever the machine's own order; word() below reads
        // them back the same way.
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The header takes 28 bytes and each entry two descriptors of 8 bytes, so the strings start at
    // 28 + 16n: at 44 for one entry, at 80,028 for 5,000.
    std::uint32_t text = 28 + 16 * n;
    for (std::uint32_t word : {0x950412DEu, 0u, n, 28u, 28 + 8 * n, 0u, text})
        put(word);
    std::string strings;
    std::vector<std::uint32_t> descriptors;
    // All source texts are laid out before all translations, so the descriptors form two
    // consecutive tables, the second starting at 28 + 8n.
    for (int side = 0; side < 2; ++side)
        for (const auto& entry : entries) {
            const std::string& one = side == 0 ? entry.first : entry.second;
            // A descriptor is a length without the closing zero byte, then an offset from the
            // start of the file. With one entry of two 16-character texts, the source is {16, 44}
            // and the translation {16, 61}.
            descriptors.push_back(static_cast<std::uint32_t>(one.size()));
            descriptors.push_back(text + static_cast<std::uint32_t>(strings.size()));
            strings += one;
            strings += '\0';
        }
    for (std::uint32_t word : descriptors)
        put(word);
    return out + strings;
}

void write(const fs::path& path, const std::string& bytes)
{
    // The pack's folders don't exist beforehand, and opening a file would not create them.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Owns the pack on disk: the constructor builds it and the destructor deletes the whole folder.
// The location it exposes is the pack folder as a URL string, the form the manager passes on.
struct Fixture {
    fs::path root;
    fs::path catalogue;
    Zyn::String location;

    Fixture()
    {
        Korvanta::loadCloudLibrary();
        // The process number keeps runs at the same time apart; remove_all clears what an earlier
        // process with that number may have left.
        root = fs::temp_directory_path() / ("locale_start_bench_" + std::to_string(getpid()));
        fs::remove_all(root);
        const fs::path pack = root / "Deutsch";
        write(pack / "metainfo.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<MetaInformation Package:ID=\"bench.pack.de\" LanguagePack:Revision=\"1\"/>\n");
        write(pack / "localeinfo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocaleInfo language=\"de\" title=\"Deutsch\">\n"
              "<Attributes x:id=\"dateFormat\" text=\"%(3).%(2).%(1)\"/>\n"
              "<Attributes x:id=\"friendlyDateFormat\" text=\"%(3). %(4) %(1)\"/>\n"
              "<Attributes x:id=\"timeFormat\" text=\"%(1):%(2)\"/>\n"
              "<Attributes x:id=\"weekdays\"/>\n<Attributes x:id=\"months\"/>\n</LocaleInfo>\n");
        std::vector<std::pair<std::string, std::string>> entries;
        const int count = benchSize(5000, 50);
        for (int i = 0; i < count; ++i)
            entries.emplace_back("Message number " + std::to_string(i * 7919), "Meldung Nummer " + std::to_string(i));
        catalogue = pack / "tables" / "zynsystem" / "texts.mo";
        write(catalogue, moBytes(entries));
        Zyn::Url url;
        url.fromPosixPath(pack.c_str(), Zyn::kUrlFolder);
        url.getUrl(location, false);
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& fixture()
{
    // Built on the first call and destroyed at program exit, so the files stay in place for both
    // benchmarks.
    static Fixture made;
    return made;
}

// Replaces the look-up of the pack's location with a fixed one, so the start loads the benchmark's
// pack; the rest of the manager is unchanged.
class PackManager final : public Zyn::LocaleManager {
public:
    explicit PackManager(const Zyn::String& location) : m_location(location) {}

protected:
    bool loadLanguagePackLocation(Zyn::String& location) override
    {
        location = m_location;
        return true;
    }

private:
    Zyn::String m_location;
};

void BM_FrameworkStartWithPack(benchmark::State& state)
{
    Fixture& data = fixture();
    for (auto _ : state) {
        auto* manager = new PackManager(data.location);
        // The flag starts the framework when true and stops it when false. Each start is paired
        // with a stop before the manager is released, on the error path too.
        Zyn::initializeFramework(true, *manager);
        const Zyn::String text = manager->translate("", "Message number 0");
        // Entry 0 has number 0 on both sides, so this exact German text can only come from the
        // generated catalogue.
        if (text.compare(Zyn::String("Meldung Nummer 0")) != 0) {
            state.SkipWithError("the pack's texts were not loaded");
            Zyn::initializeFramework(false, *manager);
            manager->release();
            break;
        }
        Zyn::initializeFramework(false, *manager);
        manager->release();
    }
}
BENCHMARK(BM_FrameworkStartWithPack)->Unit(benchmark::kMillisecond);

std::uint32_t word(const std::string& bytes, std::size_t at)
{
    // A word that would reach past the end reads as 0, so an empty or missing file gives a count
    // of 0 and an empty map.
    if (at + 4 > bytes.size())
        return 0;
    std::uint32_t value = 0;
    // The cast to unsigned char prevents sign extension of bytes above 127. The bytes 88 13 00 00
    // in hexadecimal give 0x1388, which is 5,000.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
    return value;
}

void BM_SameCatalogueIntoUnorderedMap(benchmark::State& state)
{
    Fixture& data = fixture();
    for (auto _ : state) {
        // The file is read inside the timed loop, as the framework start has to load its catalogue
        // from disk too.
        std::ifstream file(data.catalogue, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::unordered_map<std::string, std::string> map;
        // Bytes 8, 12 and 16 hold the entry count and the offsets of the source and translation
        // tables, the third to fifth header words written by moBytes.
        const std::uint32_t n = word(bytes, 8);
        const std::uint32_t sources = word(bytes, 12);
        const std::uint32_t translations = word(bytes, 16);
        for (std::uint32_t i = 0; i < n; ++i) {
            // Descriptors are 8 bytes apart, length first: the one for entry 2 in the source table
            // starts at 28 + 16 = 44.
            const std::uint32_t keyLength = word(bytes, sources + 8 * i);
            const std::uint32_t keyAt = word(bytes, sources + 8 * i + 4);
            const std::uint32_t textLength = word(bytes, translations + 8 * i);
            const std::uint32_t textAt = word(bytes, translations + 8 * i + 4);
            if (keyAt + keyLength > bytes.size() || textAt + textLength > bytes.size())
                break;
            map.emplace(bytes.substr(keyAt, keyLength), bytes.substr(textAt, textLength));
        }
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_SameCatalogueIntoUnorderedMap)->Unit(benchmark::kMillisecond);

}  // namespace
