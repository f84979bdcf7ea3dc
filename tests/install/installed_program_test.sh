#!/usr/bin/env bash
# installed_program_test.sh BUILD SOURCE PRIVATE_LIBRARIES: installs the build with DESTDIR into
# a temporary prefix and runs the programs from there, as a user would, with
# none of the SCRIVO_ variables and no test font configuration: the demo to
# PDF, MusicXML and WAV, a batch, the dump, and the program's screenshot under
# a private Xvfb, which must match the build tree's own screenshot. Every
# file those runs open is traced; none may lie in the source or build tree.
# PRIVATE_LIBRARIES is the build's private library folder below the prefix,
# which the programs reach through $ORIGIN.
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
private="$3"
# shellcheck source=../support/shell_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell_test.sh"

root="$work/root"
prefix=/opt/scrivo-test
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$work/install.log"
installed="$root$prefix"

for file in bin/scrivo bin/scrivo-convert bin/scrivo-dump "$private/libKorvantaCloud.so" "$private/scrivo-plugin-probe" \
    share/scrivo/demo/etude-for-two.scrivo share/scrivo/Fonts/Bravura.otf share/scrivo/Lists/BuiltinInstruments.tpk \
    share/scrivo/Sounds/_samplesets.pdef share/scrivo/Metronome \
    share/applications/scrivo-music-scrivo-0.desktop share/mime/packages/scrivo-music-scrivo-0.xml \
    share/icons/hicolor/scalable/apps/scrivo-music-scrivo-0.svg share/icons/hicolor/48x48/apps/scrivo-music-scrivo-0.png \
    share/icons/hicolor/256x256/mimetypes/scrivo-music-scrivo-0-sound.png \
    share/icons/hicolor/scalable/mimetypes/scrivo-music-scrivo-0-document.svg \
    share/metainfo/org.scrivomusic.Scrivo.metainfo.xml share/man/man1/scrivo.1.gz \
    share/man/man1/scrivo-convert.1.gz share/man/man1/scrivo-dump.1.gz share/doc/scrivo/copyright; do
  [ -e "$installed/$file" ] || fail "not installed: $file"
done
[ ! -e "$installed/share/scrivo/package" ] || fail "the packaging sources were installed as data"
# Each program's run path reaches the private libraries from its own folder.
from_bin="$(realpath -m --relative-to="/bin" "/$private")"
for program in scrivo scrivo-convert scrivo-dump; do
  runpath="$(readelf -d "$installed/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
  [ "$runpath" = "\$ORIGIN/$from_bin" ] || fail "bin/$program has run path '$runpath', not \$ORIGIN/$from_bin"
done
grep -qx 'Exec=scrivo %F' "$installed/share/applications/scrivo-music-scrivo-0.desktop" ||
  fail "the desktop entry does not start scrivo %F"

# A user's session: its own home, runtime folder and display.
mkdir -p "$work/home" "$work/run" "$work/out"
chmod 700 "$work/run"
session=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
         XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
         LANG=C.UTF-8)
demo="$installed/share/scrivo/demo/etude-for-two.scrivo"
# traced NAME [VARIABLE=VALUE...] PROGRAM ARGS...: a run in the user's
# session under strace, where the sanitizer build's leak checker cannot work
# (the same runs are leak-checked by the convert and program tests).
traced() {
  local name="$1"; shift
  (cd "$work/out" && strace -f -qq -o "$work/$name.trace" -e trace=open,openat,openat2,creat,execve \
    "${session[@]}" ASAN_OPTIONS=detect_leaks=0 "$@")
}

traced pdf "$installed/bin/scrivo-convert" "$demo" "$work/out/etude.pdf" || fail "PDF"
traced musicxml "$installed/bin/scrivo-convert" "$demo" "$work/out/etude.musicxml" || fail "MusicXML"
traced wav "$installed/bin/scrivo-convert" "$demo" "$work/out/etude.wav" || fail "WAV"
traced batch "$installed/bin/scrivo-convert" --to musicxml -o "$work/out/batch" \
  "$demo" "$installed/share/scrivo/demo/evening-promenade.scrivo" || fail "batch"
