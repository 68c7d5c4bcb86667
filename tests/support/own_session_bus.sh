#!/bin/sh
# Runs the command given in a D-Bus session of its own with a runtime folder of its own. The
# accessibility bus that AT-SPI starts in a session puts its socket in the runtime folder under a
# fixed name, so two sessions with one folder take each other's accessibility bus. The session's
# daemons write to standard error: standard output stays the command's alone (a benchmark's rows).
set -eu
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
exec 3>&1
XDG_RUNTIME_DIR=$runtime dbus-run-session -- sh -c 'exec "$@" >&3 3>&-' sh "$@" >&2
