#!/bin/sh
# Runs test_extension.py with Debian's Python 3 (for its uno module) in a
# throwaway home and LibreOffice profile:
#   run_extension_test.sh OXT QUILLEM_CHECK
# unopkg refuses to add an extension for root, so root runs the test as
# nobody, in a folder of its own.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d /tmp/quillem-lo-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$1" "$scratch/quillem.oxt"
chmod 755 "$scratch"
chmod 644 "$scratch/quillem.oxt"
set -- env HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_CACHE_HOME="$scratch/cache" QUILLEM_SCRATCH="$scratch" QUILLEM_OXT="$scratch/quillem.oxt" \
    QUILLEM_CHECK="$2" QUILLEM_SOURCE_DIR="$(cd "$here/../.." && pwd)" \
    /usr/bin/python3 "$here/test_extension.py" -v
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$scratch"
    exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
fi
exec "$@"
