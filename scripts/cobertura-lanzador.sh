#!/usr/bin/env bash
# Compiler launcher of scripts/cobertura.sh: a source under the folder named
# by COBERTURA_CARPETA (relative to the repository, default platform/sqlite/)
# is compiled with gcc's coverage counters at -O0, so that every line counts
# where it stands; every other source is compiled exactly as in a plain
# build, so that ccache serves it from the builds already made.
carpeta=${COBERTURA_CARPETA:-platform/sqlite/}
extra=()
for a in "$@"; do
  case "$a" in
  */"$carpeta"*.cpp) extra=(--coverage -O0) ;;
  esac
done
if command -v ccache >/dev/null; then
  exec ccache "$@" "${extra[@]}"
fi
exec "$@" "${extra[@]}"
