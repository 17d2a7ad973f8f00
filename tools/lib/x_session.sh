# One private X session for the scripts and tests that run the real window:
# Xvfb on a display it picks itself (-displayfd), optionally openbox, waits
# that give up with a message saying what they waited for, and stopping
# whatever was started. Sourced, not run; needs bash.
#
#   x_session_start [--wm] [GEOMETRY [OPTION...]]
#                                       Xvfb (default 1024x768x24, OPTIONs
#                                       its own), DISPLAY exported; with
#                                       --wm, openbox too, ready once it
#                                       manages a window
#   x_session_stop                      stops every process started or
#                                       tracked here, the server last
#   x_session_lose_server               kills the server at once (a crash)
#   x_track PID                         stop PID with the session
#   x_stop PID                          SIGTERM, then SIGKILL after 2 s
#   x_wait SECONDS WHAT COMMAND...      retries COMMAND every 0.1 s
#   x_wait_window SECONDS ARGS...       xdotool search --onlyvisible ARGS;
#                                       prints the first window
#   x_wait_exit SECONDS PID             waits for PID to end; its exit code
#                                       is then in x_exit_status
#   x_cpu_ticks PID                     processor time used (clock ticks)
#   x_segments_of PID                   ids of the System V shared-memory
#                                       segments PID created that still exist
#
# x_session_wrapper (an array, empty by default) goes before the server's
# command line, e.g. (unshare -i) for a server in an IPC namespace of its own.
#
# A failing wait returns 1 after printing "gave up after N s waiting for
# WHAT" on stderr. The session's logs (Xvfb's and openbox's stderr) are in
# $x_session_dir; x_session_logs prints them for a failure report.
# A Wayland session would sit beside this file with the same shape.

motefield_title='Motefield press 1-5 keys to change level'

x_session_dir=
x_session_options=()
x_session_wrapper=()
x_session_pids=()
x_exit_status=

x_gave_up() { echo "gave up after $1 s waiting for $2" >&2; }

x_wait() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  until "$@"; do
    if [ "${EPOCHREALTIME/./}" -ge "$deadline" ]; then
      x_gave_up "$seconds" "$what"
      return 1
    fi
    sleep 0.1
  done
}

x_track() { x_session_pids+=("$1"); }

# Ended means gone, a zombie (an ended child stays one until waited for),
# or no longer this shell's child: once an ended child has been waited for,
# its number may be given to another process, which must not be stopped.
x_ended() {
  local fields
  read -ra fields 2>/dev/null <"/proc/$1/stat" || return 0
  # The name (field 2) has no spaces in the programs started here.
  [ "${fields[3]}" != "$$" ] || [ "${fields[2]}" = Z ] || [ "${fields[2]}" = X ]
}

x_stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  x_ended "$pid" || {
    kill "$pid" 2>/dev/null
    local tenth
    for tenth in $(seq 20); do
      x_ended "$pid" && break
      sleep 0.1
    done
    x_ended "$pid" || kill -9 "$pid" 2>/dev/null
  }
  wait "$pid" 2>/dev/null || true
}

x_wait_exit() {
  local seconds=$1 pid=$2
  x_wait "$seconds" "process $pid to end" x_ended "$pid" || return 1
  wait "$pid"
  x_exit_status=$?
}

x_cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# ipcs -m -p: shmid, owner, creator's pid, last pid.
x_segments_of() { ipcs -m -p | awk -v pid="$1" '$1 ~ /^[0-9]+$/ && $3 == pid { print $1 }'; }

x_find_window() {
  local found
  found=$(timeout 5 xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)
  [ -n "$found" ] && echo "$found"
}

x_wait_window() {
  local seconds=$1
  shift
  x_wait "$seconds" "a visible window (xdotool search $*)" x_find_window "$@" >/dev/null &&
    x_find_window "$@"
}

