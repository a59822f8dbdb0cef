#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the shipped data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_dependencies.sh"
"$root/scripts/build.sh" build -DCORVALE_BUILD_TESTS=OFF -DCORVALE_BUILD_BENCHMARKS=OFF
# The engine reads its configuration relative to the working folder.
cd "$root/build"
exec ./corvale "$@"
