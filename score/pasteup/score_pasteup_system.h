#pragma once
// pasteupSystem: lays out one system of a layout. It fills the system's
// staves, takes as many measures as fit the params' width (one frame per
// measure, with the header, cut, barline and trailer frames), spreads the
// frames across the width, hides the staves of resting parts and hands the
// shown staves to the connector passes. The params' last marker says where
// the next system starts (0: the system stayed empty). Caller's thread,
// while the caller holds the layout's lock; nothing in it locks.
//
// It writes only into the document it is given ("Score objnum" and "Box
// objnum" of placed items): a print or export paste-up is given a copy.

#include <cstdint>

class Canvas_output;
class Score_barline_sink;
class Score_document;
class Score_layout;
class Score_meta_lists;
struct Score_pasteup_params;
class Score_pasteup_reuse;
struct Score_system;

// The barline frames' connectors are Score_con_barline connectors of the
// frame groups.
void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index);
// barlines: makes the barline connectors of the barline frames and gives
// their widths (tests watch the requests through it).
void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index,
                   Score_barline_sink& barlines);
// A system with a staff window (one page of a system too tall for its page)
// starts from the measures reuse kept when they match, and leaves its own
// there otherwise.
void pasteupSystem(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                   Score_system& system, const Score_meta_lists& meta_lists, std::uint32_t system_index,
                   Score_pasteup_reuse& reuse);
