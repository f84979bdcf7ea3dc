/*
 * Decides how a note is to sound: which techniques count, what the catalogue's rules change and
 * which sample set plays it. prepareNote() corrects the techniques, runs the rules and makes a
 * last change to the event; the choose functions then search the track's sample sets with the
 * result. The state travels in the Ply_play_event and the Ply_sampler_request, which are changed
 * in place, so the choose functions belong after prepareNote(). Rules run in list order and see
 * what earlier ones changed. canPlay() takes a shorter path with events of its own.
 */
#include "playback/sampler/ply_sampler_rules.h"

#include "dsp/audio_samples.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "score_tools/score_channel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Bounds for the level after a "dync" change; a level that no such rule touches is not limited
// here.
constexpr std::int32_t kRuleLowestDynamic = 3;
constexpr std::int32_t kRuleHighestDynamic = 12;
// "rgap" moves from its first to its second value over these seconds.
constexpr double kGapShortest = 0.1;
constexpr double kGapLongest = 1.0;
constexpr float kVolumeFloorDb = -60.0f;
constexpr float kRulesVolumeCeilingDb = 6.0f;

bool inRange(std::uint32_t id, std::uint32_t low, std::uint32_t high)
{
    return id >= low && id <= high;
}

// Both ranges include their ends, so ids 205 to 209 lie outside. The answer decides whether
// adjustTechniques() derives "harm" and whether pruneTechniques() does anything at all.
bool isBowedString(std::uint32_t sound_id)
{
    return inRange(sound_id, 200, 204) || inRange(sound_id, 210, 213);
}

