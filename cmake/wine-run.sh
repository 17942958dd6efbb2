#!/bin/sh
# Runs a Windows executable under Wine's 64-bit loader (Debian installs it outside PATH).
# WINEPREFIX comes from the caller (scripts/test.sh makes a fresh one per run).
loader=${WINE_LOADER:-/usr/lib/wine/wine64}
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
export WINEDEBUG=${WINEDEBUG:--all}
# Without a display, windows need Wine's null graphics driver (without it, creating one
# fails). The choice is kept in the prefix, so it is made afresh on each run: with a display the
# windows show (a prefix first used without one would otherwise stay invisible).
prefix=${WINEPREFIX:-$HOME/.wine}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if ! grep -qs '"Graphics"="null"' "$prefix/user.reg"; then
        "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
    fi
elif grep -qs '"Graphics"="null"' "$prefix/user.reg"; then
    "$loader" reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
    # The session that command ran in drew with the null driver: the program needs a new one.
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    "$wineserver" -w || true
fi
exec "$loader" "$@"
