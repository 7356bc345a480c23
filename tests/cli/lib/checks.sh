# What a whole-program check shares: a scratch folder $work that goes at
# exit, `fail MESSAGE` to count a failure and go on, and `finish SUMMARY`
# to end with status 1 and the count, or with the summary when all passed.
# Sourced by the checks that hold no live session (those source
# pipe_session.sh).
set -u
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if [ $failures -ne 0 ]; then
    echo "$failures failure(s)${2:+ ($2)}"
    exit 1
  fi
  echo "$1"
}
