#!/usr/bin/env bash
# Builds the Debian packages from a build tree (cpack -G DEB), has lintian
# check them (no errors allowed), installs the program's package with
# apt-get (its dependencies from the archive) and runs the installed
# program headless through a whole session. Needs root (or sudo) for the
# installation; CI runs it from tools/run-tests.sh.
#
#   tools/check-deb.sh [BUILD_DIR]     (default: build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
source_dir=$PWD
rm -f "$build"/ossendra*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/ossendra_*.deb)
lintian --fail-on error --suppress-tags pkg-config-unavailable-for-cross-compilation "$build"/ossendra*.deb
# Missing hardening and empty folders are only lintian's information: they fail here too.
if lintian --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,package-contains-empty-directory \
  "$build"/ossendra*.deb | grep .; then
  echo "ossendra: the packages lack the distribution's hardening or hold empty folders" >&2
  exit 1
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# --reinstall: the same version may be installed from an earlier run.
$SUDO apt-get install -y --reinstall --no-install-recommends "$(realpath "$deb")"
# The installed program, headless, through a whole session (it ends with
# N at the play-again prompt: status 0).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && /usr/bin/ossendra --headless --keys="$source_dir/tests/scripts/full-session.keys" \
  --shot-at-end=end.png >out.txt)
grep -q 'Thanks You...' "$work/out.txt"
ls "$work"/end.png >/dev/null
man -w ossendra >/dev/null
echo "the package installs and runs a whole session"
