#!/usr/bin/env bash
# CI: the library as other programs use it. The project installed into a prefix of its own;
# examples/embed.c built against that prefix through pkg-config (shared, and static from
# libquilix.a) and through find_package(Quilix) (Quilix::quilix and Quilix::quilix_static);
# each client's documents of varied texts, letters and titles compared with the installed
# program's; the example of quilix.3 built and run; the shared library's exports and soname;
# the static library's needs; and the header compiled alone as C99 and as C++11.
#
# The clients stamp their documents with a fixed time and the program with the clock: under
# faketime (Debian: faketime) the program's clock shows the same time and the documents are
# compared whole; without it the stamps are masked first. Documents without stamps are
# compared whole either way.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "42-library: $*" >&2
  exit 1
}

echo "--- build and install"
build=$work/build
prefix=$work/prefix
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF \
  -DQUILIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/quilix
header=$prefix/include/quilix.h
pc=$(find "$prefix" -path '*/pkgconfig/quilix.pc')
[ -n "$pc" ] || fail "the install has no pkgconfig/quilix.pc"
libdir=$(dirname "$(dirname "$pc")")
for file in "$program" "$header" "$libdir/libquilix.a" "$libdir/libquilix.so.1.0.0" \
  "$libdir/cmake/Quilix/QuilixConfig.cmake" "$libdir/cmake/Quilix/QuilixConfigVersion.cmake"; do
  [ -f "$file" ] || fail "the install has no ${file#"$prefix"/}"
done
for link in libquilix.so.1:libquilix.so.1.0.0 libquilix.so:libquilix.so.1; do
  target=$(readlink "$libdir/${link%%:*}") || fail "${link%%:*} is not a link"
  [ "$target" = "${link#*:}" ] || fail "${link%%:*} points to $target, not ${link#*:}"
done
echo "installed into ${prefix#"$work"/}, the libraries in ${libdir#"$prefix"/}"

echo "--- the shared library's exports and soname, the static library's needs"
shared=$libdir/libquilix.so.1.0.0
exports=$(nm -D --defined-only "$shared" | awk '{print $3}' | sort)
others=$(grep -v '^quilix_' <<<"$exports" || true)
[ -z "$others" ] || fail "libquilix.so exports more than quilix_*:"$'\n'"$others"
for function in quilix_new quilix_feed quilix_text_ended quilix_flush quilix_finish \
  quilix_free quilix_convert quilix_version; do
  grep -q -x "$function" <<<"$exports" || fail "libquilix.so does not export $function"
done
soname=$(objdump -p "$shared" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libquilix.so.1 ] || fail "the soname is '$soname', not libquilix.so.1"
needed=$(objdump -p "$shared" | awk '$1 == "NEEDED" {print $2}')
if grep -E '^lib(stdc\+\+|gcc_s)\.' <<<"$needed"; then
  fail "libquilix.so needs the C++ runtime"
fi
# The static library's undefined symbols that none of its own objects define: the C library's
# and the compiler's support routines, nothing of C++'s.
static=$libdir/libquilix.a
comm -23 <(nm -u "$static" | awk 'NF == 2 {print $2}' | sort -u) \
  <(nm --defined-only "$static" | awk 'NF == 3 {print $3}' | sort -u) >"$work/undefined"
if grep -E '^(_Z|__cxa_|__gxx_|_Unwind_)' "$work/undefined"; then
  fail "libquilix.a needs the C++ runtime for the symbols above"
fi
echo "exports: $(tr '\n' ' ' <<<"$exports")"
echo "soname $soname, needs $(tr '\n' ' ' <<<"$needed"); libquilix.a needs no C++ runtime"

echo "--- the header alone, as C99 and as C++11"
# Every declaration with the type the interface gives it.
cat >"$work/header.c" <<'EOF'
#include <quilix.h>
static int writer(void *context, const char *data, size_t size) {
  (void)context; (void)data; (void)size;
  return 0;
}
static quilix_write_fn write_fn = writer;
static quilix_converter *(*new_fn)(const struct quilix_options *, quilix_write_fn, void *) =
    quilix_new;
