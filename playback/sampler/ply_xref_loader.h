#pragma once
// The reader of the older sound library: a folder tree of small files of
// fixed layout (sample banks ".nso", sample maps ".sam", sound sets ".snd",
// cross references ".ref", deviants ".dvt" and "envelopes.env"), made into
// sample sets in the catalogue and legacy rules and envelopes in its rules
// store. One loader serves one walk, on the thread of the catalogue's scan,
// without locks; nothing of it outlives the walk, and what it added stays
// when a file fails part-way. Every file is untrusted: each count, size and
// offset is checked against what remains before it is used.

#include "core/core_byte_reader.h"
#include "playback/sampler/ply_legacy_instruments.h"
#include "playback/sampler/ply_rule_tree.h"
#include "playback/sampler/ply_sample_def.h"
#include "text/ustring.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class Ply_sound_catalogue;

struct Ply_legacy_envelope {
    std::uint32_t m_id = 0;
    std::string m_name;
    std::uint32_t m_kept[2] = {0, 0};
    // Time in 1/200 s, level in percent; point k of a dynamics table is the
    // level of dynamic symbol k.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_points;
};

class Ply_xref_loader {
public:
    // Finds instruments with the look-up registered at start-up.
    Ply_xref_loader();
    explicit Ply_xref_loader(Ply_legacy_instrument_finder finder);

    // The whole walk over the data folder ("bundled") and the kits folder.
    void loadLegacyLibrary(Ply_sound_catalogue& catalogue, ustring data_folder, ustring kits_folder);

    static bool isUsableDataFolder(const ustring& folder);
    static bool isUsableKitFolder(const ustring& folder);

    // True when every record was read.
    bool readLegacyEnvelopes(const ustring& path);
    // The same over the file's bytes; path names it in messages.
    bool readLegacyEnvelopeBytes(std::span<const std::uint8_t> bytes, const ustring& path);
    bool hasLegacyEnvelope(std::uint32_t id) const { return m_envelopes.count(id) != 0; }

    void scanNsoFolder(const ustring& folder, std::uint32_t kit);
    void scanSamFolder(const ustring& folder, std::uint32_t kit);
    void scanDeviantFolder(const ustring& folder);
    // Pass 1 reads every kit's banks and maps, pass 2 its sound sets and then
    // its cross references.
    void scanKitFolders(Ply_sound_catalogue& catalogue, const ustring& kits_folder, bool second_pass);
    void scanKitFolder(Ply_sound_catalogue& catalogue, const ustring& folder, std::uint32_t kit, bool second_pass);
    void scanSoundSetFolder(Ply_sound_catalogue& catalogue, const ustring& folder);

    bool readSoundSetFile(Ply_sound_catalogue& catalogue, const ustring& path);
    bool readSoundSetBytes(Ply_sound_catalogue& catalogue, std::span<const std::uint8_t> bytes, const ustring& path);
    // The definitions of a sample map and its bank, and the map's level
    // factor; false when either cannot be used.
    bool readLegacySamples(std::vector<Ply_sample_def>& out, float& level_factor, const ustring& sam_path,
                           const ustring& nso_path);
    // The same over the map's bytes and the open bank.
    bool readLegacySampleBank(std::vector<Ply_sample_def>& out, float& level_factor,
                              std::span<const std::uint8_t> sam_bytes, std::FILE* bank, const ustring& nso_path);

    // Cross references and deviants (ply_xref_rules.cpp).
    void scanRefFolder(Ply_sound_catalogue& catalogue, const ustring& folder);
    void readInstrumentRefFile(std::int32_t bundle, std::int32_t legacy, std::int32_t variant, const ustring& path);
    void readGroupRefFile(std::int32_t bundle, std::int32_t variant, const ustring& path);
    // The same over a file's bytes.
    void readInstrumentRefBytes(std::int32_t bundle, std::int32_t legacy, std::int32_t variant,
                                std::span<const std::uint8_t> bytes, const ustring& path);
    void readGroupRefBytes(std::int32_t bundle, std::int32_t variant, std::span<const std::uint8_t> bytes,
                           const ustring& path);
    void readXrefRecord(std::uint32_t symbol, std::int32_t bundle, std::int32_t legacy, std::int32_t variant,
                        const Ply_rule_item& base, Core_byte_reader& file);
    void readDeviant(std::uint32_t symbol, std::int32_t low, std::int32_t high, std::int32_t bundle,
                     std::int32_t legacy, std::int32_t variant, std::uint32_t deviant);
    // True when a test was added.
    bool addSymbolTests(Ply_rule_item& rule, std::uint32_t symbol);
    // True when a modification was appended.
    bool addAttributeMod(Ply_rule_item& rule, std::int32_t kind, std::int32_t value, bool duration_change);

    // The state of the walk, in the order it fills.
    std::map<std::string, ustring> m_nso_paths;
    std::map<std::string, std::uint32_t> m_nso_kits;
    std::map<std::string, ustring> m_sam_paths;
    std::map<std::string, std::uint32_t> m_sam_kits;
    std::map<std::uint32_t, ustring> m_deviant_paths;
    std::map<std::uint32_t, Ply_legacy_envelope> m_envelopes;
    std::map<std::int32_t, std::set<std::int32_t>> m_bundle_members;
    std::map<std::int32_t, std::int32_t> m_instrument_ids;
    // Not owned; the catalogue's store, or one a test sets.
    Ply_rule_tree* m_rules = nullptr;
    std::uint32_t m_decay_crossover = 0;
    // Deviant records this walk may still read.
    std::uint32_t m_deviant_record_budget;

private:
    struct Sound_set_header;
    void readSoundSetPart(Ply_sound_catalogue& catalogue, Core_byte_reader& in, const Sound_set_header& header);
    void readRefBytes(std::int32_t bundle, std::int32_t legacy, std::int32_t variant, bool group,
                      std::span<const std::uint8_t> bytes, const ustring& path);
    const std::vector<std::uint8_t>* deviantBytes(std::uint32_t deviant, const ustring& path);

    Ply_legacy_instrument_finder m_find_instrument;
    // The deviants being read, innermost last, and the files read so far.
    std::vector<std::uint32_t> m_open_deviants;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_deviant_files;
};
