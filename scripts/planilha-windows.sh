#!/usr/bin/env bash
# The workbook reader's libraries for Windows, static, cross-built with mingw-w64 from Debian's
# source packages fetched through apt from the archive apt already uses: expat (the XML) and
# minizip (the zip container; it lives in zlib's source, contrib/minizip). zlib itself comes
# from Debian's libz-mingw-w64-dev.
# Usage: scripts/planilha-windows.sh FOLDER; installs FOLDER/include and FOLDER/lib
# (libexpat.a, libminizip.a) and prints FOLDER, reusing them when they are already there.
# Exits with 3 when the archive offers no source to download, with 1 on any other failure.
set -euo pipefail
fontes=$(cd "$(dirname "$0")/.." && pwd)
pasta=$(mkdir -p "$1" && cd "$1" && pwd)
if [ -f "$pasta/lib/libexpat.a" ] && [ -f "$pasta/lib/libminizip.a" ] &&
    [ -f "$pasta/licencas/zlib-minizip.txt" ]; then echo "$pasta"; exit 0; fi

# shellcheck source=scripts/apt-fontes.sh
source "$fontes/scripts/apt-fontes.sh"
apt_fontes "$pasta" || { echo "the archive's source indexes could not be read" >&2; exit 3; }

# Downloads the newest version of a source package that the archive serves (a mirror may lack
# one suite's pool, so each version is tried in turn); prints its upstream version.
baixa() {
    local pacote=$1 versao
    for versao in $(apt-cache "${opcoes_apt[@]}" showsrc "$pacote" | sed -n 's/^Version: //p' | sort -rV -u); do
        if (cd "$pasta" && apt-get "${opcoes_apt[@]}" source --download-only "$pacote=$versao" >&2); then
            versao=${versao#*:}
            echo "${versao%-*}"
            return 0
        fi
    done
    echo "no source of $pacote could be downloaded" >&2
    exit 3
}

mkdir -p "$pasta/include/minizip" "$pasta/lib"

# expat: its own CMake build, the library alone.
versao=$(baixa expat)
pacote=$(ls "$pasta"/expat_"$versao".orig.tar.*)
raiz=$pasta/$(tar tf "$pacote" | awk -F/ 'NR == 1 { print $1 }')
rm -rf "$raiz"
tar xf "$pacote" -C "$pasta"
# Debian's tarball is upstream's repository, the library in its expat/ folder.
[ -f "$raiz/expat/CMakeLists.txt" ] && raiz=$raiz/expat
cmake -S "$raiz" -B "$pasta/build-expat" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$fontes/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$pasta/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_PKGCONFIG=OFF >&2
cmake --build "$pasta/build-expat" -j "${JOBS:-2}" >&2
cmake --install "$pasta/build-expat" >&2
cp "$pasta"/expat/include/expat*.h "$pasta/include/"
# The library's name carries a suffix on some builds (libexpatMT.a and the like).
cp "$(ls "$pasta"/expat/lib/libexpat*.a | awk 'NR == 1')" "$pasta/lib/libexpat.a"
# Their licences go with the programs they are linked into (scripts/package-windows.sh).
mkdir -p "$pasta/licencas"
cp "$raiz/COPYING" "$pasta/licencas/expat.txt"

# minizip: the three sources the unzip and zip APIs need, against the mingw zlib.
versao=$(baixa zlib)
pacote=$(ls "$pasta"/zlib_"$versao".orig.tar.*)
raiz=$pasta/$(tar tf "$pacote" | awk -F/ 'NR == 1 { print $1 }')
rm -rf "$raiz"
tar xf "$pacote" -C "$pasta"
minizip=$raiz/contrib/minizip
mkdir -p "$pasta/build-minizip"
for c in ioapi unzip zip; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$minizip/$c.c" -o "$pasta/build-minizip/$c.o" >&2
done
x86_64-w64-mingw32-ar rcs "$pasta/lib/libminizip.a" "$pasta"/build-minizip/{ioapi,unzip,zip}.o
cp "$minizip"/{ioapi,unzip,zip,crypt}.h "$pasta/include/minizip/"
cp "$raiz/LICENSE" "$pasta/licencas/zlib-minizip.txt"
echo "$pasta"
