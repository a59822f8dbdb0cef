#!/usr/bin/env bash
# Installs the Debian 12 packages Corvale builds and tests with. Safe to run again:
# it only asks apt for what is missing, and refreshes the package lists at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libspdlog-dev libfmt-dev
  libglfw3-dev libglew-dev libimgui-dev libstb-dev
  liblua5.4-dev libsoil-dev
  libopenal-dev libsndfile1-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
  # The scripted playthroughs (scripts/playthrough.sh): the input log, the screenshots
  # (read from Xvfb's framebuffer file) and their checks are Python, standard library only.
  python3
  # The fuzz targets (scripts/fuzz.sh): clang 16 with libFuzzer and the sanitizers'
  # run time; clang 14 lacks std::source_location with libstdc++ 12.
  clang-16 libclang-rt-16-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
