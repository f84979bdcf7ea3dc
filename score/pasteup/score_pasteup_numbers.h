#pragma once
// System-wide objects placed after the frames are laid out: measure numbers
// over the first shown staff, and on the video staff the timecode of every
// measure and the video hit points that fall in the system. Document thread.

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_pasteup_params;
struct Score_system;

void pasteupSystemMeasureNumbers(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                                 Score_layout& layout, Score_system& system);
void pasteupSystemTimecodes(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                            Score_layout& layout, Score_system& system);
void pasteupSystemHitpoints(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                            Score_layout& layout, Score_system& system);
