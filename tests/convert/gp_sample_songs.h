/*
 * Fills ready-made Song values for writeSong: note() covers the common Note fields, and richSong()
 * combines the optional parts, with effect callbacks that put raw bytes. Those callbacks use the
 * version passed to richSong, not the Writer's own, so writeSong must be given the same number or
 * the effect bytes won't fit the rest of the file.
 */
#pragma once
// Sample songs for the Guitar Zuv reader's tests and the fuzz target's seeds.
#include "tests/convert/gp_file_writer.h"

namespace gp_test {

inline Note note(int string, int type, int fret)
{
    Note n;
    n.string = string;
    n.type = type;
    n.fret = fret;
    return n;
}

// A song with an item of every kind: both chord forms, texts, mix changes,
// beat and note effects, two tracks and three measures.
inline Song richSong(int version)
{
    Song song;
    song.notices = {"notice"};
    song.measures = {meter(4, 4), Measure{}, Measure{}};
    song.measures[0].repeat_start = true;
    song.measures[1].repeat_count = 2;
    song.measures[1].endings = 1;
    song.measures[2].has_marker = true;
    song.measures[2].marker = "Chorus";
    song.measures[2].has_key = true;
    song.measures[2].key = 1;
    song.measures[2].double_bar = true;
    song.tracks.push_back(Track{});
    song.tracks[1].name = "Bass";
    song.tracks[1].strings = 4;
    song.tracks[1].tuning = {43, 38, 33, 28};

    Note bent = note(0, 1, 5);
    // These bits make 0xB4, and writeNote adds 0x08 for the callback, so 0xBC is stored. Bit 2
    // brings no bytes of its own.
    bent.flags = 0x20 | 0x10 | 0x80 | 0x04;
    bent.effects = [version](Writer& w) {
        w.u8(0x01 | 0x10 | 0x08 | 0x02);
        // Versions 4 and 5 have a second flag byte, and its bits announce the bytes written after
        // the early return for version 3.
        if (version != 3)
            w.u8(0x04 | 0x08 | 0x10 | 0x20 | 0x40 | 0x01);
        w.bend(1, 50, {{0, 0, 0}, {30, 50, 0}, {60, 50, 1}});
        w.u8(3);
        w.u8(6);
        w.u8(1);
        w.u8(0);
        if (version == 5)
            w.u8(0);
        if (version == 3)
            return;
        w.u8(2);  // tremolo picking
        w.u8(version == 5 ? 2 : 2);  // legato slide
        w.u8(version == 5 ? 2 : 17);  // artificial harmonic
        if (version == 5) {
            w.u8(0);
            w.u8(1);
            w.u8(2);
        }
        w.u8(7);
        w.u8(1);
    };
    Note tied = note(1, 2, 0);
    // Bit 0 would bring eight zero bytes in version 5 instead of the own duration, so it is set
    // for versions 3 and 4 only.
    tied.flags = 0x20 | (version == 5 ? 0 : 0x01);
    tied.own_duration = 1;
    Beat first;
    first.dotted = true;
    first.chord_form = 0;
    first.chord_name = "E";
    first.has_text = true;
    first.text = "intro";
    first.tempo = 96;
    first.notes = {bent, tied, note(6, 3, 0)};
    first.effects = [version](Writer& w) {
        if (version == 3) {
            w.u8(0x20 | 0x40 | 0x04);
            w.u8(0);  // tremolo bar
            w.i32(-50);
        } else {
            w.u8(0x20 | 0x40);
            w.u8(0x04 | 0x02);
            w.u8(1);  // tap
            w.bend(6, 0, {{0, 0, 0}, {60, -50, 0}});
        }
        w.u8(1);
        w.u8(2);
        if (version != 3)
            w.u8(1);  // pick stroke
    };
    Beat triplet;
    triplet.duration = 1;
    triplet.tuplet = 3;
    triplet.chord_form = 1;
    triplet.chord_name = "Am7";
    triplet.notes = {note(2, 1, 7)};
    Beat rest;
    rest.status = 2;
    rest.duration = -1;
    Beat empty;
    empty.status = 0;
    // Indexed by measure, then track; the last track of the last measure has no beats and so tests
    // a count of 0.
    song.beats = {{{first, triplet, rest}, {empty}}, {{rest}, {first}}, {{triplet}, {}}};
    return song;
}

}  // namespace gp_test
