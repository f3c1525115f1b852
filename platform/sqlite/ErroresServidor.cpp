// The table of rules that turns a SQLite failure into the server's error
// entries, and the handlers behind the rules that need the schema.
#include "platform/sqlite/ErroresServidor.h"

#include "platform/AppError.h"
#include "platform/sqlite/Restricciones.h"

#include <QRegularExpression>
#include <functional>
#include <sqlite3.h>

namespace zv::sqlite {

// Returns one function-local static string, made on the first call, so every entry built by
// entradaDelServidor carries the same source text.
const QString &fuenteDelServidor() {
  static const QString source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
  return source;
}

// native is the number shown as the server's error, number the ADO-level code the caller tests,
// and state the SQLSTATE; the source is always fuenteDelServidor().
ado::ErrorEntry entradaDelServidor(int native, const QString &message, long number, const QString &state) {
  ado::ErrorEntry e;
  e.sqlState = state;
  e.number = number;
  e.description = message;
  e.nativeError = native;
  e.source = fuenteDelServidor();
  return e;
}

namespace {

// What a rule works from.
struct Caso {
  // The fields other than h are references. A Caso is built inside traducirError and used only for
  // the one translate call, so everything it borrows outlives it.
  sqlite3 *h;
  const QString &db;
  const Statement &st;
  const ErrorSqlite &e;
  const QRegularExpressionMatch &m;
  // The verb the server names in constraint messages.
  QString verb() const {
    // Statements other than INSERT, UPDATE or DELETE, such as an ALTER TABLE adding columns that
    // trips a check, are reported under the verb INSERT.
    return (st.kind == Kind::Insert || st.kind == Kind::Update || st.kind == Kind::Delete)
               ? st.verb
               : QStringLiteral("INSERT");
  }
  // The text after the message's first colon.
  QString detail() const {
    // For "UNIQUE constraint failed: T.a, T.b" this gives "T.a, T.b". A message with no colon
    // gives an empty string.
    const int c = e.message.indexOf(QLatin1Char(':'));
    return c < 0 ? QString() : e.message.mid(c + 1).trimmed();
  }
};

using Traduccion = std::function<void(const Caso &, ErroresTraducidos &)>;

struct Regla {
  // A rule answers only when every non-zero or non-empty condition among code, primary and message
  // holds. A rule with all three empty would answer anything.
  int code;                   // extended result code it answers, 0 for any
  int primary;                // primary result code it answers, 0 for any
  QRegularExpression message; // pattern of the message, empty for any
  Traduccion translate;
};

void add(ErroresTraducidos &out, int native, const QString &text, const QString &state) {
  // Every entry made through add carries err::CommandError as its ADO number, whatever the native
  // number.
  out.entradas << entradaDelServidor(native, text, err::CommandError, state);
}

// A constraint failure: the server follows it with "statement terminated".
void integrity(ErroresTraducidos &out, int native, const QString &text,
               const QString &state = QStringLiteral("23000")) {
  // Only the truncation number 8152 keeps CommandError; the others are IntegrityViolation. Each
  // call appends two entries: the failure, then 3621 with state 01000.
  out.entradas << entradaDelServidor(native, text,
                                     native == 8152 ? err::CommandError : err::IntegrityViolation, state);
  add(out, 3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000"));
}

QString stripSchema(const QString &name) {
  // The comparison ignores case, so "MAIN.T" gives "T". Any other prefix, such as "temp.", is left
  // in place.
  if (name.startsWith(QLatin1String("main."), Qt::CaseInsensitive))
    return name.mid(5);
  return name;
}

// A fixed message; %1 is the pattern's `capture`.
Traduccion message(int native, const char *text, const char *state, bool nameError = false, int capture = 1) {
  // text and state are raw pointers captured by value, so they must outlive the rule table; string
  // literals do. nameError can only set nombreDesconocido, never clear it. capture picks the
  // group: the "has no column named" rule passes 2, so the column is named, not the table.
  return [=](const Caso &c, ErroresTraducidos &out) {
    QString t = QString::fromLatin1(text);
    if (t.contains(QLatin1String("%1")))
      t = t.arg(c.m.captured(capture));
    add(out, native, t, QString::fromLatin1(state));
    out.nombreDesconocido = out.nombreDesconocido || nameError;
  };
}

void duplicateKey(const Caso &c, ErroresTraducidos &out) {
  // "UNIQUE constraint failed: T.a, T.b"
  QStringList cols;
  QString table;
  // Each part gives an upper-cased column. The table comes from the last dotted part, or the
  // statement's table when a part has no dot: "T.a, T.b" gives table "T" and columns {A, B}.
  for (const QString &part : c.detail().split(QLatin1Char(','))) {
    const QString p = part.trimmed();
    const int dot = p.lastIndexOf(QLatin1Char('.'));
    table = dot < 0 ? c.st.table : p.left(dot);
    cols << (dot < 0 ? p : p.mid(dot + 1)).toUpper();
  }
  if (table.isEmpty())
    table = c.st.table;
  // Sets match by count and membership in upper case, so order is ignored: (b, a) matches a
  // failure on a, b.
  auto same = [&](const QStringList &a) {
    if (a.size() != cols.size())
      return false;
    for (const QString &col : a)
      if (!cols.contains(col.toUpper()))
        return false;
    return true;
  };
  const QString dboTable = QStringLiteral("dbo.") + table;
  // Declared PRIMARY KEY and UNIQUE constraints are tried first. An unnamed one gets a made-up
  // name from the declared column spelling: UNIQUE (a, b) on T becomes "UQ__T__a_b".
  for (const Restriccion &r : restriccionesDeTabla(sqlDeTabla(c.h, table))) {
    if ((r.tipo == Restriccion::PrimaryKey || r.tipo == Restriccion::Unique) && same(r.columnas)) {
      const bool pk = r.tipo == Restriccion::PrimaryKey;
      const QString name = !r.nombre.isEmpty() ? r.nombre
                           : pk                ? QStringLiteral("PK__") + table
                                : QStringLiteral("UQ__%1__%2").arg(table, r.columnas.join('_'));
      integrity(out, 2627,
                QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in object '%3'.")
                    .arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), name, dboTable));
      return;
    }
  }
  // Next come indexes with stored SQL, that is those made by CREATE INDEX; SQLite's automatic
  // indexes have NULL sql and are skipped. A match reports 2601 instead of 2627.
  const auto indexes =
      filas(c.h,
            QStringLiteral(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE "
                "AND sql IS NOT NULL"),
            {table});
  for (const QStringList &ix : indexes) {
    if (!same(columnasDeIndice(ix[1])))
      continue;
    QString name = ix[0];
    // An index named "T.ix" is shown as "ix", as the server names indexes within their table.
    if (name.startsWith(table + QLatin1Char('.'), Qt::CaseInsensitive))
      name = name.mid(table.size() + 1);
    integrity(out, 2601,
              QStringLiteral("Cannot insert duplicate key row in object '%1' with unique index '%2'.")
                  .arg(dboTable, name));
    return;
  }
  // When neither a constraint nor an index matches the columns, the failure is still reported as
  // the table's primary key, named "PK__<table>".
  integrity(
      out, 2627,
      QStringLiteral("Violation of PRIMARY KEY constraint '%1'. Cannot insert duplicate key in object '%2'.")
          .arg(QStringLiteral("PK__") + table, dboTable));
}

void nullInto(const Caso &c, ErroresTraducidos &out, const QString &column, const QString &table) {
  integrity(out, 515,
            QStringLiteral("Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column does "
                           "not allow nulls. %4 fails.")
                .arg(column, c.db, table, c.verb()));
}

// The engine's own checks stand for the server's length and NOT NULL rules.
void failedCheck(const Caso &c, ErroresTraducidos &out) {
  const QString name = c.detail();
  // Check names carry their meaning in a prefix: ZVLEN_ for a length check, ZVNN_ for a NOT NULL
  // rule. The column follows the five-character ZVNN_ prefix, so "ZVNN_PRICE" names PRICE.
  if (name.startsWith(QLatin1String("ZVLEN_"))) {
    integrity(out, 8152, QStringLiteral("String or binary data would be truncated."),
              QStringLiteral("22001"));
    return;
  }
  const QString &table = c.st.table;
  if (name.startsWith(QLatin1String("ZVNN_"))) {
    const QString col = name.mid(5);
    // While columns are being added, a failing NOT NULL check means existing rows would hold NULL
    // in the new column. That gets its own message, 4901, with no "terminated" entry.
    if (c.st.kind == Kind::AddColumns) {
      add(out, 4901,
          QStringLiteral("ALTER TABLE only allows columns to be added that can contain nulls, or have a "
                         "DEFAULT definition specified, or the column being added is an identity or "
                         "timestamp column, or alternatively if none of the previous conditions are "
                         "satisfied the table must be empty to allow addition of this column. Column "
                         "'%1' cannot be added to non-empty table '%2' because it does not satisfy "
                         "these conditions.")
              .arg(col, table),
          QStringLiteral("42000"));
      return;
    }
    nullInto(c, out, col, table);
    return;
  }
  QString column;
  // Any other name is a declared CHECK. If several share the name, the last one's first column is
  // reported; with none found the text ends at the table.
  for (const Restriccion &r : restriccionesDeTabla(sqlDeTabla(c.h, table)))
    if (r.tipo == Restriccion::Check && r.nombre.compare(name, Qt::CaseInsensitive) == 0 &&
        !r.columnas.isEmpty())
      column = r.columnas.first();
  QString text = QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\". The conflict "
                                "occurred in database \"%3\", table \"dbo.%4\"")
                     .arg(c.verb(), name, c.db, table);
  text += column.isEmpty() ? QStringLiteral(".") : QStringLiteral(", column '%1'.").arg(column);
  integrity(out, 547, text);
}

