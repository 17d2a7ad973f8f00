#!/usr/bin/env bash
# The real program in a real X server with a window manager, driven as a user
# would: the title, the first frame against the snapshot tool's seeded frame,
# the window's icon against the installed ones, keys, focus, closing, Ctrl+C
# and SIGTERM, and a start without a display.
# Usage: window_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT
set -uo pipefail

source "$(dirname "$0")/../support/x_program_leg.sh"

x_session_start --wm || fail "no X server with a window manager"

reference seeded frames:1

# The window: its title once the field is seeded, and a client area of one
# pixel per particle.
start_program
geometry=$(client_size)
[ "$geometry" = 800x600 ] || fail "client area is $geometry"
xdotool windowactivate --sync "$window" 2>/dev/null

# The first frame is the seeded field, byte for byte.
x_wait 10 "the seeded frame" grab_equals seeded || fail "the window does not show the seeded frame"
echo "ok: window with its title shows the seeded frame"

# The window's icon (_NET_WM_ICON) is the installed icons of 16, 32, 48 and
# 64 pixels, opaque, pixel for pixel.
icons=$(dirname "$0")/../../packaging/icons
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON |
  sed 's/^[^=]*= *//; s/, */\n/g' >"$work/icon.words"
for size in 16 32 48 64; do
  convert "$icons/motefield-$size.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
    awk -v size="$size" 'BEGIN { print size; print size } { printf "%.0f\n", 4278190080 + $1 * 65536 + $2 * 256 + $3 }'
done >"$work/icon.expected"
cmp -s "$work/icon.words" "$work/icon.expected" ||
  fail "the window's icon is not the installed icons ($(wc -l <"$work/icon.words") words, $(wc -l <"$work/icon.expected") expected)"
echo "ok: the window's icon is the installed icons of 16, 32, 48 and 64 pixels"

check_fall_and_stop 10
check_enter 10
check_focus 10 "$program_pid"

# Closing the window ends the program with 0.
wmctrl -i -c "$window"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "closing the window gave exit code $code"
echo "ok: closing the window exits with 0"

# Ctrl+C in the terminal, and SIGTERM while another window has the focus,
# close the window the same way. Arguments are ignored.
start_program --help 9
kill -INT "$program_pid"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "Ctrl+C gave exit code $code"
start_program
xdotool windowactivate --sync "$other" 2>/dev/null
sleep 0.3
kill -TERM "$program_pid"
wait_exit 10
code=$?
[ "$code" -eq 0 ] || fail "SIGTERM gave exit code $code"
echo "ok: Ctrl+C and SIGTERM exit with 0"

# Without a display the window error goes to stderr and the exit code is 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$program" 2>"$work/stderr"
code=$?
[ "$code" -eq 1 ] || fail "without a display the exit code is $code"
grep -q 'Couldnt create window!\.' "$work/stderr" || fail "without a display no window error"
echo "ok: without a display: window error and exit code 1"
