#!/usr/bin/env bash
# The fuzz targets of fuzz/, built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz.
#
#   scripts/fuzz.sh ci                      replay every corpus, then fuzz each target 30 s
#   scripts/fuzz.sh [TARGET|all] [SECONDS]  fuzz each target SECONDS (default: all, 600), one
#                                           after the other
#
# Prints executions, executions per second, coverage and crashes per target and fails when a
# target crashed. New inputs collect in build/fuzz/corpus/TARGET, findings (the input that made a
# target fail) in build/fuzz/findings, full logs in build/fuzz/logs. A finding is mended with a
# test and then kept in fuzz/TARGET/corpus. fuzz/TARGET/dictionary, where present, gives libFuzzer
# the words of that input.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

targets=(fingerprint_answers custom_data profile http_answers update_answers addresses layouts
    image_strings)

mode=${1:-all}
seconds=${2:-600}
if [ "$mode" = ci ]; then
    seconds=30
    selected=("${targets[@]}")
elif [ "$mode" = all ]; then
    selected=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $mode "* ]]; then
    selected=("$mode")
else
    echo "usage: scripts/fuzz.sh [ci | all | TARGET] [SECONDS]; targets: ${targets[*]}" >&2
    exit 2
fi

scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing; the corpora were replayed by the native suite only" >&2
    exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/cmake/sanitizers/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bin=$root/build/fuzz/bin
mkdir -p build/fuzz/findings build/fuzz/logs

failed=0
if [ "$mode" = ci ]; then
    for t in "${selected[@]}"; do
        if ! (cd "$bin" && "./fuzz_$t" -runs=0 "$root/fuzz/$t/corpus") \
            >"build/fuzz/logs/$t-replay.log" 2>&1; then
            echo "fuzz: $t fails on its own corpus:" >&2
            tail -n 30 "build/fuzz/logs/$t-replay.log" >&2
            failed=1
        fi
    done
fi

printf '%-20s %12s %10s %9s %8s\n' target executions "exec/s" coverage crashes
total=0
for t in "${selected[@]}"; do
    log=$root/build/fuzz/logs/$t.log
    mkdir -p "build/fuzz/corpus/$t"
    rm -f build/fuzz/findings/"$t"-*
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$root/build/fuzz/findings/$t-")
    [ -f "fuzz/$t/dictionary" ] && options+=(-dict="$root/fuzz/$t/dictionary")
    status=0
    (cd "$bin" && "./fuzz_$t" "${options[@]}" "$root/build/fuzz/corpus/$t" "$root/fuzz/$t/corpus") \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    crashes=$(find build/fuzz/findings -name "$t-*" | wc -l)
    if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
        crashes=1 # ended without leaving an input: the log says why
    fi
    printf '%-20s %12s %10s %9s %8s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$crashes"
    total=$((total + ${runs:-0}))
    if [ "$crashes" -ne 0 ]; then
        failed=1
        grep -E 'ERROR|runtime error|property does not hold|SUMMARY' "$log" | head -n 5 >&2 || true
        find build/fuzz/findings -name "$t-*" >&2
    fi
done
printf '%-20s %12s\n' total "$total"
exit "$failed"
