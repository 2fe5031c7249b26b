#!/usr/bin/env bash
# CI: reproducible builds (two build folders, one SOURCE_DATE_EPOCH, identical programs with
# that date in them), then the Debian packages (quilix, libquilix1, libquilix-dev) and the
# tarball: identical from two build folders, their contents, lintian and hardening-check, and
# an install with dpkg, a conversion with the installed program, the man pages, a C program
# built against the installed library and run, and the removal. The install goes into a root
# of its own with a copy of the machine's package database, so that the machine is left as
# it was, also when it has Quilix installed already.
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
  cmake -S "$src" -B "$1" -DCMAKE_BUILD_TYPE="$2" -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILIX_BUILD_TESTS=OFF -DQUILIX_BUILD_BENCH=OFF >/dev/null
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
# packageIn FOLDER: a Release build in FOLDER and its Debian packages and tarball; cpack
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
architecture=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(quilix libquilix1 libquilix-dev)
declare -A debs
for name in "${packages[@]}"; do
  debName=${name}_2.2_$architecture.deb
  debs[$name]=$package/$debName
  [ -f "${debs[$name]}" ] || fail "no ${debs[$name]}"
  cmp "${debs[$name]}" "$otherPackage/$debName" ||
    fail "the Debian packages $debName of two build folders differ"
done
debCount=$(find "$package" -maxdepth 1 -name '*.deb' | wc -l)
[ "$debCount" -eq 3 ] || fail "cpack made $debCount Debian packages, not 3"
tgzName=quilix-2.2-Linux.tar.gz
tgz=$package/$tgzName
[ -f "$tgz" ] || fail "no $tgz"
cmp "$tgz" "$otherPackage/$tgzName" || fail "the tarballs of two build folders differ"
echo "${packages[*]} (.deb) and $tgzName: identical from two build folders"

# debHolds PACKAGE PATH...: the package has each PATH (a file, folder or link).
debHolds() {
  local name=$1 files
  shift
  files=$(dpkg-deb -c "${debs[$name]}" | awk '{print $6}')
  for file; do
    grep -q -x -F "$file" <<<"$files" || fail "the package $name lacks $file"
  done
}
# debLacks PACKAGE PATH...: the package has none of the PATHs.
debLacks() {
  local name=$1 files
  shift
  files=$(dpkg-deb -c "${debs[$name]}" | awk '{print $6}')
  for file; do
    if grep -q -x -F "$file" <<<"$files"; then fail "the package $name holds $file"; fi
  done
}
# debField PACKAGE FIELD VALUE: the control file's FIELD is VALUE.
debField() {
  local value
  value=$(dpkg-deb -f "${debs[$1]}" "$2")
  [ "$value" = "$3" ] || fail "$1: the control file has '$2: $value', not '$3'"
}

lib=./usr/lib/$multiarch
for name in "${packages[@]}"; do
  debHolds "$name" "./usr/share/doc/$name/copyright" "./usr/share/doc/$name/changelog.gz"
  debLacks "$name" "./usr/share/doc/$name/LICENSE" "./usr/share/doc/$name/CHANGELOG"
  debField "$name" Package "$name"
  debField "$name" Version 2.2
  dpkg-deb -f "${debs[$name]}" Maintainer | grep -q '<.*@.*>' || fail "$name: no maintainer address"
done
doc=./usr/share/doc/quilix
debHolds quilix ./usr/bin/quilix ./usr/share/man/man1/quilix.1.gz $doc/README.md \
  $doc/docs/sample.png $doc/docs/bench.png
debLacks quilix "$lib"/libquilix.so.1.0.0 ./usr/include/quilix.h
debField quilix Section utils
dpkg-deb -f "${debs[quilix]}" Depends | grep -q 'libc6' || fail "quilix: no dependency on libc6"
debHolds libquilix1 "$lib"/libquilix.so.1.0.0 "$lib"/libquilix.so.1
debLacks libquilix1 "$lib"/libquilix.so "$lib"/libquilix.a
debField libquilix1 Section libs
dpkg-deb -f "${debs[libquilix1]}" Depends | grep -q '^libc6 (>= [0-9.]*)$' ||
  fail "libquilix1: no versioned dependency on libc6 alone"