// Rule values arrive as doubles from files: a value that is not finite or
// does not fit leaves its field alone.
bool toInt(double value, std::int64_t& out)
{
    // The range spans signed and unsigned 32-bit integers together, because callers cast to
    // either: -1 and 4294967295 both pass. The fraction is cut off, so 2.9 becomes 2.
    if (!std::isfinite(value) || value < -2147483648.0 || value > 4294967295.0)
        return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

bool toFloat(double value, float& out)
{
    if (!std::isfinite(value))
        return false;
    out = static_cast<float>(value);
    return true;
}

double durationSeconds(const Ply_note_context& context, const Ply_play_event& event)
{
    return (event.end_pos - event.start_pos) * context.whole_note_seconds;
}

struct Item_kind {
    bool attack = false;
    bool release = false;
    bool variant = false;
};

// Looks at the changes an item would make, not at its tests. applyRule() needs the answer before
// it tests anything, because the "vari" test depends on it, as do the legacy claims later.
Item_kind classify(const Ply_rule_item& item)
{
    Item_kind kind;
    for (const Ply_rule_mod& mod : item.m_mods) {
        const auto code = static_cast<std::uint32_t>(mod.m_type);
        kind.attack |= code == plyCode("aenv") || code == plyCode("asmp");
        kind.release |= code == plyCode("renv") || code == plyCode("rset");
        kind.variant |= code == plyCode("vari");
    }
    return kind;
}

// One test; unknown codes fail. variant_test receives a "vari" test's value.
bool passes(const Ply_note_context& context, const Score_instrument& track, const Ply_rule_test& test,
            const Item_kind& kind, const Ply_play_event& event, const Ply_sampler_request& request,
            std::int32_t& variant_test)
{
    // A test's value is 32 raw bits, and the code decides how they are read: as an unsigned or
    // signed integer, as the low byte for yes-or-no tests, or as a float for durations. The bits
    // 0x3F000000 in a "duGE" test mean 0.5 seconds.
    const std::uint32_t v = test.uint_value;
    const auto iv = static_cast<std::int32_t>(v);
    const auto byte = static_cast<std::uint8_t>(v);
    const float fv = std::bit_cast<float>(v);
    const double duration = durationSeconds(context, event);
    switch (static_cast<std::uint32_t>(test.m_type)) {
    case plyCode("artc"):
        return iv == event.articulation;
    case plyCode("nart"):
        // A yes-or-no test: 1 asks for articulation 1, 0 for any other articulation, and other
        // byte values fail. "norm" and "ghos" work the same way.
        return byte == (event.articulation == 1 ? 1 : 0);
    case plyCode("comp"):
        return v == event.component;
    case plyCode("conT"):
        // The bound is checked first, so hasCondition() is not asked about a bit the event does
        // not have. Such a bit counts as unset: "conT" fails and "conF" passes.
        return v < event.condition_bit_count && event.hasCondition(v);
    case plyCode("conF"):
        return v >= event.condition_bit_count || !event.hasCondition(v);
    case plyCode("duGE"):
        return duration >= fv;
    case plyCode("duGT"):
        return duration > fv;
    case plyCode("duLE"):
        return duration <= fv;
    case plyCode("duLT"):
        return duration < fv;
    case plyCode("dyGE"):
        return event.dynamic_level >= iv;
    case plyCode("dyLE"):
        return event.dynamic_level <= iv;
    case plyCode("flgT"):
        // Earlier items can set and clear these flags with "sflg" and "uflg", so the outcome
        // depends on the order of the items.
        return request.flags.count(v) != 0;
    case plyCode("flgF"):
        return request.flags.count(v) == 0;
    case plyCode("tecT"):
        return event.techniques.count(v) != 0;
    case plyCode("tecF"):
        return event.techniques.count(v) == 0;
    case plyCode("tecE"):
        return event.techniques.empty();
    case plyCode("norm"):
        return byte == (event.techniques.empty() ? 1 : 0);
    case plyCode("ghos"):
        return byte == (event.ghost ? 1 : 0);
    case plyCode("inid"):
        return v == track.m_base_id;
    case plyCode("pith"):
        return v == event.pitch.toCode();
    case plyCode("strn"):
        return v == event.string_num;
    case plyCode("symb"):
        return v == event.note_symbol;
    case plyCode("user"):
        return v == event.user_technique;
    case plyCode("vari"):
        // The value is handed out for the legacy claims. In an item that sets no variant, a test
        // for 0 also passes when the request stands at variant 10. In an item that does set one,
        // it passes only while the variant is still 0, so a variant chosen earlier is not
        // overwritten.
        variant_test = iv;
        return iv == request.variant || (!kind.variant && iv == 0);
    default:
        return false;
    }
}

// A legacy item takes the note's attack or release at most once.
bool claim(bool& claimed, std::int32_t& claim_variant, std::int32_t variant_test)
{
    // A claim made with variant 0 gives way once to an item that tests for another variant. If the
    // first item has no variant test and a later one tests for 4, the later one takes over; after
    // that further claims are refused.
    if (claimed && (claim_variant != 0 || variant_test == 0))
        return false;
    claimed = true;
    claim_variant = variant_test;
    return true;
}

// Carries out one change. A value that is turned down leaves its field as it was, and an unknown
// code does nothing. Assigned values replace what an earlier item set, whereas "dync" adds to the
// current level.
void applyMod(const Ply_note_context& context, const Ply_rule_mod& mod, Ply_play_event& event,
              Ply_sampler_request& request)
{
    std::int64_t n = 0;
    float f = 0.0f;
    const double a = mod.m_value1;
    const double b = mod.m_value2;
    switch (static_cast<std::uint32_t>(mod.m_type)) {
    case plyCode("aenv"):
        if (toInt(a, n))
            request.attack_envelope = static_cast<std::uint32_t>(n);
        break;
    case plyCode("renv"):
        if (toInt(a, n))
            request.release_envelope = static_cast<std::uint32_t>(n);
        break;
    case plyCode("adur"):
        toFloat(a, request.attack_seconds);
        break;
    case plyCode("rdur"):
        toFloat(a, request.release_seconds);
        break;
    case plyCode("asmp"):
        if (toInt(a, n))
            request.attack_number = static_cast<std::int32_t>(n);
        break;
    case plyCode("rset"):
        if (toInt(a, n))
            request.release_number = static_cast<std::int32_t>(n);
        break;
    case plyCode("vari"):
        if (toInt(a, n))
            request.variant = static_cast<std::int32_t>(n);
        break;
    case plyCode("comp"):
        if (toInt(a, n))
            event.component = static_cast<std::uint32_t>(n);
        break;
    case plyCode("cstp"):
        if (std::isfinite(a))
            event.component_stop = a != 0.0;
        break;
    case plyCode("durc"):
        if (std::isfinite(a) && std::isfinite(b)) {
            event.duration_change = a;
            event.duration_change_max = b;
        }
        break;
    case plyCode("dync"):
        // The sum is formed in 64 bits, so a large change cannot overflow before the clamp. Level
        // 11 with a change of 4 ends at 12.
        if (toInt(a, n))
            event.dynamic_level = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(event.dynamic_level + n, kRuleLowestDynamic, kRuleHighestDynamic));
        break;
    case plyCode("fgap"):
        if (std::isfinite(a))
            event.end_gap = a;
        break;
    case plyCode("rgap"):
        if (std::isfinite(a) && std::isfinite(b)) {
            // Values of 0.02 and 0.06 give a gap of 0.04 for a note of 0.55 seconds, which is
            // halfway between the limits. Notes shorter than 0.1 seconds get the first value,
            // notes longer than 1.0 the second.
            const double d = std::min(std::max(durationSeconds(context, event), kGapShortest), kGapLongest);
            event.end_gap = a + (b - a) * (d - kGapShortest) / (kGapLongest - kGapShortest);
        }
        break;
    case plyCode("fixp"):
        if (toInt(a, n))
            event.pitch.fromCode(static_cast<std::uint16_t>(n));
        break;
    case plyCode("rpit"):
        if (toInt(a, n)) {
            request.release_pitch.fromCode(static_cast<std::uint16_t>(n));
            request.has_release_pitch = true;
        }
        break;
    case plyCode("hair"):
        if (toInt(a, n))
            request.hairpin_mode = static_cast<std::int32_t>(n);
        break;
    case plyCode("sart"):
        toFloat(a, request.sample_start_seconds);
        break;
    case plyCode("dely"):
        toFloat(a, request.initial_delay_seconds);
        break;
    case plyCode("volc"):
        // The rule's value is in decibels, the field is linear. A second "volc" replaces the
        // first; the two are not multiplied.
        if (toFloat(a, f))
            request.volume_change = dbToGain(f, kVolumeFloorDb, kRulesVolumeCeilingDb);
        break;
    case plyCode("sflg"):
        if (toInt(a, n))
            request.flags.insert(static_cast<std::uint32_t>(n));
        break;
    case plyCode("uflg"):
        if (toInt(a, n))
            request.flags.erase(static_cast<std::uint32_t>(n));
        break;
    case plyCode("stec"):
        if (toInt(a, n))
            event.techniques.insert(static_cast<std::uint32_t>(n));
        break;
    case plyCode("utec"):
        if (toInt(a, n))
            event.techniques.erase(static_cast<std::uint32_t>(n));
        break;
    default:
        break;
    }
}

