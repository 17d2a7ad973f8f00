#!/usr/bin/env bash
# Installs the Debian package with apt, as a user would: motefield-snapshot
# works from a user's PATH, motefield starts in a private X server with a
# window manager, has the launcher's window class and closes with 0, and the
# launcher starts it. Then apt remove takes the package away whole (dpkg
# knows nothing of it and none of its files is left), and so, after a second
# install, does apt purge. Removes the package at the end also when a check
# fails, so the machine is left as it was. Needs root; skipped (77) without
# it, or when motefield is already installed from elsewhere.
# Usage: deb_install_test.sh DEB VERSION SOURCE_DIR
set -uo pipefail
deb=$(realpath "$1")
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

# apt_unlocked ARGUMENTS...: apt-get, waiting up to two minutes while apt or
# dpkg of someone else holds the package database.
apt_unlocked() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=120 "$@"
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
# The package's files and its own folders (those named after it), which
# removing it must take away.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ || $6 ~ /motefield\/$/ {print $6}' | sed 's|^\.||; s|/$||' >"$work/paths"
while read -r path; do
  [ -e "$path" ] && {
    echo "skipped: $path exists outside the package; not replacing it"
    exit $skip
  }
done <"$work/paths"

# install_package: apt installs the package file.
install_package() {
  touch "$marker"
  installed=true
  apt_unlocked install "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(tail -n 20 "$work/apt.log")"
  [ "$(package_status)" = installed ] || fail "after apt-get install the package is '$(package_status)'"
  echo "ok: apt-get install installed the package"
}

# removed_whole HOW: after apt-get HOW (remove or purge) dpkg knows nothing of
# the package, and no file of it, nor a folder it alone had, is left.
removed_whole() {
  apt_unlocked "$1" motefield >"$work/apt.log" 2>&1 || fail "apt-get $1: $(tail -n 20 "$work/apt.log")"
  installed=false
  rm -f "$marker"
  dpkg -l motefield >"$work/dpkg-l" 2>&1 && fail "after apt-get $1, dpkg -l motefield lists: $(cat "$work/dpkg-l")"
  local path left=()
  while read -r path; do
    [ -e "$path" ] && left+=("$path")
  done <"$work/paths"
  [ ${#left[@]} -eq 0 ] || fail "after apt-get $1 these are left: ${left[*]}"
  echo "ok: apt-get $1 took the package away whole: dpkg -l finds nothing, no file left"
}

install_package

# A user's login shell has /usr/games on its PATH (Debian's /etc/profile).
snapshot=$(su -s /bin/bash -l nobody -c 'command -v motefield-snapshot' 2>/dev/null) ||
  fail "motefield-snapshot is not on a user's PATH"
[ "$snapshot" = /usr/games/motefield-snapshot ] || fail "motefield-snapshot on a user's PATH is $snapshot"
output=$(/usr/games/motefield-snapshot --version 2>&1) || fail "motefield-snapshot --version failed: $output"
[ "$output" = "motefield-snapshot $version" ] ||
  fail "motefield-snapshot --version says '$output', not 'motefield-snapshot $version'"
/usr/games/motefield-snapshot --out "$work/fallen.ppm" key:4 frames:30 || fail "motefield-snapshot made no picture"
[ "$(stat -c %s "$work/fallen.ppm")" -eq $((15 + 800 * 600 * 3)) ] || fail "the picture is not 800 x 600"
echo "ok: motefield-snapshot on a user's PATH says version $version and makes a picture"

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

removed_whole remove
install_package
removed_whole purge
