/*
 * Gives the mixer interface's virtual destructor its one out-of-line definition.
 */
#include "playback/dispatcher/ply_mixer_interface.h"

Ply_mixer_interface::~Ply_mixer_interface() = default;
