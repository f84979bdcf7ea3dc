#!/usr/bin/env bash
# read_only_checkout_test.sh SOURCE SUITE_BUILD OPTIMIZE TEST_HOOKS OUTPUTS TARGET...:
# copies the checkout's files (tracked and untracked but not ignored, plus
# the fonts tools/setup fetched), makes the copy read-only and builds TARGETs
# from it in a build folder of its own, as a package builder does. Each file
# OUTPUTS names (one a line, relative to the data folder) must then be in
# that build's data folder, and the copy must be as it was. The build folder
# sits where the suite's sits below its checkout, so the compiler cache serves
# the objects the suite's build made.
# As root, whom permissions do not stop, the copy is mounted read-only in a
# private mount namespace; where none can be made, the build runs as nobody.
set -euo pipefail
source="$(cd "$1" && pwd)"
suite_build="$(cd "$2" && pwd)"
optimize="$3"; hooks="$4"; outputs="$5"; shift 5
# shellcheck source=../support/shell_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell_test.sh"
# The read-only copy is made writable again before the work folder goes.
trap 'chmod -R u+w "$work" 2>/dev/null || true; cleanup' EXIT

copy="$work/src"
mkdir -p "$copy"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  {
    git -C "$source" ls-files -z --cached --others --exclude-standard
    # The fetched fonts are ignored inputs; the two the build composes stay behind.
    git -C "$source" ls-files -z --others --ignored --exclude-standard resources/Fonts |
      { grep -zv '^resources/Fonts/Qel\(Palette\|Sidebar\)\.otf$' || true; }
  } | (cd "$source" && tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$copy"
else
  tar -C "$source" --exclude=./.git --exclude=./.cache \
    --exclude="./$(realpath -m --relative-to="$source" "$suite_build")" -cf - . | tar -xf - -C "$copy"
fi
[ -f "$copy/CMakeLists.txt" ] && [ -f "$copy/resources/Fonts/Bravura.otf" ] ||
  fail "the copy of the checkout lacks CMakeLists.txt or the music font (tools/setup fetches it)"

relative="$(realpath -m --relative-to="$source" "$suite_build")"
case "$relative" in ..*) relative="build-read-only" ;; esac
build="$copy/$relative"
mkdir -p "$build"
logs="$work/logs"
mkdir -p "$logs"
listing() { (cd "$copy" && find . -path "./$relative" -prune -o -printf '%p %s %T@\n' | sort); }
listing >"$work/before.txt"

# The configure and the build, run below as the user and in the namespace chosen.
script="$work/build.sh"
cat >"$script" <<SCRIPT
set -eu
cd /
export CCACHE_BASEDIR='$copy' CCACHE_NOHASHDIR=1
cmake -S '$copy' -B '$build' -G Ninja -DSCRIVO_OPTIMIZE='$optimize' -DSCRIVO_TEST_HOOKS='$hooks' \
  >'$logs/configure.log' 2>&1 || { cat '$logs/configure.log' >&2; exit 1; }
cmake --build '$build' -j 2 --target $* >'$logs/build.log' 2>&1 || { tail -n 40 '$logs/build.log' >&2; exit 1; }
SCRIPT

if [ "$(id -u)" -ne 0 ]; then
  chmod -R a-w "$copy"
  chmod u+w "$build"
  bash "$script" || fail "the build from the read-only copy failed"
elif unshare -m true 2>/dev/null; then
  # The build folder is a writable mount over its place in the read-only copy.
  mkdir "$work/build"
  unshare -m bash -c "mount --bind '$copy' '$copy' && mount -o remount,bind,ro '$copy' '$copy' &&
    mount --bind '$work/build' '$build' || exit 2
    if touch '$copy/probe' 2>/dev/null; then exit 3; fi
    bash '$script'" || {
    status=$?
    [ "$status" -ne 2 ] || fail "could not mount the copy read-only"
    [ "$status" -ne 3 ] || fail "the copy's mount is writable"
    fail "the build from the read-only copy failed"
  }
  build="$work/build"
else
  echo "no private mount namespace: the build runs as the unprivileged user nobody" >&2
  chown -R 65534:65534 "$work"
  chmod 755 "$work"
  chmod -R a-w "$copy"
  chmod u+w "$build" "$logs"
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" CCACHE_DIR="$work/ccache" \
    bash "$script" || fail "the build from the read-only copy failed"
fi

listing >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the build changed the read-only copy"
missing=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  [ -s "$build/resources/$file" ] || { echo "not made in the build's data folder: $file" >&2; missing=1; }
  [ ! -e "$copy/resources/$file" ] || { echo "found in the copy of the checkout: $file" >&2; missing=1; }
done <"$outputs"
[ "$missing" -eq 0 ] || fail "the data targets did not make their files in the build's data folder"
echo "built ${*} from a read-only copy; $(wc -l <"$outputs") outputs in its data folder"
