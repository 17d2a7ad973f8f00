#!/usr/bin/env bash
# tools/package and tools/windows install what they need and no test
# package besides: tools/package every build package with dpkg-dev,
# debhelper, git and xz-utils, tools/windows the cross compiler and icoutils (and
# Wine only to run the program). Each
# runs with every package reported missing and neither root nor sudo, so
# that it names, in its one line, all it would install and stops there.
# Usage: package_set_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A PATH of stand-ins (nothing installed, a user who is not root) and the
# few real commands the scripts run before they install.
mkdir -p "$work/bin"
for command in bash dirname grep; do
  ln -s "$(command -v "$command")" "$work/bin/$command"
done
printf '#!/bin/bash\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/bash\necho 1000\n' >"$work/bin/id"
chmod 755 "$work/bin/dpkg-query" "$work/bin/id"

source "$source_dir/tools/setup.sh"

# asked SCRIPT ARGS...: the packages SCRIPT names to install, one a line.
asked() {
  local output
  output=$(env -i "PATH=$work/bin" bash "$source_dir/tools/$1" "${@:2}" 2>&1) &&
    fail "tools/$* went on with nothing installed: $output"
  grep -q 'as root, run: apt-get update && apt-get install ' <<<"$output" ||
    fail "tools/$* did not name what to install: $output"
  sed 's/.*apt-get install //' <<<"$output" | tr ' ' '\n' | grep -v '^$'
}

# check SCRIPT NEEDED ARGS...: SCRIPT asks for every package of the
# space-separated NEEDED, and for no test package outside it.
check() {
  local script=$1 needed=$2 list package
  shift 2
  list=$(asked "$script" "$@") || exit 1
  for package in $needed; do
    grep -qxF "$package" <<<"$list" || fail "tools/$script${*:+ $*} does not install $package: $list"
  done
  for package in "${test_packages[@]}"; do
    grep -qxF "$package" <<<"$list" || continue
    [[ " $needed " == *" $package "* ]] || fail "tools/$script${*:+ $*} installs $package too"
  done
  echo "ok: tools/$script${*:+ $*} installs only: $(tr '\n' ' ' <<<"$list")"
}

check package "${build_packages[*]} dpkg-dev debhelper git xz-utils"
check windows "mingw-w64 icoutils"
check windows "mingw-w64 icoutils wine wine64" --run
