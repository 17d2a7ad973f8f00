# Checks of an installed motefield under one prefix, shared by the test of
# `cmake --install` and the test of the Debian package's contents. Sourced.

# fail MESSAGE: the test fails with MESSAGE.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expected_files SOURCE_DIR: the files an install holds, relative to its
# prefix: the listed ones, and the README's pictures and pages as the source
# tree has them.
expected_files() {
  {
    cat "$1/tests/package/installed_files.txt"
    (cd "$1/docs" && find . \( -name '*.png' -o -name '*.md' \) -printf 'share/doc/motefield/docs/%P\n')
  } | LC_ALL=C sort
}

# check_installed_tree PREFIX VERSION SOURCE_DIR [INSTALLED_FOR]: exactly the
# listed files, with their modes, a valid launcher entry that runs the
# program by its full path (under INSTALLED_FOR, the prefix the tree was
# installed for, default PREFIX) and whose icon is there, icons of the size
# their folder names, manual pages that render without a warning and carry
# the version, the docs as in the source tree.
check_installed_tree() {
  local prefix=$1 version=$2 source=$3 installed_for=${4:-$1}
  local listed actual
  listed=$(expected_files "$source")
  actual=$(cd "$prefix" && find . -not -type d -printf '%P\n' | LC_ALL=C sort)
  [ "$actual" = "$listed" ] ||
    fail "installed files differ from tests/package/installed_files.txt and docs/*.png, docs/*.md:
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
  # A path of plain characters stands as it is, any other in quotes (the
  # tests' prefixes have no character that would need escaping in them).
  local program=$installed_for/games/motefield exec
  exec=$program
  [[ $program =~ ^[-A-Za-z0-9_/.+,:@=]+$ ]] || exec="\"$program\""
  grep -qxF "Exec=$exec" "$desktop" || fail "the launcher does not run $exec: $(grep '^Exec=' "$desktop")"
  [ -x "$prefix/games/motefield" ] || fail "the launcher's program is not installed"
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
  for picture in "$source"/docs/*.png "$source"/docs/*.md; do
    cmp -s "$picture" "$prefix/share/doc/motefield/docs/$(basename "$picture")" ||
      fail "the installed $(basename "$picture") differs"
  done
  cmp -s "$source/packaging/copyright" "$prefix/share/doc/motefield/copyright" ||
    fail "the installed copyright file differs"
  [ "$(zcat "$prefix/share/doc/motefield/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not version $version"
}

# launch_from_menu DATA_DIR PROGRAM USER: gtk-launch motefield as USER (root,
# or when this runs as root also nobody) with the launcher entry found under
# DATA_DIR and the PATH root or a non-login shell has, without any games
# folder, as a menu would start it. PROGRAM, the installed demo, must show its
# window on $DISPLAY under USER; it is ended again by SIGTERM.
launch_from_menu() {
  local data=$1 program=$2 user=$3 home log
  local path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  [ "$user" = root ] || path=/usr/local/bin:/usr/bin:/bin
  home=$(mktemp -d)
  log=$home/gtk-launch.log
  chmod 777 "$home"
  local command=(env -i "DISPLAY=$DISPLAY" "HOME=$home" "PATH=$path" "XDG_DATA_DIRS=$data" NO_AT_BRIDGE=1
    gtk-launch motefield)
  if [ "$(id -u)" -eq 0 ] && [ "$user" != root ]; then
    command=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups "${command[@]}")
  fi
  "${command[@]}" >"$log" 2>&1 || fail "gtk-launch motefield as $user: $(cat "$log")"
  local window pid
  window=$(x_wait_window 15 --name "^$motefield_title\$") ||
    fail "gtk-launch motefield as $user (PATH $path) showed no window: $(cat "$log")"
  pid=$(xdotool getwindowpid "$window") || fail "the launched window has no process id"
  [ "$(readlink "/proc/$pid/exe")" = "$program" ] ||
    fail "the launcher started $(readlink "/proc/$pid/exe"), not $program"
  [ "$(stat -c %U "/proc/$pid")" = "$user" ] || fail "the launched demo runs as $(stat -c %U "/proc/$pid")"
  kill -TERM "$pid"
  # Not our child: gone, or a zombie its new parent has yet to reap.
  x_wait 10 "the launched motefield to end after SIGTERM" \
    bash -c "! [ -e /proc/$pid ] || grep -q '^[0-9]* (.*) Z' /proc/$pid/stat" ||
    fail "the launched motefield did not end"
  rm -rf "$home"
  echo "ok: gtk-launch motefield as $user, with PATH $path, starts $program"
}
