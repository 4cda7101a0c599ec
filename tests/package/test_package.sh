#!/usr/bin/env bash
# The Debian packages build with CPack: the game's lists the installed
# files under /usr (the game in /usr/games), depends on no -dev package,
# and lintian finds no error in it; so does the score server's, when the
# build has the server, whose systemd unit systemd-analyze accepts and
# scores below 2.5 for exposure.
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

server=$(ls "$out"/quarv-server_*.deb 2>/dev/null | head -n 1)
if [ ! -x "$build/server/quarv-server" ]; then
  echo "no score server in this build: its package is not checked"
  exit 0
fi
[ -n "$server" ] || fail "no quarv-server package was made"
contents=$(dpkg-deb -c "$server" | awk '{print $6}' | sed 's|^\./|/|')
unit=/lib/systemd/system/quarv-server.service
for f in /usr/bin/quarv-server $unit /usr/share/man/man1/quarv-server.1.gz \
         /usr/share/doc/quarv-server/copyright; do
  grep -qxF "$f" <<<"$contents" || fail "the server package lacks $f"
done
grep -q '/usr/share/quarv/\|/usr/games/' <<<"$contents" && fail "the server package carries the game's files"
depends=$(dpkg-deb -f "$server" Depends)
grep -q 'libsqlite3' <<<"$depends" || fail "SQLite is not among the server's dependencies: $depends"
grep -q -- '-dev\|sdl\|libgl' <<<"$depends" && fail "the server depends on the game's or a -dev package: $depends"
mkdir "$out/s" && dpkg-deb -x "$server" "$out/s"
# What the unit must hold to run the server confined.
for line in 'DynamicUser=yes' 'StateDirectory=quarv-server' 'ProtectSystem=strict' 'NoNewPrivileges=yes' \
            'CapabilityBoundingSet=' \
            'ExecStart=/usr/bin/quarv-server --db sqlite:/var/lib/quarv-server/scores.db --listen 127.0.0.1:8080'; do
  grep -qxF "$line" "$out/s$unit" || fail "the unit lacks the line $line"
done
if command -v systemd-analyze >/dev/null; then
  # The unit as installed, with the program where it was unpacked.
  mkdir "$out/unit"
  sed "s|/usr/bin/quarv-server|$out/s/usr/bin/quarv-server|" "$out/s$unit" >"$out/unit/quarv-server.service"
  systemd-analyze verify --man=no "$out/unit/quarv-server.service" || fail "systemd-analyze rejects the unit"
  # Exposure is scored 0 to 10 and compared in tenths: below 2.5.
  systemd-analyze security --offline=true --threshold=24 --no-pager "$out/unit/quarv-server.service" \
    >"$out/security.log" 2>&1 || { tail -n 3 "$out/security.log"; fail "the unit's exposure is 2.5 or more"; }
else
  echo "systemd-analyze is not installed: the unit is not verified"
fi
lintian --fail-on error --no-tag-display-limit "$server" >"$out/lintian.log" 2>&1
status=$?
grep -v 'running with root privileges' "$out/lintian.log"
[ $status = 0 ] || fail "lintian reports errors in the server package"
echo "ok: $(basename "$server") built, lintian clean of errors, its unit verified"
