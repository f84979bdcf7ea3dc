// The legacy library's cross references (".ref") and deviants (".dvt"),
// made into legacy rules of the instruments' rule sets.
#include "playback/sampler/ply_xref_loader.h"

#include "playback/sampler/ply_legacy_fields.h"
#include "playback/sampler/ply_legacy_symbols.h"
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_xref_walk.h"
#include "text/format.h"
#include "util/log.h"

#include <algorithm>
#include <climits>

using namespace legacy_fields;

namespace {

constexpr std::int32_t kTestVariant = static_cast<std::int32_t>(plyCode("vari"));
constexpr std::int32_t kTestDynamicAtLeast = static_cast<std::int32_t>(plyCode("dyGE"));
constexpr std::int32_t kTestDynamicAtMost = static_cast<std::int32_t>(plyCode("dyLE"));
constexpr std::int32_t kTestDurationAtLeast = static_cast<std::int32_t>(plyCode("duGE"));
constexpr std::int32_t kTestDurationBelow = static_cast<std::int32_t>(plyCode("duLT"));

// Sort keys: deviant rules, then instrument rules, then group rules of one
// symbol group.
constexpr std::uint32_t kSortPerGroup = 10;
constexpr std::uint32_t kSortInstrument = 1;
constexpr std::uint32_t kSortGroup = 1001;

constexpr std::uint32_t kDeviantVersion = 0x30;
// Deviant durations are in hundredths of the duration tests' unit.
constexpr float kDeviantDurationScale = 100.0f;

// Attribute kinds of a cross-reference record.
enum Attribute : std::int32_t {
    kAttackSet = 1,
    kReleaseSet = 2,
    kAttackEnvelope = 3,
    kReleaseEnvelope = 4,
    kUnused = 5,
    kVariant = 6,
    kDurationChange = 7,
    kPlayVariant = 8,
    kEndPercent = 9,
    kDeviant = 10,
};

struct Attribute_value {
    std::int32_t kind = 0;
    std::int32_t value = 0;
};

bool hasKind(const std::vector<Attribute_value>& list, std::int32_t kind, bool nonzero)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Attribute_value& a) { return a.kind == kind && (!nonzero || a.value != 0); });
}

// "att_3" or "dec_3" give 3, any other text 1.
std::int32_t sampleSetNumber(const std::string& text)
{
    static const std::regex pattern = xref_walk::pattern("^(att|dec)_(\\d)$");
    std::smatch match;
    return xref_walk::search(text, pattern, match) ? match[2].str()[0] - '0' : 1;
}

void addMod(Ply_rule_item& rule, const char (&code)[5], double value)
{
    Ply_rule_mod mod;
    mod.m_type = static_cast<std::int32_t>(plyCode(code));
    mod.m_value1 = value;
    rule.m_mods.push_back(mod);
}

ustring fileNameOf(const ustring& path)
{
    return lastPathComponent(path);
}

}  // namespace

void Ply_xref_loader::scanRefFolder(Ply_sound_catalogue&, const ustring& folder)
{
    if (!xref_walk::isFolder(folder)) {
        logMessage(kLogErrors, u"Xref: could not use ref path");
        return;
    }
    static const std::regex instrument_file = xref_walk::pattern("^(\\d+)_(\\d+)_(\\d+)\\.ref$");
    static const std::regex group_file = xref_walk::pattern("^(\\d+)_(\\d+)\\.ref$");
    for (const xref_walk::Entry& entry : xref_walk::listFolder(folder)) {
        if (entry.is_folder)
            continue;
        std::smatch match;
        std::uint32_t n[3] = {0, 0, 0};
        const auto numbers = [&match, &n](int groups) {
            for (int i = 0; i < groups; ++i) {
                if (!parseDecimal(match[i + 1].str(), n[i]) || n[i] > INT32_MAX)
                    return false;
            }
            return true;
        };
        if (xref_walk::search(entry.name, instrument_file, match)) {
            if (numbers(3))
                readInstrumentRefFile(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                                      static_cast<std::int32_t>(n[2]), entry.path);
        } else if (xref_walk::search(entry.name, group_file, match) && numbers(2)) {
            readGroupRefFile(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]), entry.path);
        }
    }
}

