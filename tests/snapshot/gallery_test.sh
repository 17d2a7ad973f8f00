#!/usr/bin/env bash
# tools/gallery, run with the built tool into a fresh directory, makes the
# committed docs/gallery-*.png byte for byte; the README shows every picture,
# and docs/snapshot.md every picture with the command that makes it. PNG bytes depend on libpng's and zlib's versions: the
# committed files are those of Debian 12's libpng16 1.6.39 and zlib 1.2.13.
set -uo pipefail
repo=$1
snapshot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

"$repo/tools/gallery" "$snapshot" "$work/docs" >"$work/commands" || fail "tools/gallery failed"
made=$(cd "$work/docs" && ls gallery-*.png 2>/dev/null)
committed=$(cd "$repo/docs" && ls gallery-*.png 2>/dev/null)
[ -n "$made" ] || fail "tools/gallery made no pictures"
[ "$made" = "$committed" ] || fail "made [$made], committed [$committed]"
for name in $made; do
  cmp -s "$work/docs/$name" "$repo/docs/$name" || fail "docs/$name differs from what tools/gallery makes"
done
while IFS= read -r command; do
  grep -qxF "    $command" "$repo/docs/snapshot.md" || fail "docs/snapshot.md does not show: $command"
  picture=${command##*--out docs/}
  picture=${picture%% *}
  grep -qF "](docs/$picture)" "$repo/README.md" || fail "README does not show docs/$picture"
  grep -qF "]($picture)" "$repo/docs/snapshot.md" || fail "docs/snapshot.md does not show $picture"
done <"$work/commands"
[ "$(wc -l <"$work/commands")" -eq 7 ] || fail "expected 7 commands, one per key"
[ $status -eq 0 ] && echo "gallery reproduced: $(echo $made | wc -w) pictures"
exit $status
