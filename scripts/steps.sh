# Sourced by ./play, ./test and bench/run: runs the long steps of a build with a one-line
# status and keeps each step's full output in a log file.
#
#   step LABEL LOG COMMAND...
#
# Runs COMMAND with its output in LOG. On a terminal, standard error shows one line that is
# rewritten as the step goes: the label, the last "n/N" progress count the command printed
# (Ninja's "[n/N]", CTest's "n/N Test") and the seconds so far. Elsewhere (a CI log) the same
# line is printed once at the start and then every 15 seconds. A step that fails prints the
# part of the log that shows why and the path of the full log. Returns COMMAND's status.
# Interrupting the script stops the command too.

step() {
  local label=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  : >"$log"
  local start=$SECONDS tty=0 last_print=-15 status=0
  [[ -t 2 ]] && tty=1
  "$@" >"$log" 2>&1 &
  local pid=$!
  trap 'kill -TERM '"$pid"' 2>/dev/null; wait '"$pid"' 2>/dev/null; echo >&2; exit 130' INT TERM
  while kill -0 "$pid" 2>/dev/null; do
    local elapsed=$((SECONDS - start)) count
    count=$(tail -c 16384 "$log" 2>/dev/null | grep -aoE '^ *\[?[0-9]+/[0-9]+[] ]' | tail -n 1 | tr -d ' []')
    if ((tty)); then
      printf '\r\033[K%s %s %ds' "$label" "${count:+[$count]}" "$elapsed" >&2
    elif ((elapsed - last_print >= 15)); then
      printf '%s %s %ds\n' "$label" "${count:+[$count]}" "$elapsed" >&2
      last_print=$elapsed
    fi
    sleep 0.5
  done
  wait "$pid" || status=$?
  trap - INT TERM
  ((tty)) && printf '\r\033[K' >&2
  if ((status == 0)); then
    printf '%s: done in %ds\n' "$label" $((SECONDS - start)) >&2
    return 0
  fi
  printf '%s: FAILED (exit %d) after %ds\n' "$label" "$status" $((SECONDS - start)) >&2
  step_show_failure "$log"
  printf 'full log: %s\n' "$log" >&2
  return "$status"
}

# The part of a log that shows why a step failed: from Ninja's first "FAILED:" (40 lines), or
# CTest's list of failed tests, or else the last 40 lines.
step_show_failure() {
  local log=$1 at
  at=$(grep -anm1 -e '^FAILED: ' -e 'CMake Error' "$log" | cut -d: -f1)
  if [[ -n "$at" ]]; then
    sed -n "${at},$((at + 39))p" "$log" >&2
  elif grep -aq 'The following tests FAILED:' "$log"; then
    sed -n '/The following tests FAILED:/,$p' "$log" >&2
  else
    tail -n 40 "$log" >&2
  fi
}
