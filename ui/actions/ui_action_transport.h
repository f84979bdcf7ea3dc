#pragma once
// The transport: starting, stopping and steering playback from the editing
// state, the performance triggers, jumps and tempo nudges, the metronome
// switches, and what must stay silent. Window thread; the dispatcher is
// reached only through its control interface, whose requests return at once.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_panel_set;
class UI_state;
struct UI_action_call;

// From the state's play position to the end of a range selection (else to
// the end of the score), or from the start an outside request asked for:
// whatever plays stops at once, the score is compiled with the state's play
// options, the staves outside a range and (when the document asks) the
// parts the view hides are silenced, and the play request queued. Nothing
// before the audio engine has started.
void startPlayback(Score_model& document, Score_layout* layout, UI_state& state);

// Every staff of the document outside the selection's targets is silenced.
void muteUnselectedStaves(Score_model& document, Score_layout& layout, UI_state& state);
// Every part the view does not show is silenced.
void muteHiddenParts(Score_model& document, const Score_layout& layout);

// The transport actions 164-204, 206-210, 221-229 turned into
// dispatcher requests or state changes; false before the audio engine has
// started. Stopping a recording writes the take. The document is otherwise
// never changed, except that leaving step entry writes the notes it still
// holds.
bool performTransportAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
                            std::uint32_t action);
bool actTransport(UI_action_call& call);
// The transport numbers bound in this build.
bool isTransportActionBound(std::uint32_t action);
