#!/usr/bin/env bash
# The real program under a real Wayland compositor (weston nested in a
# private Xvfb), driven as a user would: the window with its title, the
# first frame against the snapshot tool's seeded frame, keys, focus moving to
# another client and back, closing, Ctrl+C and SIGTERM (also with the
# compositor stopped), the compositor going away, a compositor without a
# seat, which driver is picked, and the app id.
# Usage: wayland_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

program=$1
snapshot=$2
locate=$3
title='Motefield press 1-5 keys to change level'
frame_bytes=$((800 * 600 * 3))

source "$(dirname "$0")/../../tools/lib/wayland_session.sh"

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  stop_wayland_session
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/program: /' "$work/stderr" >&2
  [ -s "$work/weston.log" ] && tail -n 5 "$work/weston.log" | sed 's/^/weston: /' >&2
  exit 1
}

# For the sanitizer build (harmless otherwise): leaks of the libraries
# behind Wayland are not ours.
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/wayland_lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

start_wayland_session "$work" || fail "no nested weston"
unset SDL_VIDEODRIVER

# The desktop identity does not come from the executable's name.
renamed=$work/renamed-demo
cp "$program" "$renamed"

# start_program [ENV...]: the program on Wayland alone, as from a terminal.
start_program() {
  env -u DISPLAY --default-signal=INT "$@" "$renamed" 2>"$work/stderr" &
  program_pid=$!
  pids+=("$program_pid")
}

program_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# wait_exit SECONDS: the program's exit code, or fails when it keeps running.
wait_exit() {
  wayland_until "$1" "the program to exit" program_ended || fail "the program did not exit"
  wait "$program_pid"
}

grab() { grab_client_area "$locate" "$work" "$work/$1.rgb"; }
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
grab_equals() { grab now && same now "$1"; }

reference() {
  local name=$1
  shift
  "$snapshot" --clock even --out "$work/$name.ppm" "$@" || fail "snapshot $*"
  tail -c "$frame_bytes" "$work/$name.ppm" >"$work/$name.rgb"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }

find_window() { find_client_area "$locate" "$work/seeded.rgb" "$work"; }

send_keys() { DISPLAY=$host_display xdotool key --delay 150 "$@"; }

reference seeded frames:1

# The window appears, with its title, showing the seeded field byte for
# byte. Its title and app id are read from the protocol stream.
start_program WAYLAND_DEBUG=1
wayland_until 30 "the seeded frame on the compositor's output" find_window ||
  fail "the window does not show the seeded frame"
point_away || fail "no place for the pointer off the window"
until_seeded() { grab_equals seeded; }
wayland_until 5 "the seeded frame with the pointer away" until_seeded ||
  fail "the seeded frame is not shown whole"
grep -q "set_title(\"$title\")" "$work/stderr" || fail "the title is never set to '$title'"
grep -q 'set_app_id("motefield")' "$work/stderr" || fail "the app id is not motefield"
echo "ok: window titled '$title' shows the seeded frame at $window_x,$window_y"
kill -TERM "$program_pid"
wait_exit 10

