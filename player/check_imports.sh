#!/bin/sh
# check_imports.sh OBJDUMP EXE OBJDUMP EXE
# Fails unless the two builds of player.exe (each read with its own
# toolchain's objdump) name the same DLLs in their import tables: the DLLs
# the loader maps before the program runs.  A DLL that one build
# delay-loads and the other imports makes that build start heavier, and on
# a machine that runs only one of them nothing else would show it.
set -u
if [ $# -ne 4 ]; then
  echo "usage: $0 OBJDUMP EXE OBJDUMP EXE" >&2
  exit 2
fi

imports() {  # objdump exe: the DLL names of its import table, lower case, sorted
  dump=$("$1" -p "$2") || { echo "$0: cannot read $2" >&2; return 1; }
  names=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | sort -u)
  if [ -z "$names" ]; then
    echo "$0: $2 has no import table" >&2
    return 1
  fi
  printf '%s\n' "$names"
}

first=$(imports "$1" "$2") || exit 1
second=$(imports "$3" "$4") || exit 1
if [ "$first" != "$second" ]; then
  only_first=$(printf '%s\n' "$first" | grep -v -x -F "$second")
  only_second=$(printf '%s\n' "$second" | grep -v -x -F "$first")
  echo "$0: the two builds of player.exe import different DLLs" >&2
  [ -z "$only_first" ] || echo "  only $2:" $only_first >&2
  [ -z "$only_second" ] || echo "  only $4:" $only_second >&2
  exit 1
fi
echo "player.exe: both builds import the same DLLs:" $first
