# What the tests that drive the real program in a private X server
# (tests/app/window_test.sh, x11_scale_test.sh, and the Windows build under
# Wine) share. Sourced at a test's
# top with its arguments MOTEFIELD MOTEFIELD_SNAPSHOT; brings in
# tools/lib/x_session.sh and the frame helpers of window_frames.sh. Sets
# program, snapshot, title and work (a scratch folder); the session and the
# folder go at exit, after leg_cleanup where the test defines one (for what
# must end while the X server is still there). The test then starts the
# session (x_session_start).
#
#   fail MESSAGE               says what failed, with the program's stderr and
#                              the session's logs, and ends the test
#   start_program [ARGS...]    the program in the background, as from a
#                              terminal (stderr in $work/stderr); sets
#                              program_pid, and window once its window is up
#                              with its title (15 s)
#   client_size                the window's client area as the X server has
#                              it, WIDTHxHEIGHT
#   wait_exit SECONDS          waits for the program to end and returns its
#                              exit code; fails when it keeps running

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_frames.sh"

program=$1
snapshot=$2
title=$motefield_title

work=$(mktemp -d)
cleanup() {
  ! declare -F leg_cleanup >/dev/null || leg_cleanup
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/program: /' "$work/stderr" >&2
  x_session_logs
  exit 1
}

start_program() {
  env --default-signal=INT "$program" "$@" 2>"$work/stderr" &
  program_pid=$!
  x_track "$program_pid"
  window=$(x_wait_window 15 --name "^$title\$") || fail "no window titled '$title'"
}

client_size() { xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

wait_exit() {
  x_wait_exit "$1" "$program_pid" || fail "the program did not exit"
  return "$x_exit_status"
}
