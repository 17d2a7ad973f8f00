# What the legs under real compositors (tests/app/sway_test.sh, cage_test.sh,
# mutter_test.sh, and the scale legs wayland_scale_test.sh and
# sway_scale_test.sh) share. Sourced at a leg's top with the leg's arguments
# MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME; brings in tools/lib/wayland_session.sh
# and the frame helpers of tests/support/window_frames.sh (same, grab_equals,
# grab_differs, reference, fallen_rows), with grab reading the client area
# off the compositor's output. Sets program, snapshot, locate, work (a
# scratch folder, removed at exit) and pids (processes killed at exit).
# Right after sourcing, the leg sets
#   compositor        its compositor's name, for messages
#   program_stderr    where the program's stderr goes
#   compositor_log    the compositor's log, shown on failure
#   program_pid_file  (optional) a file naming one more process to kill at exit
# and, once the program runs, program_pid (its process); it defines
# program_exit SECONDS (the program's exit code, or fails when it keeps
# running) or uses start_program below, which comes with both.

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wayland_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_frames.sh"

program=$1
snapshot=$2
locate=$3

# For the sanitizer build (harmless otherwise): leaks of the libraries
# behind Wayland are not ours.
leg_lsan_options=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/wayland_lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

work=$(mktemp -d)
pids=()
program_pid_file=
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  [ -n "$program_pid_file" ] && [ -s "$program_pid_file" ] && kill -KILL "$(cat "$program_pid_file")" 2>/dev/null
  stop_wayland_session
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: says what failed, with the program's stderr (without the
# lines WAYLAND_DEBUG adds) and the end of the compositor's log, and ends the
# leg.
fail() {
  echo "FAIL: $*" >&2
  [ -s "$program_stderr" ] && grep -avE '^\[ *[0-9]+\.[0-9]+\] ' "$program_stderr" | sed 's/^/program: /' >&2
  [ -s "$compositor_log" ] && grep -v 'Basic output test' "$compositor_log" | tail -n 5 |
    sed "s/^/$compositor: /" >&2
  exit 1
}

# scaled_reference NAME SCALE: the reference NAME with every pixel a
# SCALE x SCALE block, in $work/NAME-xSCALE.rgb.
scaled_reference() {
  perl -e '
    my $scale = $ARGV[0];
    local $/; my $frame = <STDIN>;
    for my $row (0 .. 599) {
      my $line = join "", map { substr($frame, ($row * 800 + $_) * 3, 3) x $scale } 0 .. 799;
      print $line x $scale;
    }' "$2" <"$work/$1.rgb" >"$work/$1-x$2.rgb"
}

