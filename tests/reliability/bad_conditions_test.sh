#!/usr/bin/env bash
# The real program started, and ended, under bad conditions: no display, a
# video driver that does not exist, no usable font, stdout or stderr
# closed, the X server killed under it, Ctrl+C and SIGTERM. Each case starts
# and stops its own X server where it needs one, and is bounded in time. In
# the sanitizer build a leak at exit changes the exit code, so every case
# that checks the exit code also checks that the path is leak-free.
#   bad_conditions_test.sh CASE PROGRAM LSAN_SUPPRESSIONS
set -uo pipefail
case_name=$1
program=$2
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$3:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

source "$(dirname "$0")/../../tools/lib/x_session.sh"
title=$motefield_title
work=$(mktemp -d)
program_pid=

cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -s "$work/err" ]; then
    echo "--- program's stderr:" >&2
    head -c 4000 "$work/err" >&2
  fi
  x_session_logs
  exit 1
}

# Starts Xvfb, and openbox with `wm`.
start_display() {
  local options=()
  [ "${1:-}" = wm ] && options=(--wm)
  x_session_start "${options[@]}" 1280x1024x24 || fail "no X server$([ -n "${1:-}" ] && echo " with a window manager")"
}

# Waits up to SECONDS for the program to end and sets `status`.
await_exit() {
  x_wait_exit "$1" "$program_pid" || fail "still running $1 s after $2"
  status=$x_exit_status
  program_pid=
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit code $status, expected $1"
  ! grep -q "Sanitizer" "$work/err" 2>/dev/null || fail "a sanitizer report"
}

expect_stderr() {
  grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1'"
}

# A shell's background job starts with SIGINT ignored; the program gets it
# back, as when started from a terminal.
launch() {
  env --default-signal=INT "$program" "$@" &
  program_pid=$!
  x_track "$program_pid"
}

picture() { timeout 5 import -window "$1" rgb:- 2>/dev/null | md5sum; }
# Two pictures 0.3 s apart differ.
pictures_differ() {
  local first
  first=$(picture "$1")
  sleep 0.3
  [ "$first" != "$(picture "$1")" ]
}

# While active and moving randomly, pictures in a row must differ.
expect_frames() {
  timeout 5 xdotool key 5
  x_wait 10 "a new frame" pictures_differ "$1" || fail "the picture does not change while active"
}

demo_window() {
  local window
  window=$(x_wait_window 15 --name "^$title\$") || fail "the demo's window did not appear with its title"
  echo "$window"
}

# Closes the window through the window manager; the program must end with 0.
close_demo() {
  timeout 5 wmctrl -i -c "$1" || fail "wmctrl could not close the window"
  await_exit 5 "its window was closed"
  expect_status 0
}

# The error box: a real dialog on a display, shown before start-up goes on
# or ends. It is dismissed as a user would. (xdotool's search does not see
# SDL's box; the window manager's list does.)
# The error box's window, if the window manager lists one; fails when the
# list cannot be read.
error_box() {
  local windows
  windows=$(timeout 5 wmctrl -l 2>/dev/null) || return 1
  awk '$4 == "Error" && $5 == "!" && NF == 5 { print $1 }' <<<"$windows"
}
box_shown() { [ -n "$(error_box)" ]; }
box_gone() {
  local box
  box=$(error_box) && [ -z "$box" ]
}
box_focused() { [ "$(timeout 5 xdotool getactivewindow getwindowname 2>/dev/null)" = "Error !" ]; }
# Return goes to the box once it has the focus; before, it would go to the
# demo's window.
press_return_on_box() {
  local box
  box=$(error_box) || return 1
  [ -n "$box" ] || return 0
  timeout 5 wmctrl -i -a "$box" 2>/dev/null
  box_focused && timeout 5 xdotool key Return
  sleep 0.2
  box_gone
}
dismiss_error_box() {
  x_wait 15 "an error box" box_shown || fail "no error box appeared"
  x_wait 15 "the error box to go with Return" press_return_on_box || fail "the error box stays"
}

case "$case_name" in
  no_display)
    unset DISPLAY
    launch 2>"$work/err"
    await_exit 20 "start-up without a display"
    expect_status 1
    expect_stderr "Couldnt create window!."
    expect_stderr "no display"
    ;;

  unknown_video_driver)
    start_display wm
    export SDL_VIDEODRIVER=no-such-driver
    launch 2>"$work/err"
    dismiss_error_box
    await_exit 10 "the error box was dismissed"
    expect_status 1
    expect_stderr "no-such-driver"
    ;;

  no_usable_font)
    # Fontconfig finds no font at all.
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    start_display wm
    launch 2>"$work/err"
    dismiss_error_box
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    expect_frames "$window"
    close_demo "$window"
    ;;

  stdout_closed | stderr_closed)
    start_display wm
    if [ "$case_name" = stdout_closed ]; then
      launch >&- 2>"$work/err"
    else
      launch 2>&-
    fi
    window=$(demo_window)
    # The closed stream must not have become the display connection: what
    # is written to it would go into the X protocol stream.
    stream=1
    [ "$case_name" = stderr_closed ] && stream=2
    case "$(readlink "/proc/$program_pid/fd/$stream")" in
      socket:* | pipe:*) fail "descriptor $stream is $(readlink "/proc/$program_pid/fd/$stream")" ;;
    esac
    expect_frames "$window"
    [ "$(timeout 5 xdotool getwindowname "$window")" = "$title" ] || fail "the title changed"
    close_demo "$window"
    ;;

  failure_with_output_closed)
    # Nowhere to write the failure: the exit code still tells it.
    unset DISPLAY
    launch >&- 2>&-
    await_exit 20 "start-up without a display"
    expect_status 1
    ;;

  display_lost_active | display_lost_minimised)
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    if [ "$case_name" = display_lost_minimised ]; then
      timeout 5 xdotool windowminimize --sync "$window" || fail "could not minimise"
      sleep 0.5
    else
      expect_frames "$window"
    fi
    x_session_lose_server
    await_exit 5 "the X server was killed"
    [ "$status" -ne 0 ] || fail "exit code 0 after losing the display"
    expect_stderr "display"
    ;;

  minimised_is_inactive)
    # Minimised, the demo makes no frames and sleeps; restored, it goes on.
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    expect_frames "$window"
    timeout 5 xdotool windowminimize --sync "$window" || fail "could not minimise"
    sleep 0.5
    ticks_before=$(x_cpu_ticks "$program_pid")
    sleep 2
    ticks=$(($(x_cpu_ticks "$program_pid") - ticks_before))
    # 2 % of a core over 2 s.
    [ $((ticks * 100)) -le $((2 * 2 * $(getconf CLK_TCK))) ] ||
      fail "$ticks clock ticks of processor time in 2 s while minimised"
    timeout 5 xdotool windowactivate --sync "$window" || fail "could not restore"
    sleep 0.3
    expect_frames "$window"
    close_demo "$window"
    ;;

  interrupt_active | interrupt_minimised | terminate_active)
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    if [ "$case_name" = interrupt_minimised ]; then
      timeout 5 xdotool windowminimize --sync "$window" || fail "could not minimise"
      sleep 0.5
    else
      expect_frames "$window"
    fi
    signal=INT
    [ "$case_name" = terminate_active ] && signal=TERM
    kill -s "$signal" "$program_pid"
    await_exit 5 "SIG$signal"
    expect_status 0
    ;;

  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
