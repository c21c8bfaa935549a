#!/usr/bin/env bash
# Runs each make target given, all of them even when one fails, and ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
passed=0 failed=0 failures=()
for target in "$@"; do
  echo "=== make $target"
  if make --no-print-directory "$target"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); failures+=("$target")
  fi
done
echo "=== suites: $passed passed, $failed failed${failures:+ (${failures[*]})}"
[ "$failed" -eq 0 ]
