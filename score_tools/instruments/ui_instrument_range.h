#pragma once
// The key range of an instrument, from its entry in the instrument list of
// its playback link, as the score objects ask for it.

// Registers the look-up with the score objects. Start-up thread, before
// any window thread runs.
void registerInstrumentRangeSource();
