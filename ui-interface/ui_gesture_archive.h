#pragma once
// Internal to the archives that hold a gesture stroke (includes Boost): its
// form, class version 0, members in the order below. Include only from .cpp
// files.

#include "ui-interface/ui_gesture.h"
#include "ui-interface/ui_interface_archive.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, UI_gesture_segment& s, const unsigned int)
{
    ar& make_nvp("m_seg_x", s.m_seg_x);
    ar& make_nvp("m_seg_y", s.m_seg_y);
}

template <class Archive>
void serialize(Archive& ar, UI_gesture& g, const unsigned int)
{
    ar& make_nvp("m_grid", g.m_grid);
    ar& make_nvp("m_stroke", g.m_stroke);
    ar& make_nvp("m_segments", g.m_segments);
}

}  // namespace boost::serialization
