#!/usr/bin/env bash
# The real program under sway (its X11 backend nested in a private Xvfb, as
# the unprivileged user nobody), driven as a user would: started right after
# a wtype run (sway then focuses it with no keymap), it floats by itself at
# 800 x 600 showing the seeded frame; keys; another client taking the focus;
# tiled then floated again; client-side decorations asked for; closing; sway
# going away.
# Usage: sway_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

program=$1
snapshot=$2
locate=$3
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
  [ -s "$work/sway/sway.log" ] && tail -n 5 "$work/sway/sway.log" | sed 's/^/sway: /' >&2
  exit 1
}

export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/wayland_lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

start_sway_session "$work" || fail "no nested sway"
unset SDL_VIDEODRIVER

start_program() {
  env -u DISPLAY --default-signal=INT "$program" 2>"$work/stderr" &
  program_pid=$!
  pids+=("$program_pid")
}

program_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

wait_exit() {
  wayland_until "$1" "the program to exit" program_ended || fail "the program did not exit"
  wait "$program_pid"
}

grab() { grab_client_area "$locate" "$work" "$work/$1.rgb"; }
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
grab_equals() { grab now && same now "$1"; }
until_seeded() { grab_equals seeded; }
find_window() { find_client_area "$locate" "$work/seeded.rgb" "$work"; }
send_keys() { DISPLAY=$host_display xdotool key --delay 150 "$@"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }

reference() {
  local name=$1
  shift
  "$snapshot" --clock even --out "$work/$name.ppm" "$@" || fail "snapshot $*"
  tail -c "$frame_bytes" "$work/$name.ppm" >"$work/$name.rgb"
}

# The program's node in sway's tree: "TYPE WIDTHxHEIGHT" of its container
# and its content.
node() {
  swaymsg -t get_tree |
    jq -r '.. | objects | select(.app_id? == "motefield") |
      "\(.type) \(.window_rect.width)x\(.window_rect.height)"'
}
node_is() { [ "$(node)" = "$1" ]; }

# Shows the seeded frame again (Enter) and finds it on the output, with the
# pointer off it.
seeded_on_screen() {
  send_keys Return
  wayland_until 10 "the seeded frame on sway's output" find_window || return 1
  point_away && wayland_until 5 "the seeded frame with the pointer away" until_seeded
}

reference seeded frames:1

# A virtual keyboard that has come and gone: sway then gives the next
# window the focus with modifiers and no keymap.
wtype -d 10 x || fail "wtype did not run"
start_program
wayland_until 15 "the seeded frame on sway's output" find_window || fail "the window does not show the seeded frame"
point_away || fail "no place for the pointer off the window"
wayland_until 5 "the seeded frame with the pointer away" until_seeded || fail "the seeded frame is not shown whole"
program_ended && fail "the program ended after the focus came without a keymap"
wayland_until 5 "the window floating at 800x600" node_is "floating_con 800x600" ||
  fail "the window does not float at 800x600: $(node)"
echo "ok: started after wtype, floating at 800x600, showing the seeded frame"

# 4 lets the field fall one row per frame, 9 stops it (once it has moved:
# a slow build may take both keys in before its next frame).
send_keys 4
falling() { grab now && ! same now seeded; }
wayland_until 5 "the field to fall after 4" falling || fail "4 does not move the field"
send_keys 9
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
send_keys Return
wayland_until 5 "the seeded frame after Enter" until_seeded || fail "Enter did not bring back the seeded frame"
echo "ok: 4 then 9 moved the field down $rows rows and stopped it, Enter reset it"

# Another client takes the focus: frames stop; when it goes, they resume.
send_keys 2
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

# Tiled, the window takes the tile; floated again, its own size, exact.
swaymsg '[app_id=motefield] floating disable' >/dev/null || fail "swaymsg floating disable"
tiled() { [[ "$(node)" == "con "* ]] && [ "$(node)" != "con 800x600" ]; }
wayland_until 5 "the window tiled at the tile's size" tiled || fail "the window is not tiled: $(node)"
swaymsg '[app_id=motefield] floating enable' >/dev/null || fail "swaymsg floating enable"
wayland_until 5 "the window floating at 800x600" node_is "floating_con 800x600" ||
  fail "floated again, the window is $(node)"
seeded_on_screen || fail "floated again, the window does not show the seeded frame whole"
echo "ok: tiled, then floated again at 800x600 showing the seeded frame"

# Client-side decorations asked for: the window stays, and keeps working.
swaymsg '[app_id=motefield] border csd' >/dev/null || fail "swaymsg border csd"
sleep 1
[ -n "$(node)" ] || fail "after border csd the window is gone"
seeded_on_screen || fail "after border csd the window does not show the seeded frame"
echo "ok: after border csd the window is there and shows the seeded frame"

# Closed by sway: 0.
swaymsg '[app_id=motefield] kill' >/dev/null || fail "swaymsg kill"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "ok: closing the window exits with 0"

# sway goes away: the message and 1.
start_program
wayland_until 15 "the seeded frame on sway's output" find_window || fail "no window"
kill -KILL "$sway_pid"
wait_exit 5
code=$?
[ "$code" -eq 1 ] || fail "losing sway gave exit code $code"
[ "$(cat "$work/stderr")" = "The connection to the display was lost." ] ||
  fail "losing sway did not give the one-line message"
echo "ok: losing sway ends the program with its message and 1"
