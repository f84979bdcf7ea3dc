#pragma once
// Glyph sets: the engraving style of a score, read into a glyph-set record
// (canvas_glyphset_record.h). The built-in sets are packet-list files in the
// "Glyphsets" folder of the data folder; a score picks one by its "Glyphset
// ID" and may override glyphs and metrics with its own packets. Metrics in
// the files are for a staff space of 5 units; readGlyphset scales them.
//
// Threads: the process-wide map of built-in sets is guarded, so any thread
// may call these functions; a glyph-set record belongs to its user.

#include "core/core_packet_list.h"
#include "graphics/canvas_glyphset_record.h"
#include "score_tools/score_glyphset_ids.h"

#include <cstdint>

// The staff space the files' metrics are given for.
inline constexpr float kGlyphsetDesignSpace = 5.0f;

// Start-up: reads the file of each built-in set (1, 2, 3) into the map; each
// id gets its own copy. A missing file leaves that id out. The number read.
int loadAllGlyphsets();
// False for an id without a file. Otherwise appends the set's "Text style"
// packets to out: from the set when it is in the map, else from the styles'
// own copy (canvas_glyphset_styles.h) when it belongs to the set's file, else
// from the set, read now.
bool loadGlyphset(std::int32_t glyphset_id, Core_packet_list& out);
// Forgets every loaded set (tests, and a change of data folder).
void clearLoadedGlyphsets();

// Rebuilds the record for staff space `space`: the defaults, the fallback
// glyph, then the set's packets followed by the document's own, taking the
// "Glyphset control" and "Glyph define" packets whose "Small glyphset"
// equals small.
void readGlyphset(Canvas_glyphset& set, float space, bool small, std::int32_t glyphset_id,
                  const Core_packet_list& document_packets);
// Reads the set (when it is not yet in the map) and its records of one size
// as readGlyphset keeps them, so that a layout that then asks for them only
// scales a copy: work a program that will lay out a score may do on another
// thread while it reads its input. Any thread.
void readGlyphsetRecordAhead(std::int32_t glyphset_id, bool small);
