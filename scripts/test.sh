#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# headless (out/release); then builds it once more with AddressSanitizer and
# UBSan (out/sanitize) and runs it again, where any sanitizer report fails
# the run. Arguments go to both ctest runs (for example -R '^platform\.').
# Environment: ZN_JOBS      parallel build and test jobs (default: all cores)
#              ZN_BUILD_DIR the folder of the normal build
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs="${ZN_JOBS:-$(nproc)}"
"$here/scripts/install-deps.sh"
build="${ZN_BUILD_DIR:-$here/out/release}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"

# The sanitizer run. Memory errors and undefined behaviour end the program
# at the first report (UBSan is built with -fno-sanitize-recover=all).
# Leaks are reported for our own code; the suppressions file names the
# system libraries (Qt, fontconfig, FreeType, X, GL) whose caches and
# one-time state live until the end of the process, so that their leaks
# neither fail nor randomly fail the run.
sanitize="$here/out/sanitize"
cmake -S "$here" -B "$sanitize" -DCMAKE_BUILD_TYPE=Release -DZN_SANITIZE=ON -DZN_BENCH=OFF >/dev/null
cmake --build "$sanitize" -j"$jobs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan-suppressions.txt:print_suppressions=0"
ctest --test-dir "$sanitize" --output-on-failure -j"$jobs" "$@"
