#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: every file where the install
# rules put it, and both programs run from there.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
build=$1
source_dir=$2
version=$3

work=$(mktemp -d)
chmod 755 "$work"
source "$source_dir/tools/lib/x_session.sh"
source "$source_dir/tests/package/installed_tree.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT

# A prefix whose games folder is on no PATH, with a space in it, which the
# launcher entry has to quote.
prefix="$work/my prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
check_installed_tree "$prefix" "$version" "$source_dir" "$prefix" cmake
echo "ok: every file in its place, launcher entry, AppStream entry and manual pages valid"

output=$("$prefix/games/motefield-snapshot" --version 2>&1) || fail "motefield-snapshot --version failed: $output"
[ "$output" = "motefield-snapshot $version" ] ||
  fail "motefield-snapshot --version says '$output', not 'motefield-snapshot $version'"

# The installed tool makes the same picture as the one in the build tree.
steps=(--clock even key:1 frames:20)
"$prefix/games/motefield-snapshot" --out "$work/installed.ppm" "${steps[@]}" || fail "the installed motefield-snapshot failed"
"$build/bin/motefield-snapshot" --out "$work/built.ppm" "${steps[@]}" || fail "the built motefield-snapshot failed"
cmp -s "$work/installed.ppm" "$work/built.ppm" || fail "the installed motefield-snapshot makes another picture"
head -c 15 "$work/installed.ppm" | cmp -s - <(printf 'P6\n800 600\n255\n') || fail "the picture is not an 800 x 600 PPM"
echo "ok: the installed motefield-snapshot says version $version and makes the picture"

# From a menu: the launcher entry starts the installed demo with a PATH that
# lacks its games folder, as root and as a user.
x_session_start || fail "no X server for the launcher"
users=("$(id -un)")
[ "$(id -u)" -eq 0 ] && users+=(nobody)
for user in "${users[@]}"; do
  launch_from_menu "$prefix/share" "$prefix/games/motefield" "$user"
done
x_session_stop

# The installed demo starts and, without a display, says so and exits 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$prefix/games/motefield" 2>"$work/stderr"
code=$?
[ "$code" -eq 1 ] || fail "the installed motefield without a display exits with $code"
grep -q 'Couldnt create window!\.' "$work/stderr" || fail "the installed motefield without a display: $(cat "$work/stderr")"
echo "ok: the installed motefield runs and reports the missing display"
