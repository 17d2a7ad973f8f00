# What the Windows build's program must be, for the test of tools/windows and
# the test of the zip that tools/package makes. Sourced; the caller defines
# fail MESSAGE.
#
#   check_windows_executable EXE   a 64-bit Windows program without a console
#                                  that imports only DLLs every Windows (or
#                                  its DirectX runtime) has: the C++ runtime
#                                  is linked in

windows_system_dlls='d3d9.dll d3dx9_43.dll dinput8.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll'

check_windows_executable() {
  local exe=$1 kind dlls dll
  [ -f "$exe" ] || fail "no file $exe"
  kind=$(file -b "$exe")
  [[ $kind == "PE32+ executable (GUI) x86-64"* ]] || fail "$exe is: $kind"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
  [ -n "$dlls" ] || fail "$exe imports no DLL at all"
  for dll in $dlls; do
    [[ " $windows_system_dlls " == *" $dll "* ]] || fail "$exe needs $dll, not a system DLL"
  done
}