void Ply_xref_loader::readInstrumentRefFile(std::int32_t bundle, std::int32_t legacy, std::int32_t variant,
                                            const ustring& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        logMessage(kLogErrors, u"Xref: could not read %s", path.c_str());
        return;
    }
    readInstrumentRefBytes(bundle, legacy, variant, bytes, path);
}

void Ply_xref_loader::readGroupRefFile(std::int32_t bundle, std::int32_t variant, const ustring& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        logMessage(kLogErrors, u"Xref: could not read %s", path.c_str());
        return;
    }
    readGroupRefBytes(bundle, variant, bytes, path);
}

void Ply_xref_loader::readInstrumentRefBytes(std::int32_t bundle, std::int32_t legacy, std::int32_t variant,
                                             std::span<const std::uint8_t> bytes, const ustring& path)
{
    const auto members = m_bundle_members.find(bundle);
    if (members == m_bundle_members.end() || members->second.count(legacy) == 0)
        return;
    readRefBytes(bundle, legacy, variant, false, bytes, path);
}

void Ply_xref_loader::readGroupRefBytes(std::int32_t bundle, std::int32_t variant, std::span<const std::uint8_t> bytes,
                                        const ustring& path)
{
    readRefBytes(bundle, 0, variant, true, bytes, path);
}

void Ply_xref_loader::readRefBytes(std::int32_t bundle, std::int32_t legacy, std::int32_t variant, bool group,
                                   std::span<const std::uint8_t> bytes, const ustring& path)
{
    Core_byte_reader in(bytes.data(), bytes.size());
    std::uint32_t symbols = 0;
    if (!in.readU32LE(symbols) || static_cast<std::int32_t>(symbols) <= 0)
        return;
    const ustring file_name = fileNameOf(path);
    static const std::set<std::int32_t> kNoMembers;
    const auto found = m_bundle_members.find(bundle);
    const std::set<std::int32_t>& members = found != m_bundle_members.end() ? found->second : kNoMembers;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(symbols); ++s) {
        std::uint32_t id = 0;
        if (!in.readU32LE(id))
            return;
        const Ply_legacy_symbol* symbol = findLegacySymbol(id);
        if (symbol == nullptr) {
            logMessage(kLogErrors, u"Xref: could not find symbol %d in %s", static_cast<int>(id), path.c_str());
            return;
        }
        Ply_rule_item base;
        base.m_rule_remark = formatWideString(u"%s [%s]", file_name.c_str(), symbol->name);
        base.m_rule_sort = symbol->group * kSortPerGroup + (group ? kSortGroup : kSortInstrument);
        base.m_is_legacy = true;
        base.addTest(kTestVariant, static_cast<std::uint32_t>(variant));
        std::uint32_t parts = 0;
        if (!in.readU32LE(parts))
            return;
        if (parts > kMaxLegacyRefParts) {
            logMessage(kLogErrors, u"Xref: %s has unreasonable number of parts: %u", path.c_str(), parts);
            return;
        }
        // A record takes 3 bytes at least; a group file reads them once per member.
        if (std::uint64_t{parts} * 3 > in.remaining()) {
            logMessage(kLogErrors, u"Xref: %s ends inside the records of symbol %d", path.c_str(),
                       static_cast<int>(id));
            return;
        }
        if (!group) {
            for (std::uint32_t p = 0; p < parts; ++p)
                readXrefRecord(id, bundle, legacy, variant, base, in);
            continue;
        }
        // The records are read once per member; without members nothing
        // says where they end, so the rest of the file cannot be read.
        if (parts != 0 && members.empty()) {
            logMessage(kLogErrors, u"Xref: bundle %d has no instruments, the rest of %s is not read",
                       static_cast<int>(bundle), path.c_str());
            return;
        }
        const std::size_t records = in.position();
        for (std::int32_t member : members) {
            in.seek(records);
            for (std::uint32_t p = 0; p < parts; ++p)
                readXrefRecord(id, bundle, member, variant, base, in);
        }
    }
}

