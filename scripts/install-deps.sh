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

# Another package tool may be at work (a fresh machine's automatic updates, a
# second set-up started beside this one): wait for it rather than fail. The
# environment is passed through env, as sudo would drop it; messages are in
# English, as the lock is told by them.
lock_wait=600
apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
        apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}

# apt-get update does not wait on the package lists' lock whatever the
# timeout: it is tried again until that lock is free or the wait is over.
update_package_lists() {
    local deadline=$((SECONDS + lock_wait)) told="" output
    while true; do
        if output=$(apt_get update -qq 2>&1); then
            [ -z "$output" ] || printf '%s\n' "$output" >&2
            return 0
        fi
        if ! grep -q "Could not get lock" <<<"$output" || [ "$SECONDS" -ge "$deadline" ]; then
            printf '%s\n' "$output" >&2
            return 1
        fi
        if [ -z "$told" ]; then
            echo "Another package tool is updating the package lists: waiting for it" \
                "(at most ${lock_wait}s)."
            told=yes
        fi
        sleep 5
    done
}

echo "Installing: ${missing[*]}"
update_package_lists
apt_get install -y -qq --no-install-recommends "${missing[@]}"
