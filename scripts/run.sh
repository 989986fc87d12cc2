#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. With no display
# it starts under a virtual X server (Xvfb) and says so.
set -euo pipefail
ORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ORVANE_ROOT/scripts/deps.sh"
orvane_runtime_dir
orvane_install "${ORVANE_RUNTIME_PACKAGES[@]}"
orvane_ccache_env

BUILD="$ORVANE_ROOT/build"
cmake -S "$ORVANE_ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target orvane

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Orvane EFI V3 under Xvfb (a virtual screen nobody can see)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bin/orvane" "$@"
fi
exec "$BUILD/bin/orvane" "$@"
