#!/usr/bin/env bash
# Plays the game with the real program: scripts/playthrough.sh BUILD_FOLDER [OUT_FOLDER] [--screen WIDTHxHEIGHT]
#
# The program runs from a copy of the build (program, data, art, sounds) under its own
# X server, with HOME and the XDG folders in a temporary folder, so nothing of the
# user's is read or written. It plays the input log that
# scripts/playthrough/make_input_log.py writes from the data it plays: a whole game in
# a 640 x 360 window on a 1280 x 720 screen, or with --screen a short run (into the
# garden, a pause, out) in a window that fills a screen of that size, as a first run
# opens full screen. Screenshots are read from the X server's framebuffer file (Xvfb
# -fbdir) when the events the script names show in the log. Then
# scripts/playthrough/check_run.py checks the event trace, the screenshots against the
# data, the exit code and the saved settings. Exit 0 when every check holds.
#
# With OUT_FOLDER, the run's log, input log, screenshots and saved settings are left there.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_FOLDER [OUT_FOLDER] [--screen WIDTHxHEIGHT]" >&2
  exit 2
}
screen=""
folders=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --screen) [[ $# -ge 2 && $2 =~ ^[0-9]+x[0-9]+$ ]] || usage; screen=$2; shift 2 ;;
    -*) usage ;;
    *) folders+=("$1"); shift ;;
  esac
done
[[ ${#folders[@]} -ge 1 && ${#folders[@]} -le 2 ]] || usage
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The copy: links resolved, so the run cannot write into the checkout.
source "$here/build_copy.sh"
build_copy playthrough "${folders[0]}"
mkdir -p "$work/out" "$work/screen"

if [[ -n $screen ]]; then
  script=(--shape --window "${screen%x*}" "${screen#*x}")
else
  screen=1280x720
  script=()
fi
python3 "$here/playthrough/make_input_log.py" "$work/out/input.log" --data "$work/run/data" --art "$work/run/art" \
  "${script[@]}" --steps "$work/out/steps.txt" --shots "$work/out/shots.txt" --checks "$work/out/checks.json"

# Inside the X server: start the game, copy the screen as each shot's event shows in
# the log (noting how long the log was then), wait for the end. The exit code goes to
# a file, as xvfb-run gives its own.
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
work=$1
cd "$work/run"
# Software rendering takes a few cores rather than the whole machine: runs share it.
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
./corvale "$work/out/input.log" >"$work/out/game.log" 2>&1 &
game=$!
mapfile -t marks <"$work/out/shots.txt"
next=0
seen=0
: >"$work/out/shots_taken.txt"
while kill -0 "$game" 2>/dev/null; do
  if [[ $next -lt ${#marks[@]} ]]; then
    read -r name event pause <<<"${marks[$next]}"
    # Only what the log gained since the last shot counts: a shot follows the one before.
    found=$(tail -n "+$((seen + 1))" "$work/out/game.log" 2>/dev/null | grep -n -m 1 "Event triggered: $event\$" | cut -d: -f1)
    if [[ -n $found ]]; then
      seen=$((seen + found))
      sleep "$pause"
      cp "$work/screen/Xvfb_screen0" "$work/out/$name.xwd"
      echo "$name $(wc -l <"$work/out/game.log")" >>"$work/out/shots_taken.txt"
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
run_copy "-screen 0 ${screen}x24 -fbdir $work/screen" "$work/inner.sh" "$work" || true
echo "playthrough: the game ran $(( $(date +%s) - started )) s on a ${screen} screen"

for shot in "$work/out"/*.xwd; do
  [[ -e $shot ]] || continue
  python3 "$here/playthrough/pictures.py" "$shot" "${shot%.xwd}.png" && rm "$shot"
done
persistent=$(find "$work/home" -name persistent.json -print -quit)
if [[ -n $persistent ]]; then cp "$persistent" "$work/out/persistent.json"; fi

status=0
python3 "$here/playthrough/check_run.py" "$work/out" --data "$work/run/data" --art "$work/run/art" || status=$?

if [[ ${#folders[@]} -eq 2 ]]; then
  mkdir -p "${folders[1]}"
  cp -r "$work/out/." "${folders[1]}/"
fi
exit $status
