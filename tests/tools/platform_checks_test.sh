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

# Calls: each FILE (under platform/) defines a function of its own, and a
# CALLER>CALLEE pair calls the callee's; the files go into two libraries as
# CMake builds them (the objects in CMakeFiles/NAME.dir, laid out as the
# sources), common/ into the core and the rest into the other.
call_cases=(
  "pass|common/window.cpp>x11/frame.cpp"
  "pass|x11/frame.cpp>common/frame_copy.cpp"
  "pass|wayland/presenter.cpp>wayland/connection.cpp"
  "fail|x11/frame.cpp>wayland/seat.cpp"
  "fail|wayland/presenter.cpp>x11/frame.cpp"
  "fail|common/window.cpp>common/message_pump.cpp common/message_pump.cpp>common/window.cpp"
  # Files of one name in two folders are two files: no loop between them,
  # and common/window.cpp is no file of web/.
  "pass|common/window.cpp>common/message_pump.cpp web/message_pump.cpp>web/window.cpp"
  "pass|x11/frame.cpp>common/window.cpp web/window.cpp>web/canvas.cpp"
)
function_of() { echo "Of_$(tr -c 'A-Za-z0-9\n' _ <<<"$1")"; }
for entry in "${call_cases[@]}"; do
  IFS='|' read -r want calls <<<"$entry"
  rm -rf "$work/platform" "$work/build"
  declare -A body=()
  for call in $calls; do
    caller=${call%>*} callee=${call#*>}
    body[$caller]+="void $(function_of "$callee")(); "
    body[$caller]+="void $(function_of "$caller")_$(function_of "$callee")() { $(function_of "$callee")(); } "
    body[$callee]+=""
  done
  for file in "${!body[@]}"; do
    mkdir -p "$work/platform/$(dirname "$file")"
    echo "void $(function_of "$file")() {} ${body[$file]}" >"$work/platform/$file"
    library=platform
    [[ $file == common/* ]] && library=platform_core
    objects=$work/build/CMakeFiles/$library.dir
    mkdir -p "$objects/$(dirname "$file")"
    g++ -c "$work/platform/$file" -o "$objects/$file.o" || exit 1
    ar qc "$work/build/lib$library.a" "$objects/$file.o"
  done
  unset body
  libraries=("$work"/build/lib*.a)
  expect "$want" "calls $calls" "$source_dir/tools/check-platform-layers" "${libraries[@]}"
done
# An object of a file since removed is not read; a member that is two
# objects of one name is refused.
rm -rf "$work/build"
mkdir -p "$work/build/CMakeFiles/platform.dir/x11" "$work/build/CMakeFiles/platform.dir/wayland" \
  "$work/build/CMakeFiles/platform.dir/web"
echo 'void Seat() {}' >"$work/seat.cpp"
echo 'void Seat(); void Frame() { Seat(); }' >"$work/frame.cpp"
g++ -c "$work/seat.cpp" -o "$work/build/CMakeFiles/platform.dir/wayland/seat.cpp.o" || exit 1
g++ -c "$work/frame.cpp" -o "$work/build/CMakeFiles/platform.dir/x11/frame.cpp.o" || exit 1
g++ -c "$work/seat.cpp" -o "$work/build/CMakeFiles/platform.dir/web/seat.cpp.o" || exit 1
ar qc "$work/build/libplatform.a" "$work/build/CMakeFiles/platform.dir/x11/frame.cpp.o"
expect pass "an object that is no member" "$source_dir/tools/check-platform-layers" \
  "$work/build/libplatform.a"
ar qc "$work/build/libplatform.a" "$work/build/CMakeFiles/platform.dir/web/seat.cpp.o"
expect fail "a member of two objects" "$source_dir/tools/check-platform-layers" \
  "$work/build/libplatform.a"

[ $failures -eq 0 ] && echo "the folder rules hold in every case"
exit $((failures > 0))
