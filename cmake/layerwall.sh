#!/usr/bin/env bash
# Compiler launcher of the program's libraries. Runs the compile, then checks
# every file the compiler read (its dependency file): a file of the source
# tree must lie in the library's own folder, or be a header of a library it
# links reached as "area/name.h" through that library's include link. So
# "../other/name.h", "own/../other/name.h", an absolute path or a macro
# cannot reach around the include folders. A refused compile leaves no object.
#   layerwall.sh SOURCE_DIR BINARY_DIR LIBRARY OWN_AREA [SEEN_AREA...] -- COMMAND...
set -uo pipefail
src_dir=$1 bin_dir=$2 library=$3 own=$4
shift 4
seen=()
while (($#)) && [ "$1" != -- ]; do seen+=("$1"); shift; done
shift

depfile='' obj='' source=''
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    -MF) depfile=${args[i + 1]:-} ;;
    -MF?*) depfile=${args[i]#-MF} ;;
    -o) obj=${args[i + 1]:-} ;;
    -c) source=${args[i + 1]:-} ;;
  esac
done
own_depfile=''
if [ -z "$depfile" ]; then
  own_depfile=$(mktemp)
  depfile=$own_depfile
  set -- "$@" -MD -MF "$depfile"
fi
trap '[ -z "$own_depfile" ] || rm -f "$own_depfile"' EXIT

"$@" || exit $?

# Make-style rule: "target: dep dep \<newline> dep ...", spaces escaped as "\ ".
text=$(<"$depfile")
text=${text//\\$'\n'/ }
text=${text//\\ /$'\x01'}
read -r -d '' -a tokens <<<"$text"
deps=()
for t in "${tokens[@]}"; do
  [[ $t == *: ]] && continue
  deps+=("${t//$'\x01'/ }")
done
((${#deps[@]})) || exit 0

mapfile -t real < <(realpath -m -- "${deps[@]}")
mapfile -t plain < <(realpath -m -s -- "${deps[@]}")
src_real=$(realpath -m -- "$src_dir")
bin_real=$(realpath -m -- "$bin_dir")
bin_plain=$(realpath -m -s -- "$bin_dir")

refused=()
for ((i = 0; i < ${#deps[@]}; i++)); do
  r=${real[i]} p=${plain[i]}
  # Outside the source tree (the system's and Qt's headers) or generated.
  [[ $r == "$src_real"/* ]] || continue
  [[ $r == "$bin_real"/* ]] && continue
  [[ $r == "$src_real/src/$own"/* ]] && continue
  ok=0
  for a in "${seen[@]}"; do
    if [[ $r == "$src_real/src/$a"/* ]] &&
       [[ $p == "$bin_real/include/$a/$a"/* || $p == "$bin_plain/include/$a/$a"/* ]]; then
      ok=1
      break
    fi
  done
  ((ok)) || refused+=("$i")
done
((${#refused[@]})) || exit 0

for i in "${refused[@]}"; do
  echo "${source:-$obj}: error: layer wall: $library may not include ${real[i]#"$src_real"/} (read as \"${deps[i]}\"); it may read its own folder src/$own/ and, as \"area/name.h\", the headers of: ${seen[*]:-no other library}" >&2
done
[ -z "$obj" ] || rm -f -- "$obj"
[ -n "$own_depfile" ] || rm -f -- "$depfile"
exit 1