debHolds libquilix-dev ./usr/include/quilix.h "$lib"/libquilix.a "$lib"/libquilix.so \
  "$lib"/pkgconfig/quilix.pc "$lib"/cmake/Quilix/QuilixConfig.cmake \
  "$lib"/cmake/Quilix/QuilixConfigVersion.cmake "$lib"/cmake/Quilix/QuilixTargets.cmake \
  ./usr/share/man/man3/quilix.3.gz
debLacks libquilix-dev "$lib"/libquilix.so.1.0.0 "$lib"/libquilix.so.1
debField libquilix-dev Section libdevel
debField libquilix-dev Depends "libquilix1 (= 2.2)"
# The shared library's package: its shlibs file, and the trigger that runs ldconfig.
control=$work/control
dpkg-deb -e "${debs[libquilix1]}" "$control"
[ "$(cat "$control/shlibs")" = "libquilix 1 libquilix1 (>= 2.2)" ] ||
  fail "libquilix1's shlibs file says '$(cat "$control/shlibs")'"
[ "$(cat "$control/triggers")" = "activate-noawait ldconfig" ] ||
  fail "libquilix1's triggers file says '$(cat "$control/triggers")'"
for script in preinst postinst prerm postrm; do
  [ ! -e "$control/$script" ] || fail "libquilix1 has a $script script"
done

unpacked=$work/unpacked
for name in "${packages[@]}"; do
  dpkg-deb -x "${debs[$name]}" "$unpacked"
done
gzip -dc "$unpacked/usr/share/man/man1/quilix.1.gz" | cmp - docs/quilix.1 ||
  fail "the packaged man page is not docs/quilix.1"
gzip -dc "$unpacked/usr/share/man/man3/quilix.3.gz" | cmp - docs/quilix.3 ||
  fail "the packaged man page of the library is not docs/quilix.3"
for name in "${packages[@]}"; do
  gzip -dc "$unpacked/usr/share/doc/$name/changelog.gz" | cmp - CHANGELOG ||
    fail "the changelog of $name is not CHANGELOG"
  cmp "$unpacked/usr/share/doc/$name/copyright" LICENSE || fail "the copyright file of $name is not LICENSE"
done
grep -q -x 'prefix=/usr' "$unpacked/${lib#./}/pkgconfig/quilix.pc" ||
  fail "the packaged quilix.pc does not name the prefix /usr"
echo "the packages hold the program, the libraries, the header and the files to build with"

