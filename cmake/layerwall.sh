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

# Starting a process is what costs here, so the check runs in bash with a
# single call of realpath.
# Make-style rule: "target: dep dep \<newline> dep ...", spaces escaped as "\ ".
set -f
mapfile -t lines <"$depfile"
deps=()
for line in "${lines[@]}"; do
  line=${line%\\}
  line=${line//\\ /$'\x01'}
  IFS=$' \t'
  words=($line)
  IFS=$' \t\n'
  for w in "${words[@]}"; do
    [[ $w == *: ]] || deps+=("${w//$'\x01'/ }")
  done
done

# The path as written, made absolute with its "." and ".." taken away
# without following links: what an include link was used for.
declare -A plain_dir
plain_of() {
  local path=$1 dir name out part
  [[ $path == /* ]] || path=$PWD/$path
  dir=${path%/*} name=${path##*/}
  if [[ -z ${plain_dir[$dir]+x} ]]; then
    out=''
    IFS=/
    parts=($dir)
    IFS=$' \t\n'
    for part in "${parts[@]}"; do
      case $part in
        '' | .) ;;
        ..) out=${out%/*} ;;
        *) out+=/$part ;;
      esac
    done
    plain_dir[$dir]=$out
  fi
  REPLY=${plain_dir[$dir]}/$name
}

# The system's and Qt's headers are left out (unless the program itself lies
# under /usr); every other file is resolved.
plain_of "$src_dir/x"
system=/usr/
[[ $REPLY == /usr/* ]] && system=//
checked=() plain=()
for ((i = 0; i < ${#deps[@]}; i++)); do
  plain_of "${deps[i]}"
  plain[i]=$REPLY
  [[ $REPLY == "$system"* ]] || checked+=("$i")
done
((${#checked[@]})) || exit 0
paths=()
for i in "${checked[@]}"; do paths+=("${deps[i]}"); done
mapfile -t resolved < <(realpath -m -- "$src_dir" "$bin_dir" "${paths[@]}")
src_real=${resolved[0]} bin_real=${resolved[1]}
plain_of "$bin_dir/x"
bin_plain=${REPLY%/x}

refused=()
for ((k = 0; k < ${#checked[@]}; k++)); do
  i=${checked[k]} r=${resolved[k + 2]} p=${plain[${checked[k]}]}
  real[i]=$r
  # Outside the source tree, or generated.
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