# openbox names itself on the root window (what wmctrl -m reads) before it
# manages windows, and a window mapped in between may never be mapped. It
# is ready once a probe window is in its list of managed windows; while it
# is not, the probe is mapped again.
x_probe_managed() {
  local id
  id=$(timeout 5 xdotool search --name "^$x_probe_title\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] || return 1
  timeout 5 wmctrl -l 2>/dev/null | grep -q " $x_probe_title\$" && return 0
  x_probe_tries=$((x_probe_tries + 1))
  [ $((x_probe_tries % 10)) -eq 0 ] && timeout 5 xdotool windowmap "$id" 2>/dev/null
  return 1
}

x_wm_named() { timeout 5 wmctrl -m >/dev/null 2>&1; }
x_server_answers() { timeout 5 xdpyinfo >/dev/null 2>&1; }

# One try at the session; x_session_start makes up to three, since on a busy
# machine the server now and then reports a display that openbox then fails
# to open (both logs say so when it happens).
# -noreset: an X server resets when its last client leaves and refuses
# connections while it does, so a client arriving just after another left
# (a probe and then openbox, one window program after another) would now and
# then be turned away.
x_session_try() {
  local with_wm=$1 geometry=$2
  "${x_session_wrapper[@]}" Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset "${x_session_options[@]}" \
    3>"$x_session_dir/display" 2>>"$x_session_dir/xvfb.log" &
  x_session_server=$!
  x_wait 10 "Xvfb to report its display" test -s "$x_session_dir/display" || return 1
  export DISPLAY=":$(head -n 1 "$x_session_dir/display")"
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
  x_wait 10 "the X server on $DISPLAY to answer" x_server_answers || return 1
  [ -n "$with_wm" ] || return 0
  openbox --sm-disable >>"$x_session_dir/wm.log" 2>&1 &
  x_session_wm=$!
  x_wait 30 "openbox to name itself on the root window" x_wm_up || return 1
  x_ended "$x_session_wm" && return 1
  x_probe_title="probe $$"
  xmessage -title "$x_probe_title" probe >/dev/null 2>&1 &
  local probe=$!
  x_probe_tries=0
  x_wait 30 "openbox to manage a window" x_probe_managed
  local managed=$?
  x_stop "$probe"
  return $managed
}

# Named, or ended: an openbox that ended is not waited for.
x_wm_up() { x_wm_named || x_ended "$x_session_wm"; }

x_session_start() {
  local with_wm='' geometry=1024x768x24 try
  if [ "${1:-}" = --wm ]; then
    with_wm=1
    shift
  fi
  [ -n "${1:-}" ] && geometry=$1
  x_session_options=("${@:2}")
  x_session_dir=$(mktemp -d)
  for try in 1 2 3; do
    if x_session_try "$with_wm" "$geometry"; then
      [ -z "$with_wm" ] || ! x_ended "$x_session_wm" && return 0
      echo "x_session: openbox ended on $DISPLAY (try $try)" >&2
    else
      echo "x_session: the session on ${DISPLAY:-no display} did not come up (try $try)" >&2
    fi
    x_stop "${x_session_wm:-}"
    x_stop "${x_session_server:-}"
    rm -f "$x_session_dir/display"
  done
  return 1
}

# The X server killed at once, as when it crashes; the manager goes too.
x_session_lose_server() {
  kill -9 "$x_session_server" 2>/dev/null || true
  wait "$x_session_server" 2>/dev/null || true
  x_stop "${x_session_wm:-}"
  x_session_server=''
  x_session_wm=''
}

# -displayfd has the server try every display number from 0 up; for each
# one another server holds it writes these two lines, which are no failure.
x_session_taken_display='SocketCreateListener\(\) failed$|MakeAllCOTSServerListeners: server already running$'
x_session_logs() {
  local log
  for log in "$x_session_dir"/*.log; do
    [ -s "$log" ] && grep -vE "$x_session_taken_display" "$log" | sed "s|^|$(basename "$log" .log): |" >&2
  done
  return 0
}

x_session_stop() {
  local pid
  for pid in "${x_session_pids[@]}"; do x_stop "$pid"; done
  x_session_pids=()
  x_stop "${x_session_wm:-}"
  x_stop "${x_session_server:-}"
  x_session_wm=''
  x_session_server=''
  [ -z "$x_session_dir" ] || rm -rf "$x_session_dir"
  x_session_dir=
}
