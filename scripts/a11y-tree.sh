#!/usr/bin/env bash
# Starts KelmoraFp under Xvfb on a simulated drive of its own, with Qt's accessibility on and an
# AT-SPI bus, and prints its accessible tree (scripts/a11y-tree.py) once the window is up.
# Needs at-spi2-core and python3-pyatspi; the program and drivesim built in build/linux.
# Extra arguments go to a11y-tree.py (--all lists objects out of view too).
set -euo pipefail
cd "$(dirname "$0")/.."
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
