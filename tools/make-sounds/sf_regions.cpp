#include "tools/make-sounds/sf_regions.h"

#include <algorithm>
#include <cmath>

namespace {

// The format's defaults and the limits the converter keeps times within.
constexpr std::int16_t kDefaultEnvelopeTimecents = -12000;
constexpr std::int32_t kShortestTimecents = -12000;
constexpr std::int32_t kLongestTimecents = 8000;  // about 100 seconds
constexpr std::int32_t kCoarseOffsetPoints = 32768;
// The volume envelope's sustain as FluidSynth plays it: 1000 units span its
// 96 dB, and the decay runs that whole span in the decay time.
constexpr double kSustainDbPerUnit = 0.096;
constexpr std::int32_t kSilentSustain = 1000;
// A sustain reached this soon after the note starts is the level a held note
// sounds at; a softer sustain than the last is a sound that dies away.
constexpr double kSettledSeconds = 0.25;
constexpr double kSoftestHeldSustainDb = 30.0;
// The sampler adds a mono sample into both channels at its full level, where
// the font's player pans it at equal power (3 dB down each side at the
// centre): a mono region that sounds alone at its keys is that much softer.
// Two unlinked halves over the same keys (the General MIDI font's stereo
// sounds) need nothing: the first plays both sides, at the pair's power.
constexpr double kMonoPanDb = 3.0103;
constexpr std::int16_t kLoopContinuous = 1;
constexpr std::int16_t kLoopThenRelease = 3;

std::int32_t offsetOf(const Sf_zone& zone, Sf_gen fine, Sf_gen coarse)
{
    return zone.value(fine, 0) + kCoarseOffsetPoints * zone.value(coarse, 0);
}

std::int32_t summed(const Sf_zone& instrumentZone, const Sf_zone& presetZone, Sf_gen gen, std::int16_t fallback)
{
    return instrumentZone.value(gen, fallback) + presetZone.value(gen, 0);
}

// The attenuation units a held note loses to the sustain level of a volume
// envelope that settles on it at once (strings, organs, reeds); 0 for an
// envelope that decays slowly or to silence, whose samples carry the decay.
// The converted sets have no decay stage.
std::int32_t settledSustainUnits(const Sf_zone& zone, const Sf_zone& presetZone)
{
    const std::int32_t sustain =
        std::clamp<std::int32_t>(summed(zone, presetZone, Sf_gen::sustain_vol_env, 0), 0, kSilentSustain);
    const double db = sustain * kSustainDbPerUnit;
    if (sustain == 0 || db > kSoftestHeldSustainDb)
        return 0;
    const double settles =
        timecentsToSeconds(summed(zone, presetZone, Sf_gen::attack_vol_env, kDefaultEnvelopeTimecents)) +
        timecentsToSeconds(summed(zone, presetZone, Sf_gen::hold_vol_env, kDefaultEnvelopeTimecents)) +
        timecentsToSeconds(summed(zone, presetZone, Sf_gen::decay_vol_env, kDefaultEnvelopeTimecents)) * sustain /
            kSilentSustain;
    return settles <= kSettledSeconds ? static_cast<std::int32_t>(std::lround(db / kDbPerAttenuationUnit)) : 0;
}

// One instrument zone under one preset zone; false when the zone's ranges do
// not meet or its sample cannot be used.
bool makeRegion(const Sf_font& font, const Sf_zone& presetZone, const Sf_zone& zone, const std::string& where,
                Sf_region& region, std::vector<std::string>& warnings)
{
    region.m_key_low = std::max(presetZone.m_key_low, zone.m_key_low);
    region.m_key_high = std::min(presetZone.m_key_high, zone.m_key_high);
    region.m_vel_low = std::max(presetZone.m_vel_low, zone.m_vel_low);
    region.m_vel_high = std::min(presetZone.m_vel_high, zone.m_vel_high);
    if (region.m_key_low > region.m_key_high || region.m_vel_low > region.m_vel_high)
        return false;
    const Sf_sample_header& sample = font.m_samples[zone.m_target];
    if (!sample.m_usable)
        return false;
    region.m_sample = zone.m_target;
    region.m_rate = sample.m_rate;
    // Offsets are instrument-level only, as the format asks.
    const std::int64_t start =
        std::int64_t{sample.m_start} + offsetOf(zone, Sf_gen::start_offset, Sf_gen::start_coarse_offset);
    const std::int64_t end = std::int64_t{sample.m_end} + offsetOf(zone, Sf_gen::end_offset, Sf_gen::end_coarse_offset);
    if (start < 0 || end > static_cast<std::int64_t>(font.m_data.size()) || start >= end) {
        warnings.push_back(where + ": sample offsets leave the sample data; the sample's own bounds used");
        region.m_start = sample.m_start;
        region.m_end = sample.m_end;
    } else {
        region.m_start = static_cast<std::uint32_t>(start);
        region.m_end = static_cast<std::uint32_t>(end);
    }
    const std::int16_t mode = static_cast<std::int16_t>(zone.value(Sf_gen::sample_modes, 0) & 3);
    if (mode == kLoopContinuous || mode == kLoopThenRelease) {
        const std::int64_t loopStart = std::int64_t{sample.m_loop_start} +
                                       offsetOf(zone, Sf_gen::loop_start_offset, Sf_gen::loop_start_coarse_offset);
        const std::int64_t loopEnd =
            std::int64_t{sample.m_loop_end} + offsetOf(zone, Sf_gen::loop_end_offset, Sf_gen::loop_end_coarse_offset);
        if (loopStart >= region.m_start && loopEnd <= region.m_end && loopStart < loopEnd) {
            region.m_loops = true;
            region.m_loop_start = static_cast<std::uint32_t>(loopStart);
            region.m_loop_end = static_cast<std::uint32_t>(loopEnd);
        } else {
            warnings.push_back(where + ": loop " + std::to_string(loopStart) + " to " + std::to_string(loopEnd) +
                               " lies outside the sample; played without a loop");
        }
    }
    const std::int16_t root = zone.value(Sf_gen::root_key, -1);
    region.m_root_key = root >= 0 && root <= 127 ? static_cast<std::uint8_t>(root) : sample.m_original_pitch;
    region.m_tune_cents = 100 * summed(zone, presetZone, Sf_gen::coarse_tune, 0) +
                          summed(zone, presetZone, Sf_gen::fine_tune, 0) + sample.m_pitch_correction;
    region.m_attenuation_cb =
        std::max(0, summed(zone, presetZone, Sf_gen::initial_attenuation, 0)) + settledSustainUnits(zone, presetZone);
    region.m_attack_seconds =
        timecentsToSeconds(summed(zone, presetZone, Sf_gen::attack_vol_env, kDefaultEnvelopeTimecents));
    region.m_release_seconds =
        timecentsToSeconds(summed(zone, presetZone, Sf_gen::release_vol_env, kDefaultEnvelopeTimecents));
    return true;
}

bool sameRanges(const Sf_region& a, const Sf_region& b)
{
    return a.m_key_low == b.m_key_low && a.m_key_high == b.m_key_high && a.m_vel_low == b.m_vel_low &&
           a.m_vel_high == b.m_vel_high;
}

// Merges each left sample's region with the region of its linked right
// sample over the same ranges; a half without its partner stays mono.
void mergeStereoPairs(const Sf_font& font, std::vector<Sf_region>& regions)
{
    std::vector<bool> taken(regions.size(), false);
    std::vector<Sf_region> merged;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (taken[i])
            continue;
        Sf_region region = regions[i];
        const Sf_sample_header& sample = font.m_samples[region.m_sample];
        if ((sample.m_type & (kSfLeft | kSfRight)) != 0) {
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                if (taken[j] || regions[j].m_sample != sample.m_link || !sameRanges(region, regions[j]))
                    continue;
                const Sf_sample_header& other = font.m_samples[regions[j].m_sample];
                if (other.m_rate != sample.m_rate ||
                    regions[j].m_end - regions[j].m_start != region.m_end - region.m_start)
                    continue;
                taken[j] = true;
                if ((sample.m_type & kSfLeft) != 0) {
                    region.m_partner = regions[j].m_sample;
                } else {
                    Sf_region left = regions[j];
                    left.m_partner = region.m_sample;
                    region = left;
                }
                break;
            }
        }
        merged.push_back(region);
    }
    regions = std::move(merged);
}

}  // namespace

