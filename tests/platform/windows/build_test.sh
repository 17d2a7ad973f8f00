#!/usr/bin/env bash
# tools/windows cross-compiles the program into the given folder and prints
# where motefield.exe is: a 64-bit Windows program without a console,
# needing no DLL but the system's, with its resources, with nothing beside
# it. The 32-bit build (into BUILD_DIR-i686) compiles too: there the calls
# between the program and the system have a calling convention of their own,
# which a window procedure declared without it does not match.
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
check_windows_executable "$exe" "$source_dir"
beside=$(cd "$build_dir/bin" && ls)
[ "$beside" = motefield.exe ] || fail "beside motefield.exe: $(tr '\n' ' ' <<<"$beside")"
echo "ok: tools/windows made $exe, importing only $(x86_64-w64-mingw32-objdump -p "$exe" |
  awk '/DLL Name:/ {printf "%s ", $3}')"

i686_dir=$build_dir-i686
(unset CPPFLAGS CXXFLAGS LDFLAGS
  cmake -S "$source_dir" -B "$i686_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-i686.cmake" -DMOTEFIELD_PLATFORM=windows &&
  cmake --build "$i686_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}") >"$log" 2>&1 ||
  fail "the 32-bit build failed: $(grep -m 5 -E 'error|Error' "$log")"
kind=$(file -b "$i686_dir/bin/motefield.exe")
[[ $kind == "PE32 executable (GUI) Intel 80386"* ]] || fail "the 32-bit build made: $kind"
echo "ok: the 32-bit build compiles and links"
