#!/usr/bin/env bash
# tools/setup.sh's install_missing, with one package reported missing: as
# root it runs apt-get itself; as a user it goes through sudo; as a user
# without sudo it says in one line what to run as root and fails, running
# nothing. apt-get and sudo are stand-ins that record their arguments; the
# PATH holds only them and what the function itself uses.
# Usage: setup_without_root_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A PATH of stand-ins and the few real commands the function calls.
mkdir -p "$work/bin" "$work/bin-sudo"
for command in bash dirname dpkg-query grep id env cat; do
  ln -s "$(command -v "$command")" "$work/bin/$command"
done
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/bash
echo "apt-get $*" >>"$RECORD"
STAND_IN
cat >"$work/bin-sudo/sudo" <<'STAND_IN'
#!/bin/bash
echo "sudo $1" >>"$RECORD"
exec "$@"
STAND_IN
chmod 755 "$work/bin/apt-get" "$work/bin-sudo/sudo"
cp "$source_dir/tools/setup.sh" "$work/setup.sh"
chmod 644 "$work/setup.sh"

missing=motefield-package-that-does-not-exist
# run USER PATH: install_missing for the missing package as USER (root, or
# nobody when run as root) with that PATH; its exit status, its stdout and
# stderr in $work/output, the stand-ins' record in $work/record.
run() {
  local as=$1 path=$2
  : >"$work/record"
  chmod 666 "$work/record"
  local command=(env -i "PATH=$path" "RECORD=$work/record"
    bash -c 'source "$1/setup.sh"; install_missing "$2"' - "$work" "$missing")
  if [ "$as" != root ] && [ "$(id -u)" -eq 0 ]; then
    command=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${command[@]}")
  fi
  "${command[@]}" >"$work/output" 2>&1
}

if [ "$(id -u)" -eq 0 ]; then
  run root "$work/bin"
  code=$?
  [ "$code" -eq 0 ] || fail "as root: exit $code: $(cat "$work/output")"
  expected="apt-get update -qq
apt-get install -y -qq $missing"
  [ "$(cat "$work/record")" = "$expected" ] || fail "as root, ran: $(cat "$work/record")"
  echo "ok: as root, apt-get installs the missing package"
  users=(nobody)
else
  echo "not root: the user cases run as $(id -un), the root case is left out"
  users=("$(id -un)")
fi

for user in "${users[@]}"; do
  run "$user" "$work/bin:$work/bin-sudo"
  code=$?
  [ "$code" -eq 0 ] || fail "as $user with sudo: exit $code: $(cat "$work/output")"
  expected="sudo apt-get
apt-get update -qq
sudo apt-get
apt-get install -y -qq $missing"
  [ "$(cat "$work/record")" = "$expected" ] || fail "as $user with sudo, ran: $(cat "$work/record")"
  echo "ok: as $user, the install goes through sudo"

  run "$user" "$work/bin"
  code=$?
  [ "$code" -ne 0 ] || fail "as $user without sudo: exit 0"
  [ ! -s "$work/record" ] || fail "as $user without sudo, ran: $(cat "$work/record")"
  [ "$(wc -l <"$work/output")" -eq 1 ] || fail "as $user without sudo, said more than one line: $(cat "$work/output")"
  grep -qF "as root, run: apt-get update && apt-get install $missing" "$work/output" ||
    fail "as $user without sudo, said: $(cat "$work/output")"
  echo "ok: as $user without sudo, one line: $(cat "$work/output")"
done
