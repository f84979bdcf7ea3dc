#include "ui/state/ui_playlink_label.h"

#include "util/util_localization.h"

namespace {

// Kinds 1 to 22 in order: default, the two built-in samplers, AudioUnit,
// VST instruments, user presets, the sample-library plug-ins, SoundFont,
// waveform, ReWire and the external MIDI ports, MIDI export.
constexpr const char16_t* kShortLabels[] = {
    u"Def.", u"Built-in", u"Built-in", u"AU",  u"VSTi", u"Preset", u"VSL",  u"VSL",  u"VSL",  u"VSL",  u"EWQL",
    u"PLK",  u"GPO",      u"VSTi",     u"SF2", u"Wave", u"ReWire", u"MIDI", u"MIDI", u"MIDI", u"MIDI", u"MIDI",
};

}  // namespace

ustring playlinkShortLabel(std::int32_t kind)
{
    if (kind < 1 || kind > std::int32_t(std::size(kShortLabels)))
        return translate(u"Library", __FILE__, u"ui_state");
    return translate(kShortLabels[kind - 1], __FILE__, u"ui_state");
}
