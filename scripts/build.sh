#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors): the targets named
# as arguments, or everything (the program, its tools and every test).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DTARNWICK_WERROR=ON >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
