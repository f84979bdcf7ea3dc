#pragma once
// The test suite's view of the notation palette: with the hooks compiled in
// and SCRIVO_PALETTE_CELLS naming a file, each draw of the palette writes
// the cells a person sees there, each with its tooltip's title, so that a
// test finds a cell by what its tooltip says. SCRIVO_DRUM_PADS likewise
// names a file for the docked drum pad's pads with their labels, and its
// hint. Nothing in a release build. Window thread only.

class UI_interfaces;

// The panel set of the window last built; its palettes are the ones listed.
void watchPaletteCells(const UI_interfaces& set);
// The set is going: nothing is listed from it any more.
void unwatchPaletteCells(const UI_interfaces& set);
