#!/usr/bin/env bash
# Remakes docs/sample.png: converts examples/sample.txt with a title heading and has headless
# Chromium take a picture of the document as a browser shows it.
#
#   docs/make-screenshot.sh [program]     (default: build/quilix)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/quilix}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "make-screenshot: chromium is not installed (Debian: chromium)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" -t "Notes from the cafe" < "$root/examples/sample.txt" > "$work/sample.htm"

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --disable-quic --hide-scrollbars
       --user-data-dir="$work/profile" --window-size=900,300)
# Chromium refuses to run as root with its sandbox.
if [ "$(id -u)" -eq 0 ]; then
  flags+=(--no-sandbox)
fi
timeout 120 "$browser" "${flags[@]}" --screenshot="$root/docs/sample.png" \
  "file://$work/sample.htm" 2>/dev/null
echo "wrote $root/docs/sample.png"