static int (*feed_fn)(quilix_converter *, const void *, size_t) = quilix_feed;
static int (*text_ended_fn)(const quilix_converter *) = quilix_text_ended;
static int (*flush_fn)(quilix_converter *) = quilix_flush;
static int (*finish_fn)(quilix_converter *) = quilix_finish;
static void (*free_fn)(quilix_converter *) = quilix_free;
static int (*convert_fn)(const struct quilix_options *, const void *, size_t, quilix_write_fn,
                         void *) = quilix_convert;
static const char *(*version_fn)(void) = quilix_version;
static struct tm moment;
int main(void) {
  struct quilix_options options = {"t", "Title", 0};
  options.time = &moment;
  return write_fn != 0 && new_fn != 0 && feed_fn != 0 && text_ended_fn != 0 && flush_fn != 0 &&
                 finish_fn != 0 &&
                 free_fn != 0 && convert_fn != 0 && version_fn != 0 && options.flags != 0
             ? 0
             : 1;
}
EOF
warnings=(-Wall -Wextra -Wpedantic -Werror)
gcc -std=c99 "${warnings[@]}" -fsyntax-only -x c "$header" || fail "quilix.h alone is not C99"
g++ -std=c++11 "${warnings[@]}" -fsyntax-only -x c++ "$header" || fail "quilix.h alone is not C++11"
gcc -std=c99 "${warnings[@]}" -fsyntax-only -I "$prefix/include" -x c "$work/header.c" ||
  fail "the declarations of quilix.h do not have their types in C99"
g++ -std=c++11 "${warnings[@]}" -fsyntax-only -I "$prefix/include" -x c++ "$work/header.c" ||
  fail "the declarations of quilix.h do not have their types in C++11"
echo "quilix.h compiles alone as C99 and as C++11, every declaration with its type"

echo "--- examples/embed.c through pkg-config and find_package"
export PKG_CONFIG_LIBDIR=$libdir/pkgconfig
# shellcheck disable=SC2046 # pkg-config's output is one word for each option
gcc -std=c99 "${warnings[@]}" -o "$work/embed-pc" examples/embed.c \
  $(pkg-config --cflags --libs quilix) || fail "embed.c does not build with pkg-config"
# shellcheck disable=SC2046
gcc -std=c99 "${warnings[@]}" -o "$work/embed-pc-static" examples/embed.c \
  $(pkg-config --cflags quilix) -Wl,-Bstatic $(pkg-config --static --libs quilix) \
  -Wl,-Bdynamic || fail "embed.c does not build with pkg-config --static"
unset PKG_CONFIG_LIBDIR
client=$work/cmake-client
cmake -S examples -B "$client" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="${warnings[*]}" >"$work/client.log" 2>&1 ||
  { cat "$work/client.log" >&2; fail "find_package(Quilix) did not find the installed prefix"; }
found=$(sed -n 's/^Quilix_DIR:PATH=//p' "$client/CMakeCache.txt")
[ "$found" = "$libdir/cmake/Quilix" ] || fail "find_package(Quilix) took $found"
cmake --build "$client" >"$work/client.log" 2>&1 ||
  { cat "$work/client.log" >&2; fail "embed.c does not build with find_package(Quilix)"; }
# The package's version: 2.2 for a request of 2.0, none for one of 3.
versions=$work/versions
mkdir "$versions"
cat >"$versions/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(versions C)
find_package(Quilix 2.0 REQUIRED)
message(STATUS "Quilix ${Quilix_VERSION}")
find_package(Quilix 3 QUIET)
if(Quilix_FOUND)
  message(FATAL_ERROR "find_package(Quilix 3) took Quilix ${Quilix_VERSION}")
