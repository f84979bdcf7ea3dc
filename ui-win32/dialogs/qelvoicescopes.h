#pragma once
// The voice scopes a use-instrument or use-rules choice applies to, in the
// order their drop-downs list them, with the code each choice stores.

#include <cstdint>

struct Voice_scope_choice {
    const char16_t* text;
    std::int32_t code;
};

inline constexpr Voice_scope_choice kVoiceScopes[] = {{u"All voices", 2},    {u"Single staff", 3},
                                                      {u"Staff voice 1", 4}, {u"Staff voice 2", 5},
                                                      {u"Staff voice 3", 6}, {u"Staff voice 4", 7}};
