#pragma once
// Where the shared clipboard set would be pasted at the caret, for the marks
// the select mode draws beside the staves. Window thread.

#include <cstdint>
#include <vector>

class Score_document;
class Score_layout;
class UI_state;

// Assigns the shared set's destinations from the system and staff at the
// state's selection start and fills the indexes, in that system, of the
// staves that would take part; empty while another thread holds the set.
void pasteStaffIndexes(Score_document& document, Score_layout& layout, const UI_state& state,
                       std::vector<std::uint32_t>& staves);
// Hands pasteStaffIndexes to the screen drawing; once, at start-up.
void registerPasteDestinations();
