#!/usr/bin/env bash
# The real program as cage's one application (cage's X11 backend nested in a
# private Xvfb, as the unprivileged user nobody, without -d: cage asks for
# client-side decorations), on Wayland although cage hands it DISPLAY too:
# the window appears with the seeded frame; keys; another client taking the
# focus; SIGTERM (cage has no close button); cage going away.
# Usage: cage_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

program=$1
snapshot=$2
locate=$3
frame_bytes=$((800 * 600 * 3))

source "$(dirname "$0")/../../tools/lib/wayland_session.sh"

work=$(mktemp -d)
other=
cleanup() {
  [ -s "$work/cage/pid" ] && kill -KILL "$(cat "$work/cage/pid")" 2>/dev/null
  [ -n "$other" ] && kill -KILL "$other" 2>/dev/null
  stop_wayland_session
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/cage/stderr" ] && sed 's/^/program: /' "$work/cage/stderr" >&2
  [ -s "$work/cage/cage.log" ] && grep -v 'Basic output test' "$work/cage/cage.log" | tail -n 5 |
    sed 's/^/cage: /' >&2
  exit 1
}

# cage runs this as nobody: the program on Wayland alone; its pid and, once
# it ends, its exit code go into cage's folder.
suppressions=$(cd "$(dirname "$0")/.." && pwd)/wayland_lsan.supp
cat >"$work/application" <<SCRIPT
#!/usr/bin/env bash
env -u DISPLAY -u SDL_VIDEODRIVER \
  LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0:fast_unwind_on_malloc=0 \
  "$program" 2>"$work/cage/stderr" &
echo \$! >"$work/cage/pid"
wait \$!
echo \$? >"$work/cage/exit-code"
SCRIPT
chmod 755 "$work/application"

grab() { grab_client_area "$locate" "$work" "$work/$1.rgb"; }
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
grab_equals() { grab now && same now "$1"; }
until_seeded() { grab_equals seeded; }
find_window() { find_client_area "$locate" "$work/seeded.rgb" "$work"; }
send_keys() { DISPLAY=$host_display xdotool key --delay 150 "$@"; }
program_pid() { cat "$work/cage/pid" 2>/dev/null; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$(program_pid)/stat"; }
exit_code_written() { [ -s "$work/cage/exit-code" ]; }

reference() {
  local name=$1
  shift
  "$snapshot" --clock even --out "$work/$name.ppm" "$@" || fail "snapshot $*"
  tail -c "$frame_bytes" "$work/$name.ppm" >"$work/$name.rgb"
}

reference seeded frames:1

start_cage_session "$work" "$work/application" || fail "no nested cage"
wayland_until 15 "the seeded frame on cage's output" find_window ||
  fail "the window does not show the seeded frame"
DISPLAY=$host_display xdotool mousemove 1000 700
wayland_until 5 "the seeded frame with the pointer away" until_seeded ||
  fail "the seeded frame is not shown whole"
echo "ok: the window shows the seeded frame at $window_x,$window_y"

# 4 lets the field fall one row per frame, 9 stops it (once it has moved).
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

# Another client takes the focus (and the screen): frames stop; when it
# goes, they resume.
send_keys 2
weston-flower >/dev/null 2>&1 &
other=$!
sleep 1
ticks=$(cpu_ticks)
sleep 1
used=$(($(cpu_ticks) - ticks))
[ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
kill -TERM "$other"
wait "$other" 2>/dev/null
other=
grab back
moving_again() { grab active && ! same back active; }
wayland_until 5 "frames with the focus back" moving_again || fail "frames do not resume with the focus back"
echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"

kill -TERM "$(program_pid)"
wayland_until 10 "the program's exit code" exit_code_written || fail "the program did not exit"
code=$(cat "$work/cage/exit-code")
[ "$code" -eq 0 ] || fail "SIGTERM gave exit code $code"
echo "ok: SIGTERM exits with 0"

# cage goes away: the message and 1.
stop_wayland_session
rm -f "$work/cage/pid" "$work/cage/exit-code" "$work/host-display"
start_cage_session "$work" "$work/application" || fail "no nested cage"
wayland_until 15 "the seeded frame on cage's output" find_window || fail "no window"
kill -KILL "$cage_pid"
wayland_until 5 "the program's exit code" exit_code_written || fail "the program did not exit without cage"
code=$(cat "$work/cage/exit-code")
[ "$code" -eq 1 ] || fail "losing cage gave exit code $code"
[ "$(cat "$work/cage/stderr")" = "The connection to the display was lost." ] ||
  fail "losing cage did not give the one-line message"
echo "ok: losing cage ends the program with its message and 1"
