# Sourced by the shell tests: start_private_xvfb WORK starts an Xvfb of the
# test's own (no TCP), waits until it names its display, and sets xvfb (its
# process, for the caller's clean-up) and display (":N"). Needs fail().
start_private_xvfb() {
  local work="$1"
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