// Walks the track's sets and keeps the last one accepted, so a later entry beats an earlier one.
// accept also receives the choice so far, which lets it compare the two. The result is null when
// the track has no sets or none fits; otherwise it points into the catalogue and is valid no
// longer than the entry there.
template <class Accept>
const Ply_sample_set* lastSetOf(const Ply_note_context& context, const Score_instrument& track, Accept accept)
{
    const Ply_sample_set* chosen = nullptr;
    auto [first, last] = context.catalogue.m_sample_sets.equal_range(track.m_base_id);
    for (auto it = first; it != last; ++it) {
        if (accept(it->second, chosen))
            chosen = &it->second;
    }
    return chosen;
}

bool suitsLoudness(const Ply_sample_set& set, const Ply_play_event& event)
{
    // An explicit level takes the place of the dynamic: the set is then judged by gain and the
    // event's dynamic level is ignored.
    if (event.explicit_level != kNoDynamicOverride)
        return set.acceptsGain(event.explicit_gain);
    return set.acceptsDynamic(event.dynamic_level);
}

}  // namespace

void adjustTechniques(const Score_instrument& track, Ply_play_event& event)
{
    const std::uint32_t id = track.m_instrument_id;
    auto& t = event.techniques;
    if (isBowedString(id) && t.count(plyCode("circ")))
        t.insert(plyCode("harm"));
    if (id == 400) {
        // The order matters: on a note with both codes, "circ" comes second and removes the "stpd"
        // that "plus" has just added.
        if (t.count(plyCode("plus")))
            t.insert(plyCode("stpd"));
        if (t.count(plyCode("circ")))
            t.erase(plyCode("stpd"));
    }
    if ((id == 546 || id == 561 || id == 569) && t.count(plyCode("plus")))
        t.insert(plyCode("mute"));
    // The decay flag becomes a technique and is cleared, so the same fact is not carried in two
    // places. For tracks outside this range the flag stays set.
    if (inRange(track.m_base_id, 100, 999) && track.m_base_id != 680 && event.decay) {
        t.insert(plyCode("ldcy"));
        event.decay = false;
    }
}

