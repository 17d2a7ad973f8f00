#!/usr/bin/env bash
# The committed icons are what tools/icons makes from the snapshot tool's
# picture, byte for byte: nobody edited them, and they still show the motion.
# Usage: icons_test.sh MOTEFIELD_SNAPSHOT SOURCE_DIR
set -uo pipefail
snapshot=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$source_dir/tools/icons" "$snapshot" "$work" || { echo "FAIL: tools/icons failed" >&2; exit 1; }
made=$(cd "$work" && ls)
committed=$(cd "$source_dir/packaging/icons" && ls)
[ "$made" = "$committed" ] || { echo "FAIL: tools/icons makes $made, committed are $committed" >&2; exit 1; }
for icon in $made; do
  cmp -s "$work/$icon" "$source_dir/packaging/icons/$icon" ||
    { echo "FAIL: packaging/icons/$icon is not what tools/icons makes" >&2; exit 1; }
done
echo "ok: tools/icons reproduces the committed icons:" $made
