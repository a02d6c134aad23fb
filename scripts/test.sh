#!/usr/bin/env bash
# Installs what is needed, builds, runs every test headless, then fuzzes each
# listing reader for a minute (scripts/fuzz.sh; its own clang build in build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
. scripts/runtime-folder.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
for reader in ReadDelimited ReadXml; do
    scripts/fuzz.sh "$reader" 60
done
