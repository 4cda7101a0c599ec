#!/usr/bin/env bash
# Makes sure the web build has what it needs: Debian's emscripten and
# chromium, and SDL2 and SDL2_mixer built for the web from Debian's own
# source packages. The libraries are built once per machine and cached
# outside the work tree, keyed by their versions; a second run is quick.
#
# Prints the two install prefixes (SDL2, then SDL2_mixer) on its last line.
# QUARV_WEB_CACHE overrides the cache directory.
set -euo pipefail

cache=${QUARV_WEB_CACHE:-/var/cache/quarv-web}
jobs=$(nproc 2>/dev/null || echo 2)
export NODE_PATH=/usr/share/nodejs
export DEBIAN_FRONTEND=noninteractive
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_wait=(-o DPkg::Lock::Timeout=900)

log() { echo "web_deps: $*" >&2; }

# --- Toolchain and browser, by package name --------------------------------
"$(dirname "$0")/deps.sh" --web >&2

# --- Versions: the ones the machine's own lists offer -----------------------
candidate() {
  apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2}'
}
upstream() {  # 2.26.5+dfsg-1 -> 2.26.5
  local v=${1#*:}
  v=${v%-*}
  echo "${v%%+*}"
}
sdl_deb=$(candidate libsdl2-dev)
mix_deb=$(candidate libsdl2-mixer-dev)
if [ -z "$sdl_deb" ] || [ "$sdl_deb" = "(none)" ] || [ -z "$mix_deb" ] || [ "$mix_deb" = "(none)" ]; then
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
  sdl_deb=$(candidate libsdl2-dev)
  mix_deb=$(candidate libsdl2-mixer-dev)
fi
sdl_prefix=$cache/sdl2-$(upstream "$sdl_deb")
mix_prefix=$cache/sdl2_mixer-$(upstream "$mix_deb")-sdl2-$(upstream "$sdl_deb")

if [ -f "$sdl_prefix/.done" ] && [ -f "$mix_prefix/.done" ]; then
  echo "$sdl_prefix $mix_prefix"
  exit 0
fi

"${sudo_cmd[@]}" mkdir -p "$cache"
if [ -n "${sudo_cmd[*]}" ]; then "${sudo_cmd[@]}" chown "$(id -u):$(id -g)" "$cache"; fi
# One builder at a time per machine; a second waits and then finds the cache.
exec 9>"$cache/.lock"
flock 9

work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- Source packages through a private apt directory ------------------------
# deb-src copies of the machine's own sources, so no host is named here.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f").list"
done
shopt -u nullglob
apt_private=(
  -o APT::Sandbox::User=root
  -o Dir::Etc::sourcelist=/dev/null
  -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache::archives="$apt_dir/archives"
  -o Dir::Cache::pkgcache=""
  -o Dir::Cache::srcpkgcache=""
)

fetch_source() {  # package version -> prints the unpacked directory
  local pkg=$1 ver=$2
  (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$pkg=$ver" >&2)
  local dsc
  dsc=$(ls "$work"/"${pkg}"_*.dsc | head -n 1)
  (cd "$work" && dpkg-source --no-check -x "$dsc" "$work/src-$pkg" >&2)
  echo "$work/src-$pkg"
}

log "fetching source lists"
apt-get "${apt_private[@]}" update -qq >&2

# --- SDL2 ----------------------------------------------------------------------
if [ ! -f "$sdl_prefix/.done" ]; then
  log "building SDL2 $sdl_deb for the web (slow: about 9 minutes at -j2)"
  src=$(fetch_source libsdl2 "$sdl_deb")
  rm -rf "$sdl_prefix"
  emcmake cmake -S "$src" -B "$work/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >&2
  cmake --build "$work/build-sdl2" -j"$jobs" >&2
  cmake --install "$work/build-sdl2" >&2
  touch "$sdl_prefix/.done"
fi

# --- SDL2_mixer, WAV only ------------------------------------------------------
if [ ! -f "$mix_prefix/.done" ]; then
  log "building SDL2_mixer $mix_deb for the web (WAV only)"
  src=$(fetch_source libsdl2-mixer "$mix_deb")
  rm -rf "$mix_prefix"
  emcmake cmake -S "$src" -B "$work/build-mixer" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$mix_prefix" \
    -DCMAKE_FIND_ROOT_PATH="$sdl_prefix" -DCMAKE_PREFIX_PATH="$sdl_prefix" \
    -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF >&2
  cmake --build "$work/build-mixer" -j"$jobs" >&2
  cmake --install "$work/build-mixer" >&2
  touch "$mix_prefix/.done"
fi

echo "$sdl_prefix $mix_prefix"
