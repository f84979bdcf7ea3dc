#!/usr/bin/env bash
# quiet_start_test.sh PROGRAM SCORE: a start as tools/run makes it, on a
# machine with a sound output and no MIDI (ALSA's default PCM is the null one,
# its sequencer one that cannot open): PROGRAM --screenshot on a private Xvfb,
# the program's own stdout and stderr captured. Neither says a word of the
# sound system; the sequencer's failure is in the program's log file.
set -euo pipefail
program="$1"
score="$2"
# shellcheck source=../support/shell_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell_test.sh"

start_private_xvfb

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
printf '%s\n' 'pcm.!default { type null }' 'seq.!default { type hw card 99 }' >"$work/home/.asoundrc"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    ${FONTCONFIG_FILE:+FONTCONFIG_FILE="$FONTCONFIG_FILE"} DISPLAY="$display" \
    "$program" --screenshot "$work/shot.png" "$score" >"$work/stdout" 2>"$work/stderr") ||
  fail "the screenshot run failed: $(cat "$work/stderr")"
[ -s "$work/shot.png" ] || fail "no screenshot written"

[ ! -s "$work/stdout" ] || fail "the start printed on stdout: $(head -n 5 "$work/stdout")"
if grep -Ei 'midi|audio|sound|alsa|jack|pcm|sequencer|directsound|wasapi|asio' "$work/stderr" >"$work/said"; then
  fail "the start printed sound-system text on stderr: $(cat "$work/said")"
fi
log="$(find "$work/home" -name 'Scrivo-errors.log' | head -n 1)"
[ -n "$log" ] || fail "the program wrote no log file"
grep -q "MIDI input device '.*' could not be opened" "$log" ||
  fail "the log does not say the MIDI sequencer could not be opened: $(head -n 20 "$log")"
echo "the start printed no sound-system text"