tgzFiles=$(tar -tzf "$tgz")
for file in bin/quilix share/man/man1/quilix.1.gz share/doc/quilix/README.md \
  share/doc/quilix/docs/sample.png share/doc/quilix/docs/bench.png share/doc/quilix/LICENSE \
  share/doc/quilix/CHANGELOG share/man/man3/quilix.3.gz include/quilix.h \
  ${lib#./usr/}/libquilix.so.1.0.0 ${lib#./usr/}/libquilix.so.1 ${lib#./usr/}/libquilix.so \
  ${lib#./usr/}/libquilix.a ${lib#./usr/}/pkgconfig/quilix.pc \
  ${lib#./usr/}/cmake/Quilix/QuilixConfig.cmake; do
  grep -q -x -F "quilix-2.2-Linux/$file" <<<"$tgzFiles" || fail "the tarball lacks $file"
done
# The tarball is unpacked anywhere: its quilix.pc finds the prefix from its own place.
unpackedTgz=$work/unpacked-tgz
mkdir "$unpackedTgz"
tar -xzf "$tgz" -C "$unpackedTgz"
libs=$(PKG_CONFIG_LIBDIR="$unpackedTgz/quilix-2.2-Linux/${lib#./usr/}/pkgconfig" \
  pkg-config --libs-only-L quilix | tr -d ' ')
[ "$(cd "${libs#-L}" && pwd -P)" = "$(cd "$unpackedTgz/quilix-2.2-Linux/${lib#./usr/}" && pwd -P)" ] ||
  fail "the tarball's quilix.pc gives $libs, not its own folder"
echo "the tarball holds the whole install; its quilix.pc works where it is unpacked"

echo "--- lintian and hardening-check"
lintian --fail-on error,warning --info --pedantic "${debs[@]}" ||
  fail "lintian found errors or warnings"
# Debian 12's C library has start files without the mark of control-flow protection, so the
# program cannot carry it, whatever the compiler did (hardening-check would say "no"). Stack
# clash protection comes out "unknown", which passes: no frame is large enough to be probed.
for binary in usr/bin/quilix "${lib#./}/libquilix.so.1.0.0"; do
  hardening-check --nocfprotection "$unpacked/$binary" || fail "/$binary is not hardened"
  if readelf -S "$unpacked/$binary" | grep -q -F .comment; then
    fail "the packaged /$binary keeps its .comment section"
  fi
done

echo "--- install, use and remove the Debian packages"
root=$work/root
mkdir -p "$root/var/lib"
cp -a /var/lib/dpkg "$root/var/lib/"
# dpkg in that root; the triggers of the machine's packages are not for it.
rootDpkg() {
  dpkg --root="$root" --no-triggers "$@" >/dev/null
}
# A Quilix that the machine has installed is not in the root.
for name in libquilix-dev libquilix1 quilix; do
  if dpkg-query --admindir="$root/var/lib/dpkg" -W "$name" >/dev/null 2>&1; then
    rootDpkg --purge "$name"
  fi
done
# The library's development package alone cannot go in: it needs the library.
if dpkg --root="$root" --no-triggers -i "${debs[libquilix-dev]}" >/dev/null 2>&1; then
  fail "dpkg -i installed libquilix-dev without libquilix1"
fi
rootDpkg --purge libquilix-dev
rootDpkg -i "${debs[@]}"
program=$root/usr/bin/quilix
[ -x "$program" ] || fail "dpkg -i did not install /usr/bin/quilix"
status=0
"$program" -t Sample <examples/sample.txt >"$work/sample.htm" || status=$?
[ "$status" -eq 0 ] || fail "the installed quilix ended with status $status"
firstLine=$(head -n 1 "$work/sample.htm")
[ "$firstLine" = $'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">\r' ] ||
  fail "the installed quilix wrote '$firstLine' first"
expectDate "$program" "Jan  2 2024 00:00:00"
for page in 1 3; do
  found=$(man -M "$root/usr/share/man" -w "$page" quilix) || fail "man -w $page quilix found no page"
  [ "$found" = "$root/usr/share/man/man$page/quilix.$page.gz" ] || fail "man -w $page quilix gives $found"
done
echo "/usr/bin/quilix converts examples/sample.txt; man pages quilix(1) and quilix(3)"

# A C program built against the installed packages, through their quilix.pc, gives the
# installed program's document.
export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/${lib#./}/pkgconfig
# shellcheck disable=SC2046 # pkg-config's output is one word for each option
cc -std=c99 -o "$work/embed" examples/embed.c $(pkg-config --cflags --libs quilix) ||
  fail "examples/embed.c does not build against the installed libquilix-dev"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
LD_LIBRARY_PATH=$root/${lib#./} "$work/embed" sd Sample <examples/sample.txt >"$work/embed.htm" ||
  fail "examples/embed.c built against the packages ended with status $?"
"$program" -sd Sample <examples/sample.txt | cmp - "$work/embed.htm" ||
  fail "examples/embed.c and the installed program wrote different documents"
echo "examples/embed.c builds against the installed packages and writes the program's document"

rootDpkg -r libquilix-dev libquilix1 quilix
for file in /usr/bin/quilix /usr/share/man/man1/quilix.1.gz /usr/share/man/man3/quilix.3.gz \
  /usr/include/quilix.h "${lib#.}/libquilix.so.1.0.0" "${lib#.}/libquilix.so.1" \
  "${lib#.}/libquilix.so" "${lib#.}/libquilix.a" "${lib#.}/pkgconfig/quilix.pc"; do
  if [ -e "$root$file" ] || [ -L "$root$file" ]; then fail "dpkg -r left $file"; fi
done
echo "dpkg -r removed the program, the libraries and their files"
