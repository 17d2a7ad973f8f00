#!/usr/bin/env bash
# The real program in a real X server with a window manager, driven as a user
# would: the title, the first frame against the snapshot tool's seeded frame,
# keys, focus, closing, Ctrl+C and SIGTERM, and a start without a display.
# Usage: window_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT
set -uo pipefail

program=$1
snapshot=$2
source "$(dirname "$0")/../../tools/lib/x_session.sh"
source "$(dirname "$0")/../support/window_frames.sh"
title=$motefield_title

work=$(mktemp -d)
cleanup() {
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

x_session_start --wm || fail "no X server with a window manager"

# start_program [ARGUMENTS...]: runs the program in the background, as from a
# terminal.
start_program() {
  env --default-signal=INT "$program" "$@" 2>"$work/stderr" &
  program_pid=$!
  x_track "$program_pid"
  window=$(x_wait_window 15 --name "^$title\$") || fail "no window titled '$title'"
}

# wait_exit SECONDS: the program's exit code, or fails when it keeps running.
wait_exit() {
  x_wait_exit "$1" "$program_pid" || fail "the program did not exit"
  return "$x_exit_status"
}

reference seeded frames:1

# The window: its title once the field is seeded, and a client area of one
# pixel per particle.
start_program
geometry=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$geometry" = 800x600 ] || fail "client area is $geometry"
xdotool windowactivate --sync "$window" 2>/dev/null

# The first frame is the seeded field, byte for byte.
x_wait 10 "the seeded frame" grab_equals seeded || fail "the window does not show the seeded frame"
echo "ok: window with its title shows the seeded frame"

# 4 lets the field fall one row per frame, 9 stops it: the picture is the
# seeded one moved down by as many rows as frames were made, and stays. 9
# goes once the field has fallen: after no frame and after one the top row
# drawn is the same, so the rows could not be told apart.
xdotool key 4
x_wait 10 "the field to fall" grab_differs seeded || fail "4 does not move the field"
xdotool key 9
x_wait 10 "the picture to stand still" stands_still fallen || fail "the picture still moves after 9"
rows=$(fallen_rows fallen) || fail "the picture is black after 4 and 9"
[ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
reference moved key:4 "frames:$rows"
same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
echo "ok: 4 then 9 moved the field down $rows rows and stopped it"

xdotool key Return
x_wait 10 "the seeded frame" grab_equals seeded || fail "Enter did not bring back the seeded frame"
echo "ok: Enter brings back the seeded frame"

# Another window takes the focus: frames stop, and no processor time is
# used; with the focus back they resume.
xdotool key 1
xmessage -geometry +860+660 other &
x_track $!
other=$(x_wait_window 15 --name '^xmessage$') || fail "no second window"
xdotool windowactivate --sync "$window" 2>/dev/null
x_wait 10 "the field to move" moves moving || fail "level 0 does not move the field"
xdotool windowactivate --sync "$other" 2>/dev/null
x_wait 10 "the picture to stand still" stands_still inactive1 || fail "frames go on without the focus"
ticks=$(x_cpu_ticks "$program_pid")
sleep 1
grab inactive2
used=$(($(x_cpu_ticks "$program_pid") - ticks))
same inactive1 inactive2 || fail "frames go on without the focus"
[ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
xdotool windowactivate --sync "$window" 2>/dev/null
x_wait 10 "a new frame" grab_differs inactive2 || fail "frames do not resume with the focus back"
echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"

# Closing the window ends the program with 0.
wmctrl -i -c "$window"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "ok: closing the window exits with 0"

# Ctrl+C in the terminal, and SIGTERM while another window has the focus,
# close the window the same way. Arguments are ignored.
start_program --help 9
kill -INT "$program_pid"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "Ctrl+C gave exit code $code"
start_program
xdotool windowactivate --sync "$other" 2>/dev/null
sleep 0.3
kill -TERM "$program_pid"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "SIGTERM gave exit code $code"
echo "ok: Ctrl+C and SIGTERM exit with 0"

# Without a display the window error goes to stderr and the exit code is 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$program" 2>"$work/stderr"
code=$?
[ "$code" -eq 1 ] || fail "without a display the exit code is $code"
grep -q 'Couldnt create window!\.' "$work/stderr" || fail "without a display no window error"
echo "ok: without a display: window error and exit code 1"
