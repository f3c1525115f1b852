#pragma once
// The pair file that undoes a run: every pair the run renamed, with its new
// and current codes swapped, in the reverse of the order it ran, so that the
// import reads it as it is and a run of it gives the old codes back. A merge
// cannot be undone by a pair (the two accounts are one now): it is listed in
// a comment line, a line without separator, which the import passes over.
#include "app/ProcesoPrincipal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zv::app {

QStringList LineasDeshacer(const QVector<ParRecodificado> &recodificados, const QDateTime &cuando);

// Writes the lines as UTF-8 with a byte-order mark, each ended by CR LF;
// fails with error 75 (path or file access error) naming the file.
void EscribirArchivoDeshacer(const QString &ruta, const QStringList &lineas);

} // namespace zv::app
