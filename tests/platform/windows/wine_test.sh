#!/usr/bin/env bash
# The Windows build under Wine, in a private X server with a window manager,
# driven as a user would: the title, the client area's size, the first frame
# against the snapshot tool's seeded frame, keys, focus and the close box.
# Wine runs in a prefix of its own, made once here and stopped at the end.
# First without D3DX, as on a Windows without the DirectX runtime: the font's
# message, then the demo as usual; then with it, where no message comes.
# Usage: wine_test.sh MOTEFIELD_EXE MOTEFIELD_SNAPSHOT
set -uo pipefail

here=$(dirname "$0")
source "$here/../../support/x_program_leg.sh"

export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No downloads of .NET or HTML engines (the prefix needs neither, and they
# would ask in a dialog).
export WINEDLLOVERRIDES='mscoree,mshtml='
# Wine's own processes (the server, services, the desktop) end with it.
leg_cleanup() {
  if [ -d "$WINEPREFIX" ]; then
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
  fi
}

x_session_start --wm || fail "no X server with a window manager"

# A fresh prefix takes several seconds, more on a busy machine.
timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 ||
  fail "wineboot -i failed: $(tail -n 20 "$work/wineboot.log")"
echo "ok: Wine prefix made"

reference seeded frames:1

# start_in_wine [DLL_OVERRIDES]: the program under Wine, with Wine's trace of
# every message box it shows in $work/stderr; sets program_pid.
start_in_wine() {
  WINEDEBUG=-all,trace+msgbox WINEDLLOVERRIDES="$WINEDLLOVERRIDES${1:+;$1}" wine "$program" \
    2>"$work/stderr" &
  program_pid=$!
  x_track "$program_pid"
}

# shows_seeded_frame: the main window, with its title and an 800 x 600 client
# area, active and showing the seeded frame; sets window.
shows_seeded_frame() {
  window=$(x_wait_window 60 --name "^$title\$") || fail "no window titled '$title'"
  geometry=$(client_size)
  [ "$geometry" = 800x600 ] || fail "client area is $geometry"
  xdotool windowactivate --sync "$window" 2>/dev/null
  x_wait 30 "the seeded frame" grab_equals seeded || fail "the window does not show the seeded frame"
  echo "ok: window with its title and an 800x600 client area shows the seeded frame"
}

# close_ends_with_0: the close box ends the program with 0.
close_ends_with_0() {
  wmctrl -i -c "$window"
  x_wait_exit 30 "$program_pid" || fail "the program did not exit"
  [ "$x_exit_status" -eq 0 ] || fail "closing the window gave exit code $x_exit_status"
  echo "ok: closing the window exits with 0"
}

font_message='MSGBOX_OnInit L"Error Couldnt create font"'
start_in_wine d3dx9_43=d
box=$(x_wait_window 60 --name '^Error !$') || fail "without d3dx9_43.dll no message box came"
x_wait 10 "Wine's trace of the message box" grep -qF "$font_message" "$work/stderr" ||
  fail "the message box without d3dx9_43.dll is not the font's: $(grep MSGBOX_OnInit "$work/stderr")"
xdotool windowactivate --sync "$box" key Return 2>/dev/null
echo "ok: without d3dx9_43.dll the program starts and says it could not create the font"
shows_seeded_frame
check_fall_and_stop 20
close_ends_with_0
[ "$(grep -c MSGBOX_OnInit "$work/stderr")" -eq 1 ] || fail "more than one message box without d3dx9_43.dll"

start_in_wine
shows_seeded_frame

check_fall_and_stop 20

# Keys without a binding change nothing, while frames go on being made.
xdotool key 7 a Escape F1 KP_1
sleep 0.5
grab_equals fallen || fail "a key without a binding changed the picture"
echo "ok: 7, a, Escape, F1 and keypad 1 change nothing"

check_enter 20
check_focus 20 "$program_pid"

close_ends_with_0
! grep -q MSGBOX_OnInit "$work/stderr" || fail "with D3DX a message box came: $(grep MSGBOX_OnInit "$work/stderr")"
echo "ok: with D3DX no message box"
