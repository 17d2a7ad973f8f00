#!/usr/bin/env bash
# The real program under sway (its X11 backend nested in a private Xvfb, as
# the unprivileged user nobody), driven as a user would: started right after
# a wtype run (sway then focuses it with no keymap), it floats by itself at
# 800 x 600 showing the seeded frame; keys; another client taking the focus;
# tiled then floated again; client-side decorations asked for; closing; sway
# going away.
# Usage: sway_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

source "$(dirname "$0")/../support/compositor_leg.sh"
compositor=sway
program_stderr=$work/stderr
compositor_log=$work/sway/sway.log

start_sway_session "$work" || fail "no nested sway"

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
check_window_shown 15 5
process_ended "$program_pid" && fail "the program ended after the focus came without a keymap"
wayland_until 5 "the window floating at 800x600" node_is "floating_con 800x600" ||
  fail "the window does not float at 800x600: $(node)"
echo "ok: started after wtype, floating at 800x600"

check_keys 10

# Another client takes the focus: frames stop; when it goes, they resume.
check_focus 1 5 shown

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
# SDL may build the window's toplevel anew for its own decorations, so the
# window can be missing from the tree for a moment.
in_tree() { [ -n "$(node)" ]; }
wayland_until 10 "the window in sway's tree after border csd" in_tree || fail "after border csd the window is gone"
seeded_on_screen || fail "after border csd the window does not show the seeded frame"
echo "ok: after border csd the window is there and shows the seeded frame"

# Closed by sway: 0.
swaymsg '[app_id=motefield] kill' >/dev/null || fail "swaymsg kill"
check_closed 10 "closing the window"

# sway goes away: the message and 1.
start_program
check_compositor_lost 15 "$sway_pid"
