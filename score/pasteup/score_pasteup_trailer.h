#pragma once
// The trailer frames at the end of a page-mode system: the courtesy clefs of
// the measure that opens the next system, which stand before the system's
// last barline, and its courtesy key and time signatures after it. Caller's
// thread, under the layout's lock.

#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_frame;
struct Score_pasteup_params;
struct Score_system;

enum class Score_trailer_signs { clefs, keys_and_times };

// Builds the frame of those signs after the params' last marker; the frame
// joins group only when it holds a sign. Nothing in the Continuous page mode.
void pasteupSystemTrailer(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                          Score_layout& layout, Score_system& system, Score_trailer_signs signs,
                          std::vector<Score_frame>& group);
