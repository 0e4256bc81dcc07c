#!/bin/sh
# check_imports.sh OBJDUMP DLL
# Fails unless DLL imports from user32.dll only and exports WinRelay under
# its plain (undecorated) name.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 OBJDUMP DLL" >&2
  exit 2
fi
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll") || { echo "$0: cannot read $dll" >&2; exit 1; }

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z')
if [ -z "$imports" ]; then
  echo "$0: $dll has no import table" >&2
  exit 1
fi
others=$(printf '%s\n' "$imports" | grep -v -x 'user32\.dll')
if [ -n "$others" ]; then
  echo "$0: $dll imports more than user32.dll:" $others >&2
  exit 1
fi

# Exported names follow the "[Ordinal/Name Pointer] Table" line as "[ n] Name".
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^[[:space:]]*$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
if ! printf '%s\n' "$exports" | grep -q -x 'WinRelay'; then
  echo "$0: $dll does not export WinRelay (exports:" $exports ")" >&2
  exit 1
fi
echo "$dll: imports user32.dll only, exports WinRelay"
