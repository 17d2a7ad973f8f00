#!/usr/bin/env bash
# The program on a high-density X desktop (Xft.dpi 192 in the server's
# resources, as GNOME and KDE set it at scale 2): a client area of 1600 x 1200
# showing the snapshot tool's seeded frame with every pixel an exact 2 x 2
# block, keys moving the field as at scale 1; at 288 dpi (scale 3, where
# 1/3 is not exact in the server's fixed point) 2400 x 1800 with every pixel
# an exact 3 x 3 block; and without the resource, or at 96 dpi, the window of
# 800 x 600 as before.
# Usage: x11_scale_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT
set -uo pipefail

program=$1
snapshot=$2
source "$(dirname "$0")/../../tools/lib/x_session.sh"
source "$(dirname "$0")/../support/window_frames.sh"
title=$motefield_title

work=$(mktemp -d)
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/program: /' "$work/stderr" >&2
  x_session_logs
  exit 1
}

# Above scale 1 a grab is the window's picture in program pixels, and fails
# unless every pixel of it is an exact block of the scale.
scale=1
grab() {
  import -window "$window" -depth 8 "rgb:$work/device.rgb" 2>/dev/null || return 1
  if [ "$scale" -eq 1 ]; then
    mv "$work/device.rgb" "$work/$1.rgb"
    return
  fi
  perl -e '
    my $scale = shift; local $/; my $frame = <STDIN>;
    my $bytes = 800 * $scale * 3;
    my $more = $scale - 1;
    exit 1 if length($frame) != $bytes * 600 * $scale;
    my $out = "";
    for my $row (0 .. 599) {
      my $line = substr($frame, $row * $scale * $bytes, $bytes);
      for my $copy (1 .. $more) {
        exit 1 if $line ne substr($frame, ($row * $scale + $copy) * $bytes, $bytes);
      }
      $line =~ s/\G(...)(?:\1){$more}/$1/gs;
      exit 1 if length($line) != 2400;
      $out .= $line;
    }
    print $out;' "$scale" <"$work/device.rgb" >"$work/$1.rgb"
}

x_session_start --wm 2560x1920x24 || fail "no X server with a window manager"
reference seeded frames:1

# run_at DPI SCALE: the program started with Xft.dpi at DPI (none when
# empty): its client area is 800 x 600 times SCALE and shows the seeded
# frame at that scale.
run_at() {
  local dpi=$1 geometry
  scale=$2
  xrdb -remove
  [ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -merge || fail "xrdb -merge of Xft.dpi: $dpi"
  env --default-signal=INT "$program" 2>"$work/stderr" &
  program_pid=$!
  x_track "$program_pid"
  window=$(x_wait_window 15 --name "^$title\$") || fail "no window titled '$title' (Xft.dpi ${dpi:-unset})"
  geometry=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$geometry" = "$((800 * scale))x$((600 * scale))" ] ||
    fail "client area is $geometry with Xft.dpi ${dpi:-unset}"
  xdotool windowactivate --sync "$window" 2>/dev/null
  x_wait 10 "the seeded frame at scale $scale" grab_equals seeded ||
    fail "with Xft.dpi ${dpi:-unset} the window does not show the seeded frame at scale $scale"
  echo "ok: Xft.dpi ${dpi:-unset}: client area $geometry showing the seeded frame at scale $scale"
}

stop_program() {
  kill -TERM "$program_pid"
  x_wait_exit 10 "$program_pid" || fail "the program did not exit on SIGTERM"
  [ "$x_exit_status" -eq 0 ] || fail "exit status $x_exit_status after SIGTERM"
}

for case in ":1" "96:1" "192:2" "288:3"; do
  run_at "${case%%:*}" "${case##*:}"
  [ "$scale" -eq 1 ] || check_fall_and_stop 10
  stop_program
done
