# Shared set-up for tools/run, tools/test and tools/bench: install the Debian
# packages that are missing, then configure and build. Sourced, not run.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running the two programs needs: all that tools/run installs.
build_packages=(
  g++ cmake ninja-build pkg-config
  libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libwayland-dev fonts-liberation
  libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo
  libx11-xcb-dev libxcb-shm0-dev wayland-protocols
  libxrender-dev libxss-dev
  libpng-dev
)

# What the tests, benchmarks, fuzzing and packaging need besides.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xkb-utils imagemagick wmctrl openbox xfonts-base weston libgtk-3-bin libglib2.0-bin
  clang libclang-rt-14-dev
  dpkg-dev debhelper file lintian desktop-file-utils appstream mandoc groff-base man-db
  mingw-w64 icoutils libxml2-utils wine wine64 unzip
  emscripten chromium nodejs npm
  zenity
  sway wtype jq cage xwayland mutter dbus
  x11-xserver-utils
  grim strace
)

# install_packages: the build packages and the test packages.
install_packages() { install_missing "${build_packages[@]}" "${test_packages[@]}"; }

# install_build_packages: only what building and running the demo needs.
install_build_packages() { install_missing "${build_packages[@]}"; }

# What tools/package needs besides the build packages: dpkg-dev and
# debhelper, which build the Debian packages (debian/), and git (which files
# are the project's) and xz-utils for the upstream tarball. tools/windows,
# which it runs for the zip, installs its own.
package_packages=(dpkg-dev debhelper git xz-utils)
# What tools/windows needs: the cross compiler, and icoutils for the
# program's icon; wine and wine64 to run the program (--run).
windows_packages=(cmake ninja-build mingw-w64 icoutils)

# install_missing PACKAGE...: installs those not installed yet, as root or
# through sudo. Without either it says in one line what to run as root and
# fails.
install_missing() {
  local missing=() p
  for p in "$@"; do
    # Node's own builds (NodeSource) bring npm with them and conflict with Debian's.
    [ "$p" = npm ] && command -v npm >/dev/null && continue
    # A package whose triggers wait or run (while dpkg installs or removes
    # another package that calls them, man-db's for manual pages; dpkg marks
    # it half-configured while they run) is installed too.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
      grep -qE '^install ok (installed|triggers-pending|triggers-awaited|half-configured)$' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages and no sudo to install them; as root, run: apt-get update && apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# build NAME [cmake options...]: configure and build into build/NAME.
build() {
  local name=$1
  shift
  cmake -S "$repo" -B "$repo/build/$name" -G Ninja "$@" >/dev/null
  cmake --build "$repo/build/$name" -j "$(nproc)"
}
