# Checks of an installed motefield under one prefix, shared by the test of
# `cmake --install` and the test of the Debian package's contents. Sourced.

# fail MESSAGE: the test fails with MESSAGE.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expected_files SOURCE_DIR LAYOUT: the files an install holds, relative to
# its prefix: those listed in installed_files.txt, where the documents are
# those of `cmake --install` (LAYOUT cmake); the Debian package (LAYOUT
# debian) has its README compressed, the licence as copyright and its
# changelog instead, and its lintian overrides.
expected_files() {
  if [ "$2" = debian ]; then
    grep -v '^share/doc/' "$1/tests/package/installed_files.txt"
    printf 'share/doc/motefield/%s\n' README.md.gz changelog.Debian.gz copyright
    echo share/lintian/overrides/motefield
  else
    cat "$1/tests/package/installed_files.txt"
  fi | LC_ALL=C sort
}

# check_installed_tree PREFIX VERSION SOURCE_DIR INSTALLED_FOR LAYOUT:
# exactly the listed files (expected_files for LAYOUT), with their modes, a
# valid launcher entry that runs the program by its full path (under
# INSTALLED_FOR, the prefix the tree was installed for) and whose icon is
# there, icons of the size their folder names, manual pages that render
# without a warning and carry the version and the licence, an AppStream
# entry that validates, the README and the licence text.
check_installed_tree() {
  local prefix=$1 version=$2 source=$3 installed_for=$4 layout=$5
  local listed actual
  listed=$(expected_files "$source" "$layout")
  actual=$(cd "$prefix" && find . -not -type d -printf '%P\n' | LC_ALL=C sort)
  [ "$actual" = "$listed" ] ||
    fail "installed files differ from tests/package/installed_files.txt ($layout):
$(diff <(echo "$listed") <(echo "$actual"))"

  local path mode
  while read -r path; do
    mode=$(stat -c %a "$prefix/$path")
    case $path in
      games/*) [ "$mode" = 755 ] || fail "$path has mode $mode, not 755" ;;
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
    grep -qx '.SH COPYRIGHT' <<<"$text" || fail "$page has no COPYRIGHT section"
    grep -qF 'MIT License' <<<"$text" || fail "$page does not name the licence"
    warnings=$(mandoc -T lint -W warning <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "mandoc on $page: $warnings"
    warnings=$(groff -ww -man -z -Tutf8 <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "groff on $page: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l on $page: $warnings"
  done

  check_metainfo "$prefix/share/metainfo/motefield.metainfo.xml" "$version"

  local doc=$prefix/share/doc/motefield
  if [ "$layout" = debian ]; then
    cmp -s "$source/README.md" <(zcat "$doc/README.md.gz") || fail "the installed README differs"
    cmp -s "$source/debian/copyright" "$doc/copyright" || fail "the installed copyright file differs"
    check_licence_text "$source" "$doc/copyright"
    [ "$(zcat "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)" = \
      "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)" ] ||
      fail "the installed changelog is not debian/changelog"
  else
    cmp -s "$source/README.md" "$doc/README.md" || fail "the installed README differs"
    cmp -s "$source/LICENSE" "$doc/LICENSE" || fail "the installed LICENSE differs"
  fi
}

# check_metainfo FILE VERSION: the AppStream entry software centres list:
# valid (appstreamcli, pedantic), the component motefield, launched by the
# launcher entry, under the MIT licence, with this release.
check_metainfo() {
  local file=$1 version=$2 report
  [ -f "$file" ] || fail "no AppStream entry $file"
  # The component's id is motefield, as the launcher entry, the window's
  # class and its Wayland app id are: not the reverse domain name AppStream
  # asks for (the project has no domain), which appstreamcli warns of.
  report=$(appstreamcli validate --pedantic --no-net --override=cid-desktopapp-is-not-rdns=info "$file" 2>&1)
  [ "$report" = "I: motefield:4: cid-desktopapp-is-not-rdns motefield

✔ Validation was successful: infos: 1" ] || fail "appstreamcli validate: $report"
  local field
  for field in '<id>motefield</id>' '<launchable type="desktop-id">motefield.desktop</launchable>' \
    '<project_license>MIT</project_license>' "<release version=\"$version\"" '<summary>' '<description>'; do
    grep -qF "$field" "$file" || fail "the AppStream entry lacks $field"
  done
}

# check_licence_text SOURCE_DIR COPYRIGHT: the Debian copyright file carries
# the licence of LICENSE, word for word, and its copyright line's holders.
check_licence_text() {
  local holders
  holders=$(sed -n 's/^Copyright (c) [0-9-]* //p' "$1/LICENSE")
  grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$1/LICENSE")" "$2" ||
    fail "the copyright file does not name $holders as in LICENSE"
  cmp -s <(sed -n '/^Permission/,$p' "$1/LICENSE") \
    <(sed -n '/^ Permission/,$p' "$2" | sed 's/^ //; s/^\.$//') ||
    fail "the copyright file's licence text is not LICENSE's"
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
