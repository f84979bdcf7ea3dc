#pragma once
// The score maps of one part: which clef, key, meter, instrument, sounding
// transposition, playback rules, techniques and tablature tuning are in
// force at every position, and the region lists that cover the score. All
// are caches rebuilt from the part's packets (score_map_builders.h,
// score_region_builders.h, score_range_maps.h); the members stand in the
// order in which the pickle archives them.
//
// Vectors indexed by staff - 1 hold one map per staff; those indexed by
// staff number (1..4) or voice number (1..8, voices 5..8 being voices 1..4
// of the second staff) keep element 0 empty. Vectors grow, never shrink.
// Used on the thread that owns the document.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/document/score_region_list.h"
#include "score/document/score_segment_map.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/score_flagset.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"

#include <cstdint>
#include <set>
#include <vector>

struct TClef_info {
    Core_packet m_packet;
    std::uint32_t m_objnum = 0;
    std::int32_t m_clef_type = 0;
    std::int8_t m_staff_pos = 0;
    // Diatonic offset of the clef at its staff position.
    std::int8_t m_clef_offset = 0;
};

struct TKeysig_info {
    Core_packet m_packet;
    std::uint32_t m_objnum = 0;
    bool m_from_metapart = false;
    bool m_show_cancel = false;
    std::int32_t m_tonic = ENUM_TONIC_C;
    std::int32_t m_tonic_mode = ENUM_TONIC_MODE_MAJOR;
    std::int32_t m_fifths = 0;  // negative for flats
    std::int32_t m_tonic_prev = ENUM_TONIC_C;
    std::int32_t m_tonic_mode_prev = ENUM_TONIC_MODE_MAJOR;
    std::int32_t m_fifths_prev = 0;
    bool m_has_prev = false;
};

struct TSounding_info {
    std::int32_t m_sounding_pitch = 2;
    std::uint8_t m_sounding_octave = 0;
    std::int32_t m_prev_sounding_pitch = 2;
};

struct TRules_info {
    ustring m_rules_name;
    std::uint32_t m_rules_id = 0;
};

class Score_part_maps {
public:
    // ---- per staff (index staff - 1); the caller passes 1..staff count
    Score_segment_map<TClef_info>& clefMap(std::uint8_t staff) { return clef_maps.at(staff - 1u); }
    Score_segment_map<TKeysig_info>& keysigMap(std::uint8_t staff) { return keysig_maps.at(staff - 1u); }
    Score_segment_map<Score_timesig>& timesigMap(std::uint8_t staff) { return timesig_maps.at(staff - 1u); }
    const Score_segment_map<TClef_info>& clefMap(std::uint8_t staff) const { return clef_maps.at(staff - 1u); }
    const Score_segment_map<TKeysig_info>& keysigMap(std::uint8_t staff) const { return keysig_maps.at(staff - 1u); }
    const Score_segment_map<Score_timesig>& timesigMap(std::uint8_t staff) const { return timesig_maps.at(staff - 1u); }
    Score_segment_map<TKeysig_info>& keysigMaps() { return keysig_maps.front(); }
    Score_segment_map<Score_timesig>& timesigMaps() { return timesig_maps.front(); }
    Score_segment_map<Score_timesig>& timesigMapsBegin() { return timesig_maps.front(); }
    // Gives every per-staff vector one element per staff (never shrinks).
    void sizeForStaffs(std::uint8_t staff_count);

    // ---- per staff number; grow to staff + 1
    Score_region_list& slurMap(std::uint8_t staff) { return grown(slur_maps, staff); }
    Score_region_list& hairpinMap(std::uint8_t staff) { return grown(hairpin_maps, staff); }
    Score_region_list& phraseMap(std::uint8_t staff) { return grown(phrase_maps, staff); }
    Score_region_list& guitartechMap(std::uint8_t staff) { return grown(guitartech_maps, staff); }

    // ---- per voice number; grow to voice + 1, or (…At) sized by the caller
    Score_segment_map<TSounding_info>& soundingMap(std::uint8_t voice) { return grown(sounding_maps, voice); }
    Score_segment_map<Score_instrument>& instrumentMap(std::uint8_t voice) { return grown(instrument_maps, voice); }
    Score_segment_map<TRules_info>& rulesInfoMap(std::uint8_t voice) { return grown(rules_info_map, voice); }
    Score_segment_map<Score_flagset>& techniquesMap(std::uint8_t voice) { return grown(techniques_maps, voice); }
    const Score_segment_map<TSounding_info>& soundingMapAt(std::uint8_t voice) const { return sounding_maps.at(voice); }
    const Score_segment_map<Score_instrument>& instrumentMapAt(std::uint8_t voice) const
    {
        return instrument_maps.at(voice);
    }
    const Score_segment_map<TRules_info>& rulesInfoMapAt(std::uint8_t voice) const { return rules_info_map.at(voice); }
    const Score_segment_map<Score_flagset>& techniquesMapAt(std::uint8_t voice) const
    {
        return techniques_maps.at(voice);
    }

    Score_region_list& bendMap() { return bend_map; }
    Score_region_list& tempochgMap() { return tempochg_map; }
    Score_region_list& repeatEndingMap() { return repeat_ending_map; }
    Score_region_list& cutsMap() { return cuts_map; }
    Score_region_list& restingMap() { return resting_map; }
    Score_region_list& mbarRestMap() { return mbar_rest_map; }
    Score_region_list& octaveMap() { return octave_map; }
    Score_region_list& trillMap() { return trill_map; }
    const Score_region_list& cutsMap() const { return cuts_map; }
    const Score_region_list& restingMap() const { return resting_map; }

