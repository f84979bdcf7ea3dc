#pragma once
// Everything the sampler knows about the installed sounds: the sample sets
// by instrument ID and the rules store, filled by a scan of the library
// folders or from the definition cache. A plain value with one owner (the
// sampler link), filled while the link does not render; no lock.

#include "playback/sampler/ply_rule_tree.h"
#include "playback/sampler/ply_sample_set.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class Ply_sound_catalogue;
class Util_markup;

// The legacy library's reader, the scan's default for a "legacy" folder.
void loadLegacyLibraryFolders(Ply_sound_catalogue& catalogue, const ustring& bundled, const ustring& kits);

// What the scan hands to readers of other formats: sound packs (".rezu"),
// fill-in files (".fillin") and the "legacy" folder with its "bundled" and
// "kits" subfolders. A new catalogue hands packs and fill-ins to its own
// readers; unset handlers take nothing.
struct Ply_catalogue_handoffs {
    std::function<void(Ply_sound_catalogue&, const ustring& path)> sound_pack;
    std::function<void(Ply_sound_catalogue&, const ustring& path)> fill_ins;
    std::function<void(Ply_sound_catalogue&, const ustring& bundled, const ustring& kits)> legacy =
        loadLegacyLibraryFolders;
};

// The pack files of a folder, read in this order, and their header.
inline constexpr const char16_t* kPackFileNames[] = {u"_rules.pdef", u"_samplesets.pdef", u"legacy_rules.pdef",
                                                     u"scrivo_rules.pdef"};
inline constexpr std::uint32_t kPackSignature = 0x70646566;  // "pdef"
inline constexpr std::uint32_t kPackVersion = 14;
inline constexpr const char16_t* kCacheFileName = u"SamplerDef64.cache";
inline constexpr std::uint32_t kCacheSignature = 0x70636368;  // "pcch"
inline constexpr std::uint32_t kCacheVersion = 30;
// Largest pack file and cache read.
inline constexpr std::size_t kMaxPackFileBytes = 256u << 20;
inline constexpr std::size_t kMaxCacheFileBytes = 1024u << 20;

class Ply_sound_catalogue {
public:
    Ply_sound_catalogue();

    // Sets of one ID keep their insertion order.
    std::multimap<std::uint32_t, Ply_sample_set> m_sample_sets;
    Ply_rule_tree m_rules;
    // From the fill-in files met by every scan, in the order read; never
    // archived, kept by clear and by a cache read.
    std::vector<Ply_fill_in_entry> m_fill_ins;
    Ply_catalogue_handoffs m_handoffs;

    // Empties the sets and the rules; the fill-ins stay with their reader.
    void clear();
    void addSampleSet(const Ply_sample_set& set);

    // Scans each folder (one not already scanned since the last clear or
    // cache read), then numbers every sample from 1.
    void scanLibraryFolders(const std::vector<ustring>& folders);
    void scanFolder(const ustring& folder, const Ply_sample_set& parent, bool use_pack_files);
    void scanFile(const ustring& path, Ply_sample_set& set);
    void scanSoundPacks(const ustring& folder);

    bool readPackFiles(const ustring& folder);
    bool readPackFile(const ustring& folder, const ustring& path);
    // The same for a pack file's bytes; path names it in messages.
    bool readPackBytes(const ustring& folder, const ustring& path, std::span<const std::uint8_t> bytes);
    bool writeSampleSetsPackFile(const ustring& folder) const;
    bool writeRulesPackFile(const ustring& folder) const;
    static void writeFolderPackFiles(const ustring& folder);

    // The definition cache in the per-user data folder. A read that fails
    // leaves the catalogue as it was.
    bool readDefinitionCache();
    bool writeDefinitionCache() const;
    // The same over bytes, for tests and the fuzz target.
    bool readDefinitionCacheBytes(std::span<const std::uint8_t> bytes);
    bool writeDefinitionCacheBytes(std::vector<std::uint8_t>& out) const;

    std::size_t sampleCount() const;

    // Sound packs. A file under 1024 bytes is passed over; the sets of its
    // index enter the catalogue, their samples pointing into the pack.
    void readSoundPackFile(const ustring& path);
    // From the file's current position; size is the file's length.
    bool readSoundPack(std::FILE* file, const ustring& path, std::uint64_t size);
    // The same over a whole pack's bytes, for tests and the fuzz target.
    bool readSoundPackBytes(std::span<const std::uint8_t> bytes, const ustring& path);
    // One pack of the sets whose pack name is name, written through a
    // temporary file, and its fill-in file beside it.
    bool writeSoundPack(const ustring& name, const ustring& path) const;
    // One pack per distinct non-empty pack name, named after it, in folder.
    // Runs on the thread that asks for it and only reads the catalogue.
    bool writeSoundPacks(const ustring& folder) const;

    // Fill-ins: appended to m_fill_ins; a file that cannot be read or parsed
    // adds nothing.
    void readFillIns(const ustring& path);
    void readFillInBytes(std::span<const std::uint8_t> bytes, const ustring& path);
    // UTF-16LE lines without a byte-order mark, through a temporary file.
    static bool writeFillIns(const ustring& path, const std::vector<Ply_fill_in_entry>& entries);
    // Gives the samples of every set with an instrument ID their compressed
    // size from the entries of the set's name, matched by base pitch. Run
    // after each open or rebuild of the catalogue, before the samples are
    // registered with sample memory.
    void applyFillIns();

private:
    bool readSoundPackIndex(std::string text, const ustring& path, std::uint32_t dataEnd);
    void readFillInMarkup(Util_markup& markup, const ustring& path);

    // Folders scanned since the last clear or cache read.
    std::set<ustring> m_scanned;
};

// folder + "/" + name, with no second separator.
ustring joinCataloguePath(const ustring& folder, const ustring& name);
