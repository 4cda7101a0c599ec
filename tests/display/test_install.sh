#!/usr/bin/env bash
# The installed game: a staged install (DESTDIR) holds the expected files,
# its desktop entry, metadata and icons validate, and the installed program
# started from / with a private home draws its artwork, keeps the save in
# $XDG_DATA_HOME/quarv and writes nothing to its working directory. The
# build's own binary started from the repository root behaves the same.
set -u
binary=$1
build=$(dirname "$binary")
top=$(cd "$(dirname "$0")/../.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --component quarv --prefix /opt/quarv-test >/dev/null ||
  fail "cmake --install failed"
root=$stage/opt/quarv-test
id=org.quarv.Quarv
expected=(bin/quarv share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/man/man6/quarv.6.gz share/doc/quarv/README.md share/doc/quarv/LICENSE
  share/doc/quarv/copyright share/doc/quarv/changelog.gz
  share/quarv/font.glf share/quarv/smallfont.glf)
for name in 1 2 3 4 5 6 h1 h2 h3 h4 h5 h6 h7 h8 h9 particle gradient background buttons \
            buttontext menutext quarv; do
  expected+=(share/quarv/$name.tga)
done
for size in 16 24 32 48 64 128 192 256 512; do
  expected+=(share/icons/hicolor/${size}x$size/apps/$id.png)
done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "the install lacks $f"; done
# Nothing else but the game's sounds, if it has any.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort |
  grep -vxF -f <(printf '%s\n' "${expected[@]}") | grep -v '^share/quarv/[a-z0-9_]*\.wav$')
[ -z "$extra" ] || fail "unexpected installed files: $extra"
echo "ok: staged install holds its ${#expected[@]} files"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry is invalid"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "AppStream metadata is invalid: $(appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml")"
for size in 16 24 32 48 64 128 192 256 512; do
  got=$(identify -format '%m %wx%h' "$root/share/icons/hicolor/${size}x$size/apps/$id.png")
  [ "$got" = "PNG ${size}x$size" ] || fail "icon ${size}x$size is $got"
done
man -l "$root/share/man/man6/quarv.6.gz" >/dev/null 2>&1 || fail "the manual page does not format"
echo "ok: desktop entry, metadata, icons and manual page"

# play_from PROGRAM CWD: starts the game in CWD with a private home, fires a
# shot and quits; the save must be in the player's data directory only.
play_from() {
  local program=$1 cwd=$2 work before after
  work=$(mktemp -d)
  before=$(ls -A "$cwd" | sort)
  GAME_CWD=$cwd start_game "$program" /nonexistent "$work" || exit 1
  wait_block_pixels 2000 || fail "$program from $cwd drew only $PIXELS block-coloured pixels"
  click_handled 120 285   # NORMAL
  click_handled 15 261    # left edge, row 4
  wait_for_line 'l=9'
  click_handled 15 700    # pause: also waits for the shot to end
  xdotool key --window "$GAME_WINDOW" Escape
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
  local save=$work/.home/.local/share/quarv/hiscore.dat
  [ -f "$save" ] || fail "no save in the player's data directory"
  [ "$(sed -n 119p "$save")" = "3,4" ] || fail "the shot is not in the save"
  [ "$(stat -c %a "$work/.home/.local/share/quarv")" = 700 ] ||
    fail "the player's data directory is not private"
  after=$(ls -A "$cwd" | sort)
  [ "$before" = "$after" ] || fail "the game wrote into its working directory $cwd"
  grep -q '^ERROR' "$work/stdout.txt" && fail "$(grep '^ERROR' "$work/stdout.txt" | head -3)"
  rm -rf "$work"
}
play_from "$root/bin/quarv" /
echo "ok: the installed game from / draws, saves in XDG_DATA_HOME, leaves / alone"
play_from "$binary" "$top"
echo "ok: the build's game from the repository root does the same"
