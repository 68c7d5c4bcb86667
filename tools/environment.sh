# Sourced by the tools/ commands: re-runs the calling command inside the build environment
# (tools/in-root) unless it already runs there, and sets repo and preset.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
if [ -z "${MOSAIQ_ENV:-}" ]; then
  MOSAIQ_ENV=1 exec "$repo/tools/in-root" "$repo/tools/$(basename "$0")" "$@"
fi
preset=${MOSAIQ_PRESET:-dev}
export CCACHE_BASEDIR=$repo
# Resources carry one fixed date instead of each file's modification time, which a fresh checkout
# sets anew: rcc's output is then the same in every clone, and the compiler cache serves it.
export QT_RCC_SOURCE_DATE_OVERRIDE=1