// Has to run after adjustTechniques(), which may add "harm", and before the rules, whose "tecT"
// tests would otherwise react to a technique the track has no samples for. Codes outside the table
// are kept.
void pruneTechniques(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event)
{
    if (!isBowedString(track.m_instrument_id))
        return;
    static constexpr struct {
        std::uint32_t code;
        std::uint32_t variant;
    } kOffered[] = {{plyCode("pont"), 10}, {plyCode("legn"), 15}, {plyCode("harm"), 4}, {plyCode("snap"), 13},
                    {plyCode("min3"), 18}, {plyCode("maj3"), 19}, {plyCode("per4"), 20}};
    auto [first, last] = context.catalogue.m_sample_sets.equal_range(track.m_base_id);
    for (const auto& pair : kOffered) {
        if (event.techniques.count(pair.code) == 0)
            continue;
        // For a track without any sample sets this is false throughout, so each listed technique
        // the note carries is erased.
        const bool offered =
            std::any_of(first, last, [&pair](const auto& entry) { return entry.second.isVariant(pair.variant); });
        if (!offered)
            event.techniques.erase(pair.code);
    }
}

// Returns true when the item's changes were applied. The tests all run before the first change, so
// an item cannot influence its own tests.
bool applyRule(const Ply_note_context& context, const Score_instrument& track, const Ply_rule_item& item,
               Ply_play_event& event, Ply_sampler_request& request)
{
    if (!item.m_is_enabled)
        return false;
    const Item_kind kind = classify(item);
    std::int32_t variant_test = 0;
    for (const Ply_rule_test& test : item.m_tests) {
        if (!passes(context, track, test, kind, event, request, variant_test))
            return false;
    }
    // The claims come after the tests, so an item that fails a test does not use one up. Items
    // that are not legacy neither check nor set a claim.
    if (item.m_is_legacy) {
        if (kind.attack && !claim(request.attack_claimed, request.attack_claim_variant, variant_test))
            return false;
        if (kind.release && !claim(request.release_claimed, request.release_claim_variant, variant_test))
            return false;
    }
    for (const Ply_rule_mod& mod : item.m_mods)
        applyMod(context, mod, event, request);
    return true;
}

// There is no stop at the first item that applies; the whole list runs, and later items build on
// earlier ones. Without a rule set for the track, event and request stay as they are.
void applyRules(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event,
                Ply_sampler_request& request)
{
    const Ply_rule_node* node = context.catalogue.m_rules.findRuleSet(track.m_base_id);
    if (node == nullptr)
        return;
    for (const Ply_rule_item& item : node->m_rules)
        applyRule(context, track, item, event, request);
}