# The frames' buffers in the same log: the program's own (800 x 600 from a
# shm pool) are each attached again only after the compositor released
# them, and every commit of the window's surface damages exactly the
# 800 x 600 frame. Frames are paced by the compositor: each commit asks for
# a frame callback, and a picture is committed while one is unanswered only
# to follow a configure (frames made in between would never be shown, and a
# flood of them starves the compositor).
buffer_report=$(awk '
  /-> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, 800, 600,/ {
    match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH); ours[id] = 1; busy[id] = 0
  }
  / wl_display@1\.delete_id\(/ {
    match($0, /delete_id\([0-9]+/); ours["wl_buffer@" substr($0, RSTART + 10, RLENGTH - 10)] = 0
  }
  /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH)
    if (ours[id]) {
      if (busy[id]) early++
      busy[id] = 1; attached++; fresh = 1; awaitedBefore = unanswered
      match($0, /wl_surface@[0-9]+/); surface = substr($0, RSTART, RLENGTH)
    }
  }
  / wl_buffer@[0-9]+\.release\(\)/ { match($0, /wl_buffer@[0-9]+/); busy[substr($0, RSTART, RLENGTH)] = 0 }
  surface != "" && index($0, "-> " surface ".damage") {
    if ($0 ~ /damage(_buffer)?\(0, 0, 800, 600\)/) whole++; else partial++
  }
  surface != "" && index($0, "-> " surface ".frame(") {
    match($0, /wl_callback@[0-9]+/); awaited[substr($0, RSTART, RLENGTH)] = 1; asked++; unanswered++
  }
  / wl_callback@[0-9]+\.done\(/ {
    match($0, /wl_callback@[0-9]+/); id = substr($0, RSTART, RLENGTH)
    if (awaited[id]) { awaited[id] = 0; unanswered-- }
  }
  /-> xdg_surface@[0-9]+\.ack_configure\(/ { acked = 1 }
  fresh && index($0, "-> " surface ".commit()") {
    if (awaitedBefore > 0 && !acked) unpaced++
    fresh = 0; acked = 0
  }
  END { printf "%d %d %d %d %d %d\n", attached, early, whole, partial, asked, unpaced }
' "$work/stderr")
read -r attached early whole partial asked unpaced <<<"$buffer_report"
[ "$attached" -ge 10 ] || fail "only $attached frames committed through the program's buffers"
[ "$early" -eq 0 ] || fail "$early buffers attached again before the compositor released them"
[ "$partial" -eq 0 ] && [ "$whole" -ge "$attached" ] ||
  fail "of $attached commits $whole damaged the 800 x 600 frame, $partial another region"
[ "$asked" -gt 0 ] && [ "$unpaced" -eq 0 ] ||
  fail "$asked frame callbacks asked for, $unpaced pictures committed while one was unanswered"
echo "ok: $attached frames, each buffer attached only once released, each damaging 800 x 600," \
  "each after the frame callback of the one before"

start_program
wayland_until 30 "the seeded frame on the compositor's output" find_window ||
  fail "the window does not show the seeded frame"
point_away || fail "no place for the pointer off the window"

# 4 lets the field fall one row per frame, 9 stops it.
send_keys 4 9
sleep 0.3
grab fallen
sleep 0.3
grab still
same fallen still || fail "the picture still moves after 9"
first=$(cmp "$work/fallen.rgb" <(head -c "$frame_bytes" /dev/zero) | awk '{print $5}' | tr -d ,)
[ -n "$first" ] || fail "the picture is black after 4 and 9"
rows=$(((first - 1) / 2400))
[ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
reference moved key:4 "frames:$rows"
same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
echo "ok: 4 then 9 moved the field down $rows rows and stopped it"

send_keys Return
wayland_until 5 "the seeded frame after Enter" until_seeded || fail "Enter did not bring back the seeded frame"
echo "ok: Enter brings back the seeded frame"

# Another client takes the keyboard: frames stop and no processor time is
# used; when it goes, the focus comes back and frames resume.
send_keys 1
sleep 0.3
grab moving1
sleep 0.2
grab moving2
same moving1 moving2 && fail "level 0 does not move the field"
weston-flower >/dev/null 2>&1 &
other=$!
pids+=("$other")
sleep 1
grab inactive1
ticks=$(cpu_ticks)
sleep 1
grab inactive2
used=$(($(cpu_ticks) - ticks))
same inactive1 inactive2 || fail "frames go on without the focus"
[ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
kill -TERM "$other"
moving_again() { grab active && ! same inactive2 active; }
wayland_until 5 "frames with the focus back" moving_again || fail "frames do not resume with the focus back"
echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"

# The close button of the window's frame ends the program with 0.
close_by_frame
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "ok: closing the window exits with 0"

# Ctrl+C and SIGTERM close the window the same way.
for signal in INT TERM; do
  start_program
  wayland_until 30 "the seeded frame on the compositor's output" find_window || fail "no window"
  kill -"$signal" "$program_pid"
  wait_exit 10
  code=$?
  [ "$code" -eq 0 ] || fail "SIG$signal gave exit code $code"
done
echo "ok: Ctrl+C and SIGTERM exit with 0"

# With both displays SDL's order holds, X first, and the X window's WM_CLASS
# is motefield; SDL_VIDEODRIVER=wayland picks Wayland.
DISPLAY=$host_display "$renamed" 2>"$work/stderr" &
program_pid=$!
pids+=("$program_pid")
x_window=$(DISPLAY=$host_display timeout 10 xdotool search --sync --name "^$title\$" | head -n 1)
[ -n "$x_window" ] || fail "with DISPLAY and WAYLAND_DISPLAY no X window"
class=$(DISPLAY=$host_display xprop -id "$x_window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "motefield", "motefield"' ] || fail "on X: $class"
kill -TERM "$program_pid"
wait_exit 10
DISPLAY=$host_display SDL_VIDEODRIVER=wayland "$renamed" 2>"$work/stderr" &
program_pid=$!
pids+=("$program_pid")
wayland_until 30 "the seeded frame on the compositor's output" find_window ||
  fail "with SDL_VIDEODRIVER=wayland the window is not on Wayland"
DISPLAY=$host_display xdotool search --name "^$title\$" >/dev/null && fail "an X window as well"
kill -TERM "$program_pid"
wait_exit 10
echo "ok: X first with both displays (WM_CLASS motefield), Wayland when SDL_VIDEODRIVER says so"

# The compositor stopped (SIGSTOP) while the window runs: SIGTERM still ends
# the program as a close does, with 0, its waits on the compositor being
# bounded.
start_program
wayland_until 30 "the seeded frame on the compositor's output" find_window || fail "no window"
kill -STOP "$weston_pid"
# Time for the frames to wait for buffers the compositor never releases.
sleep 1
sent=$(date +%s%N)
kill -TERM "$program_pid"
wait_exit 10
code=$?
took=$((($(date +%s%N) - sent) / 1000000))
kill -CONT "$weston_pid"
[ "$code" -eq 0 ] || fail "SIGTERM with the compositor stopped gave exit code $code"
echo "ok: SIGTERM with the compositor stopped exits with 0 (after $took ms)"

# The compositor goes away: one line on stderr, exit code 1, within 5 s.
start_program
wayland_until 30 "the seeded frame on the compositor's output" find_window || fail "no window"
kill -KILL "$weston_pid"
wait "$weston_pid" 2>/dev/null
wait_exit 5
code=$?
[ "$code" -eq 1 ] || fail "losing the compositor gave exit code $code"
[ "$(cat "$work/stderr")" = "The connection to the display was lost." ] ||
  fail "losing the compositor did not give the one-line message"
echo "ok: losing the compositor ends the program with its message and 1"

# A compositor without a seat (weston's headless backend): a message, exit
# code 1, no crash, with the driver found or named.
stop_wayland_session
mkdir "$work/headless"
start_headless_weston "$work/headless" || fail "no headless weston"
for named in "" wayland; do
  env -u DISPLAY SDL_VIDEODRIVER=$named timeout 15 "$program" 2>"$work/stderr"
  code=$?
  [ "$code" -eq 1 ] || fail "without a seat (SDL_VIDEODRIVER='$named') the exit code is $code"
  grep -q 'no input seat' "$work/stderr" || fail "without a seat no message saying so"
done
echo "ok: without a seat: a message and exit code 1"

# SDL takes the drivers in SDL_VIDEODRIVER's order: with a working X
# display first, the seatless compositor is never asked, and the window is
# on X.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/x-display" >/dev/null 2>&1 &
pids+=($!)
wayland_until 10 "Xvfb to name its display" test -s "$work/x-display" || fail "no Xvfb"
x_display=":$(head -n 1 "$work/x-display")"
DISPLAY=$x_display SDL_VIDEODRIVER=x11,wayland "$program" 2>"$work/stderr" &
program_pid=$!
pids+=("$program_pid")
x_window=$(DISPLAY=$x_display timeout 15 xdotool search --sync --name "^$title\$" | head -n 1)
[ -n "$x_window" ] || fail "with SDL_VIDEODRIVER=x11,wayland and a seatless compositor no X window"
kill -TERM "$program_pid"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "on X with SDL_VIDEODRIVER=x11,wayland the exit code is $code"
echo "ok: SDL_VIDEODRIVER=x11,wayland runs on X beside a seatless compositor"

# A compositor that accepts the connection and never answers (stopped):
# within a few seconds the window error, the reason in one line, exit 1.
kill -STOP "$weston_pid"
for named in "" wayland; do
  started=$SECONDS
  env -u DISPLAY SDL_VIDEODRIVER=$named timeout 30 "$program" 2>"$work/stderr"
  code=$?
  [ "$code" -eq 1 ] || fail "with a silent compositor (SDL_VIDEODRIVER='$named') the exit code is $code"
  [ $((SECONDS - started)) -le 10 ] || fail "a silent compositor held the start-up $((SECONDS - started)) s"
  grep -qx "Cannot create window: the Wayland compositor on $WAYLAND_DISPLAY did not answer within 5 seconds" \
    "$work/stderr" || fail "with a silent compositor no reason on stderr"
done
kill -CONT "$weston_pid"
echo "ok: a silent compositor: the reason and exit code 1 within seconds"

# No compositor to reach: the reason names the display and why, and
# nothing comes before the program's own lines (no libwayland complaint,
# nothing of a box that could not open).
: >"$work/runtime/file"
mkfifo "$work/runtime/fifo"
own_lines_only() {
  local reason=$1 line
  while IFS= read -r line; do
    case "$line" in
      "" | "Error !: Couldnt create window!.") ;;
      "Cannot create window: $reason") reason= ;;
      *) fail "a line not the program's own on stderr: '$line'" ;;
    esac
  done <"$work/stderr"
  [ -z "$reason" ] || fail "no 'Cannot create window: $1' on stderr"
}
while IFS='|' read -r name variables reason; do
  read -ra assignments <<<"$variables"
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR "${assignments[@]}" \
    timeout 20 "$program" 2>"$work/stderr"
  code=$?
  [ "$code" -eq 1 ] || fail "$name: exit code $code"
  own_lines_only "$reason"
done <<CASES
no display at all||no display (DISPLAY is not set)
no socket|XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=none|cannot open Wayland display $work/runtime/none: No such file or directory
a regular file|XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=file|cannot open Wayland display $work/runtime/file: not a socket
a FIFO|XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=fifo|cannot open Wayland display $work/runtime/fifo: not a socket
no runtime folder|WAYLAND_DISPLAY=wayland-0|cannot open Wayland display wayland-0: XDG_RUNTIME_DIR is not set
a bad WAYLAND_SOCKET|WAYLAND_SOCKET=abc|cannot use WAYLAND_SOCKET 'abc': not a descriptor number
named, no socket|SDL_VIDEODRIVER=wayland XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=none|cannot open Wayland display $work/runtime/none: No such file or directory
CASES
echo "ok: an unreachable compositor is named with the reason, with nothing before the program's lines"