void notNull(const Caso &c, ErroresTraducidos &out) {
  const QString p = c.detail();
  const int dot = p.lastIndexOf(QLatin1Char('.'));
  // "NOT NULL constraint failed: T.c" gives column "c" and table "T". Without a dot, the
  // statement's table is used.
  nullInto(c, out, dot < 0 ? p : p.mid(dot + 1), dot < 0 ? c.st.table : p.left(dot));
}

// SQLite does not say which key failed; the statement's table tells the side.
void foreignKey(const Caso &c, ErroresTraducidos &out) {
  // The stored spelling of the table name is used, so it matches schema text and the names in
  // references.
  const QString table = nombreDeTabla(c.h, c.st.table);
  const QVector<Restriccion> own = restriccionesDeTabla(sqlDeTabla(c.h, table));
  const Restriccion *child = nullptr;
  for (const Restriccion &r : own)
    if (r.tipo == Restriccion::ForeignKey) {
      child = &r;
      break;
    }
  // Outside a DELETE, the table's first declared foreign key is taken as the one broken, from the
  // referencing side.
  if (child && c.st.kind != Kind::Delete) {
    // When the key names no referenced columns, its own first column is reported instead.
    QString refCol = child->columnasReferidas.value(0);
    if (refCol.isEmpty())
      refCol = child->columnas.value(0);
    const QString name = child->nombre.isEmpty()
                             ? QStringLiteral("FK__%1__%2").arg(table, child->columnas.join('_'))
                             : child->nombre;
    integrity(out, 547,
              QStringLiteral("The %1 statement conflicted with the FOREIGN KEY constraint \"%2\". The "
                             "conflict occurred in database \"%3\", table \"dbo.%4\", column '%5'.")
                  .arg(c.verb(), name, c.db, child->tablaReferida, refCol));
    return;
  }
  // A DELETE, or a table with no foreign key, is taken as the referenced side. Every table is
  // scanned, and the first key naming this table, in any case, is reported as a REFERENCE
  // conflict.
  const auto tables = filas(c.h, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
  for (const QStringList &t : tables) {
    for (const Restriccion &r : restriccionesDeTabla(t[1])) {
      if (r.tipo != Restriccion::ForeignKey || r.tablaReferida.compare(table, Qt::CaseInsensitive) != 0)
        continue;
      const QString name =
          r.nombre.isEmpty() ? QStringLiteral("FK__%1__%2").arg(t[0], r.columnas.join('_')) : r.nombre;
      integrity(out, 547,
                QStringLiteral("The %1 statement conflicted with the REFERENCE constraint \"%2\". The "
                               "conflict occurred in database \"%3\", table \"dbo.%4\", column '%5'.")
                    .arg(c.verb(), name, c.db, t[0], r.columnas.value(0)));
      return;
    }
  }
  // When neither side turns up a key, the message names the statement's table and no constraint.
  integrity(out, 547,
            QStringLiteral("The %1 statement conflicted with a FOREIGN KEY constraint. The conflict "
                           "occurred in database \"%2\", table \"dbo.%3\".")
                .arg(c.verb(), c.db, table));
}

// The server points at the statement's last word when the text ends early.
void endsEarly(const Caso &c, ErroresTraducidos &out) {
  // The last whitespace-separated word of the source is quoted: "SELECT * FROM" gives "FROM". The
  // expression is compiled once, on the first call.
  QString last = c.st.source.trimmed();
  static const QRegularExpression blank(QStringLiteral("\\s"));
  const int sp = last.lastIndexOf(blank);
  if (sp >= 0)
    last = last.mid(sp + 1);
  add(out, 102, QStringLiteral("Incorrect syntax near '%1'.").arg(last), QStringLiteral("42000"));
}

void unknownObject(const Caso &c, ErroresTraducidos &out) {
  const QString name = stripSchema(c.m.captured(2));
  // A DROP reports 3701, with the object kind taken from st.option in lower case. It does not mark
  // the name as unknown, unlike the 208 path below.
  const bool dropping =
      c.st.kind == Kind::DropTable || (c.st.kind == Kind::Ddl && c.st.verb == QLatin1String("DROP"));
  if (dropping) {
    add(out, 3701,
        QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do not have permission.")
            .arg(c.st.option.toLower(), name),
        QStringLiteral("42S02"));
    return;
  }
  out.nombreDesconocido = true;
  out.entradas << entradaDelServidor(208, QStringLiteral("Invalid object name '%1'.").arg(name),
                                     err::InvalidObject, QStringLiteral("42S02"));
}

void unknownColumn(const Caso &c, ErroresTraducidos &out) {
  const QString name = c.m.captured(1);
  out.nombreDesconocido = true;
  // A dotted name such as "t.x" gets 4104 for a multi-part identifier; a plain one gets 207.
  if (name.contains(QLatin1Char('.')))
    add(out, 4104, QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(name),
        QStringLiteral("42000"));
  else
    add(out, 207, QStringLiteral("Invalid column name '%1'.").arg(name), QStringLiteral("42S22"));
}

void alreadyExists(const Caso &c, ErroresTraducidos &out) {
  // Group 1 is the object kind and group 2 its name. A "main." prefix and surrounding double
  // quotes are removed.
  QString name = stripSchema(c.m.captured(2));
  if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
    name = name.mid(1, name.size() - 2);
  if (c.m.captured(1) != QLatin1String("index")) {
    add(out, 2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name),
        QStringLiteral("42S01"));
    return;
  }
  // Index names stored as "<table>.<index>" are shown without the table part, matching the index
  // rule in duplicateKey.
  if (name.startsWith(c.st.table + QLatin1Char('.'), Qt::CaseInsensitive))
    name = name.mid(c.st.table.size() + 1);
  add(out, 1913,
      QStringLiteral("The operation failed because an index or statistics with name '%1' already exists on "
                     "table '%2'.")
          .arg(name, c.st.table),
      QStringLiteral("42S11"));
}

