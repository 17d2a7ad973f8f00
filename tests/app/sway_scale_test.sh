#!/usr/bin/env bash
# The program following its output's integer scale under sway (its X11
# backend nested in a private Xvfb, as the user nobody), with two outputs of
# 1800 x 1400 pixels: X11-1 at scale 1 and X11-2 at scale 2. After each step
# the output the window is on shows the snapshot tool's seeded frame with
# every pixel an exact s x s block, the last buffer committed is 800·s x
# 600·s pixels at buffer scale s, and the window keeps its 800 x 600 units,
# s following the output: X11-1's scale set to 2 and back to 1 while the
# window stays shown on it, then the window moved to X11-2 and back, where it
# is not focused and makes no frames.
# Usage: sway_scale_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

source "$(dirname "$0")/../support/compositor_leg.sh"
compositor=sway
program_stderr=$work/stderr
compositor_log=$work/sway/sway.log
output_width=1800
output_height=1400

reference seeded frames:1
scaled_reference seeded 2

start_sway_session "$work" 2 "${output_width}x$output_height" || fail "no nested sway with two outputs"
# X11-2 right of X11-1 at either scale of X11-1, so that nothing on X11-1
# ever touches it.
swaymsg output X11-1 position 0 0 scale 1 >/dev/null || fail "swaymsg output X11-1"
swaymsg output X11-2 position "$output_width" 0 scale 2 >/dev/null || fail "swaymsg output X11-2"
swaymsg focus output X11-1 >/dev/null || fail "swaymsg focus output X11-1"

# The output holding the window, and the window's size in units.
window_output() {
  swaymsg -t get_tree | jq -r '.nodes[] | select(.type == "output") |
    select([.. | objects | select(.app_id? == "motefield")] | length > 0) | .name'
}
window_size() {
  swaymsg -t get_tree |
    jq -r '.. | objects | select(.app_id? == "motefield") | "\(.window_rect.width)x\(.window_rect.height)"'
}
# What the window is, for messages.
window_state() {
  echo "the window on $(window_output), $(window_size) units, last committed $(committed_buffer "$program_stderr")"
}

# shows_at OUTPUT SCALE: the window is on OUTPUT, its last buffer was
# 800·SCALE x 600·SCALE at buffer scale SCALE, and OUTPUT shows the seeded
# frame with every pixel a SCALE x SCALE block.
shows_at() {
  local output=$1 scale=$2 frame=seeded
  [ "$scale" -eq 1 ] || frame=seeded-x$scale
  [ "$(window_output)" = "$output" ] || return 1
  [ "$(committed_buffer "$program_stderr")" = "$((800 * scale))x$((600 * scale)) $scale" ] || return 1
  grim -o "$output" -t ppm "$work/output.ppm" 2>/dev/null || return 1
  tail -c $((output_width * output_height * 3)) "$work/output.ppm" >"$work/output.rgb"
  "$locate" "$work/output.rgb" "$output_width" "$work/$frame.rgb" $((800 * scale)) $((600 * scale)) >/dev/null
}

# check_shown_at OUTPUT SCALE WHAT: waits 15 s for shows_at OUTPUT SCALE,
# then wants the window at 800 x 600 units.
check_shown_at() {
  wayland_until 15 "the seeded frame at scale $2 on $1" shows_at "$1" "$2" ||
    fail "$3: not shown at scale $2 on $1 ($(window_state))"
  [ "$(window_size)" = 800x600 ] || fail "$3: $(window_state)"
  echo "ok: $3: the seeded frame on $1 in exact $2 x $2 blocks, buffers of $((800 * $2)) x $((600 * $2)) at scale $2, 800 x 600 units"
}

WAYLAND_DEBUG=1 start_program
check_shown_at X11-1 1 "started on the output of scale 1"

# At the output's top left it stays inside X11-1 at scale 2 too (900 x 700
# units): the scale changes under it, and it never enters another output.
swaymsg '[app_id=motefield] move position 0 0' >/dev/null || fail "swaymsg move position 0 0"
check_shown_at X11-1 1 "at the top left"
swaymsg output X11-1 scale 2 >/dev/null || fail "swaymsg output X11-1 scale 2"
check_shown_at X11-1 2 "its output's scale set to 2"
swaymsg output X11-1 scale 1 >/dev/null || fail "swaymsg output X11-1 scale 1"
check_shown_at X11-1 1 "its output's scale set back to 1"

# Moved to the other output the window loses the focus (sway keeps it on
# the output left) and makes no frames: its last picture follows the scale.
swaymsg '[app_id=motefield] move container to output X11-2' >/dev/null || fail "swaymsg move to X11-2"
check_shown_at X11-2 2 "moved to the output of scale 2"
swaymsg '[app_id=motefield] move container to output X11-1' >/dev/null || fail "swaymsg move to X11-1"
check_shown_at X11-1 1 "moved back to the output of scale 1"

swaymsg '[app_id=motefield] kill' >/dev/null || fail "swaymsg kill"
check_closed 10 "closing the window"
