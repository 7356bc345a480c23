# A live session with the engine through a pipe, as a GUI holds one: lines
# are sent while it runs and its output is watched with time-outs. Sourced
# by the timed whole-program tests; they call start_session VORN first.
#
#   send LINE            write one line to the engine
#   wait_for RE [S]      wait up to S seconds (default 30) for an output
#                        line matching the extended regex RE; sets $waited_ms
#   count_lines RE       how many output lines match RE so far
#   wait_for_count RE N [S]  wait up to S seconds for N lines matching RE
#   end_input            close the engine's standard input
#   wait_exit [S]        wait up to S seconds for the engine to end; sets
#                        $waited_ms and $exit_status
#   fail MESSAGE         record a failure; finish_session reports them
set -u
failures=0
# The sanitizer build is many times slower: every bound is stretched.
slow=1
[ -n "${VORN_SANITIZED:-}" ] && slow=4

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_session() {
  [ -n "${engine_pid:-}" ] && kill "$engine_pid" 2>/dev/null
  [ -n "${session_dir:-}" ] && rm -rf "$session_dir"
  session_dir=$(mktemp -d)
  mkfifo "$session_dir/in"
  (cd "$session_dir" && exec "$1" <"$session_dir/in" >"$session_dir/out" 2>"$session_dir/err") &
  engine_pid=$!
  exec 3>"$session_dir/in"
  trap 'exec 3>&- 2>/dev/null; kill "$engine_pid" 2>/dev/null; rm -rf "$session_dir"' EXIT
  trap '' PIPE
  input_open=1
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

send() { printf '%s\n' "$1" >&3 2>/dev/null; }

end_input() {
  exec 3>&-
  input_open=0
}

count_lines() { grep -c -E -- "$1" "$session_dir/out"; }

wait_for() {
  local limit_ms=$(( ${2:-30} * 1000 * slow )) start
  start=$(now_ms)
  while :; do
    waited_ms=$(($(now_ms) - start))
    grep -q -E -- "$1" "$session_dir/out" && return 0
    [ $waited_ms -ge $limit_ms ] && return 1
    kill -0 "$engine_pid" 2>/dev/null || { grep -q -E -- "$1" "$session_dir/out"; return; }
    sleep 0.02
  done
}

wait_for_count() {
  local limit_ms=$(( ${3:-30} * 1000 * slow )) start
  start=$(now_ms)
  while [ "$(count_lines "$1")" -lt "$2" ]; do
    waited_ms=$(($(now_ms) - start))
    [ $waited_ms -ge $limit_ms ] && return 1
    sleep 0.02
  done
}

wait_exit() {
  local limit_ms=$(( ${1:-30} * 1000 * slow )) start
  start=$(now_ms)
  while kill -0 "$engine_pid" 2>/dev/null; do
    waited_ms=$(($(now_ms) - start))
    [ $waited_ms -ge $limit_ms ] && { exit_status=timeout; return 1; }
    sleep 0.02
  done
  waited_ms=$(($(now_ms) - start))
  wait "$engine_pid"
  exit_status=$?
  return 0
}

# Prints the output on failure; the exit status of the test.
finish_session() {
  [ -s "$session_dir/err" ] && fail "standard error: $(head -n 20 "$session_dir/err")"
  if [ $failures -ne 0 ]; then
    echo "---- engine output"
    cut -c1-160 "$session_dir/out" | tail -n 60
  fi
  [ $failures -eq 0 ]
}
