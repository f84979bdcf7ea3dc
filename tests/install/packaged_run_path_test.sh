#!/usr/bin/env bash
# packaged_run_path_test.sh ROOT: in the unpacked package, each program's run
# path is $ORIGIN-relative and, spelled out from usr/bin, names the folder
# that holds the private libraries the program loads by name.
set -euo pipefail
root="$(cd "$1" && pwd)"
bin="$root/usr/bin"
status=0
for program in scrivo scrivo-convert scrivo-dump; do
  runpath="$(readelf -d "$bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
  case "$runpath" in
    "\$ORIGIN/"*) ;;
    *) echo "FAIL: usr/bin/$program has run path '$runpath', not one from \$ORIGIN" >&2; status=1; continue ;;
  esac
  folder="$bin/${runpath#\$ORIGIN/}"
  [ -f "$folder/libKorvantaCloud.so" ] ||
    { echo "FAIL: usr/bin/$program's run path $runpath holds no libKorvantaCloud.so" >&2; status=1; }
done
exit "$status"
