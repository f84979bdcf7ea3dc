#pragma once
// The packet builders that the demo scores, the generated scores and the
// template share: measures, notes and rests, marks, part headers, the
// document header and layout, and instruments from the built-in list.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/document/score_document.h"

#include <cstdint>
#include <vector>

namespace demo_build {

// Every measure counts in eighths.
inline constexpr std::uint32_t kLcm = 8;
// A fixed creation time keeps the demo files byte-identical between runs.
inline constexpr std::uint32_t kDemoCreation = 1700000000;
inline constexpr std::uint32_t kMasterRef = 100;

inline constexpr std::uint32_t kTonicG = 0x67202020;  // "g   "
inline constexpr std::uint32_t kTonicF = 0x66202020;  // "f   "
inline constexpr std::uint32_t kModeMajor = 0x6D616A20;  // "maj "
inline constexpr std::uint32_t kDynamicMf = 0x64796D66;  // "dymf"
inline constexpr std::uint32_t kDynamicP = 0x64793170;  // "dy1p"
inline constexpr std::uint32_t kRitardando = 0x72697420;  // "rit "

// A note or rest: offset and length in eighths; diatone from middle C, or
// kRest for a rest.
inline constexpr int kRest = 99;
struct Event {
    std::uint32_t at;
    std::uint32_t eighths;
    int diatone;
};

Core_packet markerPoint(std::uint32_t measure);
Core_packet atCount(std::int32_t type, std::uint32_t count);
Core_packet eventPacket(const Event& event);
// A chord (or one note) of spelled pitch names ("C4", "F#2", "Bb3") in voice 1.
Core_packet chordPacket(std::uint32_t at, std::uint32_t eighths, const std::vector<const char16_t*>& names);
// The same with a notehead symbol per note ("Note symbols").
Core_packet chordPacket(std::uint32_t at, std::uint32_t eighths, const std::vector<const char16_t*>& names,
                        const std::vector<std::uint8_t>& symbols);
Core_packet restPacket(std::uint32_t at, std::uint32_t eighths);
// Region packets carry the position they were entered at; the repair after
// loading removes those without it.
Core_packet enteredSlur(std::uint32_t count, std::uint16_t region, bool start);
Core_packet enteredHairpin(std::uint32_t count, std::uint16_t region, bool start, std::uint16_t direction);
Core_packet dynamicPacket(std::uint32_t count, std::uint32_t dynamic);
Core_packet dynamicCodePacket(std::uint32_t count, std::uint16_t code);

// The part control (one staff) and its staff control; with a track
// reference, the "Use instrument" between them, as the part setup writes it.
// staff_type: a "Staff type" code for the staff control, 0 for none (a
// standard staff).
void addPartHeader(Score_part& part, const char16_t* name, const char16_t* abbreviation, std::uint32_t track_ref,
                   std::uint16_t staff_type = 0);
// The end marker and the final bar.
void addEnd(Core_packet_list& list);
void addDocumentHeader(Score_document& document, const char16_t* title);
// The full-score layout of parts staves on letter pages: the title at the
// top of the first page, the page number at the foot of every page.
void addDemoLayout(Score_document& document, const char16_t* title, std::uint32_t parts);
// The metapart: one "Marker point" per measure, the signatures (G major,
// 4/4) and the tempo mark in the first.
void addMetapart(Score_document& document, std::uint32_t measures, double beats_per_minute, const char16_t* tempo);
// The opening clef stands before the first measure: one at the first
// measure's start is taken for a stray copy and removed after loading.
void addClef(Core_packet_list& list, std::uint16_t clef);
// packet right after the "Marker point" of measure in list.
void addToMeasureStart(Core_packet_list& list, std::uint32_t measure, const Core_packet& packet);

// The "Instrument" of the built-in list's entry (playback link 3, the
// sampler) added to the document's header with its slots; its uuid is made
// from seed so that the files stay the same between runs. Returns the track
// reference. Throws std::runtime_error when the list (read from the data
// folder) has no such entry.
std::uint32_t addListedInstrument(Score_document& document, std::uint32_t entry_id, std::uint8_t seed);
// A master channel "Plugin setting" holding a built-in effect, switched on.
Core_packet masterEffect(std::uint32_t slot, std::int32_t kind);

}  // namespace demo_build
