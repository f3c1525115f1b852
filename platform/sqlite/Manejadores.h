#pragma once
// Owners of the embedded engine's SQLite handles (a prepared statement, an
// open database, a savepoint), so that each one ends on every way out of the
// code that made it, and the plain one-off helpers that run text on a handle.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zv::sqlite {

// What SQLite said about a failure: its extended result code and message.
struct ErrorSqlite {
  int code = 0;
  QString message;
};

struct FinalizarSentencia {
  void operator()(sqlite3_stmt *s) const noexcept;
};
using SentenciaPreparada = std::unique_ptr<sqlite3_stmt, FinalizarSentencia>;

struct CerrarBase {
  void operator()(sqlite3 *h) const noexcept;
};
using BaseAbierta = std::unique_ptr<sqlite3, CerrarBase>;

// The last error of a handle.
ErrorSqlite ultimoError(sqlite3 *h);

// Prepares the first statement of `sql`; null (and `e` filled when given) on
// failure. Persistent statements are the ones kept for reuse.
SentenciaPreparada preparar(sqlite3 *h, const QString &sql, ErrorSqlite *e, bool persistente = true);
// Binds `valores` as text to parameters 1, 2 ...
void enlazarTextos(sqlite3_stmt *s, const QStringList &valores);
// Steps a statement to its end; false with `e` filled (when given) on failure.
bool recorrer(sqlite3 *h, sqlite3_stmt *s, ErrorSqlite *e);
// One statement, run to its end.
bool ejecutar(sqlite3 *h, const QString &sql, ErrorSqlite *e, const QStringList &valores = {});
// Several statements separated by ';', as sqlite3_exec runs them.
bool ejecutarVarias(sqlite3 *h, const QByteArray &sql, ErrorSqlite *e);
// Every row of a query as text; none when it does not prepare.
QVector<QStringList> filas(sqlite3 *h, const QString &sql, const QStringList &valores = {});
// Every row of a prepared query as text, bound with `valores`; the statement
// is reset afterwards.
QVector<QStringList> filasDe(sqlite3_stmt *s, const QStringList &valores = {});
QString textoColumna(sqlite3_stmt *s, int c);

// `name` quoted as a SQLite identifier.
QString nombreCitado(const QString &name);

// The table named `table` (any case): its stored name, or "" when there is none.
QString nombreDeTabla(sqlite3 *h, const QString &table);
// The query nombreDeTabla runs, for a caller that keeps it prepared.
extern const QString kConsultaNombreDeTabla;
// The CREATE TABLE text of `table`, "" when there is none.
QString sqlDeTabla(sqlite3 *h, const QString &table);

// A savepoint that is undone when it goes out of scope unless kept, so that
// a statement made of several steps takes effect whole or not at all.
class PuntoDeGuardado {
public:
  PuntoDeGuardado(sqlite3 *h, const char *nombre);
  ~PuntoDeGuardado();
  PuntoDeGuardado(const PuntoDeGuardado &) = delete;
  PuntoDeGuardado &operator=(const PuntoDeGuardado &) = delete;

  // False when the savepoint could not be taken; error() says why.
  bool abierto() const { return abierto_; }
  const ErrorSqlite &error() const { return error_; }
  // Keeps what was done since the savepoint; false with error() filled
  // when SQLite refuses.
  bool conservar();
  // Undoes it now.
  void deshacer();

private:
  sqlite3 *h_;
  QByteArray nombre_;
  bool abierto_ = false;
  ErrorSqlite error_;
};

} // namespace zv::sqlite
