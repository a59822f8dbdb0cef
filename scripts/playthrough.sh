#!/usr/bin/env bash
# Plays a whole game with the real program: scripts/playthrough.sh BUILD_FOLDER [OUT_FOLDER]
#
# The program runs from a copy of the build (program, data, art, sounds) under its own
# X server, with HOME and the XDG folders in a temporary folder, so nothing of the
# user's is read or written. It plays the input log that
# scripts/playthrough/make_input_log.py writes; screenshots are taken from outside
# (ImageMagick's import) when certain events show in the log. Then
# scripts/playthrough/check_run.py checks the event trace, the screenshots, the exit
# code and the saved settings. Exit 0 when every check holds.
#
# With OUT_FOLDER, the run's log, input log, screenshots and saved settings are left there.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_FOLDER [OUT_FOLDER]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The copy: links resolved, so the run cannot write into the checkout.
source "$here/build_copy.sh"
build_copy playthrough "$1"
mkdir -p "$work/out"

python3 "$here/playthrough/make_input_log.py" "$work/out/input.log" --steps "$work/out/steps.txt"

shots=no
if command -v import >/dev/null; then shots=yes; fi

# Inside the X server: start the game, take the screenshots as their events show in
# the log, wait for the end. The exit code goes to a file, as xvfb-run gives its own.
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
work=$1
shots=$2
cd "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state"
export LIBGL_ALWAYS_SOFTWARE=1
./corvale "$work/out/input.log" >"$work/out/game.log" 2>&1 &
game=$!
# name: event whose appearance in the log triggers the shot, then the wait in seconds
marks=("title on_arrive_title 0.3" "garden on_plant_grow 0.2" "ending on_arrive_ending 1.0")
next=0
while kill -0 "$game" 2>/dev/null; do
  if [[ $shots == yes && $next -lt ${#marks[@]} ]]; then
    read -r name event pause <<<"${marks[$next]}"
    if grep -q "Event triggered: $event\$" "$work/out/game.log" 2>/dev/null; then
      sleep "$pause"
      import -window root "$work/out/$name.png" 2>/dev/null || true
      next=$((next + 1))
      continue
    fi
  fi
  sleep 0.1
done
wait "$game"
echo $? >"$work/out/exit_code"
INNER
chmod +x "$work/inner.sh"

started=$(date +%s)
xvfb-run -a -s "-screen 0 1280x720x24" "$work/inner.sh" "$work" "$shots" || true
echo "playthrough: the game ran $(( $(date +%s) - started )) s"

persistent=$(find "$work/home" -name persistent.json -print -quit)
if [[ -n $persistent ]]; then cp "$persistent" "$work/out/persistent.json"; fi

status=0
python3 "$here/playthrough/check_run.py" "$work/out" --shots "$shots" || status=$?

if [[ $# -eq 2 ]]; then
  mkdir -p "$2"
  cp -r "$work/out/." "$2/"
fi
exit $status
