#!/usr/bin/env bash
# Line and function coverage of the embedded engine (platform/sqlite/) under
# the whole test suite.
#
#   bash scripts/cobertura.sh [BUILD_DIR]
#
# Configures a Debug build with gcc's --coverage into BUILD_DIR (default
# build-cobertura), builds everything, runs every ctest test, and writes
# BUILD_DIR/cobertura.info (all sources of the repository) and
# BUILD_DIR/cobertura-sqlite.info (platform/sqlite/ only), then prints the
# per-file table and the totals for platform/sqlite/. Set
# COBERTURA_EXCLUIR to a ctest regex to leave tests out (e.g. app_programa_xvfb
# where Xvfb is missing). Needs lcov (Debian package lcov).
set -euo pipefail
cd "$(dirname "$0")/.."
fuente=$(pwd)
construccion=${1:-build-cobertura}
case "$construccion" in /*) ;; *) construccion="$fuente/$construccion" ;; esac

lanzador=()
if command -v ccache >/dev/null; then
  lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$fuente" -B "$construccion" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS=--coverage \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
  -DCMAKE_MODULE_LINKER_FLAGS=--coverage "${lanzador[@]}"
cmake --build "$construccion" -j 2

# Counters of an earlier run would add to this one's.
lcov --quiet --zerocounters --directory "$construccion"

excluir=()
if [ -n "${COBERTURA_EXCLUIR:-}" ]; then
  excluir=(-E "$COBERTURA_EXCLUIR")
fi
# A failing test still leaves its counters; the figures are printed, and the
# script's exit status says whether the suite passed.
estado=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$construccion" -j 2 --output-on-failure \
  "${excluir[@]}" || estado=$?

lcov --quiet --capture --directory "$construccion" --base-directory "$fuente" \
  --output-file "$construccion/cobertura.info"
lcov --quiet --extract "$construccion/cobertura.info" "$fuente/platform/sqlite/*" \
  --output-file "$construccion/cobertura-sqlite.info"

echo
echo "Coverage of platform/sqlite/ ($construccion/cobertura-sqlite.info):"
lcov --list "$construccion/cobertura-sqlite.info"
lcov --summary "$construccion/cobertura-sqlite.info"
exit "$estado"
