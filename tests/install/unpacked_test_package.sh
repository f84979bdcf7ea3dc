#!/usr/bin/env bash
# unpacked_test_package.sh CPACK DPKG_DEB BUILD OUT: the Debian package of
# BUILD, made by cpack from its install rules as tools/package makes it, then
# unpacked with dpkg-deb into OUT/root. Cheap for the test suite: zstd rather
# than xz, not stripped, no dpkg-shlibdeps; the files inside are the same.
# Its listing must name the files of a DESTDIR install's manifest under /usr,
# no more and no fewer, and nothing of the source or build tree.
set -euo pipefail
cpack="$1"; dpkg_deb="$2"; build="$(cd "$3" && pwd)"; out="$4"
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd \
    -D CPACK_STRIP_FILES=OFF -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF >"$out/cpack.log" 2>&1; then
  echo "FAIL: cpack made no package; the end of $out/cpack.log:" >&2
  tail -n 30 "$out/cpack.log" >&2
  exit 1
fi
debs=("$out"/cpack/scrivo_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack wrote no scrivo_*.deb" >&2; exit 1; }
"$dpkg_deb" -x "${debs[0]}" "$out/root"
"$dpkg_deb" -c "${debs[0]}" | awk '$1 !~ /^d/ { sub(/^[^.]*\.\//, "/"); sub(/ -> .*$/, ""); print }' | sort \
  >"$out/package-files.txt"
DESTDIR="$out/destdir" cmake --install "$build" --prefix /usr >"$out/install.log"
sed "s|^$out/destdir||" "$build/install_manifest.txt" | sort >"$out/manifest-files.txt"
rm -rf "$out/destdir"
if ! diff "$out/manifest-files.txt" "$out/package-files.txt" >"$out/listing.diff"; then
  echo "FAIL: the package's files differ from the install manifest (< manifest only, > package only):" >&2
  head -n 20 "$out/listing.diff" >&2
  exit 1
fi
grep -E '/CMakeFiles/|\.o$|\.cmake$|/CMakeCache|/\.copied-files$|/\.make-sounds|/build-test|^/work/' \
  "$out/package-files.txt" >"$out/tree-files.txt" && {
  echo "FAIL: the package holds files of the source or build tree:" >&2
  head -n 10 "$out/tree-files.txt" >&2
  exit 1
}
# Only the unpacked files are kept: the package and CPack's staging are the size of the install.
rm -rf "$out/cpack"
echo "unpacked $(basename "${debs[0]}") into $out/root"