    // ---- clears; vectors keep their size
    void clearClefMaps() { clearEach(clef_maps); }
    void clearKeysigMaps() { clearEach(keysig_maps); }
    void clearTimesigMaps() { clearEach(timesig_maps); }
    void clearInstrumentMaps()
    {
        clearEach(sounding_maps);
        clearEach(instrument_maps);
    }
    void clearRulesInfoMaps() { clearEach(rules_info_map); }
    void clearTechniquesMaps() { clearEach(techniques_maps); }
    void clearSlurMaps() { clearEach(slur_maps); }
    void clearHairpinMaps()
    {
        clearEach(hairpin_maps);
        m_hairpins_settled = false;
    }
    void clearPhraseMaps() { clearEach(phrase_maps); }
    void clearGuitartechMaps() { clearEach(guitartech_maps); }
    void clearOctaveMap() { octave_map.clear(); }
    void clearTrillMap() { trill_map.clear(); }
    void clearBendMap() { bend_map.clear(); }
    void clearTempochgMap() { tempochg_map.clear(); }
    void clearRepeatEndingMap() { repeat_ending_map.clear(); }
    void clearCutsMap() { cuts_map.clear(); }
    void clearRestingMap() { resting_map.clear(); }
    void clearMbarRestMap() { mbar_rest_map.clear(); }
    void clearGuitartuningMap() { guitartuning_maps.clear(); }

    // ---- collectors: out emptied, then every pair of the member inserted
    void collectSlurRegions(TRegion_set& out) const { collect(slur_maps, out); }
    void collectHairpinRegions(TRegion_set& out) const { collect(hairpin_maps, out); }
    void collectGuitartechRegions(TRegion_set& out) const { collect(guitartech_maps, out); }
    void collectOctaveRegions(TRegion_set& out) const { collect(octave_map, out); }
    void collectTrillRegions(TRegion_set& out) const { collect(trill_map, out); }
    void collectBendRegions(TRegion_set& out) const { collect(bend_map, out); }
    void collectRepeatEndingRegions(TRegion_set& out) const { collect(repeat_ending_map, out); }
    void collectCutRegions(TRegion_set& out) const { collect(cuts_map, out); }

    // The distinct track references of the instrument maps, ascending.
    std::set<std::uint32_t> usedTrackRefs() const;

    // The first pair with the region id, elements in index order. A part may
    // use an id again once its region has ended, so a packet's "Score objnum"
    // (shared by a region's two packets), when nonzero, picks among them; a
    // pair of that id without a match is taken when none has it.
    bool findSlurRegion(std::uint16_t region_id, TRegion_pair& out, std::uint32_t objnum = 0) const
    {
        return find(slur_maps, region_id, objnum, out);
    }
    bool findGuitartechRegion(std::uint16_t region_id, TRegion_pair& out, std::uint32_t objnum = 0) const
    {
        return find(guitartech_maps, region_id, objnum, out);
    }
    // The regions of a "Guitar technique" code over staffs 1..staff_count
    // that reach into measure marker (marker 0: all), sorted.
    void guitarTechniqueRegions(Score_region_list& out, std::uint32_t marker, std::int32_t technique,
                                std::uint8_t staff_count);

    Score_region_list bend_map;
    Score_region_list tempochg_map;
    Score_region_list repeat_ending_map;
    Score_region_list cuts_map;
    Score_region_list resting_map;
    Score_region_list mbar_rest_map;
    std::vector<Score_segment_map<TClef_info>> clef_maps = std::vector<Score_segment_map<TClef_info>>(1);
    std::vector<Score_segment_map<TKeysig_info>> keysig_maps = std::vector<Score_segment_map<TKeysig_info>>(1);
    std::vector<Score_segment_map<Score_timesig>> timesig_maps = std::vector<Score_segment_map<Score_timesig>>(1);
    std::vector<Score_region_list> slur_maps;
    std::vector<Score_region_list> hairpin_maps;
    Score_region_list octave_map;
    Score_region_list trill_map;
    std::vector<Score_region_list> phrase_maps;
    std::vector<Score_region_list> guitartech_maps;
    Score_segment_map<Score_tab_tuning> guitartuning_maps;
    std::vector<Score_segment_map<TSounding_info>> sounding_maps;
    std::vector<Score_segment_map<Score_instrument>> instrument_maps;
    std::vector<Score_segment_map<TRules_info>> rules_info_map;
    std::vector<Score_segment_map<Score_flagset>> techniques_maps;

    // Set by the refresh after a delta when building the hairpin lists again
    // from unchanged packets would give the same lists (the first build
    // writes objnums into end packets after copying them). Not archived;
    // every clear of the hairpin lists resets it.
    bool m_hairpins_settled = false;

private:
    template <typename V>
    static typename V::value_type& grown(V& vector, std::uint8_t index)
    {
        if (vector.size() <= index)
            vector.resize(static_cast<std::size_t>(index) + 1);
        return vector[index];
    }
    template <typename V>
    static void clearEach(V& vector)
    {
        for (auto& element : vector)
            element.clear();
    }
    static void collect(const std::vector<Score_region_list>& lists, TRegion_set& out);
    static void collect(const Score_region_list& list, TRegion_set& out);
    static bool find(const std::vector<Score_region_list>& lists, std::uint16_t region_id, std::uint32_t objnum,
                     TRegion_pair& out);
};
