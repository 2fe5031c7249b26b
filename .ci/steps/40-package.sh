#!/usr/bin/env bash
# CI: reproducible builds (two build folders, one SOURCE_DATE_EPOCH, identical programs with
# that date in them), then the Debian package and the tarball: identical from two build
# folders, their contents, lintian and hardening-check, and an install with dpkg, a
# conversion with the installed program, its man page and the removal. The install goes into
# a root of its own with a copy of the machine's package database, so that the machine is
# left as it was, also when it has Quilix installed already.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
unset SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "40-package: $*" >&2
  exit 1
}

# configure FOLDER BUILD_TYPE
configure() {
  cmake -S "$src" -B "$1" -DCMAKE_BUILD_TYPE="$2" -DQUILIX_BUILD_TESTS=OFF \
    -DQUILIX_BUILD_BENCH=OFF >/dev/null
}

# buildWith EPOCH FOLDER: builds with SOURCE_DATE_EPOCH set to EPOCH, or unset when it is "".
buildWith() {
  if [ -n "$1" ]; then
    SOURCE_DATE_EPOCH=$1 cmake --build "$2" -j 2 >/dev/null
  else
    cmake --build "$2" -j 2 >/dev/null
  fi
}

# The last line of the usage screen, without its CR; the usage screen ends with status 1.
usageLine() {
  local status=0 screen
  screen=$("$1" '-?') || status=$?
  [ "$status" -eq 1 ] || fail "$1 -? ended with status $status, not 1"
  printf '%s\n' "$screen" | tr -d '\r' | tail -n 1
}

# The opening's version comment, without its CR.
versionComment() {
  printf 'x' | "$1" | tr -d '\r' | grep '^<!-- Version '
}

# expectDate PROGRAM "Mmm dd yyyy hh:mm:ss": both places that show the build date.
expectDate() {
  local usage comment
  usage=$(usageLine "$1")
  [ "$usage" = "Quilix v. 2.2 compiled $2" ] || fail "usage screen of $1 ends with '$usage'"
  comment=$(versionComment "$1")
  [ "$comment" = "<!-- Version 2.2, compiled $2 -->" ] || fail "$1 writes '$comment'"
}

echo "--- reproducible builds"
# With debugging information, so that a build path that slips through shows.
first=$work/a
second=$work/other/folder/b
configure "$first" RelWithDebInfo
configure "$second" RelWithDebInfo
for case in "1704153600 Jan  2 2024 00:00:00" "1700000000 Nov 14 2023 22:13:20"; do
  epoch=${case%% *}
  date=${case#* }
  buildWith "$epoch" "$first"
  buildWith "$epoch" "$second"
  cmp "$first/quilix" "$second/quilix" || fail "SOURCE_DATE_EPOCH=$epoch: the programs differ"
  expectDate "$first/quilix" "$date"
  echo "SOURCE_DATE_EPOCH=$epoch: identical programs, compiled $date"
done
for folder in "$work" "$src"; do
  if grep -q -F "$folder" "$first/quilix"; then fail "the program holds the path $folder"; fi
done
# Without SOURCE_DATE_EPOCH the time of compilation stands again.
before=$(LC_ALL=C date '+%b %e %Y')
buildWith "" "$first"
after=$(LC_ALL=C date '+%b %e %Y')
usage=$(usageLine "$first/quilix")
case "$usage" in
  "Quilix v. 2.2 compiled $before "??:??:?? | "Quilix v. 2.2 compiled $after "??:??:??) ;;
  *) fail "without SOURCE_DATE_EPOCH the usage screen ends with '$usage'" ;;
esac
echo "no SOURCE_DATE_EPOCH: ${usage#Quilix v. 2.2 }"

echo "--- packages"
# packageIn FOLDER: a Release build in FOLDER and its Debian package and tarball; cpack
# builds the project again first, so it needs the same SOURCE_DATE_EPOCH.
packageIn() {
  configure "$1" Release
  buildWith 1704153600 "$1"
  (cd "$1" && export SOURCE_DATE_EPOCH=1704153600 && cpack -G DEB && cpack -G TGZ) >/dev/null
}
package=$work/package
otherPackage=$work/other/package
packageIn "$package"
packageIn "$otherPackage"
debName=quilix_2.2_$(dpkg --print-architecture).deb
tgzName=quilix-2.2-Linux.tar.gz
deb=$package/$debName
tgz=$package/$tgzName
[ -f "$deb" ] || fail "no $deb"
[ -f "$tgz" ] || fail "no $tgz"
cmp "$deb" "$otherPackage/$debName" || fail "the Debian packages of two build folders differ"
cmp "$tgz" "$otherPackage/$tgzName" || fail "the tarballs of two build folders differ"
echo "$debName and $tgzName: identical from two build folders"