double timecentsToSeconds(std::int32_t timecents)
{
    return std::exp2(std::clamp(timecents, kShortestTimecents, kLongestTimecents) / 1200.0);
}

std::vector<Sf_region> presetRegions(const Sf_font& font, const Sf_preset& preset, std::vector<std::string>& warnings)
{
    std::vector<Sf_region> regions;
    for (const Sf_zone& presetZone : preset.m_zones) {
        const Sf_instrument& instrument = font.m_instruments[presetZone.m_target];
        for (std::size_t z = 0; z < instrument.m_zones.size(); ++z) {
            const std::string where = "instrument '" + instrument.m_name + "' zone " + std::to_string(z);
            Sf_region region;
            if (makeRegion(font, presetZone, instrument.m_zones[z], where, region, warnings))
                regions.push_back(region);
        }
    }
    mergeStereoPairs(font, regions);
    std::vector<bool> alone(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        alone[i] = regions[i].m_partner == kSfNoPartner;
        for (std::size_t j = 0; j < regions.size() && alone[i]; ++j)
            alone[i] = j == i || !sameRanges(regions[i], regions[j]);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (alone[i])
            regions[i].m_attenuation_cb += static_cast<std::int32_t>(std::lround(kMonoPanDb / kDbPerAttenuationUnit));
    }
    return regions;
}
