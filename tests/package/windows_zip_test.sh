#!/usr/bin/env bash
# The Windows zip tools/package makes: one folder named after the zip, with
# the program, which needs no DLL but the system's, and the README as text.
# Usage: windows_zip_test.sh ZIP SOURCE_DIR VERSION
set -uo pipefail
zip=$1
source_dir=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$source_dir/tests/support/windows_executable.sh"

folder=motefield-${version}-windows-x86_64
listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort) || fail "unzip cannot read $zip"
expected=$(printf '%s\n' "$folder/README.txt" "$folder/motefield.exe")
[ "$listed" = "$expected" ] || fail "the zip holds: $(tr '\n' ' ' <<<"$listed")"
unzip -q "$zip" -d "$work" || fail "unzip failed"
check_windows_executable "$work/$folder/motefield.exe"
cmp -s "$work/$folder/README.txt" "$source_dir/README.md" || fail "README.txt is not the README"
grep -q 'tested under Wine' "$work/$folder/README.txt" || fail "the README says nothing of Windows"
echo "ok: $(basename "$zip") holds $folder/ with motefield.exe and README.txt"
