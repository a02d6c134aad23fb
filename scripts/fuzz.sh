#!/usr/bin/env bash
# Builds the fuzz targets of the listing readers (clang, libFuzzer, address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs one of them:
#
#   scripts/fuzz.sh ReadDelimited 60          a minute on a fresh copy of the seeds
#   scripts/fuzz.sh ReadXml 3600 CORPUS       an hour, keeping what it finds in CORPUS
#   scripts/fuzz.sh ReadXml 0 -runs=1000000   until a million inputs have run
#
# SECONDS 0 sets no time limit; arguments after it (and after CORPUS) go to
# libFuzzer (-verbosity=1 shows its progress). The seeds are the import's test
# files (tests/import/fixtures): XML files for ReadXml, every other file for
# ReadDelimited, twice, behind a first byte that turns the header row off and
# on; and for ReadDelimited a line as long as a line may be and one of as many
# pieces. A crash, a sanitizer report, a hang of more than 10 seconds or an
# error the reader does not state fails the script; the input that did it is
# kept in build-fuzz/artifacts/ (run the target on it to see it again:
# build-fuzz/fuzz_ReadXml build-fuzz/artifacts/ReadXml-crash-...).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 ReadDelimited|ReadXml SECONDS [CORPUS] [libFuzzer options]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
case "$target" in
ReadDelimited | ReadXml) ;;
*) usage ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
corpus=""
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
    corpus=$1
    shift
fi

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$corpus" ] || corpus=$work/corpus
mkdir -p "$corpus" build-fuzz/artifacts

# Seeds under fixed names, so that a kept corpus takes each only once.
fixtures=tests/import/fixtures
if [ -d "$fixtures" ]; then
    while IFS= read -r -d '' fixture; do
        name=$(basename "$fixture")
        case "$target:${name,,}" in
        ReadXml:*.xml) cp "$fixture" "$corpus/seed-$name" ;;
        ReadDelimited:*.xml | ReadXml:*) ;;
        ReadDelimited:*)
            { printf '\0' && cat "$fixture"; } >"$corpus/seed-no-header-$name"
            { printf '\1' && cat "$fixture"; } >"$corpus/seed-header-$name"
            ;;
        esac
    done < <(find "$fixtures" -type f -print0)
fi
# Lines at the delimited reader's limits, which mutations of short files reach slowly.
if [ "$target" = ReadDelimited ]; then
    { printf '\1Address,City\r\n' && head -c 32767 /dev/zero | tr '\0' x && printf '\r\n'; } \
        >"$corpus/seed-longest-line"
    { printf '\0' && head -c 254 /dev/zero | tr '\0' , && printf '\n'; } >"$corpus/seed-most-pieces"
fi

echo "Fuzzing $target for ${seconds}s (0: no limit) from $(ls "$corpus" | wc -l) inputs"
build-fuzz/"fuzz_$target" "$corpus" \
    -max_total_time="$seconds" -max_len=262144 -timeout=10 \
    -dict="fuzz/$target.dict" -artifact_prefix="build-fuzz/artifacts/$target-" \
    -verbosity=0 -print_funcs=0 -print_final_stats=1 "$@"
