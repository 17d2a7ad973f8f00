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
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "gave up after $1 s waiting for $what" >&2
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
  weston --backend="$backend" --socket="$WAYLAND_DISPLAY" --idle-time=0 --use-pixman "$@" \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  wayland_pids+=("$weston_pid")
  wayland_until 15 "weston's socket $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" wayland_socket_ready
}

# start_wayland_session WORK: Xvfb, and weston's X11 backend in it with a
# 1000 x 800 output at the Xvfb's top left.
start_wayland_session() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1024x832x24 -nolisten tcp 3>"$work/host-display" 2>/dev/null &
  wayland_pids+=($!)
  wayland_until 10 "Xvfb to name its display" test -s "$work/host-display" || return 1
  host_display=":$(head -n 1 "$work/host-display")"
  DISPLAY=$host_display start_weston "$work" x11-backend.so --width=1000 --height=800 || return 1
  # The compositor's keyboard follows the X pointer into its window.
  DISPLAY=$host_display xdotool mousemove 500 400
}

# start_headless_weston WORK: weston without any output device or seat.
start_headless_weston() {
  start_weston "$1" headless-backend.so --width=1000 --height=800
}

stop_wayland_session() {
  local pid
  for pid in "${wayland_pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${wayland_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  wayland_pids=()
}

# grab_output FILE: the compositor's whole output as raw RGB (1024 wide).
grab_output() { DISPLAY=$host_display import -window root -depth 8 "rgb:$1" 2>/dev/null; }