endif()
EOF
if ! cmake -S "$versions" -B "$versions/build" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/versions.log" 2>&1 || ! grep -q -x -- '-- Quilix 2.2' "$work/versions.log"; then
  cat "$work/versions.log" >&2
  fail "find_package(Quilix) gave the wrong versions"
fi
cp "$client/embed" "$work/embed-cmake"
cp "$client/embed_static" "$work/embed-cmake-static"
clients=(embed-pc embed-pc-static embed-cmake embed-cmake-static)
for name in "${clients[@]}"; do
  needed=$(objdump -p "$work/$name" | awk '$1 == "NEEDED" {print $2}')
  case $name in
    *-static)
      if grep -q '^libquilix' <<<"$needed"; then fail "$name needs the shared library"; fi ;;
    *)
      grep -q -x libquilix.so.1 <<<"$needed" || fail "$name does not need libquilix.so.1" ;;
  esac
  if grep -q -E '^lib(stdc\+\+|gcc_s)\.' <<<"$needed"; then fail "$name needs the C++ runtime"; fi
done
echo "built: ${clients[*]}; find_package(Quilix 2.0) gives 2.2, find_package(Quilix 3) none"

echo "--- the clients' documents against the program's"
export LD_LIBRARY_PATH=$libdir TZ=UTC0
# The time that embed.c stamps its documents with.
stamp="124-01-02 00:00.00"
if command -v faketime >/dev/null; then
  # -f: the time as FAKETIME takes it, an absolute one that stands still.
  clock=(faketime -f "2024-01-02 00:00:00")
  echo "the program's clock under faketime: the documents are compared whole"
else
  clock=()
  echo "no faketime: the documents with time stamps are compared with the stamps masked"
fi
mask() {
  sed -E 's/[0-9]+-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\.[0-9]{2}/STAMP/g' "$1"
}

texts=$work/texts
mkdir "$texts"
cp examples/sample.txt "$texts/sample"
: >"$texts/empty"
for i in $(seq 0 255); do
  # shellcheck disable=SC2059 # the format is the byte
  printf "\\$(printf %03o "$i")"
  [ $((i % 16)) -ne 15 ] || printf '\r\n'
done >"$texts/all-bytes"
{
  printf 'First paragraph, CR LF lines.\r\nStill the first.\r\n\r\n\r\n\r\n'
  printf 'Tabs\tand\vfeeds\f and <b>"quotes"</b> & more\n\n'
  printf 'before the end of text\x1aafter it, never converted\n'
} >"$texts/end-of-text"
# Long paragraphs of words and Latin-1 letters, more than the output buffer holds at once.
for i in $(seq 1 4000); do
  printf 'Caf\xe9 cr\xe8me na\xefve %d words to wrap again at forty columns or so, ' "$i"
  [ $((i % 7)) -ne 0 ] || printf '\n'
  [ $((i % 50)) -ne 0 ] || printf '\n\n'
done >"$texts/long"

