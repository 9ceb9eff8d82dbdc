# What the window benchmarks' scripts share, sourced by them: the engine
# without its sandbox when run as root (it refuses to run so otherwise), no
# display unless one is set, and folders of their own in $scratch, so that
# the user's settings and dictionary neither change the figures nor are
# changed by a run.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config \
  XDG_CACHE_HOME=$scratch/cache
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