debFiles=$(dpkg-deb -c "$deb" | awk '{print $NF}')
doc=./usr/share/doc/quilix
for file in ./usr/bin/quilix ./usr/share/man/man1/quilix.1.gz $doc/README.md \
  $doc/docs/sample.png $doc/docs/bench.png $doc/copyright $doc/changelog.gz; do
  grep -q -x -F "$file" <<<"$debFiles" || fail "the Debian package lacks $file"
done
for file in $doc/LICENSE $doc/CHANGELOG; do
  if grep -q -x -F "$file" <<<"$debFiles"; then fail "the Debian package holds $file"; fi
done
for field in "Package: quilix" "Version: 2.2" "Section: utils"; do
  [ "$(dpkg-deb -f "$deb" "${field%%: *}")" = "${field#*: }" ] || fail "the control file lacks '$field'"
done
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no maintainer address"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependency on libc6"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
gzip -dc "$unpacked/usr/share/man/man1/quilix.1.gz" | cmp - docs/quilix.1 ||
  fail "the packaged man page is not docs/quilix.1"
gzip -dc "$unpacked/usr/share/doc/quilix/changelog.gz" | cmp - CHANGELOG ||
  fail "the packaged changelog is not CHANGELOG"
cmp "$unpacked/usr/share/doc/quilix/copyright" LICENSE || fail "the copyright file is not LICENSE"

tgzFiles=$(tar -tzf "$tgz")
for file in bin/quilix share/man/man1/quilix.1.gz share/doc/quilix/README.md \
  share/doc/quilix/docs/sample.png share/doc/quilix/docs/bench.png share/doc/quilix/LICENSE \
  share/doc/quilix/CHANGELOG; do
  grep -q -x -F "quilix-2.2-Linux/$file" <<<"$tgzFiles" || fail "the tarball lacks $file"
done
echo "both hold the program, man page, documents and the README's pictures"

echo "--- lintian and hardening-check"
lintian --fail-on error,warning --info --pedantic "$deb" || fail "lintian found errors or warnings"
# Debian 12's C library has start files without the mark of control-flow protection, so the
# program cannot carry it, whatever the compiler did (hardening-check would say "no"). Stack
# clash protection comes out "unknown", which passes: no frame is large enough to be probed.
hardening-check --nocfprotection "$unpacked/usr/bin/quilix" || fail "the program is not hardened"
if readelf -S "$unpacked/usr/bin/quilix" | grep -q -F .comment; then
  fail "the packaged program keeps its .comment section"
fi

echo "--- install, use and remove the Debian package"
root=$work/root
mkdir -p "$root/var/lib"
cp -a /var/lib/dpkg "$root/var/lib/"
# dpkg in that root; the triggers of the machine's packages are not for it.
rootDpkg() {
  dpkg --root="$root" --no-triggers "$@" >/dev/null
}
# A Quilix that the machine has installed is not in the root.
if dpkg-query --admindir="$root/var/lib/dpkg" -W quilix >/dev/null 2>&1; then
  rootDpkg --purge quilix
fi
rootDpkg -i "$deb"
program=$root/usr/bin/quilix
[ -x "$program" ] || fail "dpkg -i did not install /usr/bin/quilix"
status=0
"$program" -t Sample <examples/sample.txt >"$work/sample.htm" || status=$?
[ "$status" -eq 0 ] || fail "the installed quilix ended with status $status"
firstLine=$(head -n 1 "$work/sample.htm")
[ "$firstLine" = $'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">\r' ] ||
  fail "the installed quilix wrote '$firstLine' first"
expectDate "$program" "Jan  2 2024 00:00:00"
page=$(man -M "$root/usr/share/man" -w quilix) || fail "man -w quilix found no page"
[ "$page" = "$root/usr/share/man/man1/quilix.1.gz" ] || fail "man -w quilix gives $page"
echo "/usr/bin/quilix converts examples/sample.txt; man page /usr/share/man/man1/quilix.1.gz"

rootDpkg -r quilix
[ ! -e "$program" ] || fail "dpkg -r left /usr/bin/quilix"
[ ! -e "$root/usr/share/man/man1/quilix.1.gz" ] || fail "dpkg -r left the man page"
echo "dpkg -r quilix removed the program and its man page"
