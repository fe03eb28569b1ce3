#!/usr/bin/env bash
# Checks what a player installs: `cmake --install` into a temporary prefix, the installed headless
# program playing a level from another folder with the source tree's assets out of its way, then
# the Debian package CPack makes, through lintian, desktop-file-validate and appstreamcli, and its
# dependencies against every library the sources load by name at run time.
#   scripts/package-check.sh [BUILD_DIR]    (default build/release; it is built first if need be)
# Prints its time; exits 1 on the first failure, naming it.
set -euo pipefail

started=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package-check: FAILED: $*" >&2
  echo "package-check: failed after $((SECONDS - started)) s" >&2
  exit 1
}

cmake --build "$build" --target munchdash munchdash-headless manpage debian_changelog >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "the build"; }

# Installed into a prefix of its own.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; }
for file in bin/munchdash bin/munchdash-headless share/munchdash/modules/start \
            share/applications/com.zentro.munchdash.desktop share/metainfo/com.zentro.munchdash.metainfo.xml \
            share/man/man6/munchdash.6.gz share/man/man6/munchdash-headless.6.gz share/doc/munchdash/copyright \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/com.zentro.munchdash.png; do
  [ -e "$prefix/$file" ] || fail "cmake --install left out $file"
done

# Played from elsewhere: nothing copied, no MUNCHDASH_ASSETS, started from /.
data=$work/data
status=0
(cd / && env -u MUNCHDASH_ASSETS "$prefix/bin/munchdash-headless" --headless --autoplay --levels 1 --data-dir "$data" \
  --report json >"$work/report.json" 2>"$work/run.err") || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.err" >&2; fail "the installed munchdash-headless exited with status $status"; }
grep -q "assets from $prefix/share/munchdash" "$data/munchdash.log" ||
  fail "the installed program did not read its assets from $prefix/share/munchdash"
grep -q '"frames"' "$work/report.json" || fail "the installed program printed no report"
"$prefix/bin/munchdash-headless" --help | grep -q '^Exit status:' || fail "--help of the installed program"

# The package, its dependencies and the validators.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/munchdash_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for soname in $(grep -rhoE 'kSoname = "[^"]+"' "$root/src" | sed -E 's/.*"(.*)"/\1/' | sort -u); do
  library=$(ldconfig -p | awk -v name="$soname" '$1 == name { print $NF; exit }')
  [ -n "$library" ] || fail "$soname, which the game loads, is not on this machine"
  package=$(dpkg -S "$(readlink -f "$library")" 2>/dev/null | head -n1 | cut -d: -f1) ||
    package=$(dpkg -S "/usr$(readlink -f "$library")" | head -n1 | cut -d: -f1)
  [[ ", $depends," == *", $package,"* || ", $depends," == *", $package ("* ]] ||
    fail "the package does not depend on $package, whose $soname the game loads"
done
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/com.zentro.munchdash.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/com.zentro.munchdash.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }

echo "package-check: passed in $((SECONDS - started)) s ($(basename "$deb"), depends: $depends)"
