// Look-ups of a layout by page point.
#include "score/layout/score_layout.h"

bool Score_layout::rtimeAtPoint(float x, float y, double& rtime) const
{
    for (const Score_system& system : m_systems) {
        if (!system.pointInBounds(x, y))
            continue;
        for (const Score_frame& frame : system.m_frames) {
            // Headers and barline frames hold no time of their own.
            if (frame.m_marker == 0 || frame.m_rhythmic_lcm == 0 || !frame.containsX(x))
                continue;
            rtime = frame.m_start_rtime + frame.positionAtX(x);
            return true;
        }
        return false;
    }
    return false;
}
