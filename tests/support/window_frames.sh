# The real window's picture against the snapshot tool's, for the tests that
# drive the program in an X server (tests/app/window_test.sh, and the Windows
# build under Wine). Sourced, after tools/lib/x_session.sh; the caller sets
# `work` (a scratch folder), `snapshot` (the snapshot tool) and `window` (the
# X window showing the client area), and defines fail MESSAGE. The legs
# under real compositors (tests/support/compositor_leg.sh) use the same
# helpers with a grab of their own.
#
#   grab NAME                  the window's picture as raw RGB in $work/NAME.rgb
#   same A B                   two grabs are byte for byte the same
#   grab_equals / grab_differs NAME   a new grab is / is not the same as NAME
#   stands_still / moves NAME  two grabs 0.2 s apart are the same (the first
#                              kept as NAME) / differ
#   reference NAME STEPS...    the snapshot tool's frame after STEPS, as raw RGB
#   fallen_rows NAME           how many rows key 4 moved the field down in a
#                              grab: the first lit byte lies that many rows in

frame_bytes=$((800 * 600 * 3))

grab() { import -window "$window" -depth 8 "rgb:$work/$1.rgb" 2>/dev/null; }
same() { cmp -s "$work/$1.rgb" "$work/$2.rgb"; }
grab_equals() { grab now && same now "$1"; }
grab_differs() { grab now && ! same now "$1"; }
stands_still() { grab "$1" && sleep 0.2 && grab_equals "$1"; }
moves() { grab "$1" && sleep 0.2 && grab_differs "$1"; }

reference() {
  local name=$1
  shift
  "$snapshot" --clock even --out "$work/$name.ppm" "$@" || fail "snapshot $*"
  tail -c "$frame_bytes" "$work/$name.ppm" >"$work/$name.rgb"
}

fallen_rows() {
  local first
  first=$(cmp "$work/$1.rgb" <(head -c "$frame_bytes" /dev/zero) | awk '{print $5}' | tr -d ,)
  [ -n "$first" ] || return 1
  echo $(((first - 1) / 2400))
}

# The steps both window tests take, each given how long a change may take to
# show (SECONDS), with the window active and showing the seeded field.
#
#   check_fall_and_stop SECONDS  4 lets the field fall one row per frame and 9
#                                stops it: the seeded field moved down by as
#                                many rows as frames were made, and still
#   check_enter SECONDS          Enter brings back the seeded field
#   check_focus SECONDS PID      with another window focused, frames stop and
#                                PID uses no processor time; with the focus
#                                back they resume; the other window is left
#                                in `other`

# 9 goes once the field has fallen: after no frame and after one the top row
# drawn is the same, so the rows could not be told apart. The field falls
# out of the window within 600 frames, a fraction of a second on a fast
# machine: where a busy machine let 9 come later (the picture all black),
# Enter resets it and the keys are tried again, three times at most.
check_fall_and_stop() {
  local seconds=$1 rows attempt
  for attempt in 1 2 3; do
    xdotool key 4
    x_wait "$seconds" "the field to fall" grab_differs seeded || fail "4 does not move the field"
    xdotool key 9
    x_wait "$seconds" "the picture to stand still" stands_still fallen ||
      fail "the picture still moves after 9"
    rows=$(fallen_rows fallen) && break
    [ "$attempt" -lt 3 ] || fail "the picture is black after 4 and 9, 3 times"
    echo "the field fell out of the window before 9 (attempt $attempt); Enter, and again"
    check_enter "$seconds"
  done
  [ "$rows" -gt 0 ] && [ "$rows" -lt 600 ] || fail "4 moved the field by $rows rows"
  reference moved key:4 "frames:$rows"
  same fallen moved || fail "after 4 and 9 the picture is not the seeded one moved down $rows rows"
  echo "ok: 4 then 9 moved the field down $rows rows and stopped it"
}

check_enter() {
  xdotool key Return
  x_wait "$1" "the seeded frame" grab_equals seeded || fail "Enter did not bring back the seeded frame"
  echo "ok: Enter brings back the seeded frame"
}

check_focus() {
  local seconds=$1 pid=$2 ticks used
  xdotool key 1
  xmessage -geometry +860+660 other &
  x_track $!
  other=$(x_wait_window 15 --name '^xmessage$') || fail "no second window"
  xdotool windowactivate --sync "$window" 2>/dev/null
  x_wait "$seconds" "the field to move" moves moving || fail "level 0 does not move the field"
  xdotool windowactivate --sync "$other" 2>/dev/null
  x_wait "$seconds" "the picture to stand still" stands_still inactive1 ||
    fail "frames go on without the focus"
  ticks=$(x_cpu_ticks "$pid")
  sleep 1
  grab inactive2
  used=$(($(x_cpu_ticks "$pid") - ticks))
  same inactive1 inactive2 || fail "frames go on without the focus"
  [ "$used" -le 3 ] || fail "$used ticks of processor time used in a second without the focus"
  xdotool windowactivate --sync "$window" 2>/dev/null
  x_wait "$seconds" "a new frame" grab_differs inactive2 || fail "frames do not resume with the focus back"
  echo "ok: frames stop without the focus (${used} ticks in 1 s) and resume with it"
}
