// The embedded connection's trigger switch (ALTER TABLE ... DISABLE/ENABLE
// TRIGGER): the record of switched-off triggers, the condition each trigger
// reads from it, the connection's own switch inside transactions, and the
// triggers held out of the schema while a table is emptied or widened.
#include "platform/sqlite/ConexionSqlite.h"

#include "platform/sqlite/TextoSqlite.h"

#include <sqlite3.h>

namespace zv::sqlite {

namespace {
const QString &kStateTable = kTablaDisparadoresApagados;
} // namespace

QVector<QPair<QString, QString>> ConexionSqlite::stashTriggers(const QString &table, ErrorSqlite *e) {
  QVector<QPair<QString, QString>> out;
  const auto r =
      rows(QStringLiteral(
               "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
           {table});
  for (const QStringList &t : r) {
    if (!exec(QStringLiteral("DROP TRIGGER ") + nombreCitado(t[0]), e))
      return {};
    out.push_back({t[0], t[1]});
  }
  if (e)
    e->code = 0;
  return out;
}

bool ConexionSqlite::restoreTriggers(const QVector<QPair<QString, QString>> &triggers, ErrorSqlite *e) {
  for (const auto &t : triggers)
    if (!exec(t.second, e))
      return false;
  return true;
}

// A switched-off trigger is named in the state table, which its own
// condition reads: no connection, the sqlite3 shell included, fires it, and
// the state survives the process. Switching changes no schema, so prepared
// statements stay valid; only a trigger without the condition yet is made
// again with it, once.
ConexionSqlite::Outcome ConexionSqlite::switchTriggers(const Statement &st, bool enable) {
  // Once per pair of a run: the lookup is kept prepared.
  const auto named = rowsKept(kConsultaNombreDeTabla, {st.table});
  const QString table = named.isEmpty() ? QString() : named[0][0];
  if (table.isEmpty())
    return failWith(
        4902,
        QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have "
                       "permissions.")
            .arg(st.table),
        err::InvalidObject, QStringLiteral("42S02"));
  ErrorSqlite e;
  PuntoDeGuardado whole(h(), "zv_trg");
  if (!whole.abierto())
    return fail(st, whole.error());
  if (!execKept(
          QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kStateTable +
              QStringLiteral(" (table_name TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE "
                             "PRIMARY KEY, sql TEXT NOT NULL)"),
          &e))
    return fail(st, e);
  auto wanted = [&](const QString &name) {
    if (st.names.isEmpty())
      return true;
    for (const QString &n : st.names)
      if (n.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    return false;
  };
  QStringList found;
  const auto live = rowsKept(
      QStringLiteral(
          "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"),
      {table});
  QStringList liveNames;
  for (const QStringList &t : live)
    liveNames << t[0].toUpper();
  if (!enable) {
    for (const QStringList &t : live) {
      if (!wanted(t[0]))
        continue;
      found << t[0].toUpper();
      if (!switchOff(table, t[0], t[1], &e))
        return fail(st, e);
    }
  } else {
    const auto stored = rowsKept(QStringLiteral("SELECT name, sql FROM ") + kStateTable +
                                     QStringLiteral(" WHERE table_name = ?1 ORDER BY rowid"),
                                 {table});
    for (const QStringList &t : stored) {
      if (!wanted(t[0]))
        continue;
      found << t[0].toUpper();
      // One switched off by an older engine is out of the schema.
      if ((!liveNames.contains(t[0].toUpper()) && !exec(t[1], &e)) ||
          !execKept(QStringLiteral("DELETE FROM ") + kStateTable + QStringLiteral(" WHERE name = ?1"), &e,
                    {t[0]}))
        return fail(st, e);
    }
  }
  // Named triggers must exist, in either state.
  for (const QString &n : st.names) {
    if (found.contains(n.toUpper()))
      continue;
    const bool known =
        !rows(QStringLiteral(
                  "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE"),
              {n})
             .isEmpty() ||
        !rows(QStringLiteral("SELECT 1 FROM ") + kStateTable + QStringLiteral(" WHERE name = ?1"), {n})
             .isEmpty();
    if (!known) {
      whole.deshacer();
      return failWith(
          4902,
          QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have "
                         "permissions.")
              .arg(n),
          err::InvalidObject, QStringLiteral("42S02"));
    }
  }
  return whole.conservar() ? Outcome::Ok : fail(st, whole.error());
}

// Inside a transaction, which holds the write lock so that no other
// connection can switch a trigger on meanwhile, the connection's own trigger
// switch stands in for the triggers' conditions while every trigger of the
// database is recorded off: the same outcome, without running each one's
// condition for every row changed. Moving that switch makes SQLite prepare
// the connection's statements again, so it moves only when the answer
// changes: once in a run of pairs.
void ConexionSqlite::matchTriggerSwitch() {
  bool off = false;
  if (tranCount_ > 0 && !file_.isEmpty() && allOff_ >= 0) {
    off = allOff_ == 1;
  } else if (tranCount_ > 0 && !file_.isEmpty()) {
    const auto r =
        rowsKept(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger') AND "
                                "NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name "
                                "NOT IN (SELECT name FROM ") +
                 kStateTable + QStringLiteral("))"));
    off = !r.isEmpty() && r[0][0] == QLatin1String("1");
    allOff_ = off ? 1 : 0;
  }
  if (off == triggersSilenced_)
    return;
  sqlite3_db_config(h(), SQLITE_DBCONFIG_ENABLE_TRIGGER, off ? 0 : 1, nullptr);
  triggersSilenced_ = off;
}

bool ConexionSqlite::switchOff(const QString &table, const QString &name, const QString &sql,
                               ErrorSqlite *e) {
  QString definition = sql;
  if (!tieneGuarda(sql)) {
    definition = conGuarda(sql, name);
    // A text whose body cannot be found leaves the schema while off.
    const bool guarded = !definition.isEmpty();
    if (!exec(QStringLiteral("DROP TRIGGER ") + nombreCitado(name), e) || (guarded && !exec(definition, e)))
      return false;
    if (!guarded)
      definition = sql;
  }
  return execKept(QStringLiteral("INSERT OR REPLACE INTO ") + kStateTable +
                      QStringLiteral(" VALUES (?1, ?2, ?3)"),
                  e, {table, name, definition});
}

// Runs `change` with the table's triggers out of the schema, so that none fires.
bool ConexionSqlite::withoutTriggers(const QString &table, ErrorSqlite *e,
                                     const std::function<bool()> &change) {
  e->code = 0;
  const auto saved = stashTriggers(table, e);
  return e->code == 0 && change() && restoreTriggers(saved, e);
}

} // namespace zv::sqlite
