#!/usr/bin/env bash
# tools/package builds the Debian source package and, from it, the binary
# package with debhelper: their names and control fields, the binary's files
# as the install rules put them under /usr, no maintainer scripts, lintian
# (pedantic) without a tag that is not overridden with its reason, a source
# tree that builds the source package again after the build, and a source
# tree of ours left as it was. Leaves the package in OUT_DIR for the
# installation test, and the Windows zip it makes too for the zip's test.
# Usage: deb_build_test.sh OUT_DIR SOURCE_DIR VERSION
set -uo pipefail
out=$1
source_dir=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$source_dir/tests/package/installed_tree.sh"

debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$debian_version" = "$version-1" ] ||
  fail "debian/changelog's version $debian_version is not the project's $version with revision 1"

status_before=$(git -C "$source_dir" status --porcelain --ignored=no 2>&1)
rm -f "$out/motefield.deb"
"$source_dir/tools/package" "$out/build" >"$work/package.log" 2>&1 ||
  fail "tools/package failed: $(tail -n 30 "$work/package.log")"
[ "$(git -C "$source_dir" status --porcelain --ignored=no 2>&1)" = "$status_before" ] ||
  fail "tools/package changed the source tree: $(git -C "$source_dir" status --porcelain)"
deb=$(tail -n 1 "$work/package.log")
dsc=$(tail -n 2 "$work/package.log" | head -n 1)
zip=$(tail -n 3 "$work/package.log" | head -n 1)
[ "$(basename "$deb")" = "motefield_${debian_version}_amd64.deb" ] || fail "tools/package made '$deb'"
[ "$(basename "$dsc")" = "motefield_${debian_version}.dsc" ] || fail "tools/package made '$dsc'"
[ -f "$deb" ] && [ -f "$dsc" ] || fail "no file $deb or $dsc"
echo "ok: tools/package made $(basename "$dsc") and $(basename "$deb"), the source tree untouched"
[ "$(basename "$zip")" = "motefield-${version}-windows-x86_64.zip" ] || fail "tools/package made '$zip'"
rm -f "$out/motefield-windows.zip"
cp "$zip" "$out/motefield-windows.zip" || fail "cannot keep the zip in $out"

# The source package: debhelper 13 with dh, format 3.0 (quilt) on the
# upstream tarball, which holds no debian/.
dsc_field() { sed -n "s/^$1: //p" "$dsc"; }
[ "$(dsc_field Format)" = "3.0 (quilt)" ] || fail "the source package's format is $(dsc_field Format)"
[ "$(dsc_field Version)" = "$debian_version" ] || fail "the source package's version is $(dsc_field Version)"
grep -qF 'debhelper-compat (= 13)' <<<"$(dsc_field Build-Depends)" ||
  fail "Build-Depends lacks debhelper-compat (= 13): $(dsc_field Build-Depends)"
grep -qxE $'\t''dh \$@.*' "$source_dir/debian/rules" || fail "debian/rules does not run dh"
orig=$(dirname "$dsc")/motefield_$version.orig.tar.xz
tar -tJf "$orig" >"$work/orig" || fail "no upstream tarball $orig"
! grep -q '^motefield-[^/]*/debian/' "$work/orig" || fail "the upstream tarball holds debian/"
grep -qx "motefield-$version/LICENSE" "$work/orig" || fail "the upstream tarball has no LICENSE"
echo "ok: the source package: format 3.0 (quilt), debhelper 13"

# The source package builds again from the tree the binary package was built
# in: the build left nothing behind that clean does not remove.
tree=$(dirname "$dsc")/motefield-$version
(cd "$tree" && dpkg-buildpackage -us -uc -S >"$work/again.log" 2>&1) ||
  fail "dpkg-buildpackage -S after the build: $(tail -n 20 "$work/again.log")"
# debian/files is dpkg-buildpackage's own list of what it made, which
# dpkg-source leaves out.
rm -f "$tree/debian/files"
mkdir "$work/fresh"
(cd "$work/fresh" && dpkg-source -x "$dsc" >/dev/null) || fail "dpkg-source -x $dsc failed"
diff -r "$work/fresh/motefield-$version" "$tree" >"$work/diff" ||
  fail "the built tree, cleaned, differs from the source package: $(head -n 20 "$work/diff")"
echo "ok: after the build the tree is clean and builds the source package again"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = motefield ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$debian_version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
grep -qE '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description: $(field Description)"
# The libraries the programs link, found from the binaries, and the font.
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libfreetype6 libfontconfig1 libx11-6 libwayland-client0 fonts-liberation; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
# The font goes through FreeType itself, the windows through the window
# systems' own libraries: no SDL.
for package in libsdl2-ttf-2.0-0 libsdl2-2.0-0; do
  ! grep -qxF "$package" <<<"$names" || fail "Depends has $package: $depends"
done
echo "ok: control fields; Depends: $depends"

# No maintainer scripts: nothing is installed in a linker path, so nothing
# calls ldconfig, and removing the package leaves nothing to purge.
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e failed"
scripts=$(cd "$work/control" && ls | grep -vxE 'control|md5sums')
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
echo "ok: no maintainer scripts"

# The package holds exactly the installed tree, under /usr, owned by root.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files owned by $owners"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/listed"
diff <(expected_files "$source_dir" debian) "$work/listed" >"$work/diff" ||
  fail "dpkg-deb -c differs from tests/package/installed_files.txt: $(cat "$work/diff")"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_installed_tree "$work/root/usr" "$version" "$source_dir" /usr debian
echo "ok: dpkg-deb -c lists every installed file under /usr, and they check out"

# Every tag lintian shows, of any level, fails: each one is mended or
# overridden in debian/ with its reason.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" "$dsc" >"$work/lintian" 2>&1
code=$?
sed 's/^/lintian: /' "$work/lintian"
grep -qE '^[EWIP]: ' "$work/lintian" && fail "lintian reports tags that are not overridden"
[ "$code" -eq 0 ] || fail "lintian exited with $code"
echo "ok: lintian --pedantic on the .deb and the .dsc: nothing but overridden tags"

cp "$deb" "$out/motefield.deb" || fail "cannot keep the package in $out"
