// The engine's indexes on LTRIM(RTRIM(column)) of every single-column unique
// text key.
#include "platform/sqlite/IndicesRecortados.h"

#include <sqlite3.h>

#include <QStringList>

namespace zv::sqlite {

namespace {

QString quoted(const QString &name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

QString text(sqlite3_stmt *s, int c) {
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                           sqlite3_column_bytes(s, c));
}

// The single-column unique text keys still without their trimmed index:
// table, the key's index and column.
const char *const kMissing = "SELECT m.name, il.name, ti.name FROM sqlite_master m "
                             "JOIN pragma_index_list(m.name) il ON il.\"unique\" = 1 "
                             "JOIN pragma_index_xinfo(il.name) ix ON ix.key = 1 AND ix.cid >= 0 "
                             "JOIN pragma_table_info(m.name) ti ON ti.cid = ix.cid "
                             "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND m.name "
                             "NOT LIKE 'zv\\_%' ESCAPE '\\' "
                             "AND (SELECT count(*) FROM pragma_index_info(il.name)) = 1 "
                             "AND (instr(upper(ti.type), 'CHAR') > 0 OR instr(upper(ti.type), 'TEXT') > 0) "
                             "AND NOT EXISTS (SELECT 1 FROM sqlite_master x WHERE x.type = 'index' AND "
                             "x.name = 'zv_recorte_' || il.name)";

} // namespace

namespace {

// The schema version the indexes were last checked at, in the engine's
// state table; -1 when never checked (or no state table).
qint64 checkedVersion(sqlite3 *h) {
  sqlite3_stmt *s = nullptr;
  qint64 v = -1;
  if (sqlite3_prepare_v2(h, "SELECT value FROM zv_engine_state WHERE name = 'recorte'", -1, &s, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    v = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return v;
}

qint64 schemaVersion(sqlite3 *h) {
  sqlite3_stmt *s = nullptr;
  qint64 v = -2;
  if (sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    v = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return v;
}

} // namespace

bool indexTrimmedKeys(sqlite3 *h, int busyMs, QString *why) {
  // Reading every table's keys costs more than opening the file: it is done
  // again only when the schema changed since the last time.
  if (checkedVersion(h) == schemaVersion(h))
    return true;
  auto fail = [&](const char *msg) {
    *why = QString::fromUtf8(msg ? msg : sqlite3_errmsg(h));
    if (!sqlite3_get_autocommit(h))
      sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  sqlite3_busy_timeout(h, busyMs);
  // The keys are read inside the write transaction, so that a table another
  // program adds meanwhile is not stamped as checked.
  if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(nullptr);
  QStringList statements;
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(h, kMissing, -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return fail(nullptr);
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    // NOCASE: the engine compares an expression with it whatever the
    // column's own collation, and an index serves only its own collation.
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoted(kTrimmedIndexPrefix + text(s, 1)) +
                      QStringLiteral(" ON ") + quoted(text(s, 0)) + QStringLiteral(" (LTRIM(RTRIM(") +
                      quoted(text(s, 2)) + QStringLiteral(")) COLLATE NOCASE)");
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE)
    return fail(nullptr);
  // The stamp is the version the schema has once the indexes are in.
  statements << QStringLiteral("CREATE TABLE IF NOT EXISTS zv_engine_state (name TEXT NOT NULL PRIMARY KEY, "
                               "value TEXT NOT NULL)")
             << QStringLiteral("INSERT OR REPLACE INTO zv_engine_state SELECT 'recorte', schema_version FROM "
                               "pragma_schema_version")
             << QStringLiteral("COMMIT");
  char *msg = nullptr;
  if (sqlite3_exec(h, statements.join(QStringLiteral("; ")).toUtf8().constData(), nullptr, nullptr, &msg) ==
      SQLITE_OK)
    return true;
  const bool r = fail(msg);
  sqlite3_free(msg);
  return r;
}

} // namespace zv::sqlite
