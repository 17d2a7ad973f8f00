#!/usr/bin/env bash
# tools/package builds the Debian package: its name and control fields, its
# files as the install rules put them under /usr, and no lintian errors.
# Leaves the package in OUT_DIR for the installation test, and the Windows
# zip it makes too for the zip's test.
# Usage: deb_build_test.sh OUT_DIR SOURCE_DIR VERSION
set -uo pipefail
out=$1
source_dir=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$source_dir/tests/package/installed_tree.sh"

rm -f "$out/motefield.deb"
"$source_dir/tools/package" "$out/build" >"$work/package.log" 2>&1 ||
  fail "tools/package failed: $(tail -n 30 "$work/package.log")"
deb=$(tail -n 1 "$work/package.log")
[ "$(basename "$deb")" = "motefield_${version}_amd64.deb" ] || fail "tools/package made '$deb'"
[ -f "$deb" ] || fail "no file $deb"
echo "ok: tools/package made $(basename "$deb")"
zip=$(tail -n 2 "$work/package.log" | head -n 1)
[ "$(basename "$zip")" = "motefield-${version}-windows-x86_64.zip" ] || fail "tools/package made '$zip'"
rm -f "$out/motefield-windows.zip"
cp "$zip" "$out/motefield-windows.zip" || fail "cannot keep the zip in $out"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = motefield ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
grep -qE '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description: $(field Description)"
# The libraries the programs link, found from the binaries, and the font.
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libx11-6 fonts-liberation; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
# The font goes through FreeType itself.
! grep -qxF libsdl2-ttf-2.0-0 <<<"$names" || fail "Depends has libsdl2-ttf-2.0-0: $depends"
echo "ok: control fields; Depends: $depends"

# The package holds exactly the installed tree, under /usr, owned by root.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files owned by $owners"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/listed"
diff <(expected_files "$source_dir") "$work/listed" >"$work/diff" ||
  fail "dpkg-deb -c differs from tests/package/installed_files.txt and docs/*.png, docs/*.md: $(cat "$work/diff")"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_installed_tree "$work/root/usr" "$version" "$source_dir" /usr
echo "ok: dpkg-deb -c lists every installed file under /usr, and they check out"

lintian --display-info --pedantic --fail-on error "$deb" >"$work/lintian" 2>&1
code=$?
sed 's/^/lintian: /' "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
[ "$code" -eq 0 ] || fail "lintian exited with $code"
echo "ok: no lintian errors"

cp "$deb" "$out/motefield.deb" || fail "cannot keep the package in $out"
