#!/bin/sh
# check_export.sh OBJDUMP DLL
# Fails unless DLL exports SkinH_AttachRes under its plain (undecorated)
# name: the player binds it by that name on both architectures.
set -u
[ $# -eq 2 ] || { echo "usage: $0 OBJDUMP DLL" >&2; exit 2; }
dump=$("$1" -p "$2") || { echo "$0: cannot read $2" >&2; exit 1; }
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^[[:space:]]*$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
if ! printf '%s\n' "$exports" | grep -q -x 'SkinH_AttachRes'; then
  echo "$0: $2 does not export SkinH_AttachRes (exports:" $exports ")" >&2
  exit 1
fi
echo "$2: exports SkinH_AttachRes"
