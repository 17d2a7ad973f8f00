# A private Wayland compositor for tests, the soak and the bench: weston's X11
# backend nested in a private Xvfb (it has a seat whose keyboard and pointer
# come from that X server, so xdotool drives it and import reads its output
# back), or weston's headless backend (no seat at all). Sourced, not run.
#
# Each start sets, in the caller's shell:
#   wayland_pids      the processes to stop (stop_wayland_session stops them)
#   XDG_RUNTIME_DIR   a private 0700 folder holding the compositor's socket
#   WAYLAND_DISPLAY   the socket's name (exported)
#   host_display      the Xvfb's display (":N") for xdotool and import
#   weston_pid        the compositor's process

wayland_pids=()

# wayland_until SECONDS WHAT COMMAND...: retries COMMAND every 0.1 s; on
# giving up says on stderr what it waited for.
wayland_until() {
  local seconds=$1 deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "gave up after $seconds s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

wayland_socket_ready() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && weston-info >/dev/null 2>&1; }

# start_weston WORK BACKEND [OPTIONS...]: weston on a socket of its own in
# WORK/runtime; its log goes to WORK/weston.log.
start_weston() {
  local work=$1 backend=$2
  shift 2
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  export WAYLAND_DISPLAY=motefield-test
  # No animations: a window that opens, closes or gets the focus is at once
  # where it ends up, for the pictures read back and the focus moves.
  printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
    >"$work/weston.ini"
  weston --config="$work/weston.ini" --backend="$backend" --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    --use-pixman "$@" \
    </dev/null >"$work/weston.log" 2>&1 &
  weston_pid=$!
  wayland_pids+=("$weston_pid")
  wayland_until 15 "weston's socket $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" wayland_socket_ready
}

# start_wayland_session WORK: Xvfb, and weston's X11 backend in it with a
# 1000 x 800 output at the Xvfb's top left.
start_wayland_session() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1024x832x24 -nolisten tcp -noreset 3>"$work/host-display" >/dev/null 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  DISPLAY=$host_display start_weston "$work" x11-backend.so --width=1000 --height=800 || return 1
  # The compositor's keyboard follows the X pointer into its window.
  DISPLAY=$host_display xdotool mousemove 500 400
}

# start_scaled_wayland_session WORK SCALE: as start_wayland_session, with an
# output of that integer scale (1000 x 800 units, SCALE times as many pixels
# each way), in an Xvfb of 1024·SCALE x 832·SCALE.
start_scaled_wayland_session() {
  local work=$1 scale=$2
  Xvfb -displayfd 3 -screen 0 "$((1024 * scale))x$((832 * scale))x24" -nolisten tcp -noreset \
    3>"$work/host-display" >/dev/null 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  DISPLAY=$host_display start_weston "$work" x11-backend.so --width=1000 --height=800 \
    --scale="$scale" || return 1
  DISPLAY=$host_display xdotool mousemove $((500 * scale)) $((400 * scale))
}

# start_headless_weston WORK: weston without any output device or seat.
start_headless_weston() {
  start_weston "$1" headless-backend.so --width=1000 --height=800
}

# Safe under set -e and in an EXIT trap: it always succeeds.
stop_wayland_session() {
  local pid
  for pid in "${wayland_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${wayland_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  wayland_pids=()
}

# grab_output FILE: the compositor's whole output as raw RGB (1024 wide).
grab_output() { DISPLAY=$host_display import -window root -depth 8 "rgb:$1" 2>/dev/null; }

# find_client_area LOCATE_FRAME FRAME.rgb WORK: sets window_x and window_y to
# where the compositor's output shows the 800 x 600 FRAME. The compositor
# draws its pointer into the output, so on a miss the pointer goes to the
# other bottom corner for the next try.
pointer_corner=0
find_client_area() {
  local place
  grab_output "$3/screen.rgb" || return 1
  place=$("$1" "$3/screen.rgb" 1024 "$2" 800 600) || {
    pointer_corner=$((1 - pointer_corner))
    DISPLAY=$host_display xdotool mousemove $((pointer_corner * 999)) 799
    return 1
  }
  read -r window_x window_y <<<"$place"
}

# point_away: the pointer where it covers none of the client area, and
# still over the compositor's output, which has the keyboard while the
# pointer is in it.
point_away() {
  local x y spot
  for spot in "0 0" "999 0" "0 799" "999 799" "500 0" "500 799"; do
    read -r x y <<<"$spot"
    if [ $((x + 40)) -le "$window_x" ] || [ "$x" -ge $((window_x + 800)) ] ||
      [ $((y + 40)) -le "$window_y" ] || [ "$y" -ge $((window_y + 600)) ]; then
      DISPLAY=$host_display xdotool mousemove "$x" "$y"
      return 0
    fi
  done
  return 1
}

# grab_client_area LOCATE_FRAME WORK OUT.rgb: the client area as raw RGB.
grab_client_area() {
  grab_output "$2/screen.rgb" &&
    "$1" --crop "$2/screen.rgb" 1024 "$window_x" "$window_y" 800 600 >"$3"
}

