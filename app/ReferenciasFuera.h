#pragma once
// References the recode's catalogue misses: text columns, outside the table
// steps and outside MA_CUENTAS, that hold one of the sheet's current codes.
// A run leaves them as they are; the operator is shown where they are before
// deciding to go on. The search reads only character columns at least as
// long as the shortest code, one column at a time, reports its progress and
// can be stopped between two columns.
#include "platform/Ado.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace zv::app {

struct ReferenciaFuera {
  QString tabla;
  QString columna;
  qint64 filas = 0;
  bool operator==(const ReferenciaFuera &) const = default;
};

struct BusquedaReferencias {
  QVector<ReferenciaFuera> encontradas;
  int columnasLeidas = 0;
  int columnasTotales = 0;
  bool cancelada = false;
};

// Before column `numero` (from 1) of `total`; false stops the search there.
using AvanceBusqueda =
    std::function<bool(int numero, int total, const QString &tabla, const QString &columna)>;

// Searches the base tables of `cn` for `codigos` (compared as the server
// compares text: trimmed codes, the columns' own collation). TA_CONFIGURACION's
// VALOR counts only under the keys the recode does not update. Failures of
// the catalogue or of a column's count are thrown to the caller.
BusquedaReferencias BuscarReferenciasFuera(ado::Connection &cn, const QStringList &codigos,
                                           const AvanceBusqueda &avance = {});

} // namespace zv::app
