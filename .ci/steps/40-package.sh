#!/usr/bin/env bash
# CI: reproducible builds (two build folders, one SOURCE_DATE_EPOCH, identical programs with
# that date in them), then the Debian package and the tarball: their contents, an install
# with dpkg, a conversion with the installed program, its man page and the removal.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
unset SOURCE_DATE_EPOCH

work=$(mktemp -d)
installed=no
cleanUp() {
  if [ "$installed" = yes ]; then dpkg -r quilix >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "40-package: $*" >&2
  exit 1
}

# configure FOLDER BUILD_TYPE
configure() {
  cmake -S "$src" -B "$1" -DCMAKE_BUILD_TYPE="$2" -DQUILIX_BUILD_TESTS=OFF >/dev/null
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
package=$work/package
configure "$package" Release
buildWith 1704153600 "$package"
# cpack builds the project again first, so it needs the same SOURCE_DATE_EPOCH.
(cd "$package" && export SOURCE_DATE_EPOCH=1704153600 && cpack -G DEB && cpack -G TGZ) >/dev/null
deb=$package/quilix_2.2_$(dpkg --print-architecture).deb
tgz=$package/quilix-2.2-Linux.tar.gz
[ -f "$deb" ] || fail "no $deb"
[ -f "$tgz" ] || fail "no $tgz"

debFiles=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/quilix ./usr/share/man/man1/quilix.1.gz ./usr/share/doc/quilix/README.md \
  ./usr/share/doc/quilix/LICENSE ./usr/share/doc/quilix/copyright; do
  grep -q -x -F "$file" <<<"$debFiles" || fail "the Debian package lacks $file"
done
for field in "Package: quilix" "Version: 2.2" "Section: utils"; do
  [ "$(dpkg-deb -f "$deb" "${field%%: *}")" = "${field#*: }" ] || fail "the control file lacks '$field'"
done
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no maintainer address"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependency on libc6"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/quilix.1.gz | gzip -dc |
  cmp - docs/quilix.1 || fail "the packaged man page is not docs/quilix.1"

tgzFiles=$(tar -tzf "$tgz")
for file in bin/quilix share/man/man1/quilix.1.gz share/doc/quilix/README.md \
  share/doc/quilix/LICENSE; do
  grep -q -x -F "quilix-2.2-Linux/$file" <<<"$tgzFiles" || fail "the tarball lacks $file"
done
echo "$(basename "$deb") and $(basename "$tgz") hold the program, man page and documents"

echo "--- install, use and remove the Debian package"
[ ! -e /usr/bin/quilix ] || fail "/usr/bin/quilix exists before the install"
dpkg -i "$deb" >/dev/null
installed=yes
[ -x /usr/bin/quilix ] || fail "dpkg -i did not install /usr/bin/quilix"
status=0
/usr/bin/quilix -t Sample <examples/sample.txt >"$work/sample.htm" || status=$?
[ "$status" -eq 0 ] || fail "the installed quilix ended with status $status"
firstLine=$(head -n 1 "$work/sample.htm")
[ "$firstLine" = $'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">\r' ] ||
  fail "the installed quilix wrote '$firstLine' first"
expectDate /usr/bin/quilix "Jan  2 2024 00:00:00"
page=$(man -w quilix) || fail "man -w quilix found no page"
[ "$page" = /usr/share/man/man1/quilix.1.gz ] || fail "man -w quilix gives $page"
echo "/usr/bin/quilix converts examples/sample.txt; man page $page"

dpkg -r quilix >/dev/null
installed=no
[ ! -e /usr/bin/quilix ] || fail "dpkg -r left /usr/bin/quilix"
[ ! -e /usr/share/man/man1/quilix.1.gz ] || fail "dpkg -r left the man page"
echo "dpkg -r quilix removed the program and its man page"
