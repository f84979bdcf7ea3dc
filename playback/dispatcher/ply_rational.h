#pragma once
// Exact non-negative rationals for the compiler's time arithmetic: 64-bit
// numerator and denominator kept reduced, compared by 128-bit cross products
// so no comparison overflows. Pure; any thread.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>

struct Ply_rational {
    std::uint64_t num = 0;
    std::uint64_t den = 1;

    static Ply_rational of(Score_dur d)
    {
        return d.m_divis == 0 ? Ply_rational{0, 1} : Ply_rational{d.m_count, d.m_divis}.reduced();
    }

    Ply_rational reduced() const;
    Ply_rational operator+(const Ply_rational& other) const;
    // this - other, 0 when other is the larger.
    Ply_rational minus(const Ply_rational& other) const;
    bool operator<(const Ply_rational& other) const
    {
        return static_cast<unsigned __int128>(num) * other.den < static_cast<unsigned __int128>(other.num) * den;
    }
    bool operator==(const Ply_rational& other) const
    {
        return static_cast<unsigned __int128>(num) * other.den == static_cast<unsigned __int128>(other.num) * den;
    }
    // Takes out the whole part and returns it.
    std::uint64_t splitWhole();
    double toDouble() const { return den == 0 ? 0.0 : double(num) / double(den); }
    // The offset in marker as 32-bit count/divisor; where it needs more, the
    // nearest count over the measure's own LCM.
    Score_pos toPosition(std::uint32_t marker, std::uint32_t grace, Score_dur measure) const;
};
