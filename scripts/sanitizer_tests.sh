#!/usr/bin/env bash
# Builds the core, the command line, their tests and the fuzz targets' corpus replays with
# AddressSanitizer and UndefinedBehaviorSanitizer in a second build tree (build-sanitizers/) and
# runs them; any finding, a leak included, fails the run (-fno-sanitize-recover). With --gui the
# GUI tests are built and run under the sanitizers as well.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

with_gui=false
[ "${1:-}" = "--gui" ] && with_gui=true
tree="${OSTREL_SANITIZER_BUILD_DIR:-$OSTREL_ROOT/build-sanitizers}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# -O1 keeps the build short and the reports readable; NDEBUG as in the shipped build.
cmake -S "$OSTREL_ROOT" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DOSTREL_BUILD_TESTS=ON -DOSTREL_BUILD_BENCHMARKS=OFF > /dev/null

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if $with_gui; then
  cmake --build "$tree" --parallel "$(nproc)"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$tree" --output-on-failure --parallel "$(nproc)"
  exit
fi

fuzz_targets=$(ls "$OSTREL_ROOT/fuzz/targets" | sed 's/^/fuzz_/; s/\.cpp$//')
# shellcheck disable=SC2086 # one target name a word
cmake --build "$tree" --parallel "$(nproc)" --target core_tests cli_tests $fuzz_targets
# The two programs run side by side; each one's output is shown when it has finished.
status=0
pids=()
for program in core_tests cli_tests; do
  "$tree/bin/$program" --gtest_brief=1 > "$tree/$program.log" 2>&1 &
  pids+=($!)
done
for i in 0 1; do
  program=$([ "$i" -eq 0 ] && echo core_tests || echo cli_tests)
  if wait "${pids[$i]}"; then
    tail -n 3 "$tree/$program.log"
  else
    status=1
    echo "$program failed under the sanitizers:"
    cat "$tree/$program.log"
  fi
done
ctest --test-dir "$tree" --output-on-failure --parallel "$(nproc)" -R '^fuzz_' || status=1
exit $status
