#pragma once
// The trailer frame at the end of a page-mode system: courtesy key and time
// signatures of the measure that opens the next system. Caller's thread,
// under the layout's lock.

#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_frame;
struct Score_pasteup_params;
struct Score_system;

// Builds after the params' last marker; the frame joins group only when it
// holds a sign. Nothing in the Continuous page mode.
void pasteupSystemTrailer(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                          Score_layout& layout, Score_system& system, std::vector<Score_frame>& group);