void duplicateColumn(const Caso &c, ErroresTraducidos &out) {
  // Everything after the colon is taken as the column name, and the statement's table as the
  // table.
  add(out, 2705,
      QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' is specified "
                     "more than once.")
          .arg(c.detail(), c.st.table),
      QStringLiteral("42S21"));
}

// Patterns are Latin-1 literals with default options, so matching is case-sensitive.
QRegularExpression re(const char *pattern) { return QRegularExpression(QString::fromLatin1(pattern)); }

// First rule that answers wins: constraint failures by their extended code
// (any other constraint last among them), then lock and read-only failures by
// their primary code, then the rest by the message.
const std::vector<Regla> &reglas() {
  // Built once, on the first call. The generic SQLITE_CONSTRAINT entry comes after the extended
  // codes because its primary code also matches all of them.
  static const std::vector<Regla> table = {
      {SQLITE_CONSTRAINT_PRIMARYKEY, 0, {}, duplicateKey},
      {SQLITE_CONSTRAINT_UNIQUE, 0, {}, duplicateKey},
      {SQLITE_CONSTRAINT_CHECK, 0, {}, failedCheck},
      {SQLITE_CONSTRAINT_NOTNULL, 0, {}, notNull},
      {SQLITE_CONSTRAINT_FOREIGNKEY, 0, {}, foreignKey},
      {SQLITE_CONSTRAINT_TRIGGER,
       0,
       {},
       [](const Caso &c, ErroresTraducidos &out) { add(out, 50000, c.e.message, QStringLiteral("42000")); }},
      {0,
       SQLITE_CONSTRAINT,
       {},
       [](const Caso &c, ErroresTraducidos &out) { integrity(out, 547, c.e.message); }},
      {0, SQLITE_BUSY, {}, message(1222, "Lock request time out period exceeded.", "HYT00")},
      {0, SQLITE_LOCKED, {}, message(1222, "Lock request time out period exceeded.", "HYT00")},
      {0,
       SQLITE_READONLY,
       {},
       [](const Caso &c, ErroresTraducidos &out) {
         add(out, 3906,
             QStringLiteral("Failed to update database \"%1\" because the database is read-only.").arg(c.db),
             QStringLiteral("42000"));
       }},
      {0, 0, re("^near \"(.*)\": syntax error"), message(102, "Incorrect syntax near '%1'.", "42000")},
      {0, 0, re("^(incomplete input|unrecognized token)"), endsEarly},
      {0, 0, re("^no such (table|view|index|trigger):\\s*([\\s\\S]*?)\\s*$"), unknownObject},
      {0, 0, re("^no such column:\\s*([\\s\\S]*?)\\s*$"), unknownColumn},
      {0, 0, re("^table (\\S+) has no column named (.+)$"),
       message(207, "Invalid column name '%1'.", "42S22", true, 2)},
      {0, 0, re("^(table|view|trigger|index) (.+) already exists$"), alreadyExists},
      {0, 0, re("^duplicate column name:"), duplicateColumn},
      {0, 0, re("^no such function:\\s*([\\s\\S]*?)\\s*$"),
       message(195, "'%1' is not a recognized built-in function name.", "42000")},
      {0, 0, re("^ambiguous column name:\\s*([\\s\\S]*?)\\s*$"),
       message(209, "Ambiguous column name '%1'.", "42000", true)},
      {0, 0, re("values were supplied|values for"),
       message(213, "Column name or number of supplied values does not match table definition.", "21S01")},
  };
  return table;
}

} // namespace

ErroresTraducidos traducirError(sqlite3 *h, const QString &baseDeDatos, const Statement &st,
                                const ErrorSqlite &e) {
  ErroresTraducidos out;
  for (const Regla &r : reglas()) {
    // e.code is an extended result code. Its low byte is the primary code, so
    // SQLITE_CONSTRAINT_UNIQUE also satisfies a rule whose primary is SQLITE_CONSTRAINT.
    if (r.code && r.code != e.code)
      continue;
    if (r.primary && r.primary != (e.code & 0xff))
      continue;
    // Rules without a pattern get an empty match, so only pattern rules may read captures.
    QRegularExpressionMatch m;
    if (!r.message.pattern().isEmpty()) {
      m = r.message.match(e.message);
      if (!m.hasMatch())
        continue;
    }
    // Only the first rule that answers translates. Its handler appends every entry for the
    // failure.
    r.translate(Caso{h, baseDeDatos, st, e, m}, out);
    return out;
  }
  // With no rule answering, the SQLite code itself becomes the native number, the message is kept
  // as given, the state is HY000, and nombreDesconocido stays false.
  add(out, e.code, e.message, QStringLiteral("HY000"));
  return out;
}

} // namespace zv::sqlite
