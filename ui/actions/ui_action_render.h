#pragma once
// Renderings through the playback dispatcher: the score played offline into
// files (a standard MIDI file, audio, the workstation transfers) rather than
// to the speakers, prepared from the editing state as a play request is.
// Window thread; the render itself runs on the dispatcher thread.

#include "playback/dispatcher/ply_render_item.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Score_layout;
class Score_model;
class UI_state;

// Render modes: 2 a standard MIDI file; 1, 3, 4 and 5 the audio export and
// the workstation link. Modes 2, 4 and 5 are file renderings, which raise
// the document's revision before and after the request.
inline constexpr std::int32_t kRenderModeMidiFile = 2;

// A range selection renders only its range of the selected staves; the
// parts the view hides stay silent when the document asks for it. Playback
// is halted first. Nothing before the audio engine has started, or when the
// score does not compile.
void renderPlayback(Score_model& document, Score_layout* layout, UI_state& state, std::int32_t mode,
                    std::int32_t setting1, std::int32_t setting2, const std::vector<Ply_render_item>& outputs);

// The window's "Export MIDI...": mode 2 into the file at path.
void exportMidiFile(Score_model& document, Score_layout* layout, UI_state& state, const ustring& path);
