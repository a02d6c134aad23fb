#!/usr/bin/env bash
# Installs the Debian packages the program, its tests, its fuzz targets and
# its benchmarks need, and the tools the README's recipes and the Help menu use.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libsqlite3-dev
    libgtest-dev libbenchmark-dev
    # the fuzz targets: clang with its libFuzzer and sanitizer run-times
    clang libclang-rt-14-dev
    fonts-liberation poppler-utils xvfb xauth
    # lp, through which a print job reaches a CUPS printer
    cups-client
    # the sqlite3 tool of the README's recipes and of the import benchmark's
    # baseline; the desktop opener of the Help
    sqlite3 xdg-utils
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