void prepareEvent(const Score_instrument& track, Ply_play_event& event)
{
    // Lowers the pitch by seven diatonic steps, with a guard that keeps the result at or above
    // kPitchDiatoneMin. Since prepareNote() calls this after the rules, a "pith" test sees the
    // pitch before the shift.
    if (track.m_base_id == 602 && event.pitch.m_diatone >= kPitchDiatoneMin + 7)
        event.pitch.m_diatone = static_cast<std::int8_t>(event.pitch.m_diatone - 7);
    else if (track.m_base_id == 2100)
        event.string_num = 0;
    else if (track.m_base_id == 96)
        event.after_component_stop = 1;
}

void prepareNote(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event,
                 Ply_sampler_request& request)
{
    adjustTechniques(track, event);
    pruneTechniques(context, track, event);
    applyRules(context, track, event, request);
    prepareEvent(track, event);
}

// Unlike the attack and release searches, this one passes the set chosen so far on to
// matchesEvent(), so that function has a say in whether a later set replaces an earlier one.
const Ply_sample_set* chooseMainSet(const Ply_note_context& context, const Score_instrument& track,
                                    const Ply_play_event& event, const Ply_sampler_request& request)
{
    const auto variant = static_cast<std::uint32_t>(request.variant);
    return lastSetOf(context, track, [&](const Ply_sample_set& set, const Ply_sample_set* chosen) {
        return set.matchesEvent(event, variant, chosen);
    });
}

// A set must fit the attack number, the variant, the string and the loudness, and the last such
// set wins. Null means that none does, which callers must expect.
const Ply_sample_set* chooseAttackSet(const Ply_note_context& context, const Score_instrument& track,
                                      const Ply_play_event& event, const Ply_sampler_request& request)
{
    return lastSetOf(context, track, [&](const Ply_sample_set& set, const Ply_sample_set*) {
        return set.isAttack(static_cast<std::uint32_t>(request.attack_number)) &&
               set.isVariant(static_cast<std::uint32_t>(request.variant)) && set.isString(event.string_num) &&
               suitsLoudness(set, event);
    });
}

// The variant is the same one the main and attack searches use, so a "vari" change affects all
// three choices.
const Ply_sample_set* chooseReleaseSet(const Ply_note_context& context, const Score_instrument& track,
                                       const Ply_play_event& event, const Ply_sampler_request& request)
{
    return lastSetOf(context, track, [&](const Ply_sample_set& set, const Ply_sample_set*) {
        return set.isRelease(static_cast<std::uint32_t>(request.release_number)) &&
               set.isVariant(static_cast<std::uint32_t>(request.variant)) && set.isString(event.string_num) &&
               suitsLoudness(set, event);
    });
}

// Tries a few pitches and is content with the first that finds a set. A technique of 0 asks about
// the track in general. The techniques are neither adjusted nor pruned here, so the code goes to
// the rules as given.
bool canPlay(const Ply_note_context& context, const Score_instrument& track, std::uint32_t technique)
{
    const std::uint32_t base = track.m_base_id;
    if (base == 96 || base == 97 || base == 99)
        return true;
    static constexpr std::int8_t kTrySteps[] = {0, 11, -24, 24};
    for (std::int8_t step : kTrySteps) {
        // Event and request start afresh for each pitch, because the rules change both and
        // leftovers from one try would distort the next.
        Ply_play_event event;
        event.track_ref = track.m_track_ref;
        event.pitch = Score_pitch(step, 0);
        if (technique != 0)
            event.techniques.insert(technique);
        if (base == 680 || base == 2690)
            event.component = 1;
        Ply_sampler_request request;
        applyRules(context, track, event, request);
        const Ply_sample_set* set = chooseMainSet(context, track, event, request);
        // A match alone does not prove that the set has the technique, so the set is asked
        // directly.
        if (set != nullptr && (technique == 0 || set->hasTechnique(technique)))
            return true;
    }
    return false;
}

// Either id can qualify the track: an instrument id of 1200 is enough whatever the base id, and a
// base id of 500 is enough whatever the instrument id.
bool schedulesReleaseSamples(const Score_instrument& track)
{
    const std::uint32_t sound = track.m_instrument_id;
    const std::uint32_t base = track.m_base_id;
    return sound == 563 || sound > 1000 || inRange(base, 500, 699) || inRange(base, 2500, 2699);
}
