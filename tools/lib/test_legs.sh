# The legs of tools/test and the one summary line it ends with. Each leg
# prints a line of its own when it ends and adds to the counts: one passed
# or failed for a leg that is a single check (a build, a soak), each test
# for a leg that runs ctest. Sourced, not run; needs bash.
#
#   leg NAME COMMAND...              runs COMMAND; passed when it exits 0.
#                                    Returns COMMAND's status.
#   ctest_leg NAME BUILD_DIR ARGS... runs ctest in BUILD_DIR (ARGS its own)
#                                    and counts its tests from its JUnit
#                                    report; a ctest that fails with no
#                                    failed test in it counts one failure.
#   legs_summary                     the leg lines again, then
#                                    "summary: N passed, N failed"; fails
#                                    when anything failed.

legs_passed=0
legs_failed=0
legs_lines=()

# leg_line LINE: prints LINE now and keeps it for the summary.
leg_line() {
  echo "=== $1"
  legs_lines+=("$1")
}

leg() {
  local name=$1 code
  shift
  echo "=== $name"
  "$@"
  code=$?
  if [ "$code" -eq 0 ]; then
    legs_passed=$((legs_passed + 1))
    leg_line "$name: passed"
  else
    legs_failed=$((legs_failed + 1))
    leg_line "$name: failed (exit status $code)"
  fi
  return "$code"
}

ctest_leg() {
  local name=$1 dir=$2 code report
  shift 2
  echo "=== $name"
  report=$(mktemp)
  ctest --test-dir "$dir" --output-junit "$report" "$@"
  code=$?
  # ctest writes one <testcase ...> line per test; what the tests printed is
  # escaped inside them, so a line that starts a testcase is one.
  local passed failed skipped
  passed=$(grep -cE '^\s*<testcase .* status="run">$' "$report")
  failed=$(grep -cE '^\s*<testcase .* status="fail">$' "$report")
  skipped=$(grep -cE '^\s*<testcase .* status="(notrun|disabled)">$' "$report")
  rm -f "$report"
  local note=""
  if [ "$code" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
    note=" (ctest exited with $code)"
  fi
  legs_passed=$((legs_passed + passed))
  legs_failed=$((legs_failed + failed))
  leg_line "$name: $passed passed, $failed failed, $skipped skipped$note"
  return "$code"
}

legs_summary() {
  local line
  echo
  for line in "${legs_lines[@]}"; do echo "$line"; done
  echo "summary: $legs_passed passed, $legs_failed failed"
  [ "$legs_failed" -eq 0 ]
}
