/*
 * Builds one layer of an instrument from samples and gains, then answers which events it may play
 * and with which of its samples. Samples and gains come first, then validate, then finish, which
 * sorts the samples and computes the gain limits that acceptsGain reads. For an event,
 * matchesEvent compares the layer with the best one accepted so far, and sampleForPitch picks the
 * recording in a layer. The pitch range that addSample maintains decides between layers on
 * different strings.
 */
#include "playback/sampler/ply_sample_set.h"

#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_loader.h"
#include "util/log.h"

#include <algorithm>

namespace {

// Levels at or below which a softer gain than the layer's is still taken,
// and at or above which a louder one is.
constexpr std::int32_t kSoftestOpenLevel = 4;  // "ppp"
constexpr std::int32_t kLoudestOpenLevel = 11;  // "fff"

// Tells how many of the wanted codes the other set holds; matchesEvent uses it to rank two layers
// against the same event.
std::size_t techniquesFoundIn(const Ply_technique_set& wanted, const Score_flagset& in)
{
    std::size_t found = 0;
    for (std::uint32_t code : wanted)
        found += in.count(code);
    return found;
}

}  // namespace

// Widens the layer's pitch range along with the list. The range has no gaps: samples covering 40
// to 45, 50 to 55 and 60 to 65 make containsPitch accept 47, although sampleForPitch finds none
// for it.
void Ply_sample_set::addSample(const Ply_sample_def& sample)
{
    m_samples.push_back(sample);
    // The first sample sets both ends outright; comparing with the default pitches could leave a
    // default in the range.
    if (m_samples.size() == 1) {
        m_lowest_pitch = sample.m_lower_pitch;
        m_highest_pitch = sample.m_upper_pitch;
        return;
    }
    if (sample.m_lower_pitch.semitones() < m_lowest_pitch.semitones())
        m_lowest_pitch = sample.m_lower_pitch;
    if (sample.m_upper_pitch.semitones() > m_highest_pitch.semitones())
        m_highest_pitch = sample.m_upper_pitch;
}

// A dynamic outside the permitted range is ignored, before it can serve as an index. Setting the
// same dynamic again replaces its gain, while the map's minimum and maximum only widen.
void Ply_sample_set::setGain(std::int32_t dynamic, float gain)
{
    if (dynamic < kDynamicLowest || dynamic > kDynamicHighest)
        return;
    if (m_gain_map.m_values.size() <= static_cast<std::size_t>(dynamic))
        m_gain_map.m_values.resize(static_cast<std::size_t>(kDynamicHighest) + 1, 0.0);
    m_gain_map.m_values[static_cast<std::size_t>(dynamic)] = gain;
    m_gain_map.m_min_dynamic = std::min(m_gain_map.m_min_dynamic, dynamic);
    m_gain_map.m_max_dynamic = std::max(m_gain_map.m_max_dynamic, dynamic);
}

void Ply_sample_set::finish()
{
    if (m_loop_entire_sample) {
        for (Ply_sample_def& sample : m_samples)
            sample.loopEntireSample();
    }
    // sampleForPitch relies on this order: with two samples it takes index 0 as the lower one, and
    // with more the first match wins. Samples of equal base pitch keep the order in which they
    // were added.
    std::stable_sort(m_samples.begin(), m_samples.end(),
                     [](const Ply_sample_def& a, const Ply_sample_def& b) { return a.lowerThan(b); });
    // The limits lie half a level outside the range. A layer for levels 5 to 7 reads its map at
    // 4.5 and 7.5, and one starting at 8 also reads at 7.5, so with equal gain maps the two meet
    // without a gap.
    m_gain_low = m_gain_map.valueAt(static_cast<float>(m_dynamic_low) - 0.5f);
    m_gain_high = m_gain_map.valueAt(static_cast<float>(m_dynamic_high) + 0.5f);
}

bool Ply_sample_set::validate() const
{
    const char16_t* fault = nullptr;
    if (m_instrument_id == 0)
        fault = u"Sampler: sample set has no instrument ID (%s)";
    else if (m_dynamic_low == kDynamicNone)
        fault = u"Sampler: no lower dynamic assigned (%s)";
    else if (m_dynamic_high == kDynamicNone)
        fault = u"Sampler: no higher dynamic assigned (%s)";
    else if (m_samples.empty())
        fault = u"Sampler: sample set has no samples (%s)";
    else if (m_instrument_id >= kStringInstrumentFirst && m_instrument_id <= kStringInstrumentLast && m_string_num == 0)
        fault = u"Sampler: sample set has no string number (%s)";
    else if (m_component_req && m_component_id == 0)
        fault = u"Sampler: sample set does not have component assigned (%s)";
    if (fault == nullptr)
        return true;
    logMessage(kLogErrors, fault, m_debug_name.c_str());
    return false;
}

// With first 100 and three samples the IDs are 100, 101 and 102, and 103 is returned to start the
// next set.
std::uint32_t Ply_sample_set::numberSamples(std::uint32_t first)
{
    for (Ply_sample_def& sample : m_samples)
        sample.m_sample_id = first++;
    return first;
}

void Ply_sample_set::registerSamples() const
{
    Ply_loader* memory = sampleMemory();
    if (memory == nullptr)
        return;
    // One entry is refilled for all samples, which works because registration copies it.
    Ply_sample_entry entry;
    for (const Ply_sample_def& sample : m_samples) {
        sample.makeLoaderEntry(entry);
        memory->registerSample(entry);
    }
}

