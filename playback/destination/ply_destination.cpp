/*
 * Defines the virtual destructor that lets a destination be deleted through its base.
 */
#include "playback/destination/ply_destination.h"

Ply_destination::~Ply_destination() = default;
