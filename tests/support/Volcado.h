#pragma once
// A database's content as text, to tell whether a run changed it.
#include "platform/Ado.h"

#include <QStringList>

namespace zv::test {

// Every row of every table but the access records (V_MV_CPTEACCIONES,
// Control_Acceso), as text and without the
// identity columns (a recreated account gets a new one), sorted.
inline QStringList volcado(ado::Connection &cn) {
  QStringList todo;
  auto tablas = cn.openSchema(ado::adSchemaTables, {});
  const int n = tablas->columnIndex("TABLE_NAME"), t = tablas->columnIndex("TABLE_TYPE");
  for (const auto &f : tablas->rows) {
    const QString tabla = f.value(n).toString();
    if (f.value(t).toString() != "TABLE" || tabla.compare("V_MV_CPTEACCIONES", Qt::CaseInsensitive) == 0 ||
        tabla.compare("Control_Acceso", Qt::CaseInsensitive) == 0)
      continue;
    auto filas = cn.execute("SELECT * FROM [" + tabla + "]");
    QStringList lineas;
    for (const auto &fila : filas->rows) {
      QStringList valores;
      for (int c = 0; c < fila.size(); ++c)
        if (!filas->columns[c].autoIncrement)
          valores << (fila[c].isNull() ? QStringLiteral("<null>") : fila[c].toString());
      lineas << tabla + ": " + valores.join('|');
    }
    lineas.sort();
    todo << tabla + QString(" (%1)").arg(lineas.size()) << lineas;
  }
  return todo;
}

} // namespace zv::test
