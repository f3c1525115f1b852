#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
set -euo pipefail
paquetes=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          libgl-dev libsqlite3-dev sqlite3 unixodbc unixodbc-dev libsqliteodbc
          libgtest-dev googletest libgmock-dev xvfb openbox xdotool imagemagick
          qt6-translations-l10n)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
# SQL Server is reached through FreeTDS's ODBC driver, registered with
# unixODBC under the name the program asks for by default ("FreeTDS"). Done
# before the check below so that a machine with every package still gets the
# driver registered; both steps do nothing when already done.
sudo_tds=""
[ "$(id -u)" -eq 0 ] || sudo_tds="sudo"
if ! dpkg-query -W -f='${Status}' tdsodbc 2>/dev/null | grep -q 'install ok installed'; then
  $sudo_tds apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_tds apt-get install -y -qq --no-install-recommends tdsodbc
fi
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  driver_tds=$(dpkg -L tdsodbc | grep '/odbc/libtdsodbc\.so$' | head -n 1)
  [ -n "$driver_tds" ] || { echo "instalar.sh: tdsodbc no trae libtdsodbc.so" >&2; exit 1; }
  plantilla_tds=$(mktemp)
  # Debian's package has no separate setup library.
  printf '[FreeTDS]\nDescription=FreeTDS ODBC (SQL Server)\nDriver=%s\nSetup=%s\n' \
    "$driver_tds" "$driver_tds" >"$plantilla_tds"
  $sudo_tds odbcinst -i -d -f "$plantilla_tds"
  rm -f "$plantilla_tds"
fi
[ ${#faltan[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}"
