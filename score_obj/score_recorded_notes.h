#pragma once
// Notes recorded from MIDI input appear on their sequence staves before the
// next paste-up: each newly recorded item of a part becomes a timeline note
// in every laid-out system whose time range it meets. Interface thread,
// under the layout's lock.

#include "score/layout/score_layout_types.h"

class Score_document;
class Score_layout;

// Adds the timeline notes of every part's newly recorded items and empties
// those lists. True when a connector was added; the rectangle (page units,
// empty when width and height are both at most 0) then grows to cover the
// added outlines, 2 units more on every side. Without new items it is left
// as it was.
bool addRecordedTimelineNotes(Score_document& document, Score_layout& layout, TRect& dirty);
