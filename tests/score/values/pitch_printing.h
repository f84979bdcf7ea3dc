#pragma once
// Readable Score_pitch values in test failures.

#include "score/values/score_pitch.h"

#include <ostream>

inline void PrintTo(const Score_pitch& pitch, std::ostream* out)
{
    *out << "(" << int(pitch.m_diatone) << ", " << int(pitch.m_chromat) << ", " << int(pitch.m_quarter) << ")";
}
