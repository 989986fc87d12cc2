#!/usr/bin/env bash
# Starts the built program under Xvfb and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh [output.png] [seconds to wait]
set -euo pipefail
ORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ORVANE_ROOT/scripts/deps.sh"
orvane_runtime_dir
orvane_install "${ORVANE_RUNTIME_PACKAGES[@]}" imagemagick x11-apps
OUT="${1:-$ORVANE_ROOT/screenshots/main.png}"
WAIT="${2:-3}"
mkdir -p "$(dirname "$OUT")"
BIN="$ORVANE_ROOT/build/bin/orvane"
[ -x "$BIN" ] || { echo "Build the program first (scripts/run.sh)"; exit 1; }
DOCS="$(mktemp -d)"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
  ORVANE_DOCUMENTS='$DOCS' '$BIN' & pid=\$!
  sleep $WAIT
  import -window root '$OUT'
  kill \$pid; wait \$pid 2>/dev/null || true"
rm -rf "$DOCS"
echo "Screenshot: $OUT"
