#!/usr/bin/env bash
# The legs of tools/test and its summary line: a leg of one check counts
# one, a ctest leg each of its tests as ctest's JUnit report gives them
# (what a test prints cannot pass for a test), a ctest that fails without a
# failed test counts one failure, and the last line is the summary alone.
# Usage: test_summary_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A project of five tests: two pass (one printing what looks like a passed
# testcase of the report), one fails, one is skipped, one is disabled.
mkdir -p "$work/project"
cat >"$work/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(legs NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME prints COMMAND echo "<testcase name=\"fake\" status=\"run\">")
add_test(NAME fails COMMAND false)
add_test(NAME skipped COMMAND sh -c "exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
PROJECT
cmake -S "$work/project" -B "$work/project/build" >/dev/null || fail "cannot configure the test project"
mkdir -p "$work/empty"

# legs ARGUMENTS...: a tools/test of the legs named by ARGUMENTS, its output
# in $work/output; returns legs_summary's status.
legs() {
  (
    source "$source_dir/tools/lib/test_legs.sh"
    for name in "$@"; do
      case $name in
        good) leg "good" true ;;
        bad) leg "bad" false ;;
        tests) ctest_leg "project tests" "$work/project/build" ;;
        none) ctest_leg "no tests" "$work/empty" --no-tests=error ;;
      esac
    done
    legs_summary
  ) >"$work/output" 2>&1
}

legs good good
code=$?
[ "$code" -eq 0 ] || fail "two passing legs: exit $code: $(cat "$work/output")"
[ "$(tail -n 1 "$work/output")" = "summary: 2 passed, 0 failed" ] || fail "two passing legs: $(cat "$work/output")"
echo "ok: two passing legs: $(tail -n 1 "$work/output")"

legs good bad tests none
code=$?
[ "$code" -ne 0 ] || fail "failing legs: exit 0: $(cat "$work/output")"
[ "$(tail -n 1 "$work/output")" = "summary: 3 passed, 3 failed" ] || fail "failing legs: $(cat "$work/output")"
expected="good: passed
bad: failed (exit status 1)
project tests: 2 passed, 1 failed, 2 skipped
no tests: 0 passed, 1 failed, 0 skipped (ctest exited with 8)
summary: 3 passed, 3 failed"
[ "$(tail -n 5 "$work/output")" = "$expected" ] || fail "the leg lines: $(tail -n 5 "$work/output")"
echo "ok: one failing leg, a ctest leg of five tests and one with none:"
tail -n 5 "$work/output"
