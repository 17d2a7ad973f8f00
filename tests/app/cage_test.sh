#!/usr/bin/env bash
# The real program as cage's one application (cage's X11 backend nested in a
# private Xvfb, as the unprivileged user nobody, without -d: cage asks for
# client-side decorations), on Wayland although cage hands it DISPLAY too:
# the window appears with the seeded frame; keys; another client taking the
# focus; SIGTERM (cage has no close button); cage going away.
# Usage: cage_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

source "$(dirname "$0")/../support/compositor_leg.sh"
compositor=cage
program_stderr=$work/cage/stderr
compositor_log=$work/cage/cage.log
program_pid_file=$work/cage/pid

# cage runs this as nobody: the program on Wayland alone; its pid and, once
# it ends, its exit code go into cage's folder.
cat >"$work/application" <<SCRIPT
#!/usr/bin/env bash
env -u DISPLAY -u SDL_VIDEODRIVER LSAN_OPTIONS=$leg_lsan_options \
  "$program" 2>"$program_stderr" &
echo \$! >"$program_pid_file"
wait \$!
echo \$? >"$work/cage/exit-code"
SCRIPT
chmod 755 "$work/application"

exit_code_written() { [ -s "$work/cage/exit-code" ]; }
# program_exit SECONDS: the exit code the application wrote.
program_exit() {
  wayland_until "$1" "the program's exit code" exit_code_written || fail "the program did not exit"
  return "$(cat "$work/cage/exit-code")"
}

reference seeded frames:1

# cage 0.1.4's X11 backend now and then aborts on an X error of its own
# connection while its window appears (BadAtom on ChangeProperty, beside
# many other X servers); a cage that ended by itself before the window was
# seen is started once more, with its log shown.
start_cage_session "$work" "$work/application" || fail "no nested cage"
if ! wayland_until 30 "the seeded frame on cage's output" find_window && process_ended "$cage_pid"; then
  echo "cage ended by itself before the window was seen; its log:"
  sed 's/^/  /' "$compositor_log"
  stop_wayland_session
  rm -f "$program_pid_file" "$work/cage/exit-code" "$work/host-display"
  start_cage_session "$work" "$work/application" || fail "no nested cage"
fi
check_window_shown 30 5
program_pid=$(cat "$program_pid_file")
check_keys 5

# Another client takes the focus (and the screen): frames stop; when it
# goes, they resume.
check_focus 1 5 covered

kill -TERM "$program_pid"
check_closed 10 SIGTERM

# cage goes away: the message and 1.
stop_wayland_session
rm -f "$program_pid_file" "$work/cage/exit-code" "$work/host-display"
start_cage_session "$work" "$work/application" || fail "no nested cage"
check_compositor_lost 15 "$cage_pid"
