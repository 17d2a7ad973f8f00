#!/usr/bin/env bash
# The real program under GNOME's mutter (nested in a private Xvfb, --nested
# --wayland, with a D-Bus session of its own), driven as a user would: the
# window shows the seeded frame at 800 x 600; keys; another client taking
# the focus; the close button; mutter going away. mutter's pictures lag
# behind: every check polls until the picture is what it should be.
# Usage: mutter_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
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
  [ -s "$work/mutter.log" ] && tail -n 5 "$work/mutter.log" | sed 's/^/mutter: /' >&2
  exit 1
}

export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/wayland_lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

start_mutter_session "$work" || fail "no nested mutter"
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
# The picture has stopped changing: two grabs a moment apart are the same.
settled() { grab settle1 && sleep 0.3 && grab settle2 && same settle1 settle2; }

reference() {
  local name=$1
  shift
  "$snapshot" --clock even --out "$work/$name.ppm" "$@" || fail "snapshot $*"
  tail -c "$frame_bytes" "$work/$name.ppm" >"$work/$name.rgb"
}

reference seeded frames:1

start_program
wayland_until 20 "the seeded frame on mutter's output" find_window || fail "the window does not show the seeded frame"
point_away || fail "no place for the pointer off the window"
wayland_until 10 "the seeded frame with the pointer away" until_seeded || fail "the seeded frame is not shown whole"
echo "ok: the window shows the seeded frame at 800x600, at $window_x,$window_y"

# 4 lets the field fall one row per frame, 9 stops it (once it has moved).
send_keys 4
falling() { grab now && ! same now seeded; }
wayland_until 10 "the field to fall after 4" falling || fail "4 does not move the field"
send_keys 9
wayland_until 10 "the picture to settle after 9" settled || fail "the picture still moves after 9"
cp "$work/settle2.rgb" "$work/fallen.rgb"
first=$(cmp "$work/fallen.rgb" <(head -c "$frame_bytes" /dev/zero) | awk '{print $5}' | tr -d ,)
[ -n "$first" ] || fail "the picture is black after 4 and 9"
rows=$(((first - 1) / 2400))
[ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
reference moved key:4 "frames:$rows"
same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
send_keys Return
wayland_until 10 "the seeded frame after Enter" until_seeded || fail "Enter did not bring back the seeded frame"
echo "ok: 4 then 9 moved the field down $rows rows and stopped it, Enter reset it"

# Another client takes the focus: frames stop; when it goes, they resume.
send_keys 2
weston-flower >/dev/null 2>&1 &
other=$!
pids+=("$other")
sleep 2
ticks=$(cpu_ticks)
sleep 1
used=$(($(cpu_ticks) - ticks))
[ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
kill -TERM "$other"
grab back
moving_again() { grab active && ! same back active; }
wayland_until 10 "frames with the focus back" moving_again || fail "frames do not resume with the focus back"
echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"

# The close button of libdecor's frame ends the program with 0.
send_keys Return
wayland_until 10 "the seeded frame after Enter" until_seeded || fail "Enter did not bring back the seeded frame"
close_by_frame
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "ok: closing the window exits with 0"

# mutter goes away: the message and 1.
start_program
wayland_until 20 "the seeded frame on mutter's output" find_window || fail "no window"
kill -KILL "$mutter_pid"
wait_exit 5
code=$?
[ "$code" -eq 1 ] || fail "losing mutter gave exit code $code"
[ "$(cat "$work/stderr")" = "The connection to the display was lost." ] ||
  fail "losing mutter did not give the one-line message"
echo "ok: losing mutter ends the program with its message and 1"