longTitle=$(printf 'A title of more than seventy-nine bytes, with Latin-1: \xe9\xe8\xea, cut where the program cuts it')
titles=("" "Notes from the cafe" "$longTitle")
letterSets=("" t T e d h s i sd Tei thi tsd hd)
cases=0
for text in "$texts"/*; do
  for letters in "${letterSets[@]}"; do
    for title in "${titles[@]}"; do
      "${clock[@]}" "$program" "-$letters" "$title" <"$text" >"$work/expected" ||
        fail "quilix -$letters ended with status $? on ${text##*/}"
      # Whole under faketime, and whole where the document has no stamp.
      whole=no
      [ ${#clock[@]} -eq 0 ] || whole=yes
      grep -q -a -E '[0-9]+-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\.[0-9]{2}' "$work/expected" ||
        whole=yes
      for name in "${clients[@]}"; do
        "$work/$name" "$letters" "$title" <"$text" >"$work/got" ||
          fail "$name '$letters' ended with status $? on ${text##*/}"
        if [ "$whole" = yes ]; then
          cmp -s "$work/expected" "$work/got" && continue
        else
          cmp -s <(mask "$work/expected") <(mask "$work/got") && continue
        fi
        echo "$name with letters '$letters', title '$title', text ${text##*/}:" >&2
        if [ "$whole" = yes ]; then
          diff <(od -c "$work/expected") <(od -c "$work/got") | head -20 >&2
        else
          diff <(mask "$work/expected" | od -c) <(mask "$work/got" | od -c) | head -20 >&2
        fi
        fail "the documents of $name and of the program differ"
      done
      cases=$((cases + 1))
    done
  done
done
# The clients' stamps show the fixed time, in the opening and in the trailer.
"$work/embed-pc" "" "" <"$texts/sample" >"$work/got"
[ "$(grep -a -c -F "$stamp" "$work/got")" -eq 2 ] ||
  fail "embed's document does not show $stamp in both stamps"
echo "$cases documents of each client are the program's; the stamps show $stamp"

echo "--- the example of quilix.3"
# The first example of the manual, as a reader copies it from the page: it builds and writes
# embed's document (both stamp a fixed time, letters "t", title "Notes").
mandoc -T utf8 -O width=200 docs/quilix.3 | col -bx |
  awk '/^EXAMPLES/ {examples = 1; next}
       examples && /^ *#include <stdio.h>/ {code = 1}
       code && /^ *The source tree/ {exit}
       code {print}' | sed 's/^ \{11\}//' >"$work/manual-example.c"
grep -q 'quilix_new' "$work/manual-example.c" || fail "no example program found in quilix.3"
gcc -std=c99 "${warnings[@]}" -I "$prefix/include" -o "$work/manual-example" \
  "$work/manual-example.c" -L "$libdir" -lquilix || fail "the example of quilix.3 does not build"
"$work/manual-example" <examples/sample.txt >"$work/got" ||
  fail "the example of quilix.3 ended with status $?"
"$work/embed-pc" t Notes <examples/sample.txt | cmp -s - "$work/got" ||
  fail "the example of quilix.3 does not write embed's document"
echo "the example of quilix.3 builds and writes embed's document"

echo "--- the example of the README"
# The README's example, as a reader copies it: it builds and writes a whole document with
# its text, against the installed prefix through pkg-config.
awk '/^## Library/ {library = 1} library && /^```c$/ {code = 1; next}
     code && /^```$/ {exit} code {print}' README.md >"$work/readme-example.c"
grep -q 'quilix_new' "$work/readme-example.c" || fail "no example program found in the README"
# shellcheck disable=SC2046
gcc -std=c99 "${warnings[@]}" -o "$work/readme-example" "$work/readme-example.c" \
  $(PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --cflags --libs quilix) \
  -Wl,-rpath,"$libdir" || fail "the README's example does not build"
"$work/readme-example" >"$work/got" || fail "the README's example ended with status $?"
grep -q -F 'Caf&eacute; au lait' "$work/got" && [ "$(tail -n 1 "$work/got")" = $'</HTML>\r' ] ||
  fail "the README's example wrote no whole document of its text"
echo "the README's example builds and writes its document"

echo "--- refused letters and a failing writer"
for letters in '?' x tx '-'; do
  status=0
  "$work/embed-pc" "$letters" </dev/null >"$work/got" 2>/dev/null || status=$?
  if [ "$status" -ne 1 ] || [ -s "$work/got" ]; then
    fail "embed with the letters '$letters' ended with status $status or wrote a document"
  fi
done
status=0
"$work/embed-pc" t Notes <"$texts/long" >/dev/full 2>"$work/error" || status=$?
if [ "$status" -ne 2 ] || ! grep -q 'No space left on device' "$work/error"; then
  fail "embed into /dev/full ended with status $status: $(cat "$work/error")"
fi
echo "letters ? x tx - refused (no converter); a full output ends the conversion with ENOSPC"
