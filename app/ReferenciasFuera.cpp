// The search for references the recode's catalogue misses.
#include "app/ReferenciasFuera.h"

#include "app/LoteRecodificacion.h"

#include <QSet>
#include <algorithm>
#include <climits>

namespace zv::app {

namespace {

// Trims, drops one enclosing pair of brackets and upper-cases, so "[Ma_Cuentas] " and "MA_CUENTAS"
// compare equal.
QString sinCorchetes(const QString &nombre) {
  QString n = nombre.trimmed();
  if (n.startsWith(u'[') && n.endsWith(u']'))
    n = n.mid(1, n.size() - 2);
  return n.toUpper();
}

// The "TABLE.COLUMN" key that matches a schema column with a catalogued table step and orders the
// columns to read.
QString clave(const QString &tabla, const QString &columna) {
  return sinCorchetes(tabla) + u'.' + sinCorchetes(columna);
}

// Quotes a name for SQL, doubling any closing bracket: "a]b" becomes "[a]]b]".
QString entreCorchetes(const QString &nombre) {
  return u'[' + QString(nombre).replace(u']', QStringLiteral("]]")) + u']';
}

// How many codes go into one IN list: long lists are slow to parse and
// servers cap their size.
constexpr int kCodigosPorConsulta = 200;

// Runs the count and throws the connection's first error; a missing or empty result counts as 0.
qint64 contar(ado::Connection &cn, const QString &sql) {
  auto rs = cn.execute(sql, nullptr, -1);
  if (cn.errors().count() > 0)
    throw AppError(cn.errors().item(0).number, cn.errors().item(0).description, cn.errors().item(0).source);
  return rs && !rs->rows.isEmpty() ? rs->rows.first().value(0).toLongLong() : 0;
}

} // namespace

BusquedaReferencias BuscarReferenciasFuera(ado::Connection &cn, const QStringList &codigosDados,
                                           const AvanceBusqueda &avance) {
  BusquedaReferencias r;
  QStringList codigos;
  int masCorto = INT_MAX;
  // Codes are deduplicated case-insensitively, keeping the first spelling, and the shortest
  // trimmed length is kept to skip narrow columns.
  for (const QString &c : codigosDados) {
    const QString t = c.trimmed();
    if (t.isEmpty() || codigos.contains(t, Qt::CaseInsensitive))
      continue;
    codigos << t;
    masCorto = std::min(masCorto, int(t.size()));
  }
  // With nothing to look for, the result is empty: zero columns and not cancelled.
  if (codigos.isEmpty())
    return r;

  QSet<QString> catalogadas;
  for (const PasoTabla &p : PasosTablas())
    catalogadas.insert(clave(p.tabla, p.columna));

  // Upper-cased names of the base tables only; if the schema call gives no rows or no TABLE_NAME
  // column, the set stays empty and every column is skipped below.
  QSet<QString> tablas;
  {
    auto rs =
        cn.openSchema(ado::adSchemaTables, {QVariant(), QVariant(), QVariant(), QStringLiteral("TABLE")});
    const int iNombre = rs ? rs->columnIndex(QStringLiteral("TABLE_NAME")) : -1;
    if (rs && iNombre >= 0)
      for (const auto &fila : rs->rows)
        tablas.insert(fila.value(iNombre).toString().toUpper());
  }
  struct Columna {
    QString tabla, columna;
  };
  QVector<Columna> leer;
  auto rs = cn.openSchema(ado::adSchemaColumns, {});
  if (rs) {
    const int iTabla = rs->columnIndex(QStringLiteral("TABLE_NAME"));
    const int iColumna = rs->columnIndex(QStringLiteral("COLUMN_NAME"));
    const int iTipo = rs->columnIndex(QStringLiteral("DATA_TYPE"));
    const int iLargo = rs->columnIndex(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
    for (const auto &fila : rs->rows) {
      const QString tabla = fila.value(iTabla).toString();
      const QString columna = fila.value(iColumna).toString();
      const int tipo = fila.value(iTipo).toInt();
      const QVariant largo = fila.value(iLargo);
      if (!tablas.contains(tabla.toUpper()) || sinCorchetes(tabla) == QLatin1String("MA_CUENTAS") ||
          catalogadas.contains(clave(tabla, columna)))
        continue;
      // Only non-long text columns can be compared with an IN list of string literals.
      if (ado::typeKind(tipo) != ado::TypeKind::Text || ado::isLongType(tipo))
        continue;
      // A column shorter than every code cannot hold one.
      if (!largo.isNull() && largo.toLongLong() > 0 && largo.toLongLong() < masCorto)
        continue;
      leer.push_back({tabla, columna});
    }
  }
  // Sorting by key makes the reading order, and the progress numbering, the same on every run.
  std::sort(leer.begin(), leer.end(), [](const Columna &a, const Columna &b) {
    return clave(a.tabla, a.columna) < clave(b.tabla, b.columna);
  });

  // The keys whose value the recode updates are catalogued; the others are not.
  QStringList claves;
  for (const QString &k : ClavesConfiguracion())
    claves << u'\'' + k + u'\'';

  r.columnasTotales = int(leer.size());
  for (const Columna &c : leer) {
    // The callback is asked before each column with its 1-based number; on a stop, columnasLeidas
    // keeps the count of columns fully read.
    if (avance && !avance(r.columnasLeidas + 1, r.columnasTotales, c.tabla, c.columna)) {
      r.cancelada = true;
      break;
    }
    QString filtro;
    // In the configuration table, the keys the recode updates are excluded, so only the others
    // count.
    if (clave(c.tabla, c.columna) == QLatin1String("TA_CONFIGURACION.VALOR"))
      filtro = QStringLiteral(" AND CLAVE NOT IN (") + claves.join(u',') + u')';
    qint64 filas = 0;
    // Codes go in chunks whose counts are added: 450 codes give queries of 200, 200 and 50.
    for (qsizetype desde = 0; desde < codigos.size(); desde += kCodigosPorConsulta) {
      QStringList lista;
      for (const QString &codigo : codigos.mid(desde, kCodigosPorConsulta))
        lista << u'\'' + ado::escapeApostrophes(codigo) + u'\'';
      filas += contar(cn, QStringLiteral("SELECT COUNT(*) FROM ") + entreCorchetes(c.tabla) +
                              QStringLiteral(" WHERE ") + entreCorchetes(c.columna) +
                              QStringLiteral(" IN (") + lista.join(u',') + u')' + filtro);
    }
    // Counted only after every chunk of the column succeeded; a throw from contar leaves the
    // function.
    ++r.columnasLeidas;
    // Only columns with at least one matching row are reported.
    if (filas > 0)
      r.encontradas.push_back({c.tabla, c.columna, filas});
  }
  return r;
}

} // namespace zv::app
