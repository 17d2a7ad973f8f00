# Checks of an installed motefield under one prefix, shared by the test of
# `cmake --install` and the test of the Debian package's contents. Sourced.

# fail MESSAGE: the test fails with MESSAGE.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expected_files SOURCE_DIR: the files an install holds, relative to its
# prefix: the listed ones, and the README's pictures as the source tree has them.
expected_files() {
  {
    cat "$1/tests/package/installed_files.txt"
    (cd "$1/docs" && find . -name '*.png' -printf 'share/doc/motefield/docs/%P\n')
  } | LC_ALL=C sort
}

# check_installed_tree PREFIX VERSION SOURCE_DIR: exactly the listed files,
# with their modes, a valid launcher entry whose program and icon are there,
# icons of the size their folder names, manual pages that render without a
# warning and carry the version, the docs as in the source tree.
check_installed_tree() {
  local prefix=$1 version=$2 source=$3
  local listed actual
  listed=$(expected_files "$source")
  actual=$(cd "$prefix" && find . -not -type d -printf '%P\n' | LC_ALL=C sort)
  [ "$actual" = "$listed" ] ||
    fail "installed files differ from tests/package/installed_files.txt and docs/*.png:
$(diff <(echo "$listed") <(echo "$actual"))"

  local path mode
  while read -r path; do
    mode=$(stat -c %a "$prefix/$path")
    case $path in
      bin/* | games/*) [ "$mode" = 755 ] || fail "$path has mode $mode, not 755" ;;
      *) [ "$mode" = 644 ] || fail "$path has mode $mode, not 644" ;;
    esac
  done <<<"$listed"

  local desktop=$prefix/share/applications/motefield.desktop report
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  grep -qx 'Exec=motefield' "$desktop" || fail "the launcher does not run motefield"
  grep -qx 'Icon=motefield' "$desktop" || fail "the launcher's icon is not motefield"
  grep -qx 'StartupWMClass=motefield' "$desktop" || fail "the launcher's window class is not motefield"

  local icon size
  for icon in "$prefix"/share/icons/hicolor/*/apps/motefield.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || fail "$icon is not $size"
  done

  local page text warnings
  for page in man6/motefield.6.gz man1/motefield-snapshot.1.gz; do
    text=$(zcat "$prefix/share/man/$page") || fail "$page is not gzip"
    grep -qF "\"motefield $version\"" <<<"$text" || fail "$page does not carry version $version"
    warnings=$(mandoc -T lint -W warning <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "mandoc on $page: $warnings"
    warnings=$(groff -ww -man -z -Tutf8 <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "groff on $page: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l on $page: $warnings"
  done

  cmp -s "$source/README.md" "$prefix/share/doc/motefield/README.md" || fail "the installed README differs"
  local picture
  for picture in "$source"/docs/*.png; do
    cmp -s "$picture" "$prefix/share/doc/motefield/docs/$(basename "$picture")" ||
      fail "the installed $(basename "$picture") differs"
  done
  cmp -s "$source/packaging/copyright" "$prefix/share/doc/motefield/copyright" ||
    fail "the installed copyright file differs"
  [ "$(zcat "$prefix/share/doc/motefield/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not version $version"
}
