// The legacy library's walk: the order in which its folders are read, the
// name walks over banks, maps and deviants, the kit folders and the envelope
// file.
#include "playback/sampler/ply_xref_loader.h"

#include "playback/sampler/ply_legacy_fields.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_xref_walk.h"
#include "util/log.h"

#include <algorithm>
#include <climits>
#include <utility>

using namespace legacy_fields;

namespace {

constexpr std::uint32_t kFirstKit = 1;
constexpr std::uint32_t kLastKit = 11;
constexpr char kDecayCrossoverName[] = "DecayCrossover";
// Envelopes whose last point lies at this time are stored at a quarter of
// their length.
constexpr std::int32_t kShortEnvelopeEnd = 100;
constexpr std::int32_t kShortEnvelopeScale = 4;

// Banks and maps: the highest kit number wins, a later entry of the same kit
// replaces an earlier one.
void recordName(std::map<std::string, ustring>& paths, std::map<std::string, std::uint32_t>& kits,
                const std::string& key, const ustring& path, std::uint32_t kit)
{
    const auto known = kits.find(key);
    if (known != kits.end() && kit < known->second)
        return;
    paths[key] = path;
    kits[key] = kit;
}

void scanNames(const ustring& folder, const char* regex, const char16_t* missing, std::map<std::string, ustring>& paths,
               std::map<std::string, std::uint32_t>& kits, std::uint32_t kit)
{
    if (!xref_walk::isFolder(folder)) {
        logMessage(kLogErrors, missing);
        return;
    }
    const std::regex pattern = xref_walk::pattern(regex);
    for (const xref_walk::Entry& entry : xref_walk::listFolder(folder)) {
        std::smatch match;
        if (!entry.is_folder && xref_walk::search(entry.name, pattern, match))
            recordName(paths, kits, lowerAscii(match[1].str()), entry.path, kit);
    }
}

}  // namespace

void loadLegacyLibraryFolders(Ply_sound_catalogue& catalogue, const ustring& bundled, const ustring& kits)
{
    Ply_xref_loader loader;
    loader.loadLegacyLibrary(catalogue, bundled, kits);
}

Ply_xref_loader::Ply_xref_loader()
    : m_deviant_record_budget(kMaxLegacyDeviantRecords), m_find_instrument(legacyInstrumentFinder())
{}

Ply_xref_loader::Ply_xref_loader(Ply_legacy_instrument_finder finder)
    : m_deviant_record_budget(kMaxLegacyDeviantRecords), m_find_instrument(std::move(finder))
{
    if (!m_find_instrument)
        m_find_instrument = legacyInstrumentFinder();
}

void Ply_xref_loader::loadLegacyLibrary(Ply_sound_catalogue& catalogue, ustring data_folder, ustring kits_folder)
{
    m_rules = &catalogue.m_rules;
    if (!isUsableDataFolder(data_folder)) {
        logMessage(kLogErrors, u"Xref: no usable data folder found");
        return;
    }
    readLegacyEnvelopes(xref_walk::join(xref_walk::join(data_folder, u"envelopes2"), u"envelopes.env"));
    scanDeviantFolder(xref_walk::join(data_folder, u"deviants"));
    scanNsoFolder(xref_walk::join(data_folder, u"nso"), 0);
    scanSamFolder(xref_walk::join(data_folder, u"samplesets"), 0);
    scanKitFolders(catalogue, kits_folder, false);
    scanSoundSetFolder(catalogue, xref_walk::join(data_folder, u"soundsets"));
    scanRefFolder(catalogue, xref_walk::join(data_folder, u"xref"));
    scanKitFolders(catalogue, kits_folder, true);
    m_rules->sortRuleSets();
}

bool Ply_xref_loader::isUsableDataFolder(const ustring& folder)
{
    return xref_walk::isFolder(folder) && xref_walk::isFolder(xref_walk::join(folder, u"deviants")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"envelopes2")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"samplesets")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"soundsets"));
}

bool Ply_xref_loader::isUsableKitFolder(const ustring& folder)
{
    return xref_walk::isFolder(folder) && xref_walk::isFolder(xref_walk::join(folder, u"nso")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"samplesets")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"soundsets")) &&
           xref_walk::isFolder(xref_walk::join(folder, u"xref"));
}

void Ply_xref_loader::scanNsoFolder(const ustring& folder, std::uint32_t kit)
{
    scanNames(folder, "(.*)\\.nso$", u"Xref: could not use NSO path", m_nso_paths, m_nso_kits, kit);
}

void Ply_xref_loader::scanSamFolder(const ustring& folder, std::uint32_t kit)
{
    scanNames(folder, "(.*)\\.sam$", u"Xref: could not use SAM path", m_sam_paths, m_sam_kits, kit);
}

void Ply_xref_loader::scanDeviantFolder(const ustring& folder)
{
    if (!xref_walk::isFolder(folder)) {
        logMessage(kLogErrors, u"Xref: could not use deviant path");
        return;
    }
    const std::regex pattern = xref_walk::pattern("^(\\d+)\\.dvt$");
    for (const xref_walk::Entry& entry : xref_walk::listFolder(folder)) {
        std::smatch match;
        std::uint32_t number = 0;
        if (!entry.is_folder && xref_walk::search(entry.name, pattern, match) && parseDecimal(match[1].str(), number))
            m_deviant_paths[number] = entry.path;
    }
}

