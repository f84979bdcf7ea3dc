/*
 * Gives Boost one function per rule type that both saves and loads, from the whole store down
 * through its sets and rules to single tests and modifications. Each level hands its members to
 * the archive, which calls the function of the next level. The order of members and their quoted
 * names form the stored format, so changing either breaks reading of existing archives.
 */
#pragma once
// Internal to the sampler's archive readers and writers (includes Boost):
// the archive members of the rules store, class version 0. A rule set's
// settings are not archived. Include only from .cpp files.

#include "playback/sampler/ply_rule_tree.h"
#include "playback/sampler/ply_sample_archive.h"
#include "util/archive/archive_text.h"

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

namespace boost::serialization {

// A duration travels as the integer holding its bit pattern, so it comes back exactly, without
// rounding through decimal text.
template <class Archive>
void serialize(Archive& ar, Ply_rule_test& t, const unsigned int)
{
    ar& make_nvp("m_type", t.m_type);
    ar& make_nvp("uint_value", t.uint_value);
}

template <class Archive>
void serialize(Archive& ar, Ply_rule_mod& m, const unsigned int)
{
    ar& make_nvp("m_type", m.m_type);
    ar& make_nvp("m_value1", m.m_value1);
    ar& make_nvp("m_value2", m.m_value2);
    ar& make_nvp("m_string", m.m_string);
}

template <class Archive>
void serialize(Archive& ar, Ply_rule_item& r, const unsigned int)
{
    archive_io::wideMember(ar, "m_rule_remark", r.m_rule_remark);
    ar& make_nvp("m_rule_sort", r.m_rule_sort);
    ar& make_nvp("m_is_legacy", r.m_is_legacy);
    ar& make_nvp("m_is_enabled", r.m_is_enabled);
    // The wrapper is a named variable because make_nvp takes a non-const reference, which a
    // temporary cannot bind to.
    archive_io::Growing_collection<std::vector<Ply_rule_test>> tests{r.m_tests};
    ar& make_nvp("m_tests", tests);
    archive_io::Growing_collection<std::vector<Ply_rule_mod>> mods{r.m_mods};
    ar& make_nvp("m_mods", mods);
}

template <class Archive>
void serialize(Archive& ar, Ply_rule_node& n, const unsigned int)
{
    archive_io::wideMember(ar, "m_node_name", n.m_node_name);
    archive_io::wideMember(ar, "m_node_comments", n.m_node_comments);
    ar& make_nvp("m_node_id", n.m_node_id);
    archive_io::Growing_collection<std::vector<Ply_rule_item>> rules{n.m_rules};
    ar& make_nvp("m_rules", rules);
    archive_io::Growing_collection<std::vector<Ply_rule_item>> branches{n.m_branches};
    ar& make_nvp("m_branches", branches);
    // m_settings is left out just before this, so a loaded set does not get its settings from the
    // archive.
    ar& make_nvp("m_dynamic_maps", n.m_dynamic_maps);
}

// The collected m_read_errors are not stored either.
template <class Archive>
void serialize(Archive& ar, Ply_rule_tree& t, const unsigned int)
{
    ar& make_nvp("m_nodes", t.m_nodes);
    ar& make_nvp("m_envelope_src", t.m_envelope_src);
}

}  // namespace boost::serialization
