/*
 * Finds the value in force at a position in a part's technique and rules maps, through one shared
 * template that turns away positions without a marker before asking the map.
 */
#include "ui/edit/ui_edit_lookups.h"

namespace {

template <typename T>
bool valueInForce(const Score_segment_map<T>& map, const Score_pos& position, T& out)
{
    // The map's own look-up answers its first entry for marker 0.
    return position.m_marker != kNoMarker && map.valueAt(position, out);
}

}  // namespace

bool techniquesAt(const Score_segment_map<Score_flagset>& map, const Score_pos& position, Score_flagset& out)
{
    return valueInForce(map, position, out);
}

bool rulesInfoAt(const Score_segment_map<TRules_info>& map, const Score_pos& position, TRules_info& out)
{
    return valueInForce(map, position, out);
}
