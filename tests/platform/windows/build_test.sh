#!/usr/bin/env bash
# tools/windows cross-compiles the program into the given folder and prints
# where motefield.exe is: a 64-bit Windows program without a console,
# needing no DLL but the system's, with nothing beside it.
# Usage: build_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir=$1
source_dir=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$source_dir/tests/support/windows_executable.sh"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$source_dir/tools/windows" "$build_dir" >"$log" 2>&1 || fail "tools/windows failed: $(tail -n 30 "$log")"
exe=$(tail -n 1 "$log")
[ "$exe" = "$build_dir/bin/motefield.exe" ] || fail "tools/windows printed '$exe'"
check_windows_executable "$exe"
beside=$(cd "$build_dir/bin" && ls)
[ "$beside" = motefield.exe ] || fail "beside motefield.exe: $(tr '\n' ' ' <<<"$beside")"
echo "ok: tools/windows made $exe, importing only $(x86_64-w64-mingw32-objdump -p "$exe" |
  awk '/DLL Name:/ {printf "%s ", $3}')"
