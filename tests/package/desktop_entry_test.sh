#!/usr/bin/env bash
# The launcher entry as the install writes it, for prefixes with each kind
# of character the entry format reserves: desktop-file-validate accepts it
# and GLib's launcher (gio launch, as menus use it) starts exactly the
# program under that prefix.
# Usage: desktop_entry_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

names=(plain 'with space' 'dollar$sign' 'double"quote' "single'quote" 'back\slash' 'back`tick'
  'semi;colon' 'amper&sand' 'paren(the)sis' 'star*quest?' 'tilde~hash#' 'less<more>pipe|')
index=0
for name in "${names[@]}"; do
  index=$((index + 1))
  prefix="$work/$index/$name"
  mkdir -p "$prefix/games"
  # A stand-in for the demo that says which path it was started by.
  printf '#!/bin/sh\nprintf %%s "$0" >"%s/ran"\n' "$work/$index" >"$prefix/games/motefield"
  chmod 755 "$prefix/games/motefield"
  entry=$work/$index/motefield.desktop
  cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DMOTEFIELD_ENTRY_SOURCE="$source_dir/packaging/motefield.desktop.in" \
    -DMOTEFIELD_ENTRY_OUTPUT="$entry" -DMOTEFIELD_GAMES_DIR=games \
    -P "$source_dir/packaging/desktop_entry.cmake" >"$work/cmake.log" 2>&1 ||
    fail "prefix '$name': writing the entry: $(cat "$work/cmake.log")"
  report=$(desktop-file-validate "$entry" 2>&1) || fail "prefix '$name': desktop-file-validate: $report"
  [ -z "$report" ] || fail "prefix '$name': desktop-file-validate: $report"
  env -i PATH=/usr/bin:/bin HOME="$work" gio launch "$entry" >"$work/gio.log" 2>&1 ||
    fail "prefix '$name': gio launch: $(cat "$work/gio.log") ($(grep '^Exec=' "$entry"))"
  deadline=$((SECONDS + 10))
  until [ -s "$work/$index/ran" ]; do
    [ $SECONDS -lt $deadline ] || fail "prefix '$name': gave up after 10 s waiting for the program to start ($(grep '^Exec=' "$entry"))"
    sleep 0.1
  done
  [ "$(cat "$work/$index/ran")" = "$prefix/games/motefield" ] ||
    fail "prefix '$name': started '$(cat "$work/$index/ran")' ($(grep '^Exec=' "$entry"))"
  echo "ok: $(grep '^Exec=' "$entry")"
done