# committed_buffer LOG: "WIDTHxHEIGHT SCALE" of the buffer last committed
# on the window's surface (the first one given a role), and the buffer scale
# it went with, from the program's WAYLAND_DEBUG=1 log. Reads the whole log
# only for the surface and the buffers' sizes, and the commits in its end.
committed_buffer() {
  { grep -a -m 1 ' -> xdg_wm_base@[0-9]*\.get_xdg_surface(' "$1"
    grep -a ' -> wl_shm_pool@[0-9]*\.create_buffer(' "$1"
    tail -n 3000 "$1"; } | awk '
    !surface && / -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
      match($0, /wl_surface@[0-9]+\)/)
      surface = " -> " substr($0, RSTART, RLENGTH - 1) "."
    }
    / -> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@/ {
      split(substr($0, index($0, "new id ") + 7), field, /[,)] */)
      size[field[1]] = field[3] "x" field[4]
    }
    surface && index($0, surface) {
      request = substr($0, index($0, surface) + length(surface))
      if (request ~ /^attach\(/) {
        split(substr(request, 8), field, /,/)
        attached = (field[1] in size) ? size[field[1]] : field[1]
      } else if (request ~ /^set_buffer_scale\(/) {
        scale = request
        gsub(/[^0-9]/, "", scale)
      } else if (request ~ /^commit\(/) {
        committed = attached " " (scale ? scale : 1)
      }
    }
    END { print committed }'
}

# The client area off the compositor's output, where find_window found it.
grab() { grab_client_area "$locate" "$work" "$work/$1.rgb"; }
# The client area shows the seeded frame now (no wait).
until_seeded() { grab_equals seeded; }
# Finds the seeded frame on the output; sets window_x and window_y.
find_window() { find_client_area "$locate" "$work/seeded.rgb" "$work"; }
# Keys typed into the compositor's window, 150 ms apart.
send_keys() { DISPLAY=$host_display xdotool key --delay 150 "$@"; }
# The processor time PID has used, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# process_ended PID: PID is gone or a zombie.
process_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# start_program: the program on Wayland alone, as from a terminal; sets
# program_pid, and program_exit SECONDS reaps it.
start_program() {
  env -u DISPLAY -u SDL_VIDEODRIVER --default-signal=INT LSAN_OPTIONS="$leg_lsan_options" \
    "$program" 2>"$program_stderr" &
  program_pid=$!
  pids+=("$program_pid")
}
program_exit() {
  wayland_until "$1" "the program to exit" process_ended "$program_pid" || fail "the program did not exit"
  wait "$program_pid"
}

# check_window_shown FIND SEEDED: waits FIND s for the seeded frame on the
# output, moves the pointer off the window, then waits SEEDED s for the
# whole seeded frame in the client area.
check_window_shown() {
  wayland_until "$1" "the seeded frame on $compositor's output" find_window ||
    fail "the window does not show the seeded frame"
  point_away || fail "no place for the pointer off the window"
  wayland_until "$2" "the seeded frame with the pointer away" until_seeded ||
    fail "the seeded frame is not shown whole"
  echo "ok: the window shows the seeded frame at $window_x,$window_y"
}

# check_enter SECONDS: Enter, then waits SECONDS s for the seeded frame.
check_enter() {
  send_keys Return
  wayland_until "$1" "the seeded frame after Enter" until_seeded || fail "Enter did not bring back the seeded frame"
}

# check_keys SECONDS [SETTLE]: 4 lets the field fall one row per frame and
# 9 stops it, typed GAP s apart by one xdotool (the field leaves the window
# within 600 frames, which a fast machine makes in a fraction of a second,
# so no grab may come between them). Where the program took both keys
# before a frame (the seeded picture still) or the field still fell out of
# the window (all black), Enter resets it and the keys go again with the
# next gap.
# Without SETTLE two grabs 0.3 s and 0.6 s after 9 must be the same; with
# SETTLE (a compositor whose pictures lag) it waits SETTLE s for two grabs
# 0.3 s apart to be the same. The still picture must be the seeded one
# moved down by as many rows as frames were made; Enter then resets it
# (waits SECONDS s).
check_keys() {
  local seconds=$1 settle=${2:-} rows gap
  for gap in 0.05 0.1 0.2; do
    DISPLAY=$host_display xdotool key 4 sleep "$gap" key 9
    if [ -n "$settle" ]; then
      settled() { grab fallen && sleep 0.3 && grab_equals fallen; }
      wayland_until "$settle" "the picture to settle after 9" settled || fail "the picture still moves after 9"
    else
      sleep 0.3
      grab fallen
      sleep 0.3
      grab still
      same fallen still || fail "the picture still moves after 9"
    fi
    # No frame and one frame leave the same top row: no frame is told by
    # the picture still being the seeded one.
    rows=$(fallen_rows fallen) && ! same fallen seeded && break
    if [ "$gap" = 0.2 ]; then
      [ -n "$rows" ] || fail "the picture is black after 4 and 9, at every gap"
      fail "4 does not move the field before 9, at every gap"
    fi
    if [ -n "$rows" ]; then rows="no frame between them"; else rows="all black"; fi
    echo "4 and 9 $gap s apart: $rows; Enter, and again"
    check_enter "$seconds"
  done
  [ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
  reference moved key:4 "frames:$rows"
  same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
  check_enter "$seconds"
  echo "ok: 4 then 9 moved the field down $rows rows and stopped it, Enter reset it"
}

# other_focused: the other client has had the keyboard focus (its
# wl_keyboard.enter, in its WAYLAND_DEBUG log).
other_focused() { grep -qaE 'wl_keyboard@[0-9]+\.enter\(' "$work/other.log"; }

# check_focus AWAY SECONDS shown|covered: key 2 (a pattern that moves every
# frame; waits SECONDS s for the field to move, so that the key is the
# program's before another client can take the focus), then weston-flower
# takes the focus; AWAY s after it has the keyboard focus, the program may
# use at most 3 ticks of processor time over a second. The compositor may
# be slow to map and focus a new client while the program hands it frames
# back to back (mutter, on a busy machine, has taken more than 3 s): the
# measure starts from the focus change, which it waits 20 s for. When the
# window stays shown (shown), the two grabs a second apart must be the same
# and frames must resume against the second; when the other client may
# cover it (covered), it waits 5 s for that client to end and frames must
# resume against a grab taken then. Waits SECONDS s for frames to resume.
check_focus() {
  local away=$1 seconds=$2 mode=$3 other ticks used since=back
  send_keys 2
  wayland_until "$seconds" "the field to move after 2" grab_differs seeded || fail "2 does not move the field"
  WAYLAND_DEBUG=1 weston-flower >/dev/null 2>"$work/other.log" &
  other=$!
  pids+=("$other")
  wayland_until 20 "weston-flower to get the keyboard focus" other_focused ||
    fail "weston-flower did not get the keyboard focus"
  sleep "$away"
  [ "$mode" = shown ] && grab inactive1
  ticks=$(cpu_ticks "$program_pid")
  sleep 1
  [ "$mode" = shown ] && grab inactive2
  used=$(($(cpu_ticks "$program_pid") - ticks))
  if [ "$mode" = shown ]; then
    same inactive1 inactive2 || fail "frames go on without the focus"
    since=inactive2
  fi
  [ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
  kill -TERM "$other"
  if [ "$mode" = covered ]; then
    wayland_until 5 "the other client to end" process_ended "$other" || fail "weston-flower did not end"
    grab back
  fi
  wayland_until "$seconds" "frames with the focus back" grab_differs "$since" ||
    fail "frames do not resume with the focus back"
  echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"
}

# check_closed SECONDS HOW: waits SECONDS s for the program to end after it
# was closed (HOW, for messages) and wants 0.
check_closed() {
  local code
  program_exit "$1"
  code=$?
  [ "$code" -eq 0 ] || fail "$2 gave exit code $code"
  echo "ok: $2 exits with 0"
}

# check_compositor_lost FIND PID: waits FIND s for the (newly started)
# program's window, kills the compositor PID, then waits 5 s for the
# program to end with 1 and the one-line message.
check_compositor_lost() {
  local code
  wayland_until "$1" "the seeded frame on $compositor's output" find_window || fail "no window"
  kill -KILL "$2"
  program_exit 5
  code=$?
  [ "$code" -eq 1 ] || fail "losing $compositor gave exit code $code"
  [ "$(cat "$program_stderr")" = "The connection to the display was lost." ] ||
    fail "losing $compositor did not give the one-line message"
  echo "ok: losing $compositor ends the program with its message and 1"
}
