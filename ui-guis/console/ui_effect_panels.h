#pragma once
// The panel of a built-in insert effect by its kind. Interface thread.

#include "ui-guis/console/ui_effect_frame.h"

#include <memory>

// Kinds 3 to 7 (reverb, amp simulator, equaliser, compressor, limiter);
// null for any other kind. square: build with the square background.
std::unique_ptr<UI_interface> makeEffectPanel(std::int32_t kind, const UI_effect_key& key, Score_model* document,
                                              bool square);
bool hasEffectPanel(std::int32_t kind);
