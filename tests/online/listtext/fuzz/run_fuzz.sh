#!/usr/bin/env bash
# Builds the list text fuzz target with clang's libFuzzer and runs it.
# Usage: run_fuzz.sh SRC_DIR WORK_DIR [SECONDS], SRC_DIR being the project's src/.
# Exits 77 (skipped) without clang++ and libFuzzer.
set -euo pipefail
src=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$2
seconds=${3:-60}
cxx=${CLANGXX:-clang++}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "SKIPPED: $cxx not found; install clang and libclang-rt-14-dev to fuzz the list text reader"
    exit 77
fi
mkdir -p "$work/corpus"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    > "$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
    echo "SKIPPED: $cxx cannot link libFuzzer; install libclang-rt-14-dev"
    exit 77
fi

codec="$src/online/ListText.cpp"
flags=(-std=c++20 -O1 -g "-I$src")
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    "$here/ListTextFuzz.cpp" "$codec" -o "$work/listtext_fuzz"
"$cxx" "${flags[@]}" "$here/ListTextSeeds.cpp" "$codec" -o "$work/listtext_seeds"
"$work/listtext_seeds" "$work/corpus"

# Crash reproducers land in the work directory, not the source tree.
cd "$work"
exec "$work/listtext_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work/corpus"