# close_by_frame: the close button of the frame drawn around the window
# (libdecor's, right end of the title bar above the client area).
close_by_frame() {
  DISPLAY=$host_display xdotool mousemove $((window_x + 800 - 14)) $((window_y - 12)) sleep 0.3 click 1
}

# start_sway_session WORK [OUTPUTS [MODE]]: Xvfb, and sway's X11 backend in
# it with OUTPUTS outputs (1 by default; X11-1, X11-2, ...) of MODE pixels
# (1000x800 by default), each at the Xvfb's top left; started by root, as the
# unprivileged user nobody (wlroots compositors refuse to run as root). Sets
# sway_pid and SWAYSOCK; its log goes to WORK/sway/sway.log.
start_sway_session() {
  local work=$1 outputs=${2:-1} mode=${3:-1000x800} as_user=() output
  [ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  Xvfb -displayfd 3 -screen 0 "$((${mode%x*} + 24))x$((${mode#*x} + 32))x24" -nolisten tcp -noreset \
    3>"$work/host-display" >/dev/null 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  chmod 755 "$work"
  mkdir -p "$work/runtime" "$work/sway"
  [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$work/runtime" "$work/sway"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  export WAYLAND_DISPLAY=
  for output in $(seq "$outputs"); do echo "output X11-$output mode $mode"; done >"$work/sway/config"
  printf '%s\n' 'xwayland disable' 'focus_follows_mouse no' >>"$work/sway/config"
  chmod 644 "$work/sway/config"
  env -i PATH="$PATH" HOME="$work/sway" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DISPLAY="$host_display" \
    WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS="$outputs" \
    "${as_user[@]}" sway --config "$work/sway/config" </dev/null >"$work/sway/sway.log" 2>&1 &
  sway_pid=$!
  wayland_pids+=("$sway_pid")
  # sway names its socket itself, in the private folder.
  sway_ready() {
    local socket
    for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
      [ -S "$socket" ] && WAYLAND_DISPLAY=$(basename "$socket")
    done
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] &&
      swaymsg -s "$SWAYSOCK" -t get_outputs 2>/dev/null |
      jq -e "[.[] | select(.current_mode.width == ${mode%x*})] | length == $outputs" >/dev/null
  }
  wayland_until 15 "sway's sockets in $XDG_RUNTIME_DIR" sway_ready || return 1
  export SWAYSOCK
  DISPLAY=$host_display xdotool mousemove 500 400
}

# start_cage_session WORK COMMAND...: Xvfb, and cage's X11 backend in it
# (1024 x 768 output at the Xvfb's top left), as the unprivileged user
# nobody, running COMMAND as its one application. Sets cage_pid; cage's log
# goes to WORK/cage/cage.log. The application runs as nobody too: what it
# writes goes into WORK/cage, which is nobody's.
start_cage_session() {
  local work=$1
  shift
  Xvfb -displayfd 3 -screen 0 1024x832x24 -nolisten tcp -noreset 3>"$work/host-display" >/dev/null 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  chmod 755 "$work"
  mkdir -p "$work/runtime" "$work/cage"
  chown nobody:nogroup "$work/runtime" "$work/cage"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  env -i PATH="$PATH" HOME="$work/cage" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DISPLAY="$host_display" \
    WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
    cage -- "$@" </dev/null >"$work/cage/cage.log" 2>&1 &
  cage_pid=$!
  wayland_pids+=("$cage_pid")
  cage_ready() {
    local socket
    for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
      [ -S "$socket" ] && WAYLAND_DISPLAY=$(basename "$socket")
    done
    [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]
  }
  WAYLAND_DISPLAY=
  wayland_until 15 "cage's socket in $XDG_RUNTIME_DIR" cage_ready || return 1
  export WAYLAND_DISPLAY
  DISPLAY=$host_display xdotool mousemove 1000 700
}

# start_mutter_session WORK: Xvfb, and mutter nested in it (--nested
# --wayland, its own D-Bus session) with a 1000 x 800 output at the Xvfb's
# top left. Sets mutter_pid; its log goes to WORK/mutter.log.
start_mutter_session() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1024x832x24 -nolisten tcp -noreset 3>"$work/host-display" >/dev/null 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  export WAYLAND_DISPLAY=motefield-mutter
  rm -f "$work/mutter.pid"
  # dbus-run-session ends with mutter; mutter is the process to stop.
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DISPLAY="$host_display" \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1000x800 \
    dbus-run-session -- sh -c 'echo $$ >"$0/mutter.pid"; exec mutter --nested --wayland --no-x11 \
      --wayland-display="$1"' "$work" "$WAYLAND_DISPLAY" </dev/null >"$work/mutter.log" 2>&1 &
  wayland_pids+=($!)
  wayland_until 10 "mutter to start" test -s "$work/mutter.pid" || return 1
  mutter_pid=$(cat "$work/mutter.pid")
  wayland_pids=("$mutter_pid" "${wayland_pids[@]}")
  mutter_ready() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && weston-info >/dev/null 2>&1; }
  wayland_until 20 "mutter's socket $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" mutter_ready || return 1
  DISPLAY=$host_display xdotool mousemove 500 400
}
