# shellcheck shell=bash
# Sourced by the run and test scripts: when the session has no runtime folder
# (XDG_RUNTIME_DIR), one private to the user is provided, the same one Qt
# would fall back on (with a warning on every start), so that the program's
# second-copy lock and its sockets are found by every copy of the same user.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="${TMPDIR:-/tmp}"
    XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR%/}/runtime-$(id -un)"
    # Another start may make it at the same moment: the checks below decide.
    [ -e "$XDG_RUNTIME_DIR" ] || [ -L "$XDG_RUNTIME_DIR" ] ||
        mkdir -m 0700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
    if [ -L "$XDG_RUNTIME_DIR" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
        echo "The runtime folder '$XDG_RUNTIME_DIR' is not a folder of your own:" \
            "set XDG_RUNTIME_DIR to a private folder of yours." >&2
        exit 1
    fi
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
