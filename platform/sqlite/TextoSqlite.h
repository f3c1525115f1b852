#pragma once
// Rewrites of the SQLite text the engine runs: the string literals of a
// data-changing statement lifted into parameters, so that statements that
// differ only in them share one prepared statement, and the condition that
// keeps a trigger from firing while it is switched off.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace zv::sqlite {

// One token of SQLite text; blanks and comments are left out.
struct PiezaSqlite {
  enum Tipo { Palabra, Cadena, Blob, Numero, Nombre, Parametro, Simbolo };
  Tipo tipo = Simbolo;
  int pos = 0; // offset in the text
  int end = 0; // offset just after the token
};
std::vector<PiezaSqlite> piezasSqlite(const QString &sql);

// `sql` with each string literal replaced by a parameter (?, numbered in
// order) and the literals' values in that order. False (and `texto` untouched) when the text has no
// string literal or already has parameters of its own.
bool parametrizar(const QString &sql, QString *texto, QStringList *valores);

// Whether every string literal of a query comes after its first WHERE, so
// that none can name a column of its result and the query may take them as
// parameters like a data-changing statement.
bool literalesSoloEnCondiciones(const QString &sql);

// An UPDATE whose SET clause only gives columns parameters
// ("UPDATE t SET a = ?, b = ? WHERE ..."): its columns in order (the
// statement's first parameters are their values), its table as written and
// the rest of its text from WHERE on. No columns for any other text.
struct AsignacionParametros {
  QStringList columnas;
  QString tabla;
  QString condicion;
};
AsignacionParametros columnasAParametros(const QString &sql);

// An INSERT that copies rows of a table into that same table, each column
// taking the same column of the row read or a parameter:
// "INSERT INTO t (a, b, c) SELECT ?, b, c FROM t WHERE ...". Its table as
// named, its columns in upper case and, for each, the index of the
// parameter it takes or -1 when it is copied. No columns for any other text.
struct CopiaDeFilas {
  QString tabla;
  QStringList columnas;
  QList<int> parametros;
};
CopiaDeFilas copiaConParametros(const QString &sql);

// "UPDATE t ..." as "UPDATE OR ROLLBACK t ...": a constraint it breaks ends
// the whole transaction. Other texts as they are.
QString conRetrocesoTotal(const QString &sql);

// Whether every CHECK of a CREATE TABLE text is one the engine writes for a
// column's declared length (ZVLEN_) or its NOT NULL (ZVNN_); `largos` gets
// the lengths and `noNulos` the NOT NULL columns, by name in upper case.
bool soloComprobacionesPropias(const QString &createTable, QHash<QString, int> *largos,
                               QSet<QString> *noNulos = nullptr);

// The table that records which triggers are switched off.
extern const QString kTablaDisparadoresApagados;

// The name of the trigger a CREATE TRIGGER text makes; "" for other texts.
QString disparadorCreado(const QString &sql);

// Whether a CREATE TRIGGER text carries the switched-off condition.
bool tieneGuarda(const QString &createTrigger);
// The CREATE TRIGGER text of trigger `nombre` with the condition added: the
// trigger does nothing while its name is in the table of switched-off
// triggers. "" when the text's body cannot be found.
QString conGuarda(const QString &createTrigger, const QString &nombre);

} // namespace zv::sqlite
