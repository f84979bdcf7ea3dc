#pragma once
// The start of playback from the editing state, as the play actions and the
// score window's play command ask for it. Window thread; the dispatcher is
// reached only through its control interface.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;
struct UI_action_call;

// From the state's play position to the end of a range selection (else to
// the end of the score): a different document that plays is stopped first,
// the score is compiled with the state's play options and the play request
// queued. Nothing before the audio engine has started.
void startPlayback(Score_model& document, Score_layout* layout, UI_state& state);

// The play and stop actions 164 to 166 and 168 to 170 and the jump to the
// stop (198),
// turned into dispatcher requests; false for every other number and before
// the audio engine has started. The changes stay in the state and the
// dispatcher: the document is never changed.
bool actTransport(UI_action_call& call);
// The transport numbers actTransport serves so far.
bool isTransportActionBound(std::uint32_t action);
