#!/bin/sh
# png-to-ico.sh PNG ICO: an icon file holding one PNG image (256 x 256 or smaller), the form
# Windows Vista and later read, as the group icon of a resource script.
set -eu
png=$1
ico=$2
size=$(wc -c <"$png")
byte() { printf "\\$(printf %03o "$1")"; }
le16() { byte $(($1 & 255)); byte $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
{
    le16 0; le16 1; le16 1               # reserved, type icon, one image
    byte 0; byte 0; byte 0; byte 0       # 256 x 256 (0 means 256), no palette
    le16 1; le16 32; le32 "$size"; le32 22 # planes, bits, bytes, offset after this header
    cat "$png"
} >"$ico"
