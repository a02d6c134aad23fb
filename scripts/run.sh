#!/usr/bin/env bash
# Installs what is needed, builds the program (the tests are left to
# scripts/test.sh), lays out the drive folder when pieces of it are missing,
# and starts Tarnwick. Arguments are passed to the program
# (for example /F C:\KVT\DATA\KVT.MDB).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The drive brings the template and the stand-in appraisal program with it.
scripts/build.sh tarnwick drive
. scripts/runtime-folder.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is attached: starting Tarnwick under Xvfb."
    exec xvfb-run -a build/bin/tarnwick "$@"
fi
exec build/bin/tarnwick "$@"
