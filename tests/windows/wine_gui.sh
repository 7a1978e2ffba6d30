#!/usr/bin/env bash
# Drives the Windows desktop program under Wine as a person would: on a
# virtual screen of its own (Xvfb and a window manager), by keys, finding
# windows by their titles.
#   wine_gui.sh window  PROGRAM SHOT.png
#       the main window appears; a picture of the screen is kept in SHOT.png
#   wine_gui.sh convert PROGRAM CONVERTER INPUT BLOCK
#       File > Convert through the window, typing INPUT's path, choosing BLOCK
#       and typing the output's path; the file written must be byte for byte
#       what CONVERTER (tessaline-convert.exe) writes for the same block
#   wine_gui.sh view    PROGRAM FILE.COL
#       PROGRAM FILE.COL opens the column viewer on (a copy of) the file
# Runs in the Wine prefix of the environment (WINEPREFIX).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: wine_gui.sh window|convert|view PROGRAM ..." >&2; exit 2; }
mode=$1 program=$(realpath "$2")
shift 2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "wine_gui: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "wine_gui: windows on the screen:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2 || true
  fi
  exit 1
}

# A screen of its own, so that tests can run side by side.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# A Unix path as Windows programs under Wine name it.
windows_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

# find_window TITLE QUARTERS: the id of the visible window whose whole title
# is TITLE, waiting up to QUARTERS quarter seconds; wait_window waits three
# minutes (Wine's first start in a new prefix on a busy machine is slow) and
# fails the test when none appears.
find_window() {
  local id
  for _ in $(seq "$2"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.25
  done
  return 1
}
wait_window() {
  find_window "$1" 720 || fail "no window \"$1\" appeared"
}

focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; sleep 0.3; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 20 "$1"; }

start() {
  (cd "$work" && exec wine "$program" "$@" </dev/null >"$work/program.out" 2>&1) &
  pids+=($!)
}

# Alt+F4 on each of the program's windows in turn (the viewer, then the main
# window) until the program ends.
# Return in the dialog titled TITLE (window ID), again while it stays open:
# a completion list that has just popped up takes the first.
confirm() {
  for _ in $(seq 4); do
    focus "$2"
    keys Return
    find_window "$1" 8 >/dev/null || return 0
  done
  fail "\"$1\" stayed open"
}

close_program() {
  local pid=${pids[-1]} id
  for _ in $(seq 5); do
    keys alt+F4
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.25; done
    id=$(xdotool search --onlyvisible --name "Tessaline|Column Viewer" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && focus "$id"
  done
  fail "the program did not end after Alt+F4"
}

main_title="Kelvask - Tessaline"
case "$mode" in
  window)
    [ $# -eq 1 ] || fail "window needs SHOT.png"
    start
    id=$(wait_window "$main_title")
    focus "$id"
    sleep 1
    import -window root "$1"
    echo "wine_gui: the main window appeared; the screen is in $1"
    close_program
    ;;
  convert)
    [ $# -eq 3 ] || fail "convert needs CONVERTER INPUT BLOCK"
    converter=$1 input=$2 block=$3
    expected="$work/expected.COL" output="$work/by-window.COL"
    wine "$converter" "$(windows_path "$input")" --block "$block" \
      --output "$(windows_path "$expected")" </dev/null >"$work/converter.out" 2>&1 ||
      { cat "$work/converter.out" >&2; fail "the converter failed"; }
    start
    id=$(wait_window "$main_title")
    # A window that has only just appeared may not take keys yet: press
    # again until the chooser opens.
    for _ in $(seq 6); do
      focus "$id"
      keys ctrl+o
      chooser=$(find_window "Select Aspen File" 40) && break
    done
    id=$(wait_window "Select Aspen File")
    focus "$id"
    type_text "$(windows_path "$input")"
    confirm "Select Aspen File" "$id"
    id=$(wait_window "Select Block")
    focus "$id"
    type_text "$block"
    keys Return
    id=$(wait_window "Select File to Save ")
    focus "$id"
    type_text "$(windows_path "$output")"
    confirm "Select File to Save " "$id"
    id=$(wait_window "File Converter Message")
    import -window root "$work/message.png"
    focus "$id"
    keys Return
    [ -f "$output" ] || fail "the window wrote no file"
    cmp "$output" "$expected" || fail "the file written through the window differs from the converter's"
    echo "wine_gui: $block of $(basename "$input") through the window is byte for byte the converter's"
    focus "$(wait_window "$main_title")"
    close_program
    ;;
  view)
    [ $# -eq 1 ] || fail "view needs FILE.COL"
    # In a folder and under a name that are not ASCII, as a user's may be.
    mkdir -p "$work/données"
    cp "$1" "$work/données/colonne-é.COL"
    start "$(windows_path "$work/données/colonne-é.COL")"
    id=$(wait_window ".* - colonne-.*\.COL - Column Viewer")
    echo "wine_gui: the viewer opened $(basename "$1") from a folder with a non-ASCII name"
    focus "$id"
    close_program
    ;;
  *) fail "unknown mode $mode" ;;
esac
