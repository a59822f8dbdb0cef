#!/usr/bin/env bash
# Draws every picture of the game: art-src/generate.py writes one SVG per picture, and
# rsvg-convert (Debian's librsvg2-bin) renders each to its PNG under art/. The PNGs are
# committed, so playing and building need neither tool; run this after changing a
# drawing in art-src/corvale_art/.
#
#   scripts/make_art.sh                  every picture, and art/manifest.json
#   scripts/make_art.sh garden/ ui/      only pictures whose path contains a pattern
#   scripts/make_art.sh --contact FILE   also a contact sheet of every picture (montage)
#   scripts/make_art.sh --keep-svg DIR   also keep the generated SVG files in DIR
#
# Needs python3 and rsvg-convert; --contact needs ImageMagick's montage. Text is set in
# DejaVu (fonts-dejavu-core, in Debian's base image).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
contact=""
keep=""
patterns=()
while [ $# -gt 0 ]; do
  case "$1" in
    --contact) contact=$(realpath -m "$2"); shift 2 ;;
    --keep-svg) keep=$(realpath -m "$2"); shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) patterns+=("$1"); shift ;;
  esac
done

for tool in python3 rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "make_art.sh: $tool is missing (apt-get install librsvg2-bin python3)" >&2; exit 1; }
done
if ! fc-list 2>/dev/null | grep -q "DejaVu Serif"; then
  echo "make_art.sh: warning: the DejaVu fonts are missing (apt-get install fonts-dejavu-core); text would change" >&2
fi

export PYTHONDONTWRITEBYTECODE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/art-src/generate.py" "$work" "${patterns[@]}"

cd "$work/svg"
find . -name '*.svg' | sed 's|^\./||' | sort > "$work/list"
count=$(wc -l < "$work/list")
while read -r svg; do mkdir -p "$root/art/$(dirname "$svg")"; done < "$work/list"
# One rsvg-convert per picture, several at once.
xargs -P "$(nproc)" -I{} sh -c 'rsvg-convert -f png -o "$1/art/${2%.svg}.png" "$2"' _ "$root" {} < "$work/list"
cp "$work/manifest.json" "$root/art/manifest.json"
echo "make_art.sh: rendered $count pictures under art/"

# Every picture of the manifest exists, decodes and has its size; sheets divide into
# frames that keep clear of their edges.
python3 "$root/art-src/check_art.py" "$root/art"

if [ -n "$keep" ]; then
  mkdir -p "$keep" && cp -r "$work/svg/." "$keep/"
fi
if [ -n "$contact" ]; then
  cd "$root/art"
  python3 -c "import json;[print(e['path']) for e in json.load(open('manifest.json'))['pictures']]" > "$work/all"
  montage -background '#808080' -fill white -font DejaVu-Sans -pointsize 11 -label '%d/%f' -geometry 180x180+6+6 -tile 12x \
    $(cat "$work/all") "$contact"
  echo "make_art.sh: contact sheet $contact"
fi
