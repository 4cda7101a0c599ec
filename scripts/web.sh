#!/usr/bin/env bash
# Builds Quarv for a browser into build-web/site (index.html, index.js,
# index.wasm and index.data with the pictures, fonts and sounds, help.data
# with the help pages, gzip-compressed copies of these, the app
# manifest, its icons and the offline service worker), then serves
# that folder on 127.0.0.1 and prints its address.
#   scripts/web.sh --build-only   stops after the build
#   QUARV_WEB_PORT=N              serves on port N (default 8080)
# The folder is self-contained: any static web server can serve it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
build_only=0
case "${1:-}" in
  --build-only) build_only=1 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac

"$top/scripts/deps.sh"
read -r sdl2 mixer < <("$top/scripts/web_deps.sh" | tail -n 1)

# The artwork, the icons (and the sounds, where the build makes them) come
# from the desktop build's generators.
desktop=${QUARV_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$desktop" >/dev/null
targets=(quarv_data quarv_icons)
if cmake --build "$desktop" --target help | grep -w quarv_sounds >/dev/null; then targets+=(quarv_sounds); fi
cmake --build "$desktop" --target "${targets[@]}" -j"$jobs" >/dev/null

web=${QUARV_WEB_BUILD_DIR:-$top/build-web}
# Only the game's own files go into the page: 22 pictures, 2 fonts and any
# sounds, the pictures run-length encoded. The nine help pages go into a
# package of their own that the page fetches after its first frame. A staged
# file newer than its source is up to date: it is not converted again and
# does not relink.
stage=$web/data
help=$web/help
mkdir -p "$stage" "$help"
for f in "$stage"/* "$help"/*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  case $name in h[0-9]*.tga) wanted=$help ;; *) wanted=$stage ;; esac
  if [ ! -e "$desktop/data/$name" ] || [ "$(dirname "$f")" != "$wanted" ]; then rm -f "$f"; fi
done
for f in "$desktop"/data/*.tga "$desktop"/data/*.glf "$desktop"/data/*.wav; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  case $name in h[0-9]*.tga) staged=$help/$name ;; *) staged=$stage/$name ;; esac
  [ "$staged" -nt "$f" ] && continue
  cp "$f" "$staged.tmp"
  case $f in *.tga) python3 "$top/tools/web/rle_tga.py" "$staged.tmp" ;; esac
  mv "$staged.tmp" "$staged"
done

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$top" -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DQUARV_WEB_SDL2="$sdl2" -DQUARV_WEB_MIXER="$mixer" -DQUARV_WEB_DATA="$stage" -DQUARV_WEB_HELP="$help" \
  -DQUARV_WEB_ICONS="$desktop/icons" >/dev/null
cmake --build "$web" -j"$jobs"
echo "web build: $web/site"

[ "$build_only" = 1 ] && exit 0
exec python3 "$top/tools/web/serve.py" "$web/site" "${QUARV_WEB_PORT:-8080}"
