#!/usr/bin/env bash
# Mirrors the simulated drives' mount table (SIM_DIR/volumes/<LETTER>.vol) into a Wine prefix's
# drive letters (WINEPREFIX/dosdevices/<letter>:, links to the volumes' folders), until killed.
# Under Wine the program sees the system's own drive letters, not the mount table: without this
# the simulated volumes never arrive, so the window misses drives that come and go and cannot
# read a volume's disk space (which is then the host file system's).
# Usage: wine-sim-volumes.sh WINEPREFIX SIM_DIR
set -uo pipefail
prefix=$1
sim=$2
devices="$prefix/dosdevices"

# The folder a .vol file names, as a Linux path (the Windows library writes "Z:\..." paths).
root_of() {
    local root
    root=$(sed -n 's/^root=//p' "$1" | head -n 1)
    root=${root#Z:}
    root=${root#z:}
    printf '%s' "${root//\\//}"
}

while true; do
    now=$(date +%s%3N)
    declare -A wanted=()
    for vol in "$sim"/volumes/?.vol; do
        [ -f "$vol" ] || continue
        from=$(sed -n 's/^from=//p' "$vol" | head -n 1)
        [ -n "$from" ] && [ "$from" -gt "$now" ] && continue # still on its way back
        letter=$(basename "$vol" .vol | tr 'A-Z' 'a-z')
        case $letter in c | z) continue ;; esac # the prefix's own drives
        wanted[$letter]=$(root_of "$vol")
    done
    for link in "$devices"/?:; do
        [ -L "$link" ] || continue
        letter=$(basename "$link" :)
        target=$(readlink "$link")
        # Only links this mirror made (into the state folder) are removed.
        if [ "${target#"$sim"/}" != "$target" ] && [ "${wanted[$letter]:-}" != "$target" ]; then
            rm -f "$link"
        fi
    done
    for letter in "${!wanted[@]}"; do
        link="$devices/$letter:"
        current=$(readlink "$link" 2>/dev/null)
        [ "$current" = "${wanted[$letter]}" ] && continue
        # A letter the prefix uses for something else stays as it is.
        { [ -e "$link" ] || [ -L "$link" ]; } && [ "${current#"$sim"/}" = "$current" ] && continue
        ln -sfn "${wanted[$letter]}" "$link"
    done
    unset wanted
    sleep 0.3
done
