#!/usr/bin/env bash
# The Windows build under Wine, in a private X server with a window manager,
# driven as a user would: the title, the client area's size, the first frame
# against the snapshot tool's seeded frame, keys, focus and the close box.
# Wine runs in a prefix of its own, made once here and stopped at the end.
# Usage: wine_test.sh MOTEFIELD_EXE MOTEFIELD_SNAPSHOT
set -uo pipefail

program=$1
snapshot=$2
here=$(dirname "$0")
source "$here/../../../tools/lib/x_session.sh"
source "$here/../../support/window_frames.sh"
title=$motefield_title

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No downloads of .NET or HTML engines (the prefix needs neither, and they
# would ask in a dialog).
export WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
  # Wine's own processes (the server, services, the desktop) end with it.
  if [ -d "$WINEPREFIX" ]; then
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
  fi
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

# A fresh prefix takes several seconds, more on a busy machine.
timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 ||
  fail "wineboot -i failed: $(tail -n 20 "$work/wineboot.log")"
echo "ok: Wine prefix made"

reference seeded frames:1

wine "$program" 2>"$work/stderr" &
program_pid=$!
x_track "$program_pid"
window=$(x_wait_window 60 --name "^$title\$") || fail "no window titled '$title'"
geometry=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$geometry" = 800x600 ] || fail "client area is $geometry"
xdotool windowactivate --sync "$window" 2>/dev/null

x_wait 30 "the seeded frame" grab_equals seeded || fail "the window does not show the seeded frame"
echo "ok: window with its title and an 800x600 client area shows the seeded frame"

# 4 lets the field fall one row per frame, 9 stops it: the seeded field moved
# down by as many rows as frames were made, and still.
xdotool key 4
x_wait 20 "the field to fall" grab_differs seeded || fail "4 does not move the field"
xdotool key 9
x_wait 20 "the picture to stand still" stands_still fallen || fail "the picture still moves after 9"
rows=$(fallen_rows fallen) || fail "the picture is black after 4 and 9"
[ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
reference moved key:4 "frames:$rows"
same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
echo "ok: 4 then 9 moved the field down $rows rows and stopped it"

# Keys without a binding change nothing, while frames go on being made.
xdotool key 7 a Escape F1 KP_1
sleep 0.5
grab_equals fallen || fail "a key without a binding changed the picture"
echo "ok: 7, a, Escape, F1 and keypad 1 change nothing"

xdotool key Return
x_wait 20 "the seeded frame" grab_equals seeded || fail "Enter did not bring back the seeded frame"
echo "ok: Enter brings back the seeded frame"

# Another window takes the focus: frames stop, and no processor time is
# used; with the focus back they resume.
xdotool key 1
xmessage -geometry +860+660 other &
x_track $!
other=$(x_wait_window 15 --name '^xmessage$') || fail "no second window"
xdotool windowactivate --sync "$window" 2>/dev/null
x_wait 20 "the field to move" moves moving || fail "level 0 does not move the field"
xdotool windowactivate --sync "$other" 2>/dev/null
x_wait 20 "the picture to stand still" stands_still inactive1 || fail "frames go on without the focus"
ticks=$(x_cpu_ticks "$program_pid")
sleep 1
grab inactive2
used=$(($(x_cpu_ticks "$program_pid") - ticks))
same inactive1 inactive2 || fail "frames go on without the focus"
[ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
xdotool windowactivate --sync "$window" 2>/dev/null
x_wait 20 "a new frame" grab_differs inactive2 || fail "frames do not resume with the focus back"
echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"

# The close box ends the program with 0.
wmctrl -i -c "$window"
x_wait_exit 30 "$program_pid" || fail "the program did not exit"
[ "$x_exit_status" -eq 0 ] || fail "closing the window gave exit code $x_exit_status"
echo "ok: closing the window exits with 0"
