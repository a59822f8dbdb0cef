#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and
# one with AddressSanitizer and UndefinedBehaviorSanitizer. GL and window tests need a
# display, so CTest runs inside a virtual X server. Last, each fuzz target runs
# briefly (about a minute in all); longer runs are by hand with scripts/fuzz.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_dependencies.sh"

run_suite() {
  local folder=$1; shift
  echo "=== $folder"
  "$root/scripts/build.sh" "$folder" -DCORVALE_WARNINGS_AS_ERRORS=ON "$@"
  (cd "$root/$folder" && xvfb-run -a -s "-screen 0 1280x720x24" \
      ctest --output-on-failure --parallel "$(nproc)")
}

export LIBGL_ALWAYS_SOFTWARE=1
run_suite build
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite build-asan -DCORVALE_SANITIZE=ON -DCORVALE_BUILD_BENCHMARKS=OFF
echo "=== fuzz"
"$root/scripts/fuzz.sh" 20
