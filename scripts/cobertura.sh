#!/usr/bin/env bash
# Line and function coverage of the embedded engine (platform/sqlite/) under
# the whole test suite.
#
#   bash scripts/cobertura.sh [BUILD_DIR]
#
# Configures a RelWithDebInfo build into BUILD_DIR (default build-cobertura)
# whose sources under platform/sqlite/ get gcc's coverage counters (through
# scripts/cobertura-lanzador.sh; the rest comes from ccache as in any build),
# builds everything, runs every ctest test, and writes
# BUILD_DIR/cobertura.info and BUILD_DIR/cobertura-sqlite.info (platform/sqlite/
# only), then prints the per-file table and the totals for platform/sqlite/.
# Set COBERTURA_EXCLUIR to a ctest regex to leave tests out (e.g.
# app_programa_xvfb where Xvfb is missing). Needs lcov (Debian package lcov).
set -euo pipefail
cd "$(dirname "$0")/.."
fuente=$(pwd)
construccion=${1:-build-cobertura}
case "$construccion" in /*) ;; *) construccion="$fuente/$construccion" ;; esac

# The counters need libgcov at link time.
cmake -S "$fuente" -B "$construccion" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$fuente/scripts/cobertura-lanzador.sh" \
  -DCMAKE_C_COMPILER_LAUNCHER="$fuente/scripts/cobertura-lanzador.sh" \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
  -DCMAKE_MODULE_LINKER_FLAGS=--coverage
cmake --build "$construccion" -j 2

# Sources are compiled from the build folder with paths relative to it
# (ccache base_dir); gcov resolves them from there.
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

lcov --quiet --capture --directory "$construccion" --base-directory "$construccion" \
  --output-file "$construccion/cobertura.info"
lcov --quiet --extract "$construccion/cobertura.info" "$fuente/platform/sqlite/*" \
  --output-file "$construccion/cobertura-sqlite.info"

echo
echo "Coverage of platform/sqlite/ ($construccion/cobertura-sqlite.info):"
lcov --list "$construccion/cobertura-sqlite.info"
lcov --summary "$construccion/cobertura-sqlite.info"
exit "$estado"
