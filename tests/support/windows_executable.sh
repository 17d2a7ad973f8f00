# What the Windows build's program must be, for the test of tools/windows and
# the test of the zip that tools/package makes. Sourced; the caller defines
# fail MESSAGE.
#
#   check_windows_executable EXE SOURCE_DIR
#       a 64-bit Windows program without a console that imports only DLLs
#       every Windows has (the C++ runtime is linked in; D3DX, which comes
#       with the DirectX runtime only, is found at run time, never imported),
#       among them the multimedia timer's, whose clock level 4 reads; and
#       whose resources hold the launcher's icon pictures, the version
#       information and the application manifest

windows_system_dlls='d3d9.dll dinput8.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll winmm.dll'

check_windows_executable() {
  local exe=$1 source_dir=$2 kind dlls dll
  [ -f "$exe" ] || fail "no file $exe"
  kind=$(file -b "$exe")
  [[ $kind == "PE32+ executable (GUI) x86-64"* ]] || fail "$exe is: $kind"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
  [ -n "$dlls" ] || fail "$exe imports no DLL at all"
  for dll in $dlls; do
    [[ " $windows_system_dlls " == *" $dll "* ]] || fail "$exe needs $dll, not a system DLL"
  done
  grep -qx winmm.dll <<<"$dlls" || fail "$exe does not import winmm.dll (timeGetTime)"
  check_windows_resources "$exe" "$source_dir"
}

# check_windows_resources EXE SOURCE_DIR: the icon (16, 32, 48 and 256 pixels,
# each the launcher icon's picture of that size), the version information
# (product Motefield, the project's version) and the manifest (per-monitor
# DPI awareness v2 with the older setting beside it, the supported systems).
check_windows_resources() {
  local exe=$1 source_dir=$2 dir listed version picture size
  dir=$(mktemp -d)
  listed=$(wrestool -l "$exe" 2>&1) || fail "wrestool -l $exe: $listed"
  for type in group_icon version; do
    grep -q "type=$type " <<<"$listed" || fail "$exe has no $type resource: $listed"
  done
  wrestool -x --type=group_icon "$exe" >"$dir/motefield.ico" 2>/dev/null || fail "no icon in $exe"
  (cd "$dir" && icotool -x motefield.ico) || fail "the icon of $exe cannot be read"
  [ "$(icotool -l "$dir/motefield.ico" | grep -o -- '--width=[0-9]*' | cut -d= -f2 | tr '\n' ' ')" = "16 32 48 256 " ] ||
    fail "the icon's sizes: $(icotool -l "$dir/motefield.ico")"
  for picture in "$dir"/motefield_*.png; do
    size=$(identify -format '%w' "$picture")
    [ "$(compare -metric AE "$picture" "$source_dir/packaging/icons/motefield-$size.png" null: 2>&1)" = 0 ] ||
      fail "the $size-pixel icon of $exe is not packaging/icons/motefield-$size.png"
  done

  version=$(sed -n 's/^project(motefield VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
  wrestool -x --raw --type=version "$exe" 2>/dev/null | strings -el >"$dir/version"
  for pair in ProductName=Motefield "ProductVersion=$version" "FileVersion=$version"; do
    [ "$(grep -A 1 -xF "${pair%%=*}" "$dir/version" | sed -n 2p)" = "${pair#*=}" ] ||
      fail "the version information does not say $pair: $(tr '\n' ' ' <"$dir/version")"
  done

  wrestool -x --raw --type=24 --name=1 "$exe" >"$dir/manifest" 2>/dev/null
  [ -s "$dir/manifest" ] || fail "$exe has no application manifest"
  xmllint --noout "$dir/manifest" 2>"$dir/xmllint" || fail "the manifest is not well-formed: $(cat "$dir/xmllint")"
  grep -qF '>PerMonitorV2, PerMonitor</dpiAwareness>' "$dir/manifest" || fail "the manifest has no per-monitor DPI awareness v2"
  grep -qF '>true/pm</dpiAware>' "$dir/manifest" || fail "the manifest has no dpiAware fallback"
  grep -qF '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' "$dir/manifest" ||
    fail "the manifest does not list Windows 10 and 11 as supported"
  rm -rf "$dir"
}
