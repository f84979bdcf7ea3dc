/*
 * Maps an export format number to a new renderer; the WAV numbers share one class, which gets the
 * number later through open.
 */
#include "playback/destination/ply_render_base.h"
#include "playback/destination/ply_render_lame.h"
#include "playback/destination/ply_render_wav.h"

std::shared_ptr<Ply_render_base> createRenderer(int format)
{
    switch (format) {
    case kExportWav16:
    case kExportWav24:
    case kExportWav32:
        return std::make_shared<Ply_render_wav>();
    case kExportMp3:
        return std::make_shared<Ply_render_lame>();
    default:
        return nullptr;
    }
}
