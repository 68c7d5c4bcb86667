#!/usr/bin/env bash
# Build-step launcher of tools/build-cost: runs one step and appends the processor time (user and
# system, of everything the step started) and what the step made to the log named first.
log=$1
shift
"$@"
status=$?
output=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && output=$argument
  previous=$argument
done
[ -n "$output" ] || output=$*
# The children's user and system time in clock ticks (fields 16 and 17), read by this shell itself.
read -r -a stat </proc/$$/stat
printf '%s %s %s\n' "${stat[15]}" "${stat[16]}" "${output:0:300}" >>"$log"
exit $status
