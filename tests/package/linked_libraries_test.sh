#!/usr/bin/env bash
# The libraries the two programs load: the font goes through FreeType
# itself, never SDL_ttf, and the windows through Xlib and libwayland, never
# SDL.
#   linked_libraries_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT
set -uo pipefail
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
demo=$(ldd "$1") || fail "ldd $1 failed"
tool=$(ldd "$2") || fail "ldd $2 failed"
! grep -q "libSDL2_ttf" <<<"$demo$tool" || fail "SDL_ttf is linked: $(grep libSDL2_ttf <<<"$demo$tool")"
! grep -q "libSDL2" <<<"$demo$tool" || fail "SDL is linked: $(grep libSDL2 <<<"$demo$tool")"
grep -q "libfreetype\.so" <<<"$demo" || fail "the demo does not link FreeType"
echo "PASS: FreeType for the font, no SDL_ttf, no SDL"
