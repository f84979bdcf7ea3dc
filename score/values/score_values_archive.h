#pragma once
// Internal to the archive readers and writers (includes Boost): the archive
// members of the music values, class version 0. Include only from .cpp files.

#include "score/values/pitch_list.h"
#include "score/values/score_dur.h"
#include "score/values/score_flagset.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"

#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

namespace archive_io {

// Score_flagset is a plain set here; in the archive it is a class of its own
// whose one member, "flags", holds the set.
struct Flagset_box {
    Score_flagset flags;
};

}  // namespace archive_io

BOOST_CLASS_TRACKING(archive_io::Flagset_box, boost::serialization::track_never)

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, archive_io::Flagset_box& box, const unsigned int)
{
    ar& make_nvp("flags", box.flags);
}

template <class Archive>
void serialize(Archive& ar, Score_pos& p, const unsigned int)
{
    ar& make_nvp("m_marker", p.m_marker);
    ar& make_nvp("m_count", p.m_count);
    ar& make_nvp("m_divis", p.m_divis);
    ar& make_nvp("m_grace_num", p.m_grace_num);
}

template <class Archive>
void serialize(Archive& ar, Score_dur& d, const unsigned int)
{
    ar& make_nvp("m_count", d.m_count);
    ar& make_nvp("m_divis", d.m_divis);
}

template <class Archive>
void serialize(Archive& ar, Score_pitch& p, const unsigned int)
{
    ar& make_nvp("m_diatone", p.m_diatone);
    ar& make_nvp("m_chromat", p.m_chromat);
    ar& make_nvp("m_quarter", p.m_quarter);
}

template <class Archive>
void serialize(Archive& ar, Score_pitch_list& list, const unsigned int)
{
    ar& make_nvp("pitches", list.pitches);
}

}  // namespace boost::serialization