void Ply_xref_loader::readXrefRecord(std::uint32_t symbol, std::int32_t bundle, std::int32_t legacy,
                                     std::int32_t variant, const Ply_rule_item& base, Core_byte_reader& file)
{
    const std::int32_t low = legacyDynamicLow(u8Or0(file));
    const std::int32_t high = legacyDynamicHigh(u8Or0(file));
    const std::uint8_t count = u8Or0(file);
    Ply_rule_item rule = base;
    rule.m_is_legacy = true;
    if (low != kDynamicLowest || high != kDynamicHighest) {
        rule.addTest(kTestDynamicAtLeast, static_cast<std::uint32_t>(low));
        rule.addTest(kTestDynamicAtMost, static_cast<std::uint32_t>(high));
    }
    const bool tested = addSymbolTests(rule, symbol);
    Ply_rule_node* rule_set = nullptr;
    if (const auto id = m_instrument_ids.find(legacy); id != m_instrument_ids.end() && m_rules != nullptr)
        rule_set = m_rules->findRuleSet(static_cast<std::uint32_t>(id->second));

    std::vector<Attribute_value> attributes;
    std::vector<std::uint32_t> deviants;
    for (std::uint8_t i = 0; i < count; ++i) {
        const auto kind = static_cast<std::int32_t>(u32Or0(file));
        if (kind <= 0 || kind > kDeviant) {
            logMessage(kLogErrors, u"Xref: invalid xref attribute");
            return;
        }
        if (kind == kAttackSet || kind == kReleaseSet)
            attributes.push_back({kind, sampleSetNumber(readLowerText(file))});
        else if (kind == kDeviant)
            deviants.push_back(u32Or0(file));
        else
            attributes.push_back({kind, static_cast<std::int32_t>(u32Or0(file))});
    }
    for (std::uint32_t deviant : deviants)
        readDeviant(symbol, low, high, bundle, legacy, variant, deviant);
    if (hasKind(attributes, kReleaseSet, true) && !hasKind(attributes, kReleaseEnvelope, false))
        attributes.push_back({kReleaseEnvelope, static_cast<std::int32_t>(m_decay_crossover)});
    const bool duration_change = hasKind(attributes, kDurationChange, true);
    for (const Attribute_value& attribute : attributes)
        addAttributeMod(rule, attribute.kind, attribute.value, duration_change);
    if (rule_set != nullptr && tested && !rule.m_mods.empty())
        rule_set->addRule(rule);
}

const std::vector<std::uint8_t>* Ply_xref_loader::deviantBytes(std::uint32_t deviant, const ustring& path)
{
    auto cached = m_deviant_files.find(deviant);
    if (cached == m_deviant_files.end()) {
        std::vector<std::uint8_t> bytes;
        if (!readFileBytes(path, bytes)) {
            logMessage(kLogErrors, u"Xref: could not read %s", path.c_str());
            return nullptr;
        }
        cached = m_deviant_files.emplace(deviant, std::move(bytes)).first;
    }
    return &cached->second;
}

