#!/usr/bin/env bash
# Build-step launcher of tools/build-cost: runs one step and appends to the log named first the
# processor time (user and system, in clock ticks, of everything the step started), the tool and
# what the step made (its -o argument, or its last argument).
log=$1
shift
"$@"
status=$?
tool=${1##*/}
if [ "$tool" = ccache ]; then
  # ccache's own settings (key=value) come before the compiler.
  for argument in "${@:2}"; do
    [[ "$argument" == *=* ]] || { tool=${argument##*/}; break; }
  done
fi
[ "$tool" = cmake ] && tool="cmake $2 $3"
output=${!#}
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && output=$argument
  previous=$argument
done
# The children's user and system time (fields 16 and 17), read by this shell itself.
read -r -a stat </proc/$$/stat
printf '%s %s %s\t%s\n' "${stat[15]}" "${stat[16]}" "${tool// /_}" "${output:0:300}" >>"$log"
exit $status
