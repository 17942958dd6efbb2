#!/usr/bin/env bash
# Starts KelmoraFp on the simulated drive: installs what is missing, builds the program and
# the simulated drive's tools (when they exist), attaches a simulated drive when none is on the
# bus, and runs the program (under Xvfb when there is no display) on that drive's state folder,
# so that the window follows what drivesim does to the drive from another shell.
# KELMORA_BUILD_DIR chooses the build folder (default: build/linux, the default preset's).
# --windows runs the windows preset's MinGW build under Wine instead, as a user gets it
# (Zavuvida.exe installs the program and starts KelmoraFp.exe), on the same simulated drive
# (drivesim and its state folder are the Linux build's); WINEPREFIX chooses Wine's folder
# (default: one of the project's own).
set -euo pipefail
cd "$(dirname "$0")/.."

windows=false
[ "${1:-}" = "--windows" ] && windows=true

scripts/install-deps.sh

build=${KELMORA_BUILD_DIR:-build/linux}
if [ "$build" = build/linux ]; then
    cmake --preset default >/dev/null
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

if $windows; then
    targets=()
else
    targets=(KelmoraFp)
fi
available=$(cmake --build "$build" --target help)
for t in JMUsbDll drivesim KelmoraFpSSDServer; do
    if $windows && [ "$t" != drivesim ]; then
        continue
    fi
    grep -q "^$t:" <<<"$available" && targets+=("$t")
done
[ ${#targets[@]} -gt 0 ] && cmake --build "$build" --target "${targets[@]}"
if $windows; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target KelmoraFp JMUsbDll KelmoraFpSSDServer Zavuvida
fi

drivesim=$build/bin/drivesim
if [ -x "$drivesim" ]; then
    status=$("$drivesim" status)
    if ! grep -q ': on the bus\|: away (back in' <<<"$status"; then
        detached=$(sed -n 's/^drive \([0-9]*\): detached.*/\1/p' <<<"$status" | head -n 1)
        if [ -n "$detached" ]; then
            "$drivesim" plug "$detached"
        else
            "$drivesim" attach >/dev/null
        fi
    fi
    # The program and drivesim must share one state folder: name it for both.
    KELMORA_SIM_DIR=$("$drivesim" status | sed -n 's/^state folder: //p')
    export KELMORA_SIM_DIR
    echo "Simulated drives ($drivesim status; change them with $drivesim --help):"
    "$drivesim" status | sed 's/^/  /'
    echo "From another shell: KELMORA_SIM_DIR='$KELMORA_SIM_DIR' $drivesim attach|detach|plug ..."
fi

# The companion service, as the launcher would have installed it: without it the program copies
# everything in the folder above its own (here the whole build folder) into the data folder.
# The program then asks whether to start it.
service_program=$build/bin/KelmoraFpSSDServer
if ! $windows && [ -x "$service_program" ]; then
    data_root=${KELMORA_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/kelmora/ProgramData}
    service_dir="$data_root/ZEMO VEVUV SSD/Kelmora/service"
    if [ ! -f "$service_dir/KelmoraFpSSDServer" ]; then
        mkdir -p "$service_dir"
        cp "$service_program" "$service_dir/"
    fi
fi

if $windows; then
    export WINEPREFIX=${WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/kelmora/wine}
    # Wine hands the variable over as it is: the state folder through Wine's drive for /.
    [ -n "${KELMORA_SIM_DIR:-}" ] && export KELMORA_SIM_DIR="Z:$KELMORA_SIM_DIR"
    # The folder a user gets: the launcher, the program with its library and languages in
    # "app", the companion service in "service". The launcher installs it into the data folder
    # (C:\ProgramData in the prefix) and starts the installed program; its installed version
    # file is removed first, so that each run installs the build just made.
    bin=build/windows/bin
    package=build/windows/package
    rm -rf "$package"
    mkdir -p "$package/app" "$package/service"
    cp "$bin/Zavuvida.exe" "$package/"
    cp -r "$bin/KelmoraFp.exe" "$bin/JMUsbDll.dll" "$bin/language" "$package/app/"
    cp "$bin/KelmoraFpSSDServer.exe" "$package/service/"
    installed="$WINEPREFIX/drive_c/ProgramData/ZEMO VEVUV SSD/Kelmora"
    # A data folder given as a Linux path reaches the program through Wine's drive for /.
    if [ -n "${KELMORA_DATA_ROOT:-}" ]; then
        case $KELMORA_DATA_ROOT in
        /*)
            mkdir -p "$KELMORA_DATA_ROOT"
            installed="$KELMORA_DATA_ROOT/ZEMO VEVUV SSD/Kelmora"
            export KELMORA_DATA_ROOT="Z:$KELMORA_DATA_ROOT"
            ;;
        esac
    fi
    rm -f "$installed/app/VersionInfo.txt"
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    # The simulated volumes become drive letters of the prefix while the program runs.
    if [ -n "${KELMORA_SIM_DIR:-}" ]; then
        scripts/wine-sim-volumes.sh "$WINEPREFIX" "${KELMORA_SIM_DIR#Z:}" &
        mirror=$!
        trap 'kill $mirror 2>/dev/null' EXIT
    fi
    # The launcher ends once the program runs: wait for the prefix's programs to end.
    run_launcher="cmake/wine-run.sh '$package/Zavuvida.exe' && '$wineserver' -w"
    echo "Program installed in: $installed"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        xvfb-run -a sh -c "$run_launcher"
    else
        sh -c "$run_launcher"
    fi
    exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    exec xvfb-run -a "$build/bin/KelmoraFp"
fi
exec "$build/bin/KelmoraFp"