void Ply_xref_loader::readDeviant(std::uint32_t symbol, std::int32_t low, std::int32_t high, std::int32_t bundle,
                                  std::int32_t legacy, std::int32_t variant, std::uint32_t deviant)
{
    const auto path = m_deviant_paths.find(deviant);
    if (path == m_deviant_paths.end()) {
        logMessage(kLogErrors, u"Xref: invalid deviant number %u", deviant);
        return;
    }
    // Deviants may name deviants: a cycle, a deep chain or a wide fan of them
    // would not end in reasonable time.
    if (std::find(m_open_deviants.begin(), m_open_deviants.end(), deviant) != m_open_deviants.end()) {
        logMessage(kLogErrors, u"Xref: deviant %u reaches itself again, not read again", deviant);
        return;
    }
    if (m_open_deviants.size() >= kMaxLegacyDeviantDepth) {
        logMessage(kLogErrors, u"Xref: deviants nest deeper than %u, deviant %u not read",
                   static_cast<unsigned>(kMaxLegacyDeviantDepth), deviant);
        return;
    }
    if (m_deviant_record_budget == 0)
        return;
    const std::vector<std::uint8_t>* bytes = deviantBytes(deviant, path->second);
    if (bytes == nullptr)
        return;
    Core_byte_reader in(bytes->data(), bytes->size());
    std::uint32_t version = 0, ignored = 0;
    if (!in.readU32LE(version) || !in.readU32LE(ignored))
        return;
    const std::string name = readLowerText(in);
    if (version != kDeviantVersion) {
        logMessage(kLogErrors, u"Xref: can't read deviant %u, it is version 0x%04x", deviant, version);
        return;
    }
    std::uint32_t entries = 0;
    if (!in.readU32LE(entries))
        return;
    const Ply_legacy_symbol* row = findLegacySymbol(symbol);
    const ustring remark = formatWideString(u"%u.dvt: %S [%s]", deviant, name.c_str(), row ? row->name : u"");
    const std::uint32_t sort = (row ? row->group : 0) * kSortPerGroup;
    m_open_deviants.push_back(deviant);
    // Each entry takes 12 bytes at least: the loop ends with the file.
    for (std::uint32_t e = 0; e < entries && in.remaining() >= 12; ++e) {
        const std::uint32_t minimum = u32Or0(in);
        const std::uint32_t maximum = u32Or0(in);
        const std::uint32_t records = u32Or0(in);
        Ply_rule_item base;
        base.m_rule_remark = remark;
        base.m_rule_sort = sort;
        base.m_is_legacy = true;
        base.addTest(kTestVariant, static_cast<std::uint32_t>(variant));
        if (low != kDynamicLowest)
            base.addTest(kTestDynamicAtLeast, static_cast<std::uint32_t>(low));
        if (high != kDynamicHighest)
            base.addTest(kTestDynamicAtMost, static_cast<std::uint32_t>(high));
        if (minimum > 0)
            base.addFloatTest(kTestDurationAtLeast, static_cast<float>(minimum) / kDeviantDurationScale);
        base.addFloatTest(kTestDurationBelow, static_cast<float>(std::uint64_t{maximum} + 1) / kDeviantDurationScale);
        // A record takes 3 bytes at least.
        for (std::uint32_t r = 0; r < records && in.remaining() >= 3; ++r) {
            if (m_deviant_record_budget == 0)
                break;
            if (--m_deviant_record_budget == 0)
                logMessage(kLogErrors, u"Xref: deviants gave more records than one walk reads, the rest are skipped");
            readXrefRecord(symbol, bundle, legacy, variant, base, in);
        }
    }
    m_open_deviants.pop_back();
}

bool Ply_xref_loader::addSymbolTests(Ply_rule_item& rule, std::uint32_t symbol)
{
    const std::size_t before = rule.m_tests.size();
    if (appendLegacySymbolTests(rule, symbol) == Legacy_symbol_tests::Unhandled)
        logMessage(kLogErrors, u"Unhandled symbol: %d", static_cast<int>(symbol));
    return rule.m_tests.size() > before;
}

bool Ply_xref_loader::addAttributeMod(Ply_rule_item& rule, std::int32_t kind, std::int32_t value, bool duration_change)
{
    const double number = static_cast<double>(static_cast<std::uint32_t>(value));
    switch (kind) {
    case kAttackSet:
        addMod(rule, "asmp", value);
        return true;
    case kReleaseSet:
        addMod(rule, "rset", value);
        return true;
    case kAttackEnvelope:
        addMod(rule, "aenv", number + kLegacyEnvelopeIdOffset);
        return true;
    case kReleaseEnvelope:
        addMod(rule, "renv", number + kLegacyEnvelopeIdOffset);
        return true;
    case kVariant:
    case kPlayVariant:
        addMod(rule, "vari", number);
        return true;
    case kEndPercent:
        if (duration_change)
            addMod(rule, "durc", 1.0 - number / 100.0);
        else
            addMod(rule, "fgap", number / 100.0);
        return true;
    default:
        return false;
    }
}
