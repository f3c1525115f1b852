#pragma once
// What a run moved, told to the operator: per pair the rows changed per
// table and column (only those with rows) and the rows refused or failed
// with their reason; as text for the window and standard error, and as the
// witness report's closing section. Also the references found outside the
// recode.
#include "app/ProcesoPrincipal.h"
#include "app/ReferenciasFuera.h"

#include <QString>
#include <QStringList>

namespace zv::app {

// Plain lines: a heading per pair, one line per table and column with rows,
// its total; then the rows not recoded.
QStringList LineasFilasMovidas(const ResumenRecodificacion &resumen);

// The HTML that follows the witness report's table: the same content, and
// the undo file when one was written ("" for none).
QStringList HtmlFilasMovidas(const ResumenRecodificacion &resumen, const QString &archivoDeshacer);

// One line per column found: "TABLA.COLUMNA: N filas".
QStringList LineasReferencias(const BusquedaReferencias &busqueda);

} // namespace zv::app
