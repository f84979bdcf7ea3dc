#pragma once
// The launch screen's score templates: each an ensemble of built-in
// instruments, added to a new score as the instrument palette adds one part.
// Window thread only.

#include "text/ustring.h"

#include <cstdint>
#include <span>

class Score_model;

struct UI_launch_template {
    // The launch screen's command of the template's entry (885 on).
    std::int32_t m_command;
    // Its title there, and the name of a template file that takes its place.
    const char16_t* m_title;
    // Built-in instrument ids, one part each, top to bottom.
    std::span<const std::uint32_t> m_instruments;
};

// The template of that launch command; null for a command without one.
const UI_launch_template* launchTemplateForCommand(std::int32_t command);

// Adds one part per built-in instrument id, in the given order after the
// parts already there, and puts them in that order in the first layout. No undo
// step: the document is new. False when an id is not in the built-in list
// (nothing is added then).
bool addInstrumentParts(Score_model& document, std::span<const std::uint32_t> instruments);
