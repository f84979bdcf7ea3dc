#pragma once
// A bench for tablature notes: the text bench's layout, frame (LCM 16, count
// c at x 5 c), rhythm table and dump surface (a text of n characters measures
// 8 n), with its staff turned into a six-line tablature staff (space 5, line
// and tablature spacing 6, top line 2.5 lines up, stems below unless a case
// says otherwise) and a part whose tuning is standard guitar.

#include "score/document/score_document.h"
#include "score/records/score_tab_tuning.h"
#include "score_obj/score_obj_tabnote.h"
#include "tests/score_obj/text_fixture.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace tabnote_test {

inline constexpr float kTabSpace = 6.0f;
inline constexpr float kDigitWidth = text_test::kTextSize;

// A note of a chord: string, fret (below 0: a pitch under the open string)
// and what it carries.
struct Tab_note {
    std::uint8_t string = 1;
    std::int32_t fret = 0;
    std::uint8_t symbol = 0;
    bool tied_in = false;
    bool bend = false;
    bool slide = false;
    bool ghost = false;
};

class Tab_bench : public text_test::Text_bench {
public:
    Tab_bench();

    // An item at count of the notated duration; objnums count from 100.
    Score_rhythm_item& addChord(std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis,
                                std::initializer_list<Tab_note> notes, std::uint32_t grace = 0);
    // The "Notes" packet of an item: objnum, voice, pitches, strings, symbols.
    Core_packet packetOf(const Score_rhythm_item& item) const;
    std::unique_ptr<Score_obj_tabnote> process(const Score_rhythm_item& item);
    // addChord, then process.
    std::unique_ptr<Score_obj_tabnote> chord(std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis,
                                             std::initializer_list<Tab_note> notes, std::uint32_t grace = 0);

    Score_document document;
    Score_part* part = nullptr;
    Score_tab_tuning tuning;
};

}  // namespace tabnote_test