void Ply_xref_loader::scanKitFolders(Ply_sound_catalogue& catalogue, const ustring& kits_folder, bool second_pass)
{
    if (!xref_walk::isFolder(kits_folder))
        return;
    const std::regex pattern = xref_walk::pattern("kit-([0-9]+).*");
    for (const xref_walk::Entry& entry : xref_walk::listFolder(kits_folder)) {
        std::smatch match;
        std::uint32_t kit = 0;
        if (entry.is_folder && xref_walk::search(entry.name, pattern, match) && isUsableKitFolder(entry.path) &&
            parseDecimal(match[1].str(), kit) && kit >= kFirstKit && kit <= kLastKit)
            scanKitFolder(catalogue, entry.path, kit, second_pass);
    }
}

void Ply_xref_loader::scanKitFolder(Ply_sound_catalogue& catalogue, const ustring& folder, std::uint32_t kit,
                                    bool second_pass)
{
    if (!second_pass) {
        scanNsoFolder(xref_walk::join(folder, u"nso"), kit);
        scanSamFolder(xref_walk::join(folder, u"samplesets"), kit);
        return;
    }
    scanSoundSetFolder(catalogue, xref_walk::join(folder, u"soundsets"));
    scanRefFolder(catalogue, xref_walk::join(folder, u"xref"));
}

void Ply_xref_loader::scanSoundSetFolder(Ply_sound_catalogue& catalogue, const ustring& folder)
{
    if (!xref_walk::isFolder(folder)) {
        logMessage(kLogErrors, u"Xref: could not use SND path");
        return;
    }
    const std::regex pattern = xref_walk::pattern("^(\\d+)_(\\d+)_(\\d+)_(\\d+)(.*)\\.snd$");
    for (const xref_walk::Entry& entry : xref_walk::listFolder(folder)) {
        std::smatch match;
        std::uint32_t part = 0;
        if (!entry.is_folder && xref_walk::search(entry.name, pattern, match) && parseDecimal(match[4].str(), part) &&
            part == 0)
            readSoundSetFile(catalogue, entry.path);
    }
}

bool Ply_xref_loader::readLegacyEnvelopes(const ustring& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        logMessage(kLogErrors, u"Xref: could not read %s", path.c_str());
        return false;
    }
    return readLegacyEnvelopeBytes(bytes, path);
}

bool Ply_xref_loader::readLegacyEnvelopeBytes(std::span<const std::uint8_t> bytes, const ustring& path)
{
    Core_byte_reader in(bytes.data(), bytes.size());
    std::uint32_t count = 0;
    if (!in.readU32LE(count))
        return false;
    m_decay_crossover = 0;
    if (count > kMaxLegacyEnvelopes) {
        logMessage(kLogErrors, u"Xref: %s holds %u envelopes, more than %u", path.c_str(), count, kMaxLegacyEnvelopes);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Ply_legacy_envelope envelope;
        if (!in.readU32LE(envelope.m_id) || envelope.m_id > kMaxLegacyEnvelopeId)
            return false;
        envelope.m_name = readText(in);
        envelope.m_kept[0] = u32Or0(in);
        envelope.m_kept[1] = u32Or0(in);
        if (u32Or0(in) != 0) {
            u32Or0(in);
            u32Or0(in);
            const std::int32_t points = static_cast<std::int32_t>(u32Or0(in));
            if (points > kMaxLegacyEnvelopePoints || (points > 0 && in.remaining() / 8 < std::size_t(points))) {
                logMessage(kLogErrors, u"Xref: envelope %u in %s claims %d points, more than the file holds",
                           envelope.m_id, path.c_str(), points);
                return false;
            }
            for (std::int32_t k = 0; k < points; ++k) {
                const auto time = static_cast<std::int32_t>(u32Or0(in));
                const auto level = static_cast<std::int32_t>(u32Or0(in));
                envelope.m_points.emplace_back(time, level);
            }
        }
        if (envelope.m_points.empty())
            continue;
        if (envelope.m_points.back().first == kShortEnvelopeEnd) {
            for (auto& point : envelope.m_points)
                point.first = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(std::int64_t{point.first} * kShortEnvelopeScale, INT32_MIN, INT32_MAX));
        }
        Ply_envelope_source source;
        source.m_envelope_id = envelope.m_id + kLegacyEnvelopeIdOffset;
        for (const auto& [time, level] : envelope.m_points) {
            source.m_times.push_back(static_cast<float>(time) / 200.0f);
            source.m_amplitudes.push_back(static_cast<float>(level) / 100.0f);
            source.m_powers.push_back(1.0f);
        }
        const bool has_length = envelope.m_points.back().first != 0;
        const std::uint32_t id = envelope.m_id;
        const bool is_crossover = envelope.m_name == kDecayCrossoverName;
        m_envelopes[id] = std::move(envelope);
        if (has_length && m_rules != nullptr) {
            m_rules->addRuleEnvelope(source);
            if (is_crossover)
                m_decay_crossover = id;
        }
    }
    return true;
}
