#!/usr/bin/env bash
# Starts KelmoraFp under Xvfb on a simulated drive of its own, with Qt's accessibility on and an
# AT-SPI bus, and prints its accessible tree (scripts/a11y-tree.py) once the window is up.
# Needs at-spi2-core and python3-pyatspi; the program and drivesim built in build/linux.
# Extra arguments go to a11y-tree.py (--all lists objects out of view too).
#
# --windows: the same for the Windows program (the windows preset's MinGW build, which this
# builds) under Wine, in a fresh prefix with its null graphics driver, on a simulated drive of
# its own; the home page's tree as MSAA reads it (kelmora-a11y-tree.exe: role, "name", [states],
# = "value"). Extra arguments go to kelmora-a11y-tree.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--windows" ]; then
    shift
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target KelmoraFp JMUsbDll KelmoraFpSSDServer drivesim \
        kelmora-a11y-tree >/dev/null
    bin=build/windows/bin
    work=$(mktemp -d /tmp/kelmora-a11y.XXXXXX)
    export WINEPREFIX=$work/wine KELMORA_SIM_DIR=Z:$work/sim
    unset DISPLAY WAYLAND_DISPLAY # no screen needed: Wine's null graphics driver
    wineserver=/usr/lib/wine/wineserver
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
    mirror=
    trap '[ -n "$mirror" ] && kill "$mirror"; timeout 20 "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
    mkdir -p "$work/sim"
    WINEDEBUG=-all cmake/wine-run.sh wineboot -i >/dev/null 2>&1 || true
    timeout 60 "$wineserver" -w || true
    wine() { cmake/wine-run.sh "$@"; }
    wine "$bin/drivesim.exe" attach >/dev/null
    scripts/wine-sim-volumes.sh "$WINEPREFIX" "$work/sim" &
    mirror=$!
    # The companion service where the launcher would have installed it, so that no question is up.
    service_dir="$WINEPREFIX/drive_c/ProgramData/ZEMO VEVUV SSD/Kelmora/service"
    mkdir -p "$service_dir"
    cp "$bin/KelmoraFpSSDServer.exe" "$service_dir/"
    wine "$service_dir/KelmoraFpSSDServer.exe" >/dev/null 2>&1 &
    wine "$bin/KelmoraFp.exe" >/dev/null 2>&1 &
    tree=$work/tree.txt
    for _ in $(seq 1 60); do
        sleep 1
        # The question whether to start the companion service: answered through MSAA.
        if wine "$bin/kelmora-a11y-tree.exe" --class PopMsgDailog >"$tree" 2>/dev/null; then
            button=$(grep -o 'push button "[^"]*"' "$tree" | tail -n 1 | cut -d'"' -f2)
            wine "$bin/kelmora-a11y-tree.exe" --class PopMsgDailog --press "$button" || true
            continue
        fi
        # The home page once the drive is seen: its capacity bar (a percentage) is up.
        if wine "$bin/kelmora-a11y-tree.exe" "$@" >"$tree" 2>/dev/null &&
            grep -q '= "[0-9]*%"' "$tree"; then
            cat "$tree"
            exit 0
        fi
    done
    echo "KelmoraFp's home page did not appear under Wine" >&2
    exit 1
fi

build=${KELMORA_BUILD_DIR:-build/linux}
if [ -z "${KELMORA_A11Y_INNER:-}" ]; then
    export KELMORA_A11Y_INNER=1
    exec xvfb-run -a dbus-run-session -- "$0" "$@" 2> >(grep -v "^dbus-daemon\|SpiRegistry" >&2)
fi
KELMORA_SIM_DIR=$(mktemp -d)
export KELMORA_SIM_DIR
trap 'kill "$program" "$service" 2>/dev/null || true; rm -rf "$KELMORA_SIM_DIR"' EXIT
"$build/bin/drivesim" attach >/dev/null
# The companion service where the launcher would have installed it, so that no question is up.
export KELMORA_DATA_ROOT=$KELMORA_SIM_DIR/data
service_dir="$KELMORA_DATA_ROOT/ZEMO VEVUV SSD/Kelmora/service"
mkdir -p "$service_dir"
cp "$build/bin/KelmoraFpSSDServer" "$service_dir/"
"$service_dir/KelmoraFpSSDServer" >/dev/null 2>&1 &
service=$!
python=${PYTHON:-/usr/bin/python3} # the system's, which has pyatspi
# The registry first: a program that finds none at its start is never listed.
"$python" -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' 2>/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
"$build/bin/KelmoraFp" >/dev/null 2>&1 &
program=$!
for _ in $(seq 1 30); do
    sleep 1
    if timeout 15 "$python" scripts/a11y-tree.py "$@" >/tmp/a11y-tree.$$ 2>/dev/null; then
        if grep -q '"PopDailog"' /tmp/a11y-tree.$$; then
            # The question whether to start the companion service: answered through AT-SPI.
            timeout 15 "$python" scripts/a11y-tree.py --press "$(grep -o 'push button "[^"]*"' /tmp/a11y-tree.$$ | tail -n 1 | cut -d'"' -f2)" || true
            continue
        fi
        cat /tmp/a11y-tree.$$
        rm -f /tmp/a11y-tree.$$
        exit 0
    fi
done
rm -f /tmp/a11y-tree.$$
echo "KelmoraFp did not appear on the accessibility bus" >&2
exit 1
