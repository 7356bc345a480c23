# Sourced by the tool tests: a scratch folder removed on exit, and failures
# counted by `fail MESSAGE`; a test ends with `exit $((failures > 0))`.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
