#!/usr/bin/env bash
# read_only_checkout_test.sh SOURCE WORK CMAKE-OPTIONS...: the program and the
# converter build from a read-only copy of SOURCE's tracked files (and the
# fonts tools/setup fetched), and a conversion then runs; the copy, a git
# repository of its own, must show the same `git status` after both. As root,
# whom file modes do not stop, the copy is mounted read-only in a private
# mount namespace. The copy lies at WORK/tree with its build in
# WORK/tree/build-test, so the shared compiler cache serves it as it serves a
# worktree.
set -euo pipefail
source="$(cd "$1" && pwd)"; work="$2"; shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/tree" "$work/build"
tree="$work/tree"
(cd "$source" && git ls-files -z --cached | while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done | tar --null -T - -cf -) | tar -xf - -C "$tree"
for font in Bravura.otf Bravura-LICENSE.txt PetalumaScript.otf PetalumaScript-LICENSE.txt; do
  [ -f "$source/resources/Fonts/$font" ] || fail "resources/Fonts/$font is missing: run tools/setup"
  cp "$source/resources/Fonts/$font" "$tree/resources/Fonts/"
done
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=test -c user.email=test@localhost commit -q -m copy
before="$(git -C "$tree" status --porcelain --ignored -- . ':!build-test')"
mkdir "$tree/build-test"
chmod -R a-w "$tree"
# As an ordinary user the modes stop every write but the build's.
[ "$(id -u)" -eq 0 ] || chmod u+w "$tree/build-test"

build="$tree/build-test"
steps="cmake -S '$tree' -B '$build' -G Ninja -DSCRIVO_TESTS=OFF -DSCRIVO_BENCH=OFF $* >'$work/configure.log' 2>&1 \
  || { echo 'FAIL: configure; the end of $work/configure.log:' >&2; tail -n 30 '$work/configure.log' >&2; exit 1; }
cmake --build '$build' -j \"\${SCRIVO_TEST_JOBS:-3}\" --target scrivo scrivo-convert >'$work/build.log' 2>&1 \
  || { echo 'FAIL: build; the end of $work/build.log:' >&2; tail -n 30 '$work/build.log' >&2; exit 1; }
git -C '$tree' status --porcelain --ignored -- . ':!build-test' >'$work/after-build.txt'
'$build/tools/scrivo-convert/scrivo-convert' '$tree/resources/demo/etude-for-two.scrivo' '$build/etude.pdf' \
  >'$work/convert.log' 2>&1 || { echo 'FAIL: conversion:' >&2; cat '$work/convert.log' >&2; exit 1; }
git -C '$tree' status --porcelain --ignored -- . ':!build-test' >'$work/after-run.txt'"
started=$SECONDS
if [ "$(id -u)" -eq 0 ]; then
  # The build folder is mounted writable over its place in the read-only tree.
  unshare -m bash -c "mount --make-rprivate / && mount --bind '$tree' '$tree' &&
    mount -o remount,bind,ro '$tree' && mount --bind '$work/build' '$build' && touch '$tree/probe' 2>/dev/null &&
    { echo 'FAIL: the copy is not read-only' >&2; exit 1; }; $steps" ||
    fail "the read-only build (root needs a private mount namespace: unshare -m, mount --bind)"
else
  bash -c "$steps" || fail "the read-only build"
fi
echo "built and ran in $((SECONDS - started)) s"
for stage in after-build after-run; do
  if [ "$(cat "$work/$stage.txt")" != "$before" ]; then
    echo "FAIL: git status of the copy changed ($stage):" >&2
    diff <(echo "$before") "$work/$stage.txt" >&2 || true
    exit 1
  fi
done
chmod -R u+w "$tree"
rm -rf "$work"
echo "the read-only copy built and ran; its git status did not change"
