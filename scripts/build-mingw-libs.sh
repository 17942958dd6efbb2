#!/usr/bin/env bash
# Builds the libraries the Windows program links (OpenSSL 3, jsoncpp, libzip, pugixml) for
# MinGW-w64 from Debian's source packages of this machine's release, as static libraries. Each
# lands in its own folder of the cache, keyed by the source version, and is reused until Debian
# ships another version. cmake/mingw-w64-x86_64.cmake reads the list this writes.
#
#   KELMORA_MINGW_LIBS   cache folder (default: ${XDG_CACHE_HOME:-~/.cache}/kelmora/mingw-libs)
#   KELMORA_MINGW_JOBS   parallel compile jobs (default: 2)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
cache=${KELMORA_MINGW_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/kelmora/mingw-libs}
jobs=${KELMORA_MINGW_JOBS:-2}
host=x86_64-w64-mingw32
# Debian's source package names.
packages=(openssl libjsoncpp libzip pugixml)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The source versions the configured archives list, newest first.
source_versions() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV
}

# deb-src entries mirroring the machine's own Debian entries (same archives, suites, keys), so
# that the sources match the release the rest of the build uses.
add_deb_src() {
    local codename list=/etc/apt/sources.list.d/kelmora-deb-src.sources
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "build-mingw-libs: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }
    {
        shopt -s nullglob
        for f in /etc/apt/sources.list.d/*.sources; do
            [ "$f" = "$list" ] && continue
            awk -v codename="$codename" 'BEGIN { RS = ""; ORS = "" }
            {
                types = ""; suites = ""; enabled = 1; out = ""
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    line = lines[i]
                    if (line ~ /^#/) continue
                    if (line ~ /^Types:/) { types = line; line = "Types: deb-src" }
                    if (line ~ /^Suites:/) suites = line
                    if (line ~ /^Enabled:[ \t]*no/) enabled = 0
                    out = out line "\n"
                }
                if (enabled && types ~ /[ \t]deb([ \t]|$)/ && \
                    suites ~ ("[ \t]" codename "([- \t]|$)")) print out "\n"
            }' "$f"
        done
        # One-line entries become one-line stanzas.
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            awk -v codename="$codename" '
            $1 == "deb" {
                i = 2; options = ""
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options " " $i; i++ } options = options " " $i; i++ }
                uri = $i; suite = $(i + 1); comps = ""
                for (j = i + 2; j <= NF; j++) comps = comps " " $j
                if (suite !~ ("^" codename "(-|$)")) next
                print "Types: deb-src\nURIs: " uri "\nSuites: " suite "\nComponents:" comps
                if (match(options, /signed-by=[^] ]+/))
                    print "Signed-By: " substr(options, RSTART + 10, RLENGTH - 10)
                print ""
            }' "$f"
        done
    } >"$cache/deb-src.sources"
    if [ ! -s "$cache/deb-src.sources" ]; then
        echo "build-mingw-libs: no Debian '$codename' entry in /etc/apt to derive deb-src from" >&2
        exit 1
    fi
    echo "build-mingw-libs: adding source entries ($list) and updating the package lists"
    $sudo cp "$cache/deb-src.sources" "$list"
    $sudo apt-get update -qq
}

mkdir -p "$cache"
if [ -z "$(source_versions "${packages[0]}")" ]; then
    add_deb_src
fi

# Runs a step quietly into the package's log; on failure shows the log's end and stops.
log=""
step() {
    if ! "$@" >>"$log" 2>&1; then
        echo "build-mingw-libs: failed: $*" >&2
        echo "---- last lines of $log ----" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

cmake_build() {
    local src=$1 prefix=$2
    shift 2
    step cmake -S "$src" -B "$src/kelmora-build" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF "$@"
    step cmake --build "$src/kelmora-build" -j "$jobs"
    step cmake --install "$src/kelmora-build"
}

build_openssl() {
    local src=$1 prefix=$2
    # Static, without the engines and providers loaded at run time, the legacy algorithms, the
    # tests and the command-line program: the client links libssl and libcrypto only.
    (cd "$src" && step env CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib \
        RC=$host-windres ./Configure mingw64 no-shared no-tests no-module no-legacy \
        --prefix="$prefix" --libdir=lib --openssldir="$prefix/ssl")
    step make -C "$src" -j "$jobs" build_libs
    step make -C "$src" install_dev
}

build_libjsoncpp() {
    cmake_build "$1" "$2" -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_TESTS=OFF \
        -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_EXAMPLE=OFF \
        -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF
}

build_libzip() {
    # Over Debian's zlib for MinGW (libz-mingw-w64-dev); encryption through Windows' own CNG.
    cmake_build "$1" "$2" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_LIBRARY=/usr/$host/lib/libz.a \
        -DZLIB_INCLUDE_DIR=/usr/$host/include
}

build_pugixml() {
    cmake_build "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

work=""
trap 'if [ -n "$work" ]; then rm -rf "$work"; fi' EXIT
prefixes=()
for package in "${packages[@]}"; do
    versions=$(source_versions "$package")
    if [ -z "$versions" ]; then
        echo "build-mingw-libs: apt-cache knows no source package '$package'" >&2
        exit 1
    fi
    # The newest version that is cached or can be fetched (a mirror may lag behind its lists).
    prefix=""
    for version in $versions; do
        candidate=$cache/$package-${version#*:}
        if [ -f "$candidate/.complete" ]; then
            prefix=$candidate
            echo "build-mingw-libs: $package $version (cached in $prefix)"
            break
        fi
        # A version the mirror refused is tried again a day later, not on every run.
        unavailable=$candidate.unavailable
        if [ -n "$(find "$unavailable" -mmin -1440 2>/dev/null)" ]; then
            continue
        fi
        work=$(mktemp -d "$cache/build.XXXXXX")
        if (cd "$work" && apt-get source -qq "$package=$version" >"$work/fetch.log" 2>&1); then
            rm -f "$unavailable"
            prefix=$candidate
            break
        fi
        echo "build-mingw-libs: $package $version could not be fetched; trying an older version"
        mv "$work/fetch.log" "$unavailable"
        rm -rf "$work"
    done
    if [ -z "$prefix" ]; then
        echo "build-mingw-libs: no version of '$package' could be fetched:" >&2
        tail -n 5 "$cache/$package"-*.unavailable >&2 || true
        exit 1
    fi
    prefixes+=("$prefix")
    [ -f "$prefix/.complete" ] && continue

    echo "build-mingw-libs: building $package $version for MinGW-w64 (log: $prefix.log)"
    start=$SECONDS
    rm -rf "$prefix"
    log=$prefix.log
    mv "$work/fetch.log" "$log"
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    "build_$package" "$src" "$prefix"
    rm -rf "$work"
    work=""
    touch "$prefix/.complete"
    echo "build-mingw-libs: $package built in $((SECONDS - start)) s"
done

# What the toolchain file reads: the folders to search, newest versions only.
{
    echo "# Written by scripts/build-mingw-libs.sh: the MinGW-w64 libraries to build against."
    echo "set(KELMORA_MINGW_LIB_PREFIXES"
    printf '    "%s"\n' "${prefixes[@]}"
    echo ")"
} >"$cache/prefixes.cmake.new"
mv "$cache/prefixes.cmake.new" "$cache/prefixes.cmake"
