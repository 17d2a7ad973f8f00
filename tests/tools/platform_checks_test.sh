#!/usr/bin/env bash
# The folder rules of the platform checks, on small trees of their own: each
# case is one include (or one call) that the rules allow or refuse.
# Usage: platform_checks_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect pass|fail WHAT COMMAND...
  local want=$1 what=$2
  shift 2
  if "$@" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: expected the check to $want, it did $got" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

# Includes: FILE (under platform/) and the line added to it.
include_cases=(
  "pass|x11/frame.cpp|#include <X11/Xlib.h>"
  "pass|x11/frame.cpp|#include \"x11/shared_frames.h\""
  "pass|wayland/seat.cpp|#include <wayland-client.h>"
  "pass|x11/events.cpp|#include \"common/window_record.h\""
  "fail|x11/frame.cpp|#include <SDL_syswm.h>"
  "fail|x11/frame.cpp|#include <SDL.h>"
  "fail|wayland/seat.cpp|#include <SDL_video.h>"
  "fail|common/window.cpp|#include <SDL.h>"
  "fail|common/window.cpp|#include <X11/Xlib.h>"
  "fail|common/window.cpp|#include <xcb/shm.h>"
  "fail|common/window.cpp|#include <X11/extensions/Xrender.h>"
  "fail|x11/frame.cpp|#include <wayland-client.h>"
  "fail|common/window.cpp|#include <wayland-client.h>"
  "fail|common/activation.cpp|#include <SDL_syswm.h>"
  "fail|common/window.cpp|#include \"x11/frame.h\""
  "fail|wayland/seat.cpp|#include \"x11/frame.h\""
  "fail|x11/events.cpp|#include \"wayland/session.h\""
  "fail|common/activation.cpp|#include \"wayland/seat.h\""
)
for entry in "${include_cases[@]}"; do
  IFS='|' read -r want file line <<<"$entry"
  rm -rf "$work/src"
  mkdir -p "$work/src/platform/x11" "$work/src/platform/wayland" "$work/src/platform/common"
  echo "$line" >"$work/src/platform/$file"
  expect "$want" "$line in $file" "$source_dir/tools/check-platform-includes" "$work/src"
done
expect pass "the repository's own sources" "$source_dir/tools/check-platform-includes" \
  "$source_dir/src"

# Calls: CALLER calls a function of CALLEE (both under platform/).
call_cases=(
  "pass|common/window.cpp|x11/frame.cpp"
  "pass|x11/frame.cpp|common/frame_copy.cpp"
  "pass|wayland/presenter.cpp|wayland/connection.cpp"
  "fail|x11/frame.cpp|wayland/seat.cpp"
  "fail|wayland/presenter.cpp|x11/frame.cpp"
)
for entry in "${call_cases[@]}"; do
  IFS='|' read -r want caller callee <<<"$entry"
  rm -rf "$work/platform" "$work/objects" "$work/lib.a"
  mkdir -p "$work/objects"
  for file in "$caller" "$callee"; do
    mkdir -p "$work/platform/$(dirname "$file")"
  done
  echo 'void Callee() {}' >"$work/platform/$callee"
  printf 'void Callee();\nvoid Caller() { Callee(); }\n' >"$work/platform/$caller"
  for file in "$caller" "$callee"; do
    g++ -c "$work/platform/$file" -o "$work/objects/$(basename "$file").o" || exit 1
  done
  ar qc "$work/lib.a" "$work"/objects/*.o
  expect "$want" "$caller calling $callee" "$source_dir/tools/check-platform-layers" \
    --folders "$work/platform" "$work/lib.a"
done

[ $failures -eq 0 ] && echo "the folder rules hold in every case"
exit $((failures > 0))
