# The real window's picture against the snapshot tool's, for the tests that
# drive the program in an X server (tests/app/window_test.sh, and the Windows
# build under Wine). Sourced, after tools/lib/x_session.sh; the caller sets
# `work` (a scratch folder), `snapshot` (the snapshot tool) and `window` (the
# X window showing the client area).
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
