#!/usr/bin/env bash
# The program on a high-density X desktop (Xft.dpi 192 in the server's
# resources, as GNOME and KDE set it at scale 2): a client area of 1600 x 1200
# showing the snapshot tool's seeded frame with every pixel an exact 2 x 2
# block, keys moving the field as at scale 1; at 288 dpi (scale 3, where
# 1/3 is not exact in the server's fixed point) 2400 x 1800 with every pixel
# an exact 3 x 3 block; at 240 dpi (2.5) scale 2, rounded down; and without
# the resource, or at 96 dpi, the window of
# 800 x 600 as before. Each way frames can go is
# taken: the shared images (a 24-bit screen), the converted image (a 30-bit
# screen, ten bits a channel) and the same image in the screen's own layout
# (a server without shared memory).
# Usage: x11_scale_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT
set -uo pipefail

source "$(dirname "$0")/../support/x_program_leg.sh"

# A grab is the window's picture in program pixels: it fails unless every
# pixel of it is an exact block of scale x scale device pixels. On a 30-bit
# screen (deep) the picture is read at 16 bits a channel and taken back to
# the screen's ten, each of which must be the frame's eight bits widened as
# the screen's are (the top bits repeated below: 0x80 is 0x202); the grab
# then holds those eight bits.
scale=1
deep=
grab() {
  local bits=8
  [ -n "$deep" ] && bits=16
  import -window "$window" -depth "$bits" -endian MSB "rgb:$work/device.rgb" 2>/dev/null || return 1
  if [ "$scale" -eq 1 ] && [ -z "$deep" ]; then
    mv "$work/device.rgb" "$work/$1.rgb"
    return
  fi
  perl -e '
    my ($scale, $bytes) = @ARGV;
    local $/; my $frame = <STDIN>;
    my $pixel = 3 * $bytes;
    my $row_bytes = 800 * $scale * $pixel;
    exit 1 if length($frame) != 600 * $scale * $row_bytes;
    my $repeats = $scale - 1;
    my $out = "";
    for my $row (0 .. 599) {
      my $line = substr($frame, $row * $scale * $row_bytes, $row_bytes);
      for my $copy (1 .. $repeats) {
        exit 1 if $line ne substr($frame, ($row * $scale + $copy) * $row_bytes, $row_bytes);
      }
      $line =~ s/\G(.{$pixel})\1{$repeats}/$1/gs;
      exit 1 if length($line) != 800 * $pixel;
      $out .= $line;
    }
    if ($bytes == 2) {
      my @channels = unpack "n*", $out;
      for (@channels) {
        my $ten = int(($_ * 1023 + 32767) / 65535);
        exit 1 if ($ten & 3) != ($ten >> 8);
        $_ = $ten >> 2;
      }
      $out = pack "C*", @channels;
    }
    print $out;' "$scale" $((bits / 8)) <"$work/device.rgb" >"$work/$1.rgb"
}

reference seeded frames:1

# run_at DPI SCALE: the program started with Xft.dpi at DPI (none when
# empty): its client area is 800 x 600 times SCALE and shows the seeded
# frame at that scale.
run_at() {
  local dpi=$1 geometry
  scale=$2
  xrdb -remove
  [ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -merge || fail "xrdb -merge of Xft.dpi: $dpi"
  start_program
  geometry=$(client_size)
  [ "$geometry" = "$((800 * scale))x$((600 * scale))" ] ||
    fail "client area is $geometry with Xft.dpi ${dpi:-unset}"
  xdotool windowactivate --sync "$window" 2>/dev/null
  x_wait 20 "the seeded frame at scale $scale" grab_equals seeded ||
    fail "with Xft.dpi ${dpi:-unset} the window does not show the seeded frame at scale $scale"
  echo "ok: Xft.dpi ${dpi:-unset}: client area $geometry showing the seeded frame at scale $scale"
}

# The cases, each DPI:SCALE:DEPTH:OPTIONS:WAY: Xft.dpi (none when empty), the
# scale it gives, the screen's depth and the X server's own options, and the
# way frames then go, for the messages. A row whose server differs from the
# one before starts a server of its own.
cases=(
  ":1:24::the shared images"
  "96:1:24::the shared images"
  "192:2:24::the shared images, scaled"
  "240:2:24::the shared images, scaled (2.5 rounded down)"
  "288:3:24::the shared images, scaled"
  "96:1:30::the converted image"
  "192:2:30::the converted image, scaled"
  "96:1:24:-extension MIT-SHM:the image through the connection"
  "192:2:24:-extension MIT-SHM:the image through the connection, scaled"
)
server=
for case in "${cases[@]}"; do
  IFS=: read -r dpi case_scale depth options way <<<"$case"
  if [ "$server" != "$depth:$options" ]; then
    [ -z "$server" ] || x_session_stop
    # shellcheck disable=SC2086 # the server's options are words of their own
    x_session_start --wm "2560x1920x$depth" $options ||
      fail "no X server of $depth bits ${options:+($options) }with a window manager"
    server=$depth:$options
  fi
  deep=
  [ "$depth" = 30 ] && deep=1
  echo "case: Xft.dpi ${dpi:-unset} on a $depth-bit screen ${options:+($options) }through $way"
  run_at "$dpi" "$case_scale"
  [ "$scale" -eq 1 ] || check_fall_and_stop 20
  kill -TERM "$program_pid"
  wait_exit 10
  status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
done
