#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 16 and runs each for SECONDS (default 20):
#   scripts/fuzz.sh [SECONDS]
# Seeds come from data/ and the test fixtures; what a run adds goes to a temporary
# corpus, never into the repository. Exits non-zero when a target crashes; the input
# that crashed it is left in build-fuzz/fuzz/crashes/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
folder="$root/build-fuzz"

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVALE_FUZZ=ON -DCORVALE_BUILD_TESTS=OFF -DCORVALE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$folder" --parallel "$(nproc)" --target json_fuzz input_log_fuzz object_entry_fuzz lua_wave_fuzz sound_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds() {  # target -> the folder of its seed files
  local kind=$1 out="$work/seeds-$1"
  mkdir -p "$out"
  case "$kind" in
    json) find "$root/data" "$root/tests/fixtures" -type f \( -name '*.json' -o -name '*.jsonc' \) ;;
    input_log) find "$root/tests/fixtures" -type f \( -name '*.log' -o -name '*.txt' \) ;;
    lua) find "$root/data" "$root/tests/fixtures" -type f -name '*.lua' ;;
    sound) find "$root/sound" "$root/tests/fixtures/audio" -type f \( -name '*.json' -o -name '*.wav' \) -size -64k ;;
  esac | while read -r file; do
    # The Lua and sound targets read their first byte as the mode: odd takes the bytes
    # as they are (a script, a sound file), even (banks) takes them as a text.
    case "$kind" in
      lua) { printf '\001\003'; cat "$file"; } ;;
      sound) if [[ $file == *.wav ]]; then { printf '\001'; cat "$file"; }; else { printf '\000'; cat "$file"; }; fi ;;
      *) cat "$file" ;;
    esac >"$out/$(echo "$file" | md5sum | cut -c1-16)"
  done
  # A few records of each kind, so the parser's seeds never come out empty.
  if [ "$kind" = input_log ]; then
    printf 'F0 0.016\nB4 0\nA1 0.25 -0.5\nW10 20 1600 900\nF1 1e-07\n' > "$out/records"
  fi
  # Pieces of hostile scripts: a caught endless loop, and a handler that loops.
  if [ "$kind" = lua ]; then
    printf '\000\002\000\002\000\001\003\001' > "$out/caught_loop"
    printf '\000\001\004\006\005\000\001\001\003' > "$out/looping_handler"
  fi
  echo "$out"
}
json_seeds=$(seeds json)
log_seeds=$(seeds input_log)
lua_seeds=$(seeds lua)
sound_seeds=$(seeds sound)

# Readable stacks in crash reports, when a symbolizer is installed.
for symbolizer in /usr/lib/llvm-16/bin/llvm-symbolizer "$(command -v llvm-symbolizer || true)"; do
  if [ -x "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; break; fi
done
crashes="$folder/fuzz/crashes"
mkdir -p "$crashes"
status=0
run() {  # target seeds
  local target=$1 seed=$2 corpus="$work/corpus-$1"
  mkdir -p "$corpus"
  echo "=== fuzz $target for ${seconds}s"
  # detect_leaks=0: registries and caches live for the whole run by design.
  if ! ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      "$folder/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$crashes/$target-" "$corpus" "$seed" >"$work/$target.txt" 2>&1; then
    echo "!!! $target crashed; the input is in $crashes"
    tail -60 "$work/$target.txt"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/$target.txt" || true
  fi
}
run json_fuzz "$json_seeds"
run input_log_fuzz "$log_seeds"
run object_entry_fuzz "$json_seeds"
run lua_wave_fuzz "$lua_seeds"
run sound_fuzz "$sound_seeds"
exit $status
