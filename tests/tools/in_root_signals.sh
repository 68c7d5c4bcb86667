#!/usr/bin/env bash
# tools/in-root hands a signal sent to its own process alone on to the command it runs: SIGINT and
# SIGTERM end the command (tools/run's demo ends with it), nothing of it is left running.
# Runs on the host, where tools/in-root enters the build root: tools/test calls it before the suite.
#   tests/tools/in_root_signals.sh
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
# Each job in a process group of its own, as a terminal gives a command: kill reaches only the pid.
set -m

waiting_for() { # seconds path: waits until path exists
  local deadline=$((SECONDS + $1))
  until [ -e "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

failed=0
for signal in INT TERM; do
  dir=$(mktemp -d /tmp/in-root-signals.XXXXXX)
  # The command says which signal reached it and leaves with 0; unanswered, it ends by itself.
  "$repo/tools/in-root" python3 -c '
import pathlib, signal, sys, time
where = pathlib.Path(sys.argv[1])
def reached(number, _):
    (where / "reached").write_text(signal.Signals(number).name)
    sys.exit(0)
for number in (signal.SIGINT, signal.SIGTERM):
    signal.signal(number, reached)
(where / "ready").touch()
time.sleep(300)' "$dir" &
  pid=$!
  if ! waiting_for 900 "$dir/ready"; then
    echo "in_root_signals: the command never started" >&2
    exit 1
  fi
  kill -s "$signal" "$pid"
  if waiting_for 30 "$dir/reached" && [ "$(cat "$dir/reached")" = "SIG$signal" ]; then
    echo "in_root_signals: SIG$signal to tools/in-root reached its command: passed"
  else
    echo "in_root_signals: SIG$signal to tools/in-root did not reach its command: FAILED" >&2
    failed=1
  fi
  # Whatever is left of the command goes, so that a failure leaves nothing running.
  pkill -KILL -f -- "$dir" 2>/dev/null || true
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
done
exit "$failed"
