#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang under AddressSanitizer and UBSan
# in out/fuzz and runs each with libFuzzer for the given number of seconds
# (default 60), starting from its seeds (fuzz/corpus/<target>/) and the
# inputs that once failed (fuzz/regressions/<target>/). An input that makes
# a target fail (a sanitizer report, a crash, a hang, a memory blow-up) is
# kept in fuzz/regressions/<target>/ and the script fails; the new inputs
# libFuzzer finds go to out/fuzz/corpus/<target>/, never into the seeds.
#
# Usage: scripts/fuzz.sh [seconds] [target...]     (default: every target)
# Environment: ZN_FUZZ_JOBS   targets run at the same time (default 1)
#              ZN_FUZZ_NICE   nice level of the runs (default 10)
#              ZN_BUILD_JOBS  parallel compile jobs (default: all cores)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
shift || true
jobs="${ZN_FUZZ_JOBS:-1}"
niceness="${ZN_FUZZ_NICE:-10}"
build="$here/out/fuzz"

all_targets=$(sed -n '/^set(ZN_FUZZ_TARGETS/,/)/p' "$here/fuzz/CMakeLists.txt" | tr -d '()' | tr ' ' '\n' |
              grep -v -e '^set' -e '^ZN_FUZZ_TARGETS' -e '^$')
targets=("$@")
[ ${#targets[@]} -eq 0 ] && read -r -a targets <<<"$(echo $all_targets)"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DZN_FUZZ=ON -DZN_WERROR=OFF -DZN_BENCH=OFF >/dev/null
cmake --build "$build" -j"${ZN_BUILD_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/scripts/lsan-suppressions.txt:print_suppressions=0}"
rm -rf "$build/logs"
mkdir -p "$build/logs"

run_target() {
    local target=$1
    local regressions="$here/fuzz/regressions/$target"
    local inputs=("$build/corpus/$target" "$here/fuzz/corpus/$target")
    mkdir -p "$build/corpus/$target" "$regressions"
    [ -n "$(ls -A "$regressions")" ] && inputs+=("$regressions")
    nice -n "$niceness" "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$regressions/" "${inputs[@]}" >"$build/logs/$target.log" 2>&1
}

running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    echo "fuzz: $target for ${seconds}s (log: out/fuzz/logs/$target.log)"
    ( if run_target "$target"; then echo ok >"$build/logs/$target.result"; else echo failed >"$build/logs/$target.result"; fi ) &
    running=$((running + 1))
done
wait

failed=0
printf '%-14s %-7s %12s %10s %8s %9s\n' target result runs exec/s new peak_MB
for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
    result=$(cat "$build/logs/$target.result" 2>/dev/null || echo failed)
    printf '%-14s %-7s %12s %10s %8s %9s\n' "$target" "$result" "$(stat number_of_executed_units)" \
           "$(stat average_exec_per_sec)" "$(stat new_units_added)" "$(stat peak_rss_mb)"
    if [ "$result" != ok ]; then
        failed=1
        grep -m1 -E 'ERROR: |runtime error|SUMMARY' "$log" || true
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: a target failed; its input is in fuzz/regressions/<target>/" >&2
    exit 1
fi
