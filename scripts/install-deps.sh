#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (both the native and the Windows
# builds), then builds the Windows build's libraries (scripts/build-mingw-libs.sh). Does nothing
# when the packages are all present and the libraries are cached.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    googletest libgtest-dev libgmock-dev
    qt6-base-dev libxcb1-dev libzip-dev libpugixml-dev libssl-dev libjsoncpp-dev openssl
    fonts-dejavu-core xvfb xauth librsvg2-bin imagemagick
    fonts-inter fonts-league-spartan fonts-droid-fallback
    g++-mingw-w64-x86-64-posix wine64
    # The MinGW-w64 libraries' build (scripts/build-mingw-libs.sh): zlib for libzip, and
    # dpkg-source for apt-get source.
    libz-mingw-w64-dev dpkg-dev make perl
    # The fuzz build (scripts/fuzz.sh): clang, libFuzzer and the sanitizers' runtimes.
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$(dirname "$0")/build-mingw-libs.sh"
