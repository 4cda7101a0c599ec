#!/usr/bin/env bash
# The Debian package builds with CPack, lists the installed files under
# /usr (the game in /usr/games), depends on no -dev package, and lintian
# finds no error in it.
set -u
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/quarv_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was made"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/games/quarv /usr/share/quarv/1.tga /usr/share/quarv/font.glf \
         /usr/share/applications/org.quarv.Quarv.desktop \
         /usr/share/metainfo/org.quarv.Quarv.metainfo.xml \
         /usr/share/icons/hicolor/512x512/apps/org.quarv.Quarv.png \
         /usr/share/man/man6/quarv.6.gz /usr/share/doc/quarv/copyright \
         /usr/share/doc/quarv/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -q '^/usr/local' <<<"$contents" && fail "the package installs under /usr/local"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
grep -q 'libsdl2-2.0-0' <<<"$depends" || fail "SDL is not among the dependencies: $depends"
grep -q -- '-dev' <<<"$depends" && fail "a -dev package is a dependency: $depends"
# Stripped: no symbol table left in the game.
mkdir "$out/x" && dpkg-deb -x "$deb" "$out/x"
file "$out/x/usr/games/quarv" | grep -q 'not stripped' && fail "the game is not stripped"

lintian --fail-on error --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1
status=$?
grep -v 'running with root privileges' "$out/lintian.log"
[ $status = 0 ] || fail "lintian reports errors"
echo "ok: $(basename "$deb") built, $(wc -l <<<"$contents") entries, lintian clean of errors"
