#!/usr/bin/env bash
# The Windows zip tools/package makes: one folder named after the zip, with
# the program (stripped, needing no DLL but the system's), a README written
# for Windows users and the licence, both as text with Windows line ends.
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
expected=$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/motefield.exe")
[ "$listed" = "$expected" ] || fail "the zip holds: $(tr '\n' ' ' <<<"$listed")"
unzip -q "$zip" -d "$work" || fail "unzip failed"
exe=$work/$folder/motefield.exe
check_windows_executable "$exe" "$source_dir"
symbols=$(x86_64-w64-mingw32-nm "$exe" 2>&1)
[ "$symbols" = "x86_64-w64-mingw32-nm: $exe: no symbols" ] || fail "motefield.exe is not stripped"
echo "ok: motefield.exe, stripped, with its resources"

# crlf_text FILE: every line of FILE ends in CR LF, the last one too.
crlf_text() {
  [ -s "$1" ] && ! grep -qv $'\r$' "$1" && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] ||
    fail "$(basename "$1") does not end every line in CR LF"
}
readme=$work/$folder/README.txt
crlf_text "$readme"
! grep -qE '!\[[^]]*\]\(' "$readme" || fail "README.txt has Markdown image links"
! grep -qiE 'tools/|apt|sudo|debian|linux|\.md\b' "$readme" || fail "README.txt speaks of Linux: $(grep -iE 'tools/|apt|sudo|debian|linux|\.md\b' "$readme")"
for said in "Motefield $version" motefield.exe d3dx9_43.dll 'DirectX End-User Runtime' \
  '"Error Couldnt create font"' LICENSE.txt Enter; do
  grep -qF "$said" "$readme" || fail "README.txt does not say $said"
done
for key in 1 2 3 4 5 9; do
  grep -qE "^  $key  " "$readme" || fail "README.txt does not list key $key"
done
echo "ok: README.txt for Windows users, CR LF, no image links, no Linux steps"

crlf_text "$work/$folder/LICENSE.txt"
cmp -s <(sed 's/\r$//' "$work/$folder/LICENSE.txt") "$source_dir/LICENSE" || fail "LICENSE.txt is not the licence"
echo "ok: $(basename "$zip") holds $folder/ with motefield.exe, README.txt and LICENSE.txt"
