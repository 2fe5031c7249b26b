#!/usr/bin/env bash
# CI: the Windows download. `cpack -G ZIP` in two Windows builds in different folders, with
# one SOURCE_DATE_EPOCH and TZ, must give the same archive; it holds exactly quilix.exe, the
# manual, the README and the licence, the text files with CR LF line ends, every entry with
# that date; its README carries no picture and no link into the source tree, which the
# archive lacks; and the unpacked program converts under wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
export SOURCE_DATE_EPOCH=1704153600 TZ=UTC0
folders=(build-win-zip build-win-zip-again)
zip=quilix-2.2-win64.zip
top=quilix-2.2-win64

work=$(mktemp -d)
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LC_ALL=C.UTF-8 GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0
cleanUp() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "32-windows-zip: $*" >&2
  exit 1
}

echo "--- two Windows builds and their ZIPs"
for folder in "${folders[@]}"; do
  cmake --preset windows -B "$folder" -DQUILIX_BUILD_TESTS=OFF -DQUILIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$folder" -j 4 >/dev/null
  rm -f "$folder/$zip"
  (cd "$folder" && cpack -G ZIP >/dev/null)
done
cmp "${folders[0]}/$zip" "${folders[1]}/$zip" || fail "the two archives differ"
echo "$zip: the same bytes from both build folders"

echo "--- contents"
# Every text document that the install puts in its doc folder (a name without an extension,
# or Markdown), as NAME.txt with CR LF line ends; README.txt and LICENSE.txt at least. The
# folder of the README's pictures stays out, and Markdown loses its links into the source
# tree (the rules of cmake/WindowsZip.cmake).
installed=$work/installed
cmake --install "${folders[0]}" --prefix "$installed" >/dev/null
declare -A sources=([quilix.exe]="" [quilix.html]="")
for document in "$installed"/share/doc/quilix/*; do
  [ -f "$document" ] || continue
  name=${document##*/}
  case $name in
    *.md) sources[${name%.md}.txt]=$document ;;
    *.*) ;;
    *) sources[$name.txt]=$document ;;
  esac
done
[ -n "${sources[README.txt]:-}" ] && [ -n "${sources[LICENSE.txt]:-}" ] ||
  fail "no README.md or LICENSE in the install"
entries=$(unzip -Z1 "${folders[0]}/$zip" | sort)
expected=$(printf "$top/%s\n" "${!sources[@]}" | sort)
[ "$entries" = "$expected" ] || fail "the archive holds"$'\n'"$entries"
printf '%s\n' "$entries"
dates=$(zipinfo -T "${folders[0]}/$zip" "$top/*" | awk '{print $7}' | sort -u)
[ "$dates" = 20240102.000000 ] || fail "entries dated $dates, not 20240102.000000"

unpacked=$work/unpacked
unzip -q "${folders[0]}/$zip" -d "$unpacked"
withCrLf() { sed 's/$/\r/' "$@"; }
withoutLinks() { sed -E '/^!\[[^]]*\]\([^):]*\)$/d; s/!?\[([^]]*)\]\([^):]*\)/\1/g' "$@"; }
for name in "${!sources[@]}"; do
  [ -z "${sources[$name]}" ] && continue
  case ${sources[$name]} in
    *.md) withoutLinks "${sources[$name]}" | withCrLf | cmp - "$unpacked/$top/$name" ||
            fail "$name is not ${sources[$name]##*/} without links, with CR LF line ends" ;;
    *) withCrLf "${sources[$name]}" | cmp - "$unpacked/$top/$name" ||
         fail "$name is not ${sources[$name]##*/} with CR LF line ends" ;;
  esac
done
# No text may point to a file: every link left has a scheme.
if grep -n -E '\]\([^):]*\)' "$unpacked/$top"/*.txt; then
  fail "a text of the archive links to a file that the archive lacks"
fi
mandoc -Thtml docs/quilix.1 | withCrLf | cmp - "$unpacked/$top/quilix.html" ||
  fail "quilix.html is not the man page rendered by mandoc, with CR LF line ends"
echo "the text files and quilix.html: the documents with CR LF line ends"

echo "--- the unpacked program under wine"
mkdir -p "$WINEPREFIX"
wineboot --init </dev/null >/dev/null 2>&1
exe=$unpacked/$top/quilix.exe
printf 'Caf\xe9\r\n' | wine "$exe" -T | cmp - <(printf 'Caf&eacute; ') ||
  fail "quilix.exe -T did not convert 'Caf\\xe9'"
status=0
wine "$exe" '-?' >"$work/usage" || status=$?
[ "$status" -eq 1 ] || fail "quilix.exe -? ended with status $status, not 1"
grep -q -a "^Quilix v. 2.2 compiled Jan  2 2024 00:00:00"$'\r$' "$work/usage" ||
  fail "the usage screen of quilix.exe does not end with the build date of SOURCE_DATE_EPOCH"
echo "quilix.exe from the archive converts 'Caf\\xe9' into 'Caf&eacute;', built Jan  2 2024"
