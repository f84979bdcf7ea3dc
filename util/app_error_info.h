#pragma once
// A failure that an audio destination's open hands back to its caller, who
// decides what the user sees (destinations show no dialogs). The trailing
// values belong to the caller: destinations copy them and never set them.

#include "text/ustring.h"

#include <cstdint>

struct App_error_info {
    bool failed = false;
    ustring title;
    ustring message;
    bool callerFlag = false;
    std::uint16_t callerCode = 0;
    std::uint32_t callerValue1 = 0;
    std::uint32_t callerValue2 = 0;

    // message = first, one blank, second.
    void setMessage(ustring_view first, ustring_view second);
};
