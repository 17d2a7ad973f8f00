#!/usr/bin/env bash
# The program on a high-density Wayland output (weston's X11 backend at
# scale 2, nested in a private Xvfb): the window keeps its size in units,
# and its client area on the output is the snapshot tool's seeded frame with
# every pixel an exact 2 x 2 block, not the compositor's blurred enlargement.
# Usage: wayland_scale_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

source "$(dirname "$0")/../support/compositor_leg.sh"
compositor=weston
program_stderr=$work/stderr
compositor_log=$work/weston.log
scale=2
screen_width=$((1024 * scale))

reference seeded frames:1
scaled_reference seeded "$scale"

start_scaled_wayland_session "$work" "$scale" || fail "no nested weston at scale $scale"
WAYLAND_DEBUG=1 start_program

# The compositor draws its pointer into the output: on a miss it moves to
# the other top corner of the output for the next try.
corner=0
find_doubled() {
  local place
  DISPLAY=$host_display import -window root -depth 8 "rgb:$work/screen.rgb" 2>/dev/null || return 1
  place=$("$locate" "$work/screen.rgb" "$screen_width" "$work/seeded-x$scale.rgb" 1600 1200) || {
    corner=$((1 - corner))
    DISPLAY=$host_display xdotool mousemove $((corner * (1000 * scale - 1))) 0
    return 1
  }
  read -r window_x window_y <<<"$place"
}
wayland_until 30 "the seeded frame doubled on the output at scale $scale" find_doubled ||
  fail "the output does not show the seeded frame with every pixel a 2 x 2 block"
committed=$(committed_buffer "$program_stderr")
[ "$committed" = "1600x1200 $scale" ] ||
  fail "the last buffer committed is not 1600 x 1200 at buffer scale $scale: $committed"
echo "ok: the seeded frame at $window_x,$window_y with every pixel a 2 x 2 block, buffers of 1600 x 1200 at scale $scale"
kill -TERM "$program_pid"
program_exit 10
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "ok: SIGTERM ends it with 0"
