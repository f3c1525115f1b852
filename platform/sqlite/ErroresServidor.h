#pragma once
// How a SQLite failure reads as the server's error: the entries (native
// number, text, SQL state) SQL Server would report for the same statement,
// worked out from a table of rules, one per kind of failure.
#include "platform/Ado.h"
#include "platform/sqlite/Manejadores.h"
#include "platform/sqlite/TsqlTraductor.h"

namespace zv::sqlite {

// The provider that the server's errors name as their source.
const QString &fuenteDelServidor();

// One error entry as the server's provider reports it.
ado::ErrorEntry entradaDelServidor(int native, const QString &message, long number, const QString &state);

struct ErroresTraducidos {
  QVector<ado::ErrorEntry> entradas;
  // An unknown object or column: the server ends the batch and leaves the
  // transaction as it is.
  bool nombreDesconocido = false;
};

// The server's entries for `e`, raised by `st`. `h` answers questions about
// the schema (constraint and index names); `baseDeDatos` names the database
// in the messages.
ErroresTraducidos traducirError(sqlite3 *h, const QString &baseDeDatos, const Statement &st,
                                const ErrorSqlite &e);

} // namespace zv::sqlite
