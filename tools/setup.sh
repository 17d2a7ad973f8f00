# Shared set-up for tools/run, tools/test and tools/bench: install the Debian
# packages that are missing, then configure and build. Sourced, not run.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libxext-dev libwayland-dev fonts-liberation
  libpng-dev wayland-protocols libxkbcommon-dev
  xvfb xdotool x11-utils x11-xkb-utils imagemagick wmctrl openbox xfonts-base weston
  sway wtype jq cage xwayland mutter dbus
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils mandoc groff-base man-db
)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    # A package whose triggers wait or run (while dpkg installs or removes
    # another package that calls them, man-db's for manual pages; dpkg marks
    # it half-configured while they run) is installed too.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
      grep -qE '^install ok (installed|triggers-pending|triggers-awaited|half-configured)$' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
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
