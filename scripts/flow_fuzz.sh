#!/usr/bin/env bash
# Runs the flow fuzzer for longer than the test suite does, or replays an input log
# with the flow's invariants checked after every frame:
#   scripts/flow_fuzz.sh BUILD_FOLDER SECONDS [FIRST_SEED]
#   scripts/flow_fuzz.sh BUILD_FOLDER --replay INPUT_LOG
# The build folder must hold a build with its tests (tests/flow_playback). A copy of
# the test program runs from a temporary folder of its own, because it points the
# data folder beside itself at a copy of the shipped data: so it can run beside the
# test suite, and several can run at once. A seed that breaks the flow is written to
# flow_fuzz_failures/ in the working folder as an input log; `corvale LOG` plays it
# back in the real program (from the build folder), and --replay checks it again.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 BUILD_FOLDER SECONDS [FIRST_SEED] | $0 BUILD_FOLDER --replay INPUT_LOG" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
program="$build/tests/flow_playback/corvale_flow_playback_tests"
if [[ ! -x $program ]]; then
  echo "flow_fuzz: no test program at $program (build with the tests first)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/corvale-flow-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"
out="$PWD/flow_fuzz_failures"
mkdir -p "$out"

if [[ $2 == --replay ]]; then
  [[ $# -eq 3 ]] || { echo "flow_fuzz: --replay needs an input log" >&2; exit 2; }
  log=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
  CORVALE_FLOW_FUZZ_REPLAY="$log" CORVALE_FLOW_OUT="$out" \
    "$work/corvale_flow_playback_tests" --gtest_filter='FlowFuzz.ReplaysAGivenLog'
else
  CORVALE_FLOW_FUZZ_SECONDS="$2" CORVALE_FLOW_FUZZ_SEED="${3:-1}" CORVALE_FLOW_OUT="$out" \
    "$work/corvale_flow_playback_tests" --gtest_filter='FlowFuzz.TheFlowHoldsWhateverIsPressed'
fi
