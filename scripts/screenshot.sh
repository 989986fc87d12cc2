#!/usr/bin/env bash
# Starts the built program under Xvfb and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh [output.png] [seconds to wait] [keys...]
#   ORVANE_OPENING=new   start with a new Global Folder (the remembered
#                        opening choice "Create New Global Folder")
#   ORVANE_OPENING=download  start by downloading the ECU's configuration
#                        (with ORVANE_SERIAL_PORT naming ecu-sim's device)
#   ORVANE_BIN=path      the program to start (default build/bin/orvane)
#   ORVANE_SCREEN=WxH    the screen's size (default 1280x1024)
#   keys                 typed into the program after the wait, one second
#                        apart (xdotool key names, e.g. alt+f alt+s); an
#                        entry click:X:Y clicks the screen there, wait:N
#                        waits N seconds more, move:NAME:X:Y moves the
#                        window whose title matches NAME there (no window
#                        manager places windows), size:NAME:W:H sizes it
set -euo pipefail
ORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ORVANE_ROOT/scripts/deps.sh"
orvane_runtime_dir
orvane_install "${ORVANE_RUNTIME_PACKAGES[@]}" imagemagick x11-apps
OUT="${1:-$ORVANE_ROOT/screenshots/main.png}"
WAIT="${2:-3}"
shift $(($# < 2 ? $# : 2))
KEYS="$*"
[ -n "$KEYS" ] && orvane_install xdotool
mkdir -p "$(dirname "$OUT")"
BIN="${ORVANE_BIN:-$ORVANE_ROOT/build/bin/orvane}"
[ -x "$BIN" ] || { echo "Build the program first (scripts/run.sh)"; exit 1; }
DOCS="$(mktemp -d)"
case "${ORVANE_OPENING:-}" in
  new) OPENING=57600 ;;
  download) OPENING=2085 ;;
  *) OPENING= ;;
esac
if [ -n "$OPENING" ]; then
  mkdir -p "$DOCS/Orvane/ORVX V3"
  printf '[General]\r\nRememberOpening=%s\r\n' "$OPENING" >"$DOCS/Orvane/ORVX V3/OrvaneEFI.ini"
fi
xvfb-run -a -s "-screen 0 ${ORVANE_SCREEN:-1280x1024}x24" bash -c '
  ORVANE_DOCUMENTS="$1" "$2" & pid=$!
  sleep "$3"
  for key in $5; do
    case "$key" in
      click:*) IFS=: read -r _ x y <<<"$key"; xdotool mousemove "$x" "$y" click 1 ;;
      wait:*) sleep "${key#wait:}" ;;
      move:*) IFS=: read -r _ n x y <<<"$key"; xdotool search --onlyvisible --name "$n" windowmove "$x" "$y" ;;
      size:*) IFS=: read -r _ n w h <<<"$key"; xdotool search --onlyvisible --name "$n" windowsize "$w" "$h" ;;
      *) xdotool key "$key" ;;
    esac
    sleep 1
  done
  import -window root "$4"
  kill $pid; wait $pid 2>/dev/null || true' _ "$DOCS" "$BIN" "$WAIT" "$OUT" "$KEYS"
rm -rf "$DOCS"
echo "Screenshot: $OUT"
