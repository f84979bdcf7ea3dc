#pragma once
// Reads the RIFF/WAVE header of a sample file into a sample definition: where
// the PCM data lies, its format, the pitch range ("inst"), the sustain loop
// ("smpl") and a marker ("cue "). Only 16-bit PCM, one or two channels, at
// 44100, 48000 or 96000 Hz. The file is untrusted: every size and count is
// checked against what remains before it is used. Library-rebuild thread.

#include "playback/sampler/ply_sample_def.h"
#include "text/ustring.h"

#include <cstdint>
#include <cstdio>

// file is open and positioned at the "RIFF" header (which may lie anywhere
// in it); fileLength is the whole file's length. The file stays open. False,
// with the reason logged, when the file cannot be used; def may then hold
// what was read so far, and the caller drops it.
bool readWavSample(Ply_sample_def& def, std::FILE* file, std::uint32_t fileLength, const ustring& path,
                   bool cueMarksRelease, bool pitchOptional, std::uint32_t codec);
