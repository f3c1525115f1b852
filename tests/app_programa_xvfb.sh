#!/usr/bin/env bash
# The real program under a virtual X server with a window manager, as an
# operator uses it: types a pair and saves it, types ten more and cancels
# that save between pairs on the progress notice, then closes the window.
# The database must hold the first pair recoded, each of the ten whole or
# untouched (not all of them done), the journal's triggers on, and one access
# record with its exit time.
#
#   bash tests/app_programa_xvfb.sh build/recodificador
set -euo pipefail
programa="$(realpath "$1")"
for herramienta in Xvfb openbox xdotool sqlite3; do
  command -v "$herramienta" >/dev/null || { echo "falta $herramienta (scripts/instalar.sh lo instala)"; exit 1; }
done

datos="$(mktemp -d)"
pantalla=":$((100 + RANDOM % 100))"
pids=()
terminar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$datos"
}
trap terminar EXIT
fallar() {
  echo "FALLA: $*"
  exit 1
}

"$programa" --crear-demo "$datos" --asientos 300000 >/dev/null
base="$datos/DEMO.sqlite"
sql() { sqlite3 "$base" "$1"; }
# The busiest accounts but the one the first save moves.
mapfile -t cuentas < <(sql "SELECT CUENTA FROM MV_ASIENTOS WHERE CUENTA <> '1.1.01.001' GROUP BY CUENTA
                           ORDER BY COUNT(*) DESC, CUENTA LIMIT 10")
[ "${#cuentas[@]}" -eq 10 ] || fallar "la demo no tiene diez cuentas con asientos"
declare -A lineas
for c in "${cuentas[@]}"; do lineas[$c]="$(sql "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '$c'")"; done

Xvfb "$pantalla" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$pantalla"
# The real window system, not the offscreen one the other tests use.
unset QT_QPA_PLATFORM
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

esperar() {
  for _ in $(seq 300); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fallar "no apareció la ventana \"$1\""
}
par() {
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 0.3
  xdotool type --delay 20 "$2"
  xdotool key Return
  sleep 0.3
}
# The witness question: "No" is the second button.
sin_testigo() {
  esperar '^Aviso al operador$' >/dev/null
  sleep 0.3
  xdotool key Tab Return
  sleep 0.5
}

(cd "$datos" && ZV_DATOS="$datos" exec "$programa" \
  "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;" >/dev/null 2>&1) &
proceso=$!
pids+=($proceso)
ventana="$(esperar '^Recodificación de Cuentas Contables$')"
xdotool windowactivate --sync "$ventana"
sleep 0.5

# A pair typed and saved.
par 1.1.01.001 1.1.01.901
xdotool key F5
sin_testigo
[ "$(sql "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '1.1.01.901'")" = 1 ] || fallar "el primer par no se grabó"
[ "$(sql "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'")" = 0 ] || fallar "la cuenta vieja quedó"

# Ten pairs, and the save cancelled on the notice once it shows.
xdotool windowactivate --sync "$ventana"
for c in "${cuentas[@]}"; do par "$c" "9.$c"; done
xdotool key F5
# Some of these codes are also in the demo's client and supplier tables,
# which the recode leaves alone: the operator is asked, "No" being the
# default, and goes on.
esperar '^Aviso al operador$' >/dev/null
sleep 0.3
xdotool key shift+Tab Return
aviso="$(esperar '^Recodificando cuentas$')"
# The notice's cancel button, at its place in the notice.
xdotool mousemove --window "$aviso" 264 172 click 1
sin_testigo

hechos=0
for c in "${cuentas[@]}"; do
  viejo="$(sql "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '$c'")"
  nuevo="$(sql "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '9.$c'")"
  lv="$(sql "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '$c'")"
  ln="$(sql "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '9.$c'")"
  if [ "$viejo$nuevo" = 01 ] && [ "$ln" = "${lineas[$c]}" ] && [ "$lv" = 0 ]; then
    hechos=$((hechos + 1))
  elif [ "$viejo$nuevo" != 10 ] || [ "$lv" != "${lineas[$c]}" ] || [ "$ln" != 0 ]; then
    fallar "el par $c quedó a medias ($viejo $nuevo $lv $ln)"
  fi
done
[ "$hechos" -lt 10 ] || fallar "la cancelación no detuvo la corrida"
[ "$(sql "SELECT COUNT(*) FROM zv_triggers_disabled")" = 0 ] || fallar "los disparadores quedaron apagados"

# Closing the window records the exit.
xdotool windowactivate --sync "$ventana"
xdotool key F12
for _ in $(seq 100); do kill -0 "$proceso" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$proceso" 2>/dev/null || fallar "el programa no terminó al cerrar la ventana"
[ "$(sql "SELECT COUNT(*) FROM Control_Acceso")" = 1 ] || fallar "no hay un registro de acceso"
[ "$(sql "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")" = 1 ] || fallar "el egreso no se registró"
echo "bien: recodificados $hechos de 10 antes de cancelar"
