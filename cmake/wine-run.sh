#!/bin/sh
# Runs a Windows executable under Wine's 64-bit loader (Debian installs it outside PATH).
# WINEPREFIX comes from the caller (scripts/test.sh makes a fresh one per run).
loader=${WINE_LOADER:-/usr/lib/wine/wine64}
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
export WINEDEBUG=${WINEDEBUG:--all}
# Without a display, windows need Wine's null graphics driver (without it, creating one
# fails); it is set once per prefix. With a display, the windows show.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    prefix=${WINEPREFIX:-$HOME/.wine}
    if ! grep -qs '"Graphics"="null"' "$prefix/user.reg"; then
        "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
    fi
fi
exec "$loader" "$@"
