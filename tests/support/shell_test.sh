# Sourced by the shell tests: a work folder of the test's own ($work),
# removed with the test's private Xvfb when the script exits, fail() to end
# with a message, and start_private_xvfb, which starts an Xvfb of the test's
# own (no TCP), waits until it names its display and sets display (":N").
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_private_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended"
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb named no display"
  display=":$(head -n 1 "$work/display")"
}
