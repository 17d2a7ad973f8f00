#!/usr/bin/env bash
# The real program started, and ended, under bad conditions: no display, a
# video driver that does not exist, no usable font, stdout or stderr
# closed, the X server killed under it, Ctrl+C and SIGTERM (also while an
# error box is up), screens of 30 and 8 bits and of DirectColor, no window
# manager, another client destroying the window or freeing its resources, an
# AltGr layout, shared memory the server cannot attach or attaches from
# another IPC namespace, the server lost while the window starts. The
# error-box cases run with zenity installed (the box on Wayland) and, as
# CASE_without_zenity, with none to be found. Each case starts and stops its
# own X server where it needs one, and is bounded in time. In the sanitizer
# build a leak at exit changes the exit code, so every case that checks the
# exit code also checks that the path is leak-free.
#   bad_conditions_test.sh CASE PROGRAM LSAN_SUPPRESSIONS DESTROY_WINDOW_TOOL
#                          FREE_RESOURCES_TOOL X_RELAY_TOOL SNAPSHOT
#                          WINDOW_SHOWS_FRAME_TOOL SCREEN_SAVER_STATE_TOOL
#                          [CRASH_FRAMES_LIBRARY (out_of_memory only)]
set -uo pipefail
case_name=$1
program=$2
destroy_window=$4
free_resources=$5
x_relay=$6
snapshot=$7
window_shows_frame=${8:-}
screen_saver_state=${9:-}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$3:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

source "$(dirname "$0")/../../tools/lib/x_session.sh"
title=$motefield_title
work=$(mktemp -d)
program_pid=
# Put before the program's command line: environment settings, then a
# wrapper such as unshare.
program_env=()
program_wrapper=()
case "$case_name" in
  *_without_zenity)
    case_name=${case_name%_without_zenity}
    mkdir "$work/no-zenity"
    program_env+=(PATH="$work/no-zenity")
    ;;
  no_display | display_unreachable | empty_video_driver | box_signal_start_failure | box_signal_running)
    command -v zenity >/dev/null || {
      echo "FAIL ($case_name): zenity is not installed (the case's _without_zenity twin runs without)" >&2
      exit 1
    }
    ;;
esac

# The planted-segment cases run on screens of 24 bits and, as
# CASE_at_16_bits or CASE_at_15_bits, of 16 and 15, where the shared images
# cannot take the screen's pixels.
screen_depth=24
case "$case_name" in
  *_at_1[56]_bits)
    screen_depth=${case_name: -7:2}
    case_name=${case_name%_at_1[56]_bits}
    ;;
esac

