#pragma once
// Text through the X selections CLIPBOARD and PRIMARY: this client as the
// owner that answers other clients' requests, and as the requester that
// reads another client's text. Text goes as UTF8_STRING, or as STRING
// (Latin-1) for peers without it; long texts go in INCR pieces. Every wait
// is bounded and every length checked: a peer that stalls, lies about its
// data or vanishes costs a timeout, never a hang. Window thread of the
// display only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::window {

class Display;

enum class SelectionName : std::uint8_t { clipboard, primary };

// The most text a read keeps (a larger limit is lowered to it); longer
// texts are cut at a character boundary.
inline constexpr std::size_t kMaxSelectionBytes = 16u * 1024u * 1024u;
// How long a read waits for the owner, all pieces included.
inline constexpr std::uint32_t kSelectionReadTimeoutMs = 3000;
// How long an INCR transfer to a requester may stall before it is dropped.
inline constexpr std::uint32_t kSelectionTransferTimeoutMs = 5000;
// Texts above this go to requesters in INCR pieces of this size.
inline constexpr std::size_t kSelectionPieceBytes = 64u * 1024u;
// INCR transfers served at once; further requests are refused.
inline constexpr std::size_t kMaxSelectionTransfers = 8;

struct SelectionText {
    std::string utf8;
    // Cut at kMaxSelectionBytes (or the read's limit).
    bool truncated = false;
    // Came in INCR pieces.
    bool incremental = false;
    // The owner had no UTF8_STRING and sent Latin-1, converted here.
    bool from_latin1 = false;
};

// A target of the program's own beside the text, offered with its bytes
// as data of the target's own type.
struct SelectionTarget {
    std::string name;
    std::string bytes;
};

struct SelectionData {
    std::string bytes;
    // The owner had more than the read's limit.
    bool truncated = false;
    bool incremental = false;
};

// Makes this client the owner of the selection with the text; false when
// the server gave it to another client. The display's loop answers
// requests until another client takes it or clearSelection.
bool setSelectionText(Display& display, SelectionName name, std::string_view utf8);
// As setSelectionText, with further named targets.
bool setSelectionData(Display& display, SelectionName name, std::string_view utf8,
                      const std::vector<SelectionTarget>& targets);
void clearSelection(Display& display, SelectionName name);
bool ownsSelection(Display& display, SelectionName name);

// Reads the selection's text, dispatching the display's events while it
// waits (a nested loop, as a modal one). The bytes are the owner's, not
// checked as UTF-8. False with a reason when no client owns it, the owner
// refuses, answers with something that is no text, or the time runs out.
bool readSelectionText(Display& display, SelectionName name, SelectionText& out, std::string& error,
                       std::uint32_t timeoutMs = kSelectionReadTimeoutMs, std::size_t limit = kMaxSelectionBytes);

// Reads the selection as the named target (only data of that very type);
// false with a reason when the owner does not offer it, or as above. At
// most limit bytes are kept; truncated tells of more.
bool readSelectionTarget(Display& display, SelectionName name, std::string_view target, SelectionData& out,
                         std::string& error, std::uint32_t timeoutMs = kSelectionReadTimeoutMs,
                         std::size_t limit = kMaxSelectionBytes);

}  // namespace platform::window
