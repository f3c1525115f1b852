// The embedded connection's schema catalogue (OpenSchema): the tables, views
// and columns of the current database as the server's provider lists them.
#include "platform/sqlite/ConexionSqlite.h"

#include <algorithm>

namespace zv::sqlite {

// Answers only the tables and columns schemas, raising 3251 for any other; it needs an open
// connection and starts with an empty error list.
std::unique_ptr<ado::ResultSet> ConexionSqlite::openSchema(int schema, const QVariantList &restrictions) {
  requireOpen();
  errors_.clear();
  // A restriction that is missing or null reads as an empty string, which means no filter; present
  // ones are trimmed.
  auto restriction = [&](int i) {
    return i < restrictions.size() && !restrictions[i].isNull() ? restrictions[i].toString().trimmed()
                                                                : QString();
  };
  auto rs = std::make_unique<ado::ResultSet>();
  // Columns are appended in call order, and every row pushed below must list its values in that
  // same order.
  auto column = [&](const char *name, int type, long size) {
    ado::Column c;
    c.name = QLatin1String(name);
    c.type = type;
    c.definedSize = size;
    rs->columns.push_back(c);
  };
  const QString catalog = restriction(0), owner = restriction(1), table = restriction(2);
  // Every object is reported as dbo in the current database, so a catalog or owner restriction
  // naming anything else returns the columns with no rows.
  const bool other = (!catalog.isEmpty() && catalog.compare(database_, Qt::CaseInsensitive) != 0) ||
                     (!owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0);
  // Leaves out SQLite's own tables and the engine's two state tables; an empty ?1 lists
  // everything, and otherwise the name must match regardless of case.
  const QString objects =
      QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                     "'sqlite\\_%' ESCAPE '\\' "
                     "AND name NOT IN ('zv_triggers_disabled', 'zv_engine_state') "
                     "AND (?1 = '' OR name = ?1 COLLATE NOCASE) "
                     "ORDER BY type, name COLLATE NOCASE");
  if (schema == ado::adSchemaTables) {
    column("TABLE_CATALOG", ado::adVarWChar, 128);
    column("TABLE_SCHEMA", ado::adVarWChar, 128);
    column("TABLE_NAME", ado::adVarWChar, 128);
    column("TABLE_TYPE", ado::adVarWChar, 32);
    column("DESCRIPTION", ado::adVarWChar, 255);
    // The type restriction is compared upper-cased against "TABLE" or "VIEW", so any other value
    // such as "SYSTEM TABLE" filters out every row.
    const QString type = restriction(3).toUpper();
    if (other)
      return rs;
    for (const QStringList &r : rows(objects, {table})) {
      const QString t = r[1] == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
      if (!type.isEmpty() && type != t)
        continue;
      rs->rows.push_back({database_, QStringLiteral("dbo"), r[0], t, QVariant()});
    }
    return rs;
  }
  if (schema == ado::adSchemaColumns) {
    column("TABLE_CATALOG", ado::adVarWChar, 128);
    column("TABLE_SCHEMA", ado::adVarWChar, 128);
    column("TABLE_NAME", ado::adVarWChar, 128);
    column("COLUMN_NAME", ado::adVarWChar, 128);
    column("ORDINAL_POSITION", ado::adUnsignedInt, 4);
    column("COLUMN_HASDEFAULT", ado::adBoolean, 2);
    column("COLUMN_DEFAULT", ado::adVarWChar, 255);
    column("IS_NULLABLE", ado::adBoolean, 2);
    column("DATA_TYPE", ado::adUnsignedSmallInt, 2);
    column("CHARACTER_MAXIMUM_LENGTH", ado::adUnsignedInt, 4);
    const QString wanted = restriction(3);
    if (other)
      return rs;
    QVector<QStringList> objs = rows(objects, {table});
    // Sorted by name alone, so tables and views are interleaved, unlike the type-first order of
    // the query.
    std::sort(objs.begin(), objs.end(), [](const QStringList &a, const QStringList &b) {
      return a[0].compare(b[0], Qt::CaseInsensitive) < 0;
    });
    for (const QStringList &o : objs) {
      const QString sql = sqlDeTabla(h(), o[0]);
      const auto cols = rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                                            "pragma_table_xinfo(?1) ORDER BY cid"),
                             {o[0]});
      int ordinal = 0;
      for (const QStringList &c : cols) {
        // Columns with hidden = 1 are skipped and take no ordinal; generated columns (hidden 2 or
        // 3) are listed.
        if (c[5] == QLatin1String("1"))
          continue;
        ++ordinal;
        // The column restriction is applied after counting, so ORDINAL_POSITION stays the column's
        // place in the table.
        if (!wanted.isEmpty() && wanted.compare(c[0], Qt::CaseInsensitive) != 0)
          continue;
        const TipoColumna t = tipoDeclarado(c[1]);
        // An INTEGER primary key stands for the rowid and is reported not nullable; NOT NULL is
        // also read from a ZVNN_ check named in the table's SQL.
        const bool rowid =
            c[4] == QLatin1String("1") && c[1].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        const bool notNull = c[2] == QLatin1String("1") || rowid ||
                             sql.contains(nombreCitado(QStringLiteral("ZVNN_") + c[0]), Qt::CaseInsensitive);
        QVariant maxLen;
        // Only text columns get a maximum length, taken from the declared length and falling back
        // to the type's defined size.
        if (t.text)
          maxLen = qint64(t.length > 0 ? t.length : t.definedSize);
        rs->rows.push_back({database_, QStringLiteral("dbo"), o[0], c[0], qint64(ordinal), !c[3].isEmpty(),
                            c[3].isEmpty() ? QVariant() : QVariant(c[3]), !notNull, t.adoType, maxLen});
      }
    }
    return rs;
  }
  raise(3251, QStringLiteral("Object or provider is not capable of performing requested operation."),
        err::NotSupported, QStringLiteral("HY000"));
}

} // namespace zv::sqlite