relay_socket=
cleanup() {
  x_session_stop
  [ -z "$relay_socket" ] || rm -f "$relay_socket"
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

# Starts Xvfb (of DEPTH bits per pixel, 24 by default, with the server's
# own OPTIONs), and openbox with `wm`: start_display [wm|-] [DEPTH [OPTION...]]
start_display() {
  local options=()
  [ "${1:-}" = wm ] && options=(--wm)
  x_session_start "${options[@]}" "1280x1024x${2:-24}" "${@:3}" ||
    fail "no X server$([ "${1:-}" = wm ] && echo " with a window manager")"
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
  env --default-signal=INT "${program_env[@]}" "${program_wrapper[@]}" "$program" "$@" &
  program_pid=$!
  x_track "$program_pid"
}

picture() { timeout 5 import -window "$1" rgb:- 2>/dev/null | md5sum; }
# The window (in $window) shows more than 10,000 colours, as the seeded field
# does; the count is left in $colours.
colourful() {
  colours=$(timeout 10 import -window "$window" -format %k info: 2>&1)
  [ "${colours:-0}" -gt 10000 ]
}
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

# The first frame the demo shows, as the snapshot tool composes it.
seed_picture() {
  "$snapshot" --out "$work/seed.ppm" frames:1 >/dev/null 2>&1 || fail "motefield-snapshot failed"
  tail -c $((800 * 600 * 3)) "$work/seed.ppm" >"$work/seed.rgb"
}
shows_seed() {
  if [ "$screen_depth" -eq 24 ]; then
    timeout 5 import -window "$window" -depth 8 "rgb:$work/window.rgb" 2>/dev/null &&
      cmp -s "$work/window.rgb" "$work/seed.rgb"
  else
    # The screen's own pixels: each channel the frame's top bits.
    timeout 5 "$window_shows_frame" "$window" "$work/seed.rgb" >"$work/window.rgb"
  fi
}
# The window (in $window), active, shows the seeded field exactly.
expect_seed_exact() {
  seed_picture
  timeout 5 xdotool windowactivate --sync "$window"
  local differ
  x_wait 15 "the window to show the seeded field exactly" shows_seed || {
    differ="$(cmp -l "$work/window.rgb" "$work/seed.rgb" 2>&1 | wc -l) bytes differ"
    [ "$screen_depth" -eq 24 ] || differ=$(cat "$work/window.rgb")
    fail "the window is not the seeded field: $differ"
  }
}

# The server's display over TCP, for the program only: no file descriptors
# pass, so shared memory goes by System V segment ids, which the server
# attaches only for clients whose user it knows.
program_over_tcp() { program_env+=(DISPLAY="127.0.0.1${DISPLAY}"); }
# A relay in front of the server on a free display number, for the program
# only: it passes no file descriptors, and with a LIMIT above 0 cuts the
# connection once the client sent that many bytes. start_relay LIMIT
start_relay() {
  # Numbers of their own for each test (tests run side by side, and the
  # unreachable display's are another range). Another test's relay may take
  # a number between the look and the relay's start: then the next one.
  local number=$((1000 + $$ % 4000))
  for _ in 1 2 3 4 5; do
    while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
    : >"$work/relay"
    "$x_relay" "/tmp/.X11-unix/X$number" "/tmp/.X11-unix/X${DISPLAY#:}" "$1" >"$work/relay" 2>/dev/null &
    relay=$!
    x_track "$relay"
    x_wait 5 "the relay to listen on /tmp/.X11-unix/X$number" relay_up || fail "no relay"
    [ -s "$work/relay" ] && break
    number=$((number + 1))
  done
  [ -s "$work/relay" ] || fail "no relay: 5 display numbers were taken as it started"
  relay_socket=/tmp/.X11-unix/X$number
  program_env+=(DISPLAY=":$number")
}
# The relay listens (it said so), or ended.
relay_up() { [ -s "$work/relay" ] || x_ended "$relay"; }
stop_relay() {
  x_stop "$relay"
  rm -f "$relay_socket"
  relay_socket=
}
# NUMBER segments of BYTES in the X server's IPC namespace.
foreign_segments() {
  local i
  for i in $(seq "$1"); do
    nsenter --ipc="/proc/$x_session_server/ns/ipc" ipcmk -M "$2" -p 0600 >/dev/null ||
      fail "ipcmk in the server's IPC namespace failed"
  done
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
# or ends. It is dismissed as a user would. (The window manager's list finds
# it.)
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

# No error box may be left on the screen within SECONDS.
expect_no_box() {
  x_wait "$1" "the error box to go" box_gone || fail "an error box is still on the screen $1 s after $2"
}

focus_on() { [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Waits up to 5 s for the X input focus to be on WINDOW (decimal id).
await_focus() { x_wait 5 "the focus on window $1" focus_on "$1"; }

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

  empty_video_driver)
    # An empty SDL_VIDEODRIVER is no choice at all: still no silent run on
    # a driver without a screen.
    unset DISPLAY
    export SDL_VIDEODRIVER=
    launch 2>"$work/err"
    await_exit 20 "start-up with SDL_VIDEODRIVER empty and no display"
    expect_status 1
    expect_stderr "Couldnt create window!."
    expect_stderr "no display"
    ;;

  display_unreachable)
    # A display nobody serves: the line after the fixed message names it and
    # says why it could not be opened.
    number=$((5000 + $$ % 4000))
    while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
    export DISPLAY=:$number
    launch 2>"$work/err"
    await_exit 20 "start-up with DISPLAY=:$number"
    expect_status 1
    reason=$(grep -A1 -F "Error !: Couldnt create window!." "$work/err" | sed -n 2p)
    case "$reason" in
      *"display :$number: "?*) ;;
      *) fail "the line after the fixed message is '$reason', not the display :$number and why" ;;
    esac
    ;;

  screen_30_bit)
    # Ten bits per colour: each frame is converted on its way to the screen.
    start_display wm 30
    launch 2>"$work/err"
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    x_wait 20 "the seeded field in colour" colourful ||
      fail "the window shows ${colours:-no} colours, not the seeded field"
    expect_frames "$window"
    close_demo "$window"
    ;;

  no_shared_memory)
    # A server without shared memory (as over the network): frames go
    # through the X connection instead.
    start_display wm 24 -extension MIT-SHM
    launch 2>"$work/err"
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    x_wait 20 "the seeded field in colour" colourful ||
      fail "the window shows ${colours:-no} colours, not the seeded field"
    expect_frames "$window"
    close_demo "$window"
    ;;

  screen_direct_colour)
    # A DirectColor default visual: the window's own colormap maps every
    # value to itself, so the frame shows in its own colours. No window
    # manager (openbox draws on no DirectColor screen).
    start_display - 24 -cc 5
    [ "$(timeout 5 xdpyinfo | awk '$1 " " $2 " " $3 == "default visual id:" { id = $4 }
                                   $1 " " $2 == "visual id:" { this = $3 }
                                   $1 == "class:" && this == id { print $2; exit }')" = DirectColor ] ||
      fail "the X server made no DirectColor default visual"
    launch 2>"$work/err"
    window=$(demo_window)
    await_focus "$window" || fail "the shown window did not take the focus"
    expect_seed_exact
    expect_frames "$window"
    kill -s TERM "$program_pid"
    await_exit 5 "SIGTERM"
    expect_status 0
    ;;

  screen_8_bit)
    # Nothing converts frames for a screen of 256 colours: the window error,
    # and why on stderr.
    start_display wm 8
    launch 2>"$work/err"
    dismiss_error_box
    await_exit 10 "the error box was dismissed"
    expect_status 1
    expect_stderr "8 bits"
    ;;

  box_signal_start_failure | box_signal_running | box_killed)
    # The box is shown from a child process. A signal while it is up ends
    # the program as without a box, and takes the box with it.
    start_display wm
    if [ "$case_name" = box_signal_start_failure ]; then
      export SDL_VIDEODRIVER=no-such-driver
    else
      printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/fonts.conf"
      export FONTCONFIG_FILE=$work/fonts.conf
    fi
    launch 2>"$work/err"
    x_wait 15 "an error box" box_shown || fail "no error box appeared"
    case "$case_name" in
      box_signal_start_failure)
        kill -s TERM "$program_pid"
        await_exit 5 "SIGTERM while the error box was up"
        expect_status 1
        ;;
      box_signal_running)
        kill -s INT "$program_pid"
        await_exit 5 "SIGINT while the error box was up"
        expect_status 0
        ;;
      box_killed)
        kill -s KILL "$program_pid"
        await_exit 5 "SIGKILL while the error box was up"
        ;;
    esac
    expect_no_box 5 "the program ended"
    ;;

  box_owner)
    # A box shown during start-up, the window up: the window owns it.
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    start_display wm
    launch 2>"$work/err"
    x_wait 15 "an error box" box_shown || fail "no error box appeared"
    box=$(error_box)
    window=$(x_wait_window 15 --name "^MOTE_FIELD\$") || fail "the window did not appear with the class name"
    owner=$(timeout 5 xprop -id "$box" WM_TRANSIENT_FOR | awk '/window id/ { print $NF }')
    [ -n "$owner" ] || fail "the error box has no owner"
    [ $((owner)) -eq "$window" ] || fail "the error box belongs to $owner, not the window $window"
    x_wait 15 "the error box to go with Return" press_return_on_box || fail "the error box stays"
    window=$(demo_window)
    close_demo "$window"
    ;;

  box_keys | box_unmanaged)
    # The box over the window during start-up, its text drawn above its OK
    # button, ended by each of Enter, keypad Enter, Escape, Space and the
    # close box (or, without a window manager, where the box takes the
    # focus itself, by Enter); the program then goes on with its frames.
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    ends=(Return KP_Enter Escape space close)
    if [ "$case_name" = box_unmanaged ]; then
      start_display
      ends=(Return)
    else
      start_display wm
    fi
    # The box's window, found by its title with or without a manager.
    box_window() { x_find_window --name '^Error !$'; }
    # Dark pixels of text above the button (the box is light grey).
    text_drawn() {
      local dark
      timeout 5 import -window "$box" "$work/box.png" 2>/dev/null || return 1
      dark=$(convert "$work/box.png" -crop "100%x40%+0+0" -threshold 50% -format "%[fx:int(w*h*(1-mean))]" info: 2>/dev/null)
      [ "${dark:-0}" -gt 40 ]
    }
    for end in "${ends[@]}"; do
      launch 2>"$work/err"
      box=$(x_wait_window 15 --name '^Error !$') || fail "no error box appeared"
      x_wait 5 "the box's text" text_drawn || fail "no text in the error box"
      if [ "$end" = close ]; then
        timeout 5 wmctrl -i -c "$box" || fail "wmctrl could not close the box"
      else
        focused_box() { [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
        [ "$case_name" = box_unmanaged ] || timeout 5 xdotool windowactivate "$box" 2>/dev/null
        x_wait 5 "the focus on the box" focused_box || fail "the box did not get the focus"
        timeout 5 xdotool key "$end"
      fi
      gone() { ! box_window >/dev/null; }
      x_wait 5 "the box to go with $end" gone || fail "the error box stays after $end"
      window=$(demo_window)
      timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || await_focus "$window"
      expect_frames "$window"
      kill -s TERM "$program_pid"
      await_exit 5 "SIGTERM after the box went with $end"
      expect_status 0
    done
    ;;

  stderr_closed_pipe_display_lost)
    # stderr a pipe nobody reads any more: the message cannot be written,
    # and the exit code still tells what happened.
    start_display wm
    mkfifo "$work/pipe"
    (exec 3<"$work/pipe") &
    reader=$!
    launch 2>"$work/pipe"
    wait "$reader"
    window=$(demo_window)
    x_session_lose_server
    await_exit 5 "the X server was killed"
    [ "$status" -eq 1 ] || fail "exit code $status after losing the display, expected 1"
    ;;

  no_window_manager_click)
    # Without a window manager a click on the window gives it the focus.
    start_display
    launch 2>"$work/err"
    window=$(demo_window)
    await_focus "$window" || fail "the shown window did not take the focus"
    root=$(timeout 5 xwininfo -root | awk '/Window id/ { print $4 }')
    timeout 5 xdotool windowfocus "$root"
    await_focus $((root)) || fail "could not move the focus away"
    timeout 5 xdotool mousemove --window "$window" 400 300 click 1
    await_focus "$window" || fail "a click on the window did not give it the focus"
    expect_frames "$window"
    kill -s TERM "$program_pid"
    await_exit 5 "SIGTERM"
    expect_status 0
    ;;

  window_destroyed | window_destroyed_minimised)
    # Another client destroys the window: the lost-window message, exit 1,
    # whether the program was drawing into it or asleep.
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    if [ "$case_name" = window_destroyed_minimised ]; then
      timeout 5 xdotool windowminimize --sync "$window" || fail "could not minimise"
      sleep 0.5
    else
      # Drawing into it when it goes (the focus may still be on its way).
      timeout 5 xdotool windowactivate --sync "$window"
      expect_frames "$window"
    fi
    timeout 5 "$destroy_window" "$window" || fail "could not destroy the window"
    await_exit 5 "its window was destroyed"
    expect_status 1
    expect_stderr "The window was destroyed by another program."
    ! grep -q "X Error" "$work/err" || fail "a raw X error on stderr"
    ;;

  altgr_digit)
    # Right Alt as Alt (us) leaves 5 a system key; as AltGr (de) it is
    # Ctrl+Alt and 5 selects the level.
    start_display wm
    timeout 5 setxkbmap -layout us || fail "setxkbmap failed"
    launch 2>"$work/err"
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    sleep 0.3
    timeout 5 xdotool keydown 108 key 14 keyup 108
    sleep 0.3
    ! pictures_differ "$window" || fail "right Alt+5 with right Alt as Alt started a motion"
    timeout 5 setxkbmap -layout de || fail "setxkbmap failed"
    sleep 0.3
    timeout 5 xdotool keydown 108 key 14 keyup 108
    sleep 0.3
    x_wait 5 "a moving picture" pictures_differ "$window" || fail "AltGr+5 did not select level 4"
    # Back to us: right Alt is Alt again, and Alt+2 leaves the field still.
    timeout 5 setxkbmap -layout us || fail "setxkbmap failed"
    timeout 5 xdotool key 18
    sleep 0.5
    pictures_differ "$window" && fail "9 did not stop the motion"
    timeout 5 xdotool keydown 108 key 11 keyup 108
    sleep 0.3
    ! pictures_differ "$window" || fail "right Alt+2 after going back to us started a motion"
    close_demo "$window"
    ;;

  foreign_segments | foreign_segments_unpassed | foreign_small_segment | foreign_segments_tcp | \
    attach_refused)
    # The server in an IPC namespace of its own, holding segments under the
    # ids the program's own namespace hands out (0 and 1), and the program
    # in another: the window shows the program's frames, never those
    # segments, whether it passes its memory itself (a local connection),
    # or has to name a segment (through a relay that passes no descriptors:
    # the server attaches the foreign one, or none at all; over TCP: the
    # server refuses). A foreign segment smaller than a frame makes the
    # server refuse the probe's put instead.
    x_session_wrapper=(unshare -i)
    start_display wm "$screen_depth" -listen tcp
    case "$case_name" in
      attach_refused) ;;
      foreign_small_segment) foreign_segments 1 4096 && foreign_segments 1 1920000 ;;
      *) foreign_segments 2 1920000 ;;
    esac
    case "$case_name" in
      foreign_segments_unpassed | foreign_small_segment | attach_refused) start_relay 0 ;;
      foreign_segments_tcp) program_over_tcp ;;
    esac
    program_wrapper=("$(command -v unshare)" -i)
    launch 2>"$work/err"
    window=$(demo_window)
    expect_seed_exact
    expect_frames "$window"
    # Nothing of the program's in a segment another user could read, in its
    # own namespace or the server's.
    for namespace in "/proc/$program_pid/ns/ipc" "/proc/$x_session_server/ns/ipc"; do
      readable=$(nsenter --ipc="$namespace" ipcs -m | awk '$1 ~ /^0x/ && $4 !~ /^[0-7]00$/ { print $2 " " $4 }')
      [ -z "$readable" ] || fail "segments another user can read ($namespace): $readable"
    done
    close_demo "$window"
    ;;

  no_segment_left)
    # Locally the frames' memory is passed as it is: no segment at all.
    # Through a relay that passes no descriptors the program names System V
    # segments, which go with it however it ends.
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    expect_seed_exact
    segments=$(x_segments_of "$program_pid")
    [ -z "$segments" ] || fail "segments $segments made on a local connection"
    close_demo "$window"
    start_relay 0
    launch 2>"$work/err"
    window=$(demo_window)
    expect_seed_exact
    pid=$program_pid
    [ -n "$(x_segments_of "$pid")" ] || fail "no segment of the program's through the relay"
    kill -s KILL "$pid"
    await_exit 5 "SIGKILL"
    segments=$(x_segments_of "$pid")
    [ -z "$segments" ] || fail "segments $segments left after the program was killed"
    ;;

  freed_gc | detached_segments)
    # Another client frees the window's graphics contexts or detaches its
    # shared-memory segments: one line of ours and exit 1 at once, not
    # Xlib's report (or a hang in the exit handlers).
    start_display wm
    launch 2>"$work/err"
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    expect_frames "$window"
    what=gc
    [ "$case_name" = detached_segments ] && what=segments
    timeout 10 "$free_resources" "$what" "$window" || fail "free_resources $what failed"
    await_exit 5 "its $what were freed"
    expect_status 1
    expect_stderr "The X server refused a request of the program ("
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line on stderr"
    ! grep -q "X Error" "$work/err" || fail "Xlib's raw error on stderr"
    ;;

  display_lost_starting)
    # The connection cut after the client sent that many bytes, most of
    # them inside the window's own start-up: our line, never Xlib's.
    start_display wm
    for limit in 100 400 1000 3000 8000; do
      program_env=()
      start_relay "$limit"
      launch 2>"$work/err"
      await_exit 10 "the connection was cut after $limit bytes"
      expect_status 1
      ! grep -qE "XIO|X connection to" "$work/err" || fail "Xlib's report after $limit bytes"
      expect_stderr "The connection to the display was lost."
      stop_relay
    done
    ;;

  descriptor_limit)
    # Four descriptors: the display opens once, and the window finds no
    # descriptor to spare beside it (for the frames' memory or an error
    # box's connection). The reason named is that, not "not available",
    # after the error box (whose connection takes the freed descriptor).
    start_display
    # Only the standard streams open (ctest passes on descriptors of its own).
    program_wrapper=(bash -c 'for fd in /proc/$$/fd/*; do
        [ "${fd##*/}" -gt 2 ] && eval "exec ${fd##*/}>&-"; done
      ulimit -n 4 && exec "$@"' limited)
    launch 2>"$work/err"
    box=$(x_wait_window 15 --name '^Error !$') || fail "no error box appeared"
    focused_box() { [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
    x_wait 5 "the focus on the box" focused_box || fail "the box did not get the focus"
    timeout 5 xdotool key Return
    await_exit 10 "the error box was dismissed"
    expect_status 1
    expect_stderr "cannot use display $DISPLAY: Too many open files"
    ;;

  huge_window)
    # Without a window manager another client makes the window 32767 x
    # 32767, far beyond the screen: frames go on, only what the screen can
    # show is converted (not 4 GB of it), and SIGTERM still ends it with 0.
    start_display
    launch 2>"$work/err"
    window=$(demo_window)
    await_focus "$window" || fail "the shown window did not take the focus"
    timeout 5 xdotool windowsize "$window" 32767 32767 || fail "xdotool windowsize failed"
    big() { [ "$(timeout 5 xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')" = 32767x32767 ]; }
    x_wait 5 "the window to be 32767 x 32767" big || fail "the window did not get 32767 x 32767"
    timeout 5 xdotool key 5
    sleep 3
    x_ended "$program_pid" && { await_exit 1 "it ended"; fail "ended with $status at 32767 x 32767"; }
    peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$program_pid/status")
    [ "$peak" -lt 262144 ] || fail "$peak KiB resident at its peak at 32767 x 32767"
    kill -s TERM "$program_pid"
    await_exit 5 "SIGTERM"
    expect_status 0
    ;;

  screen_saver_held)
    # A screen saver 2 s after the last input: off for as long as the window
    # is active, on soon after another client's window takes the focus.
    start_display wm
    timeout 5 xset s 2 2 || fail "xset s 2 failed"
    launch 2>"$work/err"
    window=$(demo_window)
    timeout 5 xdotool windowactivate --sync "$window"
    expect_frames "$window"
    saver() { [ "$(timeout 5 "$screen_saver_state")" = "$1" ]; }
    for tenth in $(seq 40); do
      saver off || fail "the screen saver came on $((tenth / 10)).$((tenth % 10)) s into the window's activity"
      sleep 0.1
    done
    xmessage -title "other client" other >/dev/null 2>&1 &
    x_track $!
    other=$(x_wait_window 10 --name "^other client\$") || fail "the other client's window did not appear"
    timeout 5 xdotool windowactivate --sync "$other" || fail "the other client's window was not activated"
    x_wait 4 "the screen saver to come on" saver on ||
      fail "the screen saver stayed off 4 s after another client took the focus"
    close_demo "$window"
    ;;

  out_of_memory)
    # Under a limit on the address space the start-up runs out of memory
    # somewhere: every limit ends in the window running (closed with
    # SIGTERM: 0), in its error box, or in a start-up failure with its
    # message (1), never in an abort or a crash of the program's own code.
    # A library that aborts or crashes inside itself where an allocation
    # of its own failed (libX11's and xcb's assertions do) is beyond the
    # program: such a run is reported with the library its frames name,
    # and does not fail the case. The lowest limit that reaches the
    # program's own start-up is found first: below it the loader, or a
    # library's constructor, gives up before the program runs. From there
    # on the start-up is the program's own (Xlib's connection, the window,
    # its icon, the images, fontconfig and FreeType), with no other
    # library's start-up in between.
    if ldd "$program" | grep -q libasan; then
      echo "skipped: AddressSanitizer reserves terabytes of address space, so a limit on it cannot be set"
      exit 77
    fi
    crash_frames=${10}
    start_display
    # A child that is the error box: the program's fork, or zenity
    # (not another child such as D-Bus's autolaunch). The kernel keeps 15
    # characters of a name.
    program_name=$(basename "$program" | cut -c 1-15)
    box_child() {
      local child
      for child in $(pgrep -P "$program_pid"); do
        case "$(cat "/proc/$child/comm" 2>/dev/null)" in
          "$program_name" | zenity) return 0 ;;
        esac
      done
      return 1
    }
    # limited KIB: one run under a limit of KIB KiB; sets `status`, and
    # `boxed` when an error box was up.
    limited() {
      boxed=
      rm -f "$work/frames"
      prlimit --as=$(($1 * 1024)) env --default-signal=INT LD_PRELOAD="$crash_frames" \
        CRASH_FRAMES_FILE="$work/frames" "$program" 2>"$work/err" &
      program_pid=$!
      x_track "$program_pid"
      started() {
        x_ended "$program_pid" || x_find_window --name "^$title\$" >/dev/null || { box_child && boxed=1; }
      }
      x_wait 20 "the run under $1 KiB to end, show an error box or its window" started ||
        fail "under $1 KiB: neither window, error box nor end"
      # An error box up is the failure shown; how a signal then ends the
      # program is the boxes' own test.
      if [ -n "$boxed" ]; then
        kill -s KILL "$program_pid"
      elif ! x_ended "$program_pid"; then
        kill -s TERM "$program_pid"
      fi
      await_exit 10 "the run under $1 KiB to be stopped"
    }
    # The window ran, or start-up failed with its error box or message.
    handled() { [ -n "$boxed" ] || [ "$status" -eq 0 ] || { [ "$status" -eq 1 ] && [ -s "$work/err" ]; }; }
    # The module a run that ended by a signal died in: its innermost frame
    # outside the C and C++ runtimes (abort, assert, raise, terminate, a
    # throw, new, memset) and the reporter itself. Empty without frames.
    died_in() {
      [ -s "$work/frames" ] || return 0
      grep -v -e "^$crash_frames(" -e '/libc\.so\.6(' -e '/libstdc++\.so\.6(' -e '/libgcc_s\.so\.1(' \
        "$work/frames" | head -n 1 | sed 's/(.*//'
    }
    floor=
    for ((kib = 8192; kib <= 131072; kib += 1024)); do
      limited "$kib"
      handled && floor=$kib && break
    done
    [ -n "$floor" ] || fail "no run under 128 MiB or less started"
    for ((kib = floor - 1024 + 128; kib < floor; kib += 128)); do
      limited "$kib"
      handled && floor=$kib && break
    done
    ran=0
    boxes=0
    failed=0
    library_aborts=()
    for ((kib = floor; kib <= floor + 12288; kib += 128)); do
      limited "$kib"
      if ! handled; then
        module=
        [ "$status" -gt 128 ] && module=$(died_in)
        case "$module" in
          "$program")
            echo "--- where it died:" >&2
            cat "$work/frames" >&2
            fail "under $kib KiB (start-up reached at $floor KiB) the exit code is $status, in the program's own code"
            ;;
          */*.so | */*.so.*)
            echo "under $kib KiB: signal $((status - 128)) inside $(basename "$module"), not the program's code:" \
              "$(grep -m 1 . "$work/err")"
            library_aborts+=("$(basename "$module") at $kib KiB")
            continue
            ;;
        esac
        fail "under $kib KiB (start-up reached at $floor KiB) the exit code is $status"
      fi
      ! grep -q "terminate called\|Sanitizer" "$work/err" || fail "under $kib KiB: $(head -n 2 "$work/err")"
      if [ -n "$boxed" ]; then
        boxes=$((boxes + 1))
      elif [ "$status" -eq 0 ]; then
        ran=$((ran + 1))
      else
        failed=$((failed + 1))
      fi
    done
    [ "$ran" -gt 0 ] && [ $((boxes + failed)) -gt 0 ] ||
      fail "the limits from $floor KiB gave $ran runs, $boxes error boxes and $failed failures: the shortage was not crossed"
    [ "$boxes" -gt 0 ] || fail "no limit from $floor KiB up ended in an error box"
    echo "limits $floor to $((floor + 12288)) KiB: $ran runs, $boxes error boxes, $failed failures with a message," \
      "${#library_aborts[@]} ended inside a library${library_aborts:+ (${library_aborts[*]})}"
    ;;

  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