// A single sample plays any pitch, whatever its own range. The pointer refers into m_samples, so
// adding to or sorting the list invalidates it.
const Ply_sample_def* Ply_sample_set::sampleForPitch(const Score_pitch& pitch) const
{
    if (m_samples.size() == 1)
        return &m_samples.front();
    // Two samples split at the pitch's letter alone, as stored sets expect.
    if (m_samples.size() == 2)
        return pitch.m_diatone >= 7 ? &m_samples[1] : &m_samples[0];
    for (const Ply_sample_def& sample : m_samples) {
        if (sample.coversPitch(pitch))
            return &sample;
    }
    return nullptr;
}

bool Ply_sample_set::acceptsGain(float gain) const
{
    // The upper limit is excluded, so a gain on the border of two layers goes to the louder one.
    // With limits 0.25 and 0.5, a gain of 0.5 is refused here and accepted below only if the layer
    // reaches the loudest open level.
    if (m_gain_low <= gain && gain < m_gain_high)
        return true;
    if (gain < m_gain_low && m_dynamic_low <= kSoftestOpenLevel)
        return true;
    return gain >= m_gain_high && m_dynamic_high >= kLoudestOpenLevel;
}

bool Ply_sample_set::containsPitch(const Score_pitch& pitch) const
{
    const std::int32_t s = pitch.semitones();
    return m_lowest_pitch.semitones() <= s && s <= m_highest_pitch.semitones();
}

// Fills in sizes that are still 0, in all samples with this base pitch; a size already known
// stays.
void Ply_sample_set::setCompressedSizeForPitch(const Score_pitch& pitch, std::uint32_t size)
{
    for (Ply_sample_def& sample : m_samples) {
        if (sample.m_base_pitch == pitch && sample.m_compressed_size == 0)
            sample.m_compressed_size = size;
    }
}

// A path without the folder does not stop the loop, so after a false result other paths may
// already be shortened. An empty list also gives false.
bool Ply_sample_set::makePathsRelative(const ustring& folder)
{
    bool all = !m_samples.empty();
    for (Ply_sample_def& sample : m_samples) {
        const std::size_t at = folder.empty() ? ustring::npos : sample.m_file_path.find(folder);
        if (at == ustring::npos) {
            all = false;
            continue;
        }
        sample.m_file_path.erase(at, folder.size());
    }
    return all;
}

// Plain prefixing: no separator is added, and a second call would prefix the folder again.
void Ply_sample_set::makePathsAbsolute(const ustring& folder)
{
    for (Ply_sample_def& sample : m_samples)
        sample.m_file_path.insert(0, folder);
}

// The first tests reject on the layer's own properties, the later ones compare it with best. True
// means this layer replaces best, so callers pass the last accepted layer on to the next call.
bool Ply_sample_set::matchesEvent(const Ply_play_event& event, std::uint32_t variant, const Ply_sample_set* best) const
{
    // Without a best layer the set is compared with itself, which makes the technique comparison a
    // tie.
    const Ply_sample_set& r = best != nullptr ? *best : *this;
    if (m_attack_num != 0 || m_release_num != 0)
        return false;
    // An explicit level of -1 means none was given, and the event's dynamic decides; otherwise its
    // gain does.
    if (event.explicit_level == -1.0f) {
        if (!acceptsDynamic(event.dynamic_level))
            return false;
    } else if (!acceptsGain(event.explicit_gain)) {
        return false;
    }
    const std::uint32_t c = event.component;
    if (c != 0 && c != m_component_id)
        return false;
    // Reached with a mismatch only when the event names no component: a layer that requires one
    // then refuses.
    if (m_component_req && c != m_component_id)
        return false;
    if (m_variant_id != 0 && m_variant_id != variant)
        return false;
    // Techniques matter for variant 0 alone. The layer may not have a technique the event lacks,
    // nor match fewer than best: for an event with two techniques, a layer with none loses to a
    // best layer with one.
    if (variant == 0) {
        if (m_variant_id != 0)
            return false;
        for (std::uint32_t code : m_techniques) {
            if (event.techniques.count(code) == 0)
                return false;
        }
        if (techniquesFoundIn(event.techniques, m_techniques) < techniquesFoundIn(event.techniques, r.m_techniques))
            return false;
    } else if (best != nullptr && best->m_variant_id == variant) {
        // A set of the requested variant, once accepted, stays chosen.
        return false;
    }
    const std::uint32_t eventString = event.string_num;
    if (m_string_num != 0 && eventString == 0 && !containsPitch(event.pitch))
        return false;
    // Without two string numbers to compare, the later layer wins.
    if (&r == this || m_string_num == 0 || r.m_string_num == 0)
        return true;
    if (m_string_num == eventString && containsPitch(event.pitch))
        return true;
    if (r.m_string_num == eventString && r.containsPitch(event.pitch))
        return false;
    // Both layers reach the pitch and neither is on the event's string: more techniques win, then
    // the lower string number. Between strings 2 and 3 with equal counts, 2 is chosen in whichever
    // order they are tried.
    if (containsPitch(event.pitch) && r.containsPitch(event.pitch)) {
        if (m_techniques.size() > r.m_techniques.size())
            return true;
        return m_techniques.size() == r.m_techniques.size() && m_string_num < r.m_string_num;
    }
    return containsPitch(event.pitch);
}

// "a/b/" gives "b", and a lone "/" gives an empty string.
ustring lastPathComponent(ustring_view path)
{
    auto isSeparator = [](char16_t c) { return c == u'/' || c == u'\\'; };
    if (path.size() > 1 && isSeparator(path.back()))
        path.remove_suffix(1);
    const std::size_t at = path.find_last_of(u"/\\");
    if (at == ustring_view::npos)
        return ustring(path);
    return ustring(path.substr(at + 1));
}
