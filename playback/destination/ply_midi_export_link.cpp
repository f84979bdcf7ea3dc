/*
 * Opening only loads the rules folders, and it reports success regardless.
 */
#include "playback/destination/ply_midi_export_link.h"

bool Ply_midi_export_link::open(const PlaybackSettings& settings)
{
    loadRulesFolders(settings);
    return true;
}
