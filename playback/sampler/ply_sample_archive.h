/*
 * Supplies the serialize overloads that Boost.Serialization calls for these types. Each overload
 * serves both directions, since the & operator writes or reads depending on the archive, and so
 * one member list defines both. Archiving a sample set reaches the overload for sample definitions
 * through m_samples. Binary and text archives ignore the member names, which leaves the order of
 * the statements as the only thing that tells members apart.
 */
#pragma once
// Internal to the sampler's archive readers and writers (includes Boost):
// the archive members of sample definitions, sample sets, dynamic maps,
// envelope sources and the cache header, class version 0, in the order the
// definition cache and the pack files hold them. In an XML archive the
// member names are the element names. Include only from .cpp files.

#include "playback/sampler/ply_dynamic_map.h"
#include "playback/sampler/ply_sample_def.h"
#include "playback/sampler/ply_sample_set.h"
#include "score/values/score_values_archive.h"
#include "util/archive/archive_text.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

namespace boost::serialization {

// The version argument is unnamed because nothing depends on it. A member added, removed or moved
// here changes the layout for existing archives as well. The two paths go through wideMember and
// not through make_nvp directly.
template <class Archive>
void serialize(Archive& ar, Ply_sample_def& d, const unsigned int)
{
    ar& make_nvp("m_sample_id", d.m_sample_id);
    archive_io::wideMember(ar, "m_leaf_path", d.m_leaf_path);
    archive_io::wideMember(ar, "m_file_path", d.m_file_path);
    ar& make_nvp("m_rezu_id", d.m_rezu_id);
    ar& make_nvp("m_codec", d.m_codec);
    ar& make_nvp("m_data_start", d.m_data_start);
    ar& make_nvp("m_data_size", d.m_data_size);
    ar& make_nvp("m_sample_channels", d.m_sample_channels);
    ar& make_nvp("m_sample_frames", d.m_sample_frames);
    ar& make_nvp("m_sample_rate", d.m_sample_rate);
    ar& make_nvp("m_frame_size", d.m_frame_size);
    ar& make_nvp("m_tone_marker", d.m_tone_marker);
    ar& make_nvp("m_release_marker", d.m_release_marker);
    ar& make_nvp("m_loop_begin", d.m_loop_begin);
    ar& make_nvp("m_loop_end", d.m_loop_end);
    ar& make_nvp("m_base_pitch", d.m_base_pitch);
    ar& make_nvp("m_lower_pitch", d.m_lower_pitch);
    ar& make_nvp("m_upper_pitch", d.m_upper_pitch);
}

// The lowest and highest levels are stored beside the values and not worked out again on loading.
template <class Archive>
void serialize(Archive& ar, Ply_dynamic_map& m, const unsigned int)
{
    ar& make_nvp("m_values", m.m_values);
    ar& make_nvp("m_min_dynamic", m.m_min_dynamic);
    ar& make_nvp("m_max_dynamic", m.m_max_dynamic);
}

// The lists run in parallel, with one index for each segment, as readEnvelope fills them. Each is
// archived as a vector of its own.
template <class Archive>
void serialize(Archive& ar, Ply_envelope_source& e, const unsigned int)
{
    ar& make_nvp("m_envelope_id", e.m_envelope_id);
    ar& make_nvp("m_times", e.m_times);
    ar& make_nvp("m_amplitudes", e.m_amplitudes);
    ar& make_nvp("m_powers", e.m_powers);
}

// Only carries the two values. Comparing them with the expected ones is left to the code that
// reads the header.
template <class Archive>
void serialize(Archive& ar, Ply_cache_header& h, const unsigned int)
{
    ar& make_nvp("m_cache_sig", h.m_cache_sig);
    ar& make_nvp("m_cache_ver", h.m_cache_ver);
}

template <class Archive>
void serialize(Archive& ar, Ply_sample_set& s, const unsigned int)
{
    archive_io::wideMember(ar, "m_debug_name", s.m_debug_name);
    archive_io::wideMember(ar, "m_rezu_name", s.m_rezu_name);
    ar& make_nvp("m_instrument_id", s.m_instrument_id);
    ar& make_nvp("m_string_num", s.m_string_num);
    ar& make_nvp("m_component_id", s.m_component_id);
    ar& make_nvp("m_component_req", s.m_component_req);
    ar& make_nvp("m_dynamic_low", s.m_dynamic_low);
    ar& make_nvp("m_dynamic_high", s.m_dynamic_high);
    // The box is a named local because make_nvp takes a reference to a variable and can't bind to
    // a temporary.
    archive_io::Flagset_box techniques{s.m_techniques};
    ar& make_nvp("m_techniques", techniques);
    // When loading, the flags have arrived in the box and must be moved into the set, or they
    // would be lost. When saving, this step isn't compiled at all.
    if constexpr (Archive::is_loading::value)
        s.m_techniques = std::move(techniques.flags);
    ar& make_nvp("m_single_shot_no_stop", s.m_single_shot_no_stop);
    ar& make_nvp("m_single_shot_stop", s.m_single_shot_stop);
    ar& make_nvp("m_loop_entire_sample", s.m_loop_entire_sample);
    ar& make_nvp("m_custom_sounds", s.m_custom_sounds);
    ar& make_nvp("m_attack_num", s.m_attack_num);
    ar& make_nvp("m_release_num", s.m_release_num);
    ar& make_nvp("m_variant_id", s.m_variant_id);
    ar& make_nvp("m_gain_map", s.m_gain_map);
    // Element by element: a set's sample count comes from the file.
    archive_io::Growing_collection<std::vector<Ply_sample_def>> samples{s.m_samples};
    // Nothing is copied back afterwards, unlike for the techniques, so the wrapper has to work on
    // the set's own vector.
    ar& make_nvp("m_samples", samples);
    ar& make_nvp("m_gain_low", s.m_gain_low);
    ar& make_nvp("m_gain_high", s.m_gain_high);
    ar& make_nvp("m_lowest_pitch", s.m_lowest_pitch);
    ar& make_nvp("m_highest_pitch", s.m_highest_pitch);
    ar& make_nvp("m_codec", s.m_codec);
}

}  // namespace boost::serialization
