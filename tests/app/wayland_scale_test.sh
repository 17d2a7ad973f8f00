#!/usr/bin/env bash
# The program on a high-density Wayland output (weston's X11 backend at
# scale 2, nested in a private Xvfb): the window keeps its size in units,
# and its client area on the output is the snapshot tool's seeded frame with
# every pixel an exact 2 x 2 block, not the compositor's blurred enlargement.
# Usage: wayland_scale_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

program=$1
snapshot=$2
locate=$3
scale=2
screen_width=$((1024 * scale))

source "$(dirname "$0")/../../tools/lib/wayland_session.sh"

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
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

export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/wayland_lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

# The seeded frame, and the same with each pixel doubled each way.
"$snapshot" --clock even --out "$work/seeded.ppm" frames:1 || fail "snapshot frames:1"
tail -c $((800 * 600 * 3)) "$work/seeded.ppm" >"$work/seeded.rgb"
perl -e '
  local $/; my $frame = <STDIN>;
  for my $row (0 .. 599) {
    my $line = join "", map { substr($frame, ($row * 800 + $_) * 3, 3) x 2 } 0 .. 799;
    print $line, $line;
  }' <"$work/seeded.rgb" >"$work/doubled.rgb"

start_scaled_wayland_session "$work" "$scale" || fail "no nested weston at scale $scale"
unset SDL_VIDEODRIVER
env -u DISPLAY WAYLAND_DEBUG=1 "$program" 2>"$work/stderr" &
program_pid=$!

# The compositor draws its pointer into the output: on a miss it moves to
# the other top corner of the output for the next try.
corner=0
find_doubled() {
  local place
  DISPLAY=$host_display import -window root -depth 8 "rgb:$work/screen.rgb" 2>/dev/null || return 1
  place=$("$locate" "$work/screen.rgb" "$screen_width" "$work/doubled.rgb" 1600 1200) || {
    corner=$((1 - corner))
    DISPLAY=$host_display xdotool mousemove $((corner * (1000 * scale - 1))) 0
    return 1
  }
  read -r window_x window_y <<<"$place"
}
wayland_until 30 "the seeded frame doubled on the output at scale $scale" find_doubled ||
  fail "the output does not show the seeded frame with every pixel a 2 x 2 block"
grep -q "set_buffer_scale($scale)" "$work/stderr" || fail "the buffers are not committed at scale $scale"
grep -qE 'wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, 1600, 1200, 6400,' "$work/stderr" ||
  fail "no buffer of 1600 x 1200 pixels"
echo "ok: the seeded frame at $window_x,$window_y with every pixel a 2 x 2 block, buffers of 1600 x 1200 at scale $scale"
kill -TERM "$program_pid"
wayland_until 10 "the program to exit" bash -c "! kill -0 $program_pid 2>/dev/null" ||
  fail "the program did not exit on SIGTERM"
wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
program_pid=
echo "ok: SIGTERM ends it with 0"