traced dump "$installed/bin/scrivo-dump" --pages "$demo" >"$work/out/pages.txt" || fail "dump"

head -c 5 "$work/out/etude.pdf" | grep -q '%PDF-' || fail "etude.pdf is no PDF"
[ "$(pdfinfo "$work/out/etude.pdf" | awk '/^Pages:/ {print $2}')" -ge 1 ] || fail "etude.pdf has no page"
xmllint --noout --nonet "$work/out/etude.musicxml" "$work/out/batch/etude-for-two.musicxml" \
  "$work/out/batch/evening-promenade.musicxml" || fail "MusicXML not well-formed"
# The render played notes: not silence.
peak="$(sox "$work/out/etude.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}')"
awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }' || fail "etude.wav is silent (peak $peak)"
grep -q '^page 1: ' "$work/out/pages.txt" || fail "the dump shows no page"
grep -qF "\"$installed/share/scrivo/Sounds/" "$work/wav.trace" || fail "the render read no installed sounds"

# The program's first paint, installed and from the build tree, on a private display.
start_private_xvfb
# A default the user chose survives both starts; the installed one writes no
# registration of its own (its package holds it).
mkdir -p "$work/home/config"
preset=$'[Default Applications]\napplication/x-scrivo-file-scrivo=otherapp.desktop;\n'
printf '%s' "$preset" >"$work/home/config/mimeapps.list"
traced screenshot DISPLAY="$display" "$installed/bin/scrivo" --screenshot "$work/out/installed.png" \
  "$demo" || fail "installed screenshot"
# The loader, not the program, found it: the path opened is the run path's
# $ORIGIN/... spelled out, through bin/.
awk -v file="\"$(realpath "$installed/bin")/$from_bin/libKorvantaCloud.so\"" \
  'index($0, file) && $0 !~ / = -1 / { found = 1 } END { exit !found }' "$work/screenshot.trace" ||
  fail "the installed program did not load its cloud library through its run path: $(grep -F libKorvantaCloud \
    "$work/screenshot.trace" | head -n 3)"
# In a normal build the loader's run path is the first place looked: no failed
# open before it. A sanitizer build's interceptor makes itself dlopen's caller,
# so the loader searches elsewhere first and the program opens the same file
# by the folder it works out.
sanitize="$(sed -n 's/^SCRIVO_SANITIZE:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "${sanitize:-OFF}" = OFF ]; then
  ! grep -F libKorvantaCloud "$work/screenshot.trace" | grep -q ' = -1 ' ||
    fail "the loader looked for the cloud library elsewhere first: $(grep -F libKorvantaCloud \
      "$work/screenshot.trace" | head -n 3)"
fi
[ ! -e "$work/home/data/applications" ] && [ ! -e "$work/home/data/mime" ] ||
  fail "the installed program wrote a registration of its own"
(cd "$work/out" && "${session[@]}" DISPLAY="$display" "$build/program/scrivo" --screenshot "$work/out/build.png" \
  "$source/resources/demo/etude-for-two.scrivo") || fail "build-tree screenshot"
grep -qx 'application/x-scrivo-file-scrivo=otherapp.desktop;' "$work/home/config/mimeapps.list" ||
  fail "a start replaced the user's default: $(cat "$work/home/config/mimeapps.list")"
cmp -s "$work/out/installed.png" "$work/out/build.png" || fail "the installed program paints another picture"
if [ -n "${SCRIVO_KEEP_SCREENSHOT:-}" ]; then cp "$work/out/installed.png" "$SCRIVO_KEEP_SCREENSHOT"; fi

# No run opened (or tried to open) a file of the source or build tree; each
# read its data from the installed folder (so the traces saw the opens).
for trace in "$work"/*.trace; do
  grep -qF "\"$installed/share/scrivo/" "$trace" || fail "$(basename "$trace" .trace) opened no installed data"
  if grep -F -e "\"$source/" -e "\"$build/" "$trace" >"$work/seen"; then
    fail "$(basename "$trace" .trace) opened files of the tree: $(head -n 5 "$work/seen")"
  fi
done
echo "installed programs ran from $prefix"
