#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets of fuzz/ (preset `fuzz`: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [TARGET...]
#       Fuzzes each target (all by default) for SECONDS (default 900), up to
#       N targets at once (default: the number of cores).  The corpus grows
#       in build/fuzz/work/TARGET/corpus and is kept between runs; findings
#       land in build/fuzz/work/TARGET/artifacts.
#   scripts/fuzz.sh --bounded
#       The short run of the test command: every target for FUZZ_SECONDS
#       (default 60) from a fresh copy of its seeds.
#   scripts/fuzz.sh --tool [--inputs N] [--seed S]
#       Mutated mesh files through the render tool (native-release preset),
#       N of them (default 20000) from seed S (default: the time), in
#       batches: fails when the tool crashes, runs past its import limit or
#       leaves a temporary.  The test suite runs 300 of them.
#   scripts/fuzz.sh --seeds
#       Rewrites the seed corpora fuzz/corpus/TARGET/ with the seed generator
#       (fuzz/seedgen.cpp, built in the native-release preset).
#
# Fails when any target reports a crash, a sanitizer error, a leak, a
# timeout or running out of memory: in every run, short or long, libFuzzer
# stops a target whose resident memory passes FUZZ_RSS_MB (default 1024; a
# bounded run peaks at about 500 under the sanitizers) or that asks for more
# than FUZZ_MALLOC_MB (default 512) in one allocation, so memory that grows
# with the runs is a finding like any other.  A finding that is fixed belongs in
# fuzz/regressions/TARGET/, where the normal test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

bounded=0
tool=0
tool_inputs=20000
tool_seed=$(date +%s)
seconds=""
jobs=$(nproc)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bounded) bounded=1 ;;
    --seeds)
      cmake --preset native-release >/dev/null
      cmake --build --preset native-release -j "$(nproc)" --target vv_fuzz_seedgen
      out=$(mktemp -d)
      trap 'rm -rf "$out"' EXIT
      build/native-release/bin/vv_fuzz_seedgen "$out"
      for d in "$out"/*/; do
        t=$(basename "$d")
        rm -rf "fuzz/corpus/$t"
        mkdir -p fuzz/corpus
        cp -r "$d" "fuzz/corpus/$t"
        echo "fuzz/corpus/$t: $(ls "fuzz/corpus/$t" | wc -l) seeds"
      done
      exit 0 ;;
    --tool) tool=1 ;;
    --inputs) tool_inputs="$2"; shift ;;
    --seed) tool_seed="$2"; shift ;;
    --time) seconds="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ -z "$seconds" ]; then
  if [ $bounded -eq 1 ]; then seconds="${FUZZ_SECONDS:-60}"; else seconds=900; fi
fi

if [ $tool -eq 1 ]; then
  cmake --preset native-release >/dev/null
  cmake --build --preset native-release -j "$(nproc)" --target vv_render_tests
  work=build/native-release/tools/render/tests/work
  echo "=== fuzz: $tool_inputs mutated meshes through the render tool, seed $tool_seed"
  cd "$work"
  VV_TOOL_FUZZ_INPUTS="$tool_inputs" VV_TOOL_FUZZ_SEED="$tool_seed" \
    ../../../../bin/vv_render_tests --gtest_filter='Render.MutatedMeshesNeverTakeTheToolDown'
  exit $?
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
build=build/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(grep -v '^$' "$build/fuzz-targets.txt" || true)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz target is built yet"
  exit 0
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local t="$1" work="$2"
  local corpus="$work/corpus"
  mkdir -p "$corpus" "$work/artifacts"
  local args=(-max_total_time="$seconds" -timeout=25
              -rss_limit_mb="${FUZZ_RSS_MB:-1024}" -malloc_limit_mb="${FUZZ_MALLOC_MB:-512}"
              -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  [ -f "fuzz/dict/$t.dict" ] && args+=(-dict="fuzz/dict/$t.dict")
  # The first folder receives new inputs; the committed ones are only read.
  local seeds=()
  for d in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  "$build/bin/vv_fuzz_$t" "${args[@]}" "$corpus" "${seeds[@]}" >"$work/log" 2>&1
}

# One line per target: result, executions, coverage (cov), features (ft)
# and the peak resident memory in MB.
summary() {
  local t="$1" work="$2" status="$3"
  local execs cov ft rss
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$work/log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$work/log" | tail -1 | cut -d' ' -f2)
  printf '%-20s %-8s execs %-12s cov %-6s ft %-7s rss %s MB\n' "$t" "$status" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${rss:-?}"
}

if [ $bounded -eq 1 ]; then
  root="$build/bounded"
  rm -rf "$root"
else
  root="$build/work"
fi
echo "=== fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
pids=()
for t in "${targets[@]}"; do
  if [ ! -x "$build/bin/vv_fuzz_$t" ]; then
    echo "no fuzz target $t" >&2
    exit 2
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  mkdir -p "$root/$t"
  ( if run_target "$t" "$root/$t"; then echo ok; else echo FAILED; fi >"$root/$t/status" ) &
  pids+=($!)
done
wait "${pids[@]}" || true

failed=0
for t in "${targets[@]}"; do
  status=$(cat "$root/$t/status" 2>/dev/null || echo FAILED)
  summary "$t" "$root/$t" "$status"
  if [ "$status" != ok ]; then
    failed=1
    echo "--- $t: last lines of $root/$t/log"
    tail -n 40 "$root/$t/log"
    ls "$root/$t/artifacts" 2>/dev/null | sed "s|^|    finding: $root/$t/artifacts/|"
  fi
done
if [ $failed -ne 0 ]; then
  echo "fuzzing found faults"
  exit 1
fi
echo "fuzzing found nothing"
