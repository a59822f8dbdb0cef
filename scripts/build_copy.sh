# Sourced by the scripts that run the real program from a copy of a build, so that the
# run reads and writes nothing of the checkout's or the user's.
#
# build_copy NAME BUILD_FOLDER: checks that the build has its program and that xvfb-run
# and python3 are there, then sets `build` (the folder, absolute) and `work` (a new
# temporary folder, removed on exit) holding run/ (the program with the build's data,
# art and sounds, links resolved) and home/.
build_copy() {
  local name=$1
  build=$(cd "$2" && pwd)
  if [[ ! -x "$build/corvale" ]]; then
    echo "$name: no program at $build/corvale" >&2
    exit 2
  fi
  local tool
  for tool in xvfb-run python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "$name: $tool is needed" >&2
      exit 2
    fi
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvale-$name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$work/home"
  cp "$build/corvale" "$work/run/"
  local folder
  for folder in data art sound; do
    if [[ -e "$build/$folder" ]]; then cp -rL "$build/$folder" "$work/run/$folder"; fi
  done
  if [[ -e "$build/engine.jsonc" ]]; then cp -L "$build/engine.jsonc" "$work/run/"; fi
}

# run_copy SERVER_ARGS COMMAND...: runs COMMAND under an X server of its own started
# with SERVER_ARGS, with HOME and the XDG folders in $work/home and software GL, so the
# run never touches the user's files.
run_copy() {
  local server=$1
  shift
  xvfb-run -a -s "$server" env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_STATE_HOME="$work/home/.local/state" LIBGL_ALWAYS_SOFTWARE=1 "$@"
}
