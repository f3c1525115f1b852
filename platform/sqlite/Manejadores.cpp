// Owners of SQLite handles and the one-off helpers that run text on a handle.
#include "platform/sqlite/Manejadores.h"

#include <sqlite3.h>

namespace zv::sqlite {

void FinalizarSentencia::operator()(sqlite3_stmt *s) const noexcept { sqlite3_finalize(s); }

// sqlite3_close_v2 leaves a handle that still has unfinalized statements to close itself once the
// last of them is finalized, so the order in which owners are destroyed does not matter.
void CerrarBase::operator()(sqlite3 *h) const noexcept { sqlite3_close_v2(h); }

ErrorSqlite ultimoError(sqlite3 *h) {
  // A null handle is what sqlite3_open leaves when it could not allocate one, so out of memory is
  // reported without reading from it.
  if (!h)
    return {SQLITE_NOMEM, QStringLiteral("out of memory")};
  return {sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h))};
}

SentenciaPreparada preparar(sqlite3 *h, const QString &sql, ErrorSqlite *e, bool persistente) {
  const QByteArray u = sql.toUtf8();
  sqlite3_stmt *s = nullptr;
  // Only the first statement of the text is prepared; the tail pointer is not asked for, so
  // anything after it is ignored.
  const int rc = sqlite3_prepare_v3(h, u.constData(), int(u.size()),
                                    persistente ? SQLITE_PREPARE_PERSISTENT : 0, &s, nullptr);
  // The result is taken into an owner before rc is checked, so any statement SQLite returned on
  // failure is still finalized.
  SentenciaPreparada owned(s);
  if (rc != SQLITE_OK) {
    if (e)
      *e = ultimoError(h);
    return {};
  }
  return owned;
}

void enlazarTextos(sqlite3_stmt *s, const QStringList &valores) {
  for (int i = 0; i < valores.size(); ++i) {
    const QByteArray b = valores[i].toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since b dies at the end of each iteration;
    // parameters are 1-based.
    sqlite3_bind_text(s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
}

bool recorrer(sqlite3 *h, sqlite3_stmt *s, ErrorSqlite *e) {
  int rc;
  // Rows are discarded: this serves statements run for their effect.
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  if (rc == SQLITE_DONE)
    return true;
  if (e)
    *e = ultimoError(h);
  return false;
}

bool ejecutar(sqlite3 *h, const QString &sql, ErrorSqlite *e, const QStringList &valores) {
  const SentenciaPreparada s = preparar(h, sql, e, false);
  if (!s)
    return false;
  enlazarTextos(s.get(), valores);
  return recorrer(h, s.get(), e);
}

bool ejecutarVarias(sqlite3 *h, const QByteArray &sql, ErrorSqlite *e) {
  char *msg = nullptr;
  const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && e)
    *e = {sqlite3_extended_errcode(h), QString::fromUtf8(msg ? msg : sqlite3_errmsg(h))};
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

QString textoColumna(sqlite3_stmt *s, int c) {
  const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
  // The byte count is read after the text, so it is the length of the UTF-8 form; an SQL NULL
  // becomes a null QString.
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, c)) : QString();
}

QVector<QStringList> filasDe(sqlite3_stmt *s, const QStringList &valores) {
  QVector<QStringList> out;
  enlazarTextos(s, valores);
  const int n = sqlite3_column_count(s);
  // A step error ends the loop as the last row does, and the rows read so far are returned.
  while (sqlite3_step(s) == SQLITE_ROW) {
    QStringList r;
    for (int c = 0; c < n; ++c)
      r << textoColumna(s, c);
    out << r;
  }
  // Resetting lets a kept statement run again on the next call; its bindings stay until rebound.
  sqlite3_reset(s);
  return out;
}

QVector<QStringList> filas(sqlite3 *h, const QString &sql, const QStringList &valores) {
  // No error is reported: a query that does not prepare reads like one with no rows.
  const SentenciaPreparada s = preparar(h, sql, nullptr, false);
  return s ? filasDe(s.get(), valores) : QVector<QStringList>();
}

QString nombreCitado(const QString &name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

const QString kConsultaNombreDeTabla =
    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");

QString nombreDeTabla(sqlite3 *h, const QString &table) {
  const auto r = filas(h, kConsultaNombreDeTabla, {table});
  // The stored spelling is returned: asking for "clientes" finds and returns "CLIENTES".
  return r.isEmpty() ? QString() : r[0][0];
}

QString sqlDeTabla(sqlite3 *h, const QString &table) {
  const auto r = filas(
      h, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
      {table});
  return r.isEmpty() ? QString() : r[0][0];
}

PuntoDeGuardado::PuntoDeGuardado(sqlite3 *h, const char *nombre) : h_(h), nombre_(nombre) {
  // abierto_ becomes true only when SAVEPOINT ran; otherwise error_ keeps the reason and the
  // destructor does nothing.
  abierto_ = ejecutar(h_, QStringLiteral("SAVEPOINT ") + QString::fromLatin1(nombre_), &error_);
}

PuntoDeGuardado::~PuntoDeGuardado() {
  if (abierto_)
    deshacer();
}

bool PuntoDeGuardado::conservar() {
  if (!abierto_)
    return true;
  // Cleared before RELEASE, so after this call the destructor undoes nothing, whatever RELEASE
  // returned.
  abierto_ = false;
  return ejecutar(h_, QStringLiteral("RELEASE ") + QString::fromLatin1(nombre_), &error_);
}

void PuntoDeGuardado::deshacer() {
  if (!abierto_)
    return;
  abierto_ = false;
  // A failure that ended the whole transaction took the savepoint with it.
  if (sqlite3_get_autocommit(h_))
    return;
  const QString n = QString::fromLatin1(nombre_);
  ejecutar(h_, QStringLiteral("ROLLBACK TO ") + n, nullptr);
  // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE takes it off, so
  // a transaction that the savepoint began does not stay open.
  ejecutar(h_, QStringLiteral("RELEASE ") + n, nullptr);
}

} // namespace zv::sqlite
