#!/usr/bin/env bash
# Puts the shipped data in the form the editor's "Save Data" writes:
# scripts/resave_data.sh BUILD_FOLDER
#
# The real program runs from a copy of the build (program, data, art, sounds) under its
# own X server, with HOME and the XDG folders in a temporary folder. An input log opens
# the editor over the game (F9, F10), chooses File > Save Data with the pointer and
# confirms with the keys, as a designer would. Then the copy's data/ replaces the
# checkout's: changed files are copied back, files the save removed are removed.
# Run twice, the second run changes nothing. The data check of tests/shipped_data fails
# until the data is in this form.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/build_copy.sh"
build_copy resave "$1"
# The checkout's own data, whichever data the build links to.
rm -rf "$work/run/data"
cp -rL "$root/data" "$work/run/data"

python3 "$here/resave/make_save_log.py" "$work/run/save.log"

cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
work=$1
cd "$work/run"
./corvale save.log >"$work/console.txt" 2>&1
echo $? >"$work/exit_code"
INNER
chmod +x "$work/inner.sh"
run_copy "-screen 0 1280x720x24" "$work/inner.sh" "$work" || true

log=$(find "$work/home" -name 'Corvale Log *' -print -quit)
if [[ "$(cat "$work/exit_code" 2>/dev/null)" != 0 || -z $log ]]; then
  echo "resave: the program did not run to the end; its output:" >&2
  cat "$work/console.txt" >&2
  exit 1
fi
if ! grep -q -e 'Nothing to save' -e 'Saved [0-9]* changed files' "$log"; then
  echo "resave: the editor did not save; its log says:" >&2
  grep -e 'save' -e 'error' "$log" >&2 || true
  exit 1
fi
grep -e 'Nothing to save' -e 'Saved [0-9]* changed files' -e '  wrote ' -e '  removed ' "$log" |
  sed -e 's/^.*<Corvale nc> //' -e "s|$work/run/||"

# The saved copy back into the checkout.
(cd "$work/run/data" && find . -type f) | while read -r file; do
  if ! cmp -s "$work/run/data/$file" "$root/data/$file"; then
    mkdir -p "$(dirname "$root/data/$file")"
    cp "$work/run/data/$file" "$root/data/$file"
  fi
done
(cd "$root/data" && find . -type f) | while read -r file; do
  if [[ ! -e "$work/run/data/$file" ]]; then rm "$root/data/$file"; fi
done
