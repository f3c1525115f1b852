#!/usr/bin/env bash
# Screenshots of the real program under a virtual X server with a window
# manager, so that anyone can look at it without a desktop:
#
#   bash scripts/capturas.sh [CARPETA]     (default: capturas/)
#
# It builds the program, makes a demo database in a temporary folder, and
# saves: the access dialog (started without a command line), the main window,
# the sheet with a pair typed, the account lookup, a simulation of the pair,
# and a message box.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/compilar.sh --target recodificador
salida="$(realpath -m "${1:-capturas}")"
mkdir -p "$salida"

datos="$(mktemp -d)"
build/recodificador --crear-demo "$datos" >/dev/null
pantalla=":$((40 + RANDOM % 50))"
Xvfb "$pantalla" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
programa=""
wm=""
terminar() {
  [ -n "$programa" ] && kill "$programa" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$datos"
}
trap terminar EXIT
export DISPLAY="$pantalla" ZV_DATOS="$datos"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# Waits for a window whose title matches; its id on standard output.
esperar() {
  for _ in $(seq 100); do
    if id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)" && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "capturas.sh: no apareció la ventana \"$1\"" >&2
  return 1
}
foto() {
  sleep 0.7
  import -window root "$salida/$1.png"
  echo "$salida/$1.png"
}
conexion="@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;"

# Without a command line the access dialog asks for the connection.
build/recodificador >/dev/null 2>&1 &
programa=$!
esperar "Control de Acceso" >/dev/null && foto 01-acceso
kill "$programa" 2>/dev/null || true
wait "$programa" 2>/dev/null || true

build/recodificador "$conexion" >/dev/null 2>&1 &
programa=$!
ventana="$(esperar '^Recodificación de Cuentas Contables$')"
xdotool windowactivate --sync "$ventana"
foto 02-ventana
xdotool type --delay 40 '1.1.01.001'
xdotool key Return
sleep 0.5
xdotool type --delay 40 '1.1.01.901'
foto 03-par-escrito
xdotool key Return
sleep 0.5
xdotool key F4
esperar '^Consulta' >/dev/null
xdotool type --delay 60 'Caja'
foto 04-consulta
xdotool key Escape
sleep 0.5
# A simulation first: the rows each table would change, in the SQL text.
xdotool mousemove --window "$ventana" 365 487 click 1
xdotool key F5
esperar '^Aviso al operador' >/dev/null
foto 05-simulacion
xdotool key Return
sleep 0.5
xdotool mousemove --window "$ventana" 365 487 click 1
# Saving ends with the witness question, a message box.
xdotool key F5
esperar '^Aviso al operador' >/dev/null
foto 06-mensaje
xdotool key Tab Return
sleep 0.5
xdotool key F12
wait "$programa" 2>/dev/null || true
programa=""
echo "capturas en $salida"
