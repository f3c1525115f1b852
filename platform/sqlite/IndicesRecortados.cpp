// The engine's indexes on LTRIM(RTRIM(column)) of every single-column unique
// text key.
#include "platform/sqlite/IndicesRecortados.h"

#include "platform/sqlite/Manejadores.h"

#include <sqlite3.h>

#include <QStringList>

namespace zv::sqlite {

namespace {

QString quoted(const QString &name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

// The single-column unique text keys still without their trimmed index:
// table, the key's index and column.
const QString kMissing = QStringLiteral(
    "SELECT m.name, il.name, ti.name FROM sqlite_master m "
    "JOIN pragma_index_list(m.name) il ON il.\"unique\" = 1 "
    "JOIN pragma_index_xinfo(il.name) ix ON ix.key = 1 AND ix.cid >= 0 "
    "JOIN pragma_table_info(m.name) ti ON ti.cid = ix.cid "
    "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND m.name NOT LIKE 'zv\\_%' ESCAPE "
    "'\\' "
    "AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1 "
    "AND (instr(upper(ti.type), 'CHAR') > 0 OR instr(upper(ti.type), 'TEXT') > 0) "
    "AND NOT EXISTS (SELECT 1 FROM sqlite_master x WHERE x.type = 'index' AND x.name = 'zv_recorte_' || "
    "il.name)");

// The schema version the indexes were last checked at, from the engine's
// state table ("" when never checked, or no state table yet).
QString checkedVersion(sqlite3 *h) {
  const auto r = filas(h, QStringLiteral("SELECT value FROM zv_engine_state WHERE name = 'recorte'"));
  return r.isEmpty() ? QString() : r.first().value(0);
}

QString schemaVersion(sqlite3 *h) {
  const auto r = filas(h, QStringLiteral("PRAGMA schema_version"));
  return r.isEmpty() ? QStringLiteral("?") : r.first().value(0);
}

} // namespace

bool indexTrimmedKeys(sqlite3 *h, int busyMs, QString *why) {
  // Reading every table's keys costs more than opening the file: it is done
  // again only when the schema changed since the last time.
  if (checkedVersion(h) == schemaVersion(h))
    return true;
  sqlite3_busy_timeout(h, busyMs);
  ErrorSqlite e;
  // The keys are read inside the write transaction, so that a table another
  // program adds meanwhile is not stamped as checked.
  if (!ejecutar(h, QStringLiteral("BEGIN IMMEDIATE"), &e)) {
    *why = e.message;
    return false;
  }
  QStringList statements;
  for (const QStringList &key : filas(h, kMissing))
    // NOCASE: the engine compares an expression with it whatever the
    // column's own collation, and an index serves only its own collation.
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoted(kTrimmedIndexPrefix + key.value(1)) +
                      QStringLiteral(" ON ") + quoted(key.value(0)) + QStringLiteral(" (LTRIM(RTRIM(") +
                      quoted(key.value(2)) + QStringLiteral(")) COLLATE NOCASE)");
  // The stamp is the version the schema has once the indexes are in.
  statements << QStringLiteral("CREATE TABLE IF NOT EXISTS zv_engine_state (name TEXT NOT NULL PRIMARY KEY, "
                               "value TEXT NOT NULL)")
             << QStringLiteral("INSERT OR REPLACE INTO zv_engine_state SELECT 'recorte', schema_version FROM "
                               "pragma_schema_version")
             << QStringLiteral("COMMIT");
  if (ejecutarVarias(h, statements.join(QStringLiteral("; ")).toUtf8(), &e))
    return true;
  *why = e.message;
  if (!sqlite3_get_autocommit(h))
    ejecutar(h, QStringLiteral("ROLLBACK"), nullptr);
  return false;
}

} // namespace zv::sqlite
