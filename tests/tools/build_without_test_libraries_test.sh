#!/usr/bin/env bash
# On a machine without GoogleTest and Google Benchmark (as after tools/run
# alone) the project still configures, says in one line each what it leaves
# out, and its default build makes the two programs and no test or benchmark.
# Usage: build_without_test_libraries_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 ||
  fail "configuring without the test libraries: $(tail -n 20 "$work/configure.log")"
grep -qx -- '-- GoogleTest not found: .*' "$work/configure.log" ||
  fail "no note on the missing GoogleTest: $(cat "$work/configure.log")"
grep -qx -- '-- Google Benchmark not found: .*' "$work/configure.log" ||
  fail "no note on the missing Google Benchmark: $(cat "$work/configure.log")"
echo "ok: configured without them: $(grep -E 'not found: ' "$work/configure.log" | tr '\n' ' ')"

cmake --build "$work/build" -j 2 >"$work/build.log" 2>&1 || fail "building: $(tail -n 30 "$work/build.log")"
programs=$(cd "$work/build/bin" && ls)
[ "$programs" = "$(printf 'motefield\nmotefield-snapshot')" ] || fail "the build made [$programs]"
[ -z "$(ctest --test-dir "$work/build" -N | grep -E '^ +Test +#')" ] || fail "tests were configured"
"$work/build/bin/motefield-snapshot" --version >"$work/version" || fail "the built motefield-snapshot does not run"
echo "ok: the default build made only $(echo $programs), which run: $(cat "$work/version")"
