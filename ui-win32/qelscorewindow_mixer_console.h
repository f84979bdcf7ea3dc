#pragma once
// The score window's mixer console window: how the window shows its missing
// items. Window thread only.

// Shows a rich-text message with, when alwaysShow is given, its check box.
using Mixer_message_shower = void (*)(const char16_t* caption, const char16_t* text, bool* alwaysShow);

// Null restores the dialog; tests answer in its place.
void setMixerMessageShower(Mixer_message_shower shower);
