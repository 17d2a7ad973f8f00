#!/usr/bin/env bash
# Installs the Debian package with dpkg -i, as a user would: motefield-snapshot
# works from the PATH, motefield starts in a private X server with a window
# manager, has the launcher's window class and closes with 0. Removes the
# package again at the end, also when a check fails, so the machine is left
# as it was. Needs root; skipped (77) without it, or when motefield is
# already installed from elsewhere.
# Usage: deb_install_test.sh DEB VERSION SOURCE_DIR
set -uo pipefail
deb=$1
version=$2
source "$3/tools/lib/x_session.sh"
source "$3/tests/package/installed_tree.sh"
skip=77

# Tests of other checkouts on this machine may install the same package at the
# same time: one at a time, machine-wide. The marker says that this test
# installed the package, so a run that was killed is cleaned up by the next.
lock=/run/lock/motefield-deb-install-test.lock
marker=/var/lib/motefield-deb-install-test.installed

[ "$(id -u)" -eq 0 ] || {
  echo "skipped: installing a package needs root"
  exit $skip
}

work=$(mktemp -d)
installed=false
remove_package() {
  dpkg_unlocked --purge motefield >>"$work/dpkg.log" 2>&1 && rm -f "$marker"
}
cleanup() {
  x_session_stop
  if $installed; then
    remove_package || echo "FAIL: could not remove motefield: $(tail -n 20 "$work/dpkg.log")" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/program: /' "$work/stderr" >&2
  [ -n "$x_session_dir" ] && x_session_logs
  exit 1
}

# dpkg_unlocked ARGUMENTS...: dpkg, retried for up to two minutes while apt or
# dpkg of someone else holds the package database.
dpkg_unlocked() {
  local deadline=$((SECONDS + 120)) code
  while true; do
    dpkg "$@" >"$work/dpkg.try" 2>&1
    code=$?
    cat "$work/dpkg.try"
    grep -q 'lock' "$work/dpkg.try" && [ "$code" -ne 0 ] && [ $SECONDS -lt $deadline ] || return $code
    sleep 1
  done
}

package_status() { dpkg-query -W -f='${db:Status-Status}' motefield 2>/dev/null; }

mkdir -p "$(dirname "$lock")"
exec 9>"$lock"
flock -w 280 9 || fail "another run of this test held $lock for 280 s"

if [ -z "$(package_status)" ] || [ "$(package_status)" = not-installed ]; then
  rm -f "$marker"
elif [ -e "$marker" ]; then
  echo "removing the package left by a killed run of this test"
  remove_package || fail "cannot remove the package a killed run left: $(tail -n 20 "$work/dpkg.log")"
else
  echo "skipped: motefield is installed on this machine already; not replacing it"
  exit $skip
fi
for path in /usr/games/motefield /usr/bin/motefield-snapshot; do
  [ -e "$path" ] && {
    echo "skipped: $path exists outside the package; not replacing it"
    exit $skip
  }
done

touch "$marker"
installed=true
dpkg_unlocked -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(tail -n 20 "$work/dpkg.log")"
[ "$(package_status)" = installed ] || fail "after dpkg -i the package is '$(package_status)'"
echo "ok: dpkg -i installed the package"

snapshot=$(command -v motefield-snapshot) || fail "motefield-snapshot is not on the PATH"
[ "$snapshot" = /usr/bin/motefield-snapshot ] || fail "motefield-snapshot on the PATH is $snapshot"
output=$(motefield-snapshot --version 2>&1) || fail "motefield-snapshot --version failed: $output"
[ "$output" = "motefield-snapshot $version" ] ||
  fail "motefield-snapshot --version says '$output', not 'motefield-snapshot $version'"
motefield-snapshot --out "$work/fallen.ppm" key:4 frames:30 || fail "motefield-snapshot made no picture"
[ "$(stat -c %s "$work/fallen.ppm")" -eq $((15 + 800 * 600 * 3)) ] || fail "the picture is not 800 x 600"
echo "ok: motefield-snapshot from the PATH says version $version and makes a picture"

# The demo where the package put it, in its own X server and window manager.
program=/usr/games/motefield
dpkg -L motefield | grep -qx "$program" || fail "the package has no $program"
x_session_start --wm || fail "no X server with a window manager"

"$program" 2>"$work/stderr" &
program_pid=$!
x_track "$program_pid"
window=$(x_wait_window 15 --name "^$motefield_title\$") || fail "no window titled '$motefield_title'"
class=$(grep '^StartupWMClass=' /usr/share/applications/motefield.desktop | cut -d= -f2)
xprop -id "$window" WM_CLASS | grep -qF "\"$class\"" ||
  fail "the window's class ($(xprop -id "$window" WM_CLASS)) is not the launcher's $class"
echo "ok: $program opens its window, of class $class"

wmctrl -i -c "$window"
x_wait_exit 10 "$program_pid" || fail "motefield still runs 10 s after its window was closed"
[ "$x_exit_status" -eq 0 ] || fail "closing the window gave exit code $x_exit_status"
echo "ok: closing the window ends motefield with 0"

# From the menu, as root and as a user, neither with /usr/games on the PATH.
for user in root nobody; do
  launch_from_menu /usr/share "$program" "$user"
done

remove_package || fail "dpkg --purge: $(tail -n 20 "$work/dpkg.log")"
installed=false
[ "$(package_status)" = not-installed ] || [ -z "$(package_status)" ] ||
  fail "after removal the package is '$(package_status)'"
for path in /usr/games/motefield /usr/bin/motefield-snapshot /usr/share/applications/motefield.desktop; do
  [ -e "$path" ] && fail "$path is still there after removal"
done
echo "ok: dpkg --purge removed it again"
