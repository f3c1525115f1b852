// The embedded engine's connection: opening and closing database files, the
// transaction count, running translated batches statement by statement, and
// the schema catalogue.
#include "platform/sqlite/ConexionSqlite.h"

#include "platform/sqlite/ErroresServidor.h"
#include "platform/sqlite/IndicesRecortados.h"
#include "platform/sqlite/Intercalacion.h"
#include "platform/sqlite/TextoSqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <numeric>
#include <sqlite3.h>

namespace zv {

std::unique_ptr<ado::Connection> createSqliteConnection(const ProviderConfig &config) {
  return std::make_unique<sqlite::ConexionSqlite>(config);
}

} // namespace zv

namespace zv::sqlite {

namespace {

const QString &kStateTable = kTablaDisparadoresApagados;
const QString kMaster = QStringLiteral("master");
// Native code for what the embedded engine does not carry out.
constexpr int kUnsupportedNative = 50000;

bool validDatabaseName(const QString &name) {
  static const QRegularExpression ok(QStringLiteral("^[\\w$#@ -]+$"));
  return !name.isEmpty() && ok.match(name).hasMatch();
}

// The engine's own form "yyyy-MM-dd HH:mm:ss[.zzz]", read without the
// general parser: a lookup reads a date of every row it returns.
QVariant storedDate(const QString &s) {
  const qsizetype n = s.size();
  if ((n != 19 && n != 23) || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' ||
      s[16] != u':' || (n == 23 && s[19] != u'.'))
    return {};
  auto number = [&](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      if (!s[i].isDigit())
        return -1;
      v = v * 10 + s[i].digitValue();
    }
    return v;
  };
  const QDate d(number(0, 4), number(5, 2), number(8, 2));
  const QTime t(number(11, 2), number(14, 2), number(17, 2), n == 23 ? number(20, 3) : 0);
  if (!d.isValid() || !t.isValid())
    return {};
  const QDateTime dt(d, t);
  return dt.isValid() ? QVariant(dt) : QVariant();
}

QVariant dateValue(const QString &s) {
  if (const QVariant fast = storedDate(s); fast.isValid())
    return fast;
  static const char *formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                  "yyyy-MM-ddTHH:mm:ss",     "yyyy-MM-dd HH:mm",    "yyyy-MM-dd"};
  for (const char *f : formats) {
    const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
    if (d.isValid())
      return d;
  }
  return s;
}

// One value of a result column, as its declared type asks.
QVariant value(sqlite3_stmt *s, int c, const TipoColumna *t) {
  const int kind = sqlite3_column_type(s, c);
  switch (kind) {
  case SQLITE_NULL:
    return {};
  case SQLITE_INTEGER: {
    const qint64 v = sqlite3_column_int64(s, c);
    if (t && t->bit)
      return int(v != 0);
    if (t && (t->decimal || t->floating))
      return double(v);
    return v;
  }
  case SQLITE_FLOAT:
    return sqlite3_column_double(s, c);
  case SQLITE_BLOB:
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
  default: {
    const QString v = textoColumna(s, c);
    if (t && t->date)
      return dateValue(v);
    if (t && (t->decimal || t->floating)) {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (ok)
        return d;
    }
    return v;
  }
  }
}

ado::ErrorEntry entry(int native, const QString &message, long number, const QString &state) {
  return entradaDelServidor(native, message, number, state);
}

int busyMillis(int seconds) {
  return seconds <= 0 ? INT_MAX : (seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000);
}

// Puts the server's comparison rules on a new handle. A file whose NOCASE
// indexes were built in SQLite's own order (by an older engine or another
// tool) has them rebuilt once, and remembers it in the engine's state table.
bool adoptComparisonRules(sqlite3 *h, bool file, int busyMs, QString *why) {
  if (registerComparisonRules(h) != SQLITE_OK) {
    *why = QString::fromUtf8(sqlite3_errmsg(h));
    return false;
  }
  if (!file)
    return true;
  // No state table yet is the same as an old stamp.
  const auto stamp = filas(h, QStringLiteral("SELECT value FROM zv_engine_state WHERE name = 'collation'"));
  if (!stamp.isEmpty() && stamp[0][0].toUtf8() == kComparisonStamp)
    return true;
  sqlite3_busy_timeout(h, busyMs);
  const QByteArray sql = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS zv_engine_state (name TEXT NOT NULL "
                         "PRIMARY KEY, value TEXT NOT NULL); REINDEX NOCASE; INSERT OR REPLACE INTO "
                         "zv_engine_state VALUES ('collation', '" +
                         kComparisonStamp + "'); COMMIT";
  ErrorSqlite e;
  if (ejecutarVarias(h, sql, &e))
    return true;
  *why = e.message;
  if (!sqlite3_get_autocommit(h))
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Rows an UPDATE must change for the engine to switch SQLite's checks off
// and make them itself: each row saves SQLite a page copied and freed, where
// switching costs preparing every kept statement again. Once off, they stay
// off while the statements that follow are checked by the engine too.
constexpr int kRowsToSkipChecks = 500;

// Past this many pages in the WAL a commit checkpoints (about 400 MB of 4 KB
// pages): every 1000 or 10000 pages wrote the journal's pages back again and
// again during a long run, while this many cost no more than waiting for the
// close and still keeps the WAL bounded.
constexpr int kWalPagesBeforeCheckpoint = 100000;

// The commit is already safe in the WAL: a checkpoint that readers hold up
// (SQLITE_BUSY) is only tried again at the next commit.
int checkpointPastBound(void *, sqlite3 *h, const char *db, int pages) {
  if (pages >= kWalPagesBeforeCheckpoint)
    sqlite3_wal_checkpoint_v2(h, db, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

// Settings for runs of many pairs. Every commit still waits until the WAL is
// on the disk (synchronous FULL: in WAL mode NORMAL may lose the last commits
// on a power cut), so a pair reported done stays done. What is written back
// into the file waits until the WAL holds kWalPagesBeforeCheckpoint pages, or
// the connection closes, instead of following every commit: pages that
// several pairs change are written back once. A page cache of up to 256 MB
// (taken only as pages are read) holds what a pair touches in a journal of
// millions of lines, so its pages are not read and spilled again; with it,
// memory-mapped reads saved nothing more. The WAL file keeps the size it
// had at a checkpoint, up to that bound, so that a long run writes its pages
// into blocks the file already has, instead of giving them back and asking
// the file system again after every checkpoint.
bool tuneForRuns(sqlite3 *h, ErrorSqlite *e) {
  const auto size = filas(h, QStringLiteral("PRAGMA page_size"));
  const qint64 pageSize = size.isEmpty() ? 4096 : std::max<qint64>(512, size[0][0].toLongLong());
  if (!ejecutarVarias(h,
                      "PRAGMA synchronous=FULL; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-262144; "
                      "PRAGMA journal_size_limit=" +
                          QByteArray::number(pageSize * kWalPagesBeforeCheckpoint),
                      e))
    return false;
  sqlite3_wal_hook(h, checkpointPastBound, nullptr);
  return true;
}

} // namespace

// What the batch being run has prepared, by piece id: a statement of the
// connection's cache and the literals it takes as parameters.
struct ConexionSqlite::Run {
  struct Prepared {
    sqlite3_stmt *stmt = nullptr;
    QString sql; // the text prepared, with its literals as parameters when `values` has them
    QStringList values;
    Kept *kept = nullptr; // the connection's entry for `sql`
  };
  std::vector<Prepared> prepared;
  std::unique_ptr<ado::ResultSet> result;
  void forgetAll() {
    for (Prepared &p : prepared)
      p = {};
  }
};

ConexionSqlite::ConexionSqlite(ProviderConfig config) : config_(std::move(config)) {}

ConexionSqlite::~ConexionSqlite() {
  if (db_) {
    if (tranCount_ > 0)
      rollbackAll();
    closeHandle();
  }
}

// ---------------------------------------------------------------------------
// Connection state

void ConexionSqlite::raise(int native, const QString &message, long number, const QString &state) {
  const ado::ErrorEntry e = entry(native, message, number, state);
  errors_.clear();
  errors_.add(e);
  throw AppError(number, message, fuenteDelServidor());
}

void ConexionSqlite::requireOpen() const {
  if (!db_)
    throw AppError(
        err::ConnectionClosedOrInvalid,
        QStringLiteral("The connection cannot be used to perform this operation. It is either closed or "
                       "invalid in this context."),
        QStringLiteral("ADODB.Connection"));
}

QString ConexionSqlite::findDatabase(const QString &name) const {
  if (!validDatabaseName(name) || config_.dataFolder.isEmpty())
    return {};
  const QDir dir(config_.dataFolder);
  const QString exact = dir.filePath(name + QStringLiteral(".sqlite"));
  if (QFileInfo(exact).isFile())
    return exact;
  // Database names ignore case; file names may not.
  const QStringList files = dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
  for (const QString &f : files)
    if (QFileInfo(f).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
      return dir.filePath(f);
  return {};
}

void ConexionSqlite::closeHandle() {
  if (run_)
    run_->forgetAll();
  kept_.clear();
  triggersSilenced_ = false;
  allOff_ = -1;
  checksSkipped_ = false;
  schemaStmt_.reset();
  // What the WAL still holds goes into the file now rather than waiting for
  // the last connection to close; what readers hold up stays safe in the WAL.
  if (db_ && !file_.isEmpty())
    sqlite3_wal_checkpoint_v2(h(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  identityCache_.clear();
  checksCache_.clear();
  referencedTables_.reset();
  cachedSchema_ = -1;
  db_.reset();
  tranCount_ = 0;
}

void ConexionSqlite::applyTimeout() {
  if (db_)
    sqlite3_busy_timeout(h(), busyMillis(timeout_));
}

void ConexionSqlite::openHandle(const QString &name, bool forOpen) {
  const bool master = name.compare(kMaster, Qt::CaseInsensitive) == 0;
  const QString path = master ? QString() : findDatabase(name);
  if (!master && path.isEmpty()) {
    if (forOpen)
      raise(4060,
            QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(name),
            err::Unspecified, QStringLiteral("42000"));
    raise(911,
          QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
              .arg(name),
          err::CommandError, QStringLiteral("42000"));
  }
  auto refuse = [&](const QString &why) {
    raise(4060,
          QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)")
              .arg(name, why),
          err::Unspecified, QStringLiteral("42000"));
  };
  sqlite3 *opened = nullptr;
  const QByteArray p = master ? QByteArray(":memory:") : QFile::encodeName(path);
  const int rc = sqlite3_open_v2(p.constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
  BaseAbierta handle(opened);
  if (rc != SQLITE_OK)
    refuse(ultimoError(opened).message);
  QString why;
  if (!adoptComparisonRules(opened, !master, busyMillis(timeout_), &why))
    refuse(why);
  // A file that is not a database fails on its first read.
  ErrorSqlite e;
  if (!ejecutarVarias(opened, "PRAGMA foreign_keys=ON; SELECT count(*) FROM sqlite_master", &e))
    refuse(e.message);
  if (!master && !tuneForRuns(opened, &e))
    refuse(e.message);
  // The record of switched-off triggers is there from the start, so that
  // asking which triggers are off never depends on one having been switched.
  // A read-only file without it still opens for reading.
  if (!master)
    ejecutarVarias(
        opened,
        "CREATE TABLE IF NOT EXISTS zv_triggers_disabled (table_name TEXT NOT NULL COLLATE NOCASE, "
        "name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, sql TEXT NOT NULL)",
        nullptr);
  // Only the lookups' speed depends on these indexes: a file that cannot be
  // written now (read-only, locked past the time-out) is used as it is.
  QString noIndexes;
  if (!master)
    indexTrimmedKeys(opened, busyMillis(timeout_), &noIndexes);
  closeHandle();
  db_ = std::move(handle);
  file_ = path;
  database_ = master ? kMaster : QFileInfo(path).completeBaseName();
  applyTimeout();
}

void ConexionSqlite::open(const QString &connectionString, const QString &, const QString &, long) {
  if (db_)
    throw AppError(err::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                   QStringLiteral("ADODB.Connection"));
  errors_.clear();
  const ado::ConnectionString cs(connectionString);
  const QString server =
      cs.value(QStringList{QStringLiteral("Server"), QStringLiteral("Data Source"), QStringLiteral("Address"),
                           QStringLiteral("Addr"), QStringLiteral("Network Address")});
  if (server.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) != 0)
    raise(
        17,
        QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."),
        err::Unspecified, QStringLiteral("08001"));
  QString name = cs.value(QStringList{QStringLiteral("Database"), QStringLiteral("Initial Catalog")});
  if (name.isEmpty())
    name = pendingDatabase_;
  if (name.isEmpty())
    name = kMaster;
  openHandle(name, true);
  connectionString_ = connectionString;
  tranCount_ = 0;
  xactAbort_ = false;
  noCount_ = false;
}

void ConexionSqlite::close() {
  if (!db_)
    throw AppError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                   QStringLiteral("ADODB.Connection"));
  // Closing the session rolls back what it left open, as the server does.
  if (tranCount_ > 0)
    rollbackAll();
  closeHandle();
  file_.clear();
}

int ConexionSqlite::state() const { return db_ ? ado::adStateOpen : ado::adStateClosed; }
QString ConexionSqlite::connectionString() const { return connectionString_; }

void ConexionSqlite::setDefaultDatabase(const QString &name) {
  if (!db_) {
    pendingDatabase_ = name;
    return;
  }
  errors_.clear();
  if (tranCount_ > 0)
    raise(kUnsupportedNative,
          QStringLiteral(
              "Changing the database inside a transaction is not supported by the embedded database engine."),
          err::CommandError, QStringLiteral("42000"));
  openHandle(name.trimmed(), false);
}

QString ConexionSqlite::defaultDatabase() const { return db_ ? database_ : pendingDatabase_; }

void ConexionSqlite::setCommandTimeout(int seconds) {
  timeout_ = seconds;
  applyTimeout();
}
int ConexionSqlite::commandTimeout() const { return timeout_; }
void ConexionSqlite::setIsolationLevel(long level) { isolation_ = level; }
long ConexionSqlite::isolationLevel() const { return isolation_; }
void ConexionSqlite::setCursorLocation(int location) { cursorLocation_ = location; }
int ConexionSqlite::cursorLocation() const { return cursorLocation_; }
ado::ErrorList &ConexionSqlite::errors() { return errors_; }

// ---------------------------------------------------------------------------
// Transactions through the connection object

int ConexionSqlite::beginTrans() {
  requireOpen();
  errors_.clear();
  allOff_ = -1;
  if (tranCount_ == 0) {
    ErrorSqlite e;
    if (!execKept(QStringLiteral("BEGIN IMMEDIATE"), &e))
      raise(e.code, e.message, err::CommandError, QStringLiteral("HY000"));
  }
  return ++tranCount_;
}

void ConexionSqlite::commitTrans() {
  requireOpen();
  errors_.clear();
  syncTranCount();
  if (tranCount_ == 0)
    raise(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
          err::CommandError, QStringLiteral("25000"));
  if (tranCount_ == 1) {
    ErrorSqlite e;
    if (!execKept(QStringLiteral("COMMIT"), &e))
      raise(e.code, e.message, err::CommandError, QStringLiteral("HY000"));
  }
  --tranCount_;
}

void ConexionSqlite::rollbackTrans() {
  requireOpen();
  errors_.clear();
  syncTranCount();
  if (tranCount_ == 0)
    raise(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
          err::CommandError, QStringLiteral("25000"));
  rollbackAll();
}

void ConexionSqlite::syncTranCount() {
  // SQLite ends a transaction on its own after some failures (disk full, I/O).
  if (db_ && tranCount_ > 0 && sqlite3_get_autocommit(h()))
    tranCount_ = 0;
}

void ConexionSqlite::rollbackAll() {
  if (db_ && !sqlite3_get_autocommit(h()))
    ejecutar(h(), QStringLiteral("ROLLBACK"), nullptr);
  tranCount_ = 0;
}

// ---------------------------------------------------------------------------
// Helpers on the handle

bool ConexionSqlite::parses(const QString &sql, ErrorSqlite *e) {
  if (!checker_) {
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE, nullptr);
    BaseAbierta checker(opened);
    // Without a checker every text passes here and fails when it runs.
    if (rc != SQLITE_OK || registerComparisonRules(opened) != SQLITE_OK)
      return true;
    checker_ = std::move(checker);
  }
  return preparar(checker_.get(), sql, e, false) != nullptr;
}

// What is known of tables is kept while the schema stays as it was.
void ConexionSqlite::forgetOnSchemaChange() {
  if (!schemaStmt_)
    schemaStmt_ = preparar(h(), QStringLiteral("PRAGMA schema_version"), nullptr);
  qint64 version = -1;
  if (schemaStmt_ && sqlite3_step(schemaStmt_.get()) == SQLITE_ROW)
    version = sqlite3_column_int64(schemaStmt_.get(), 0);
  if (schemaStmt_)
    sqlite3_reset(schemaStmt_.get());
  if (version != cachedSchema_ || version < 0) {
    identityCache_.clear();
    checksCache_.clear();
    referencedTables_.reset();
    cachedSchema_ = version;
  }
}

// " (col, ...)" naming every column but the identity one, so that an INSERT
// without a column list fills the others as the server does; "" when the
// table has no identity column.
const ConexionSqlite::Identidad &ConexionSqlite::identidad(const QString &table) {
  static const Identidad none;
  forgetOnSchemaChange();
  if (cachedSchema_ < 0)
    return none;
  const QString key = table.toUpper();
  const auto hit = identityCache_.constFind(key);
  if (hit != identityCache_.constEnd())
    return hit.value();
  Identidad id;
  if (sqlDeTabla(h(), table).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
    const auto cols =
        rows(QStringLiteral("SELECT name, pk, type, hidden FROM pragma_table_xinfo(?1)"), {table});
    QStringList names;
    for (const QStringList &c : cols) {
      if (c[3] != QLatin1String("0"))
        continue; // generated
      if (c[1] == QLatin1String("1") && c[2].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        id.column = c[0];
        continue;
      }
      names << nombreCitado(c[0]);
    }
    if (!id.column.isEmpty() && !names.isEmpty())
      id.otherColumns = QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  return identityCache_.insert(key, id).value();
}

// " (col, ...)" naming every column but the identity one, so that an INSERT
// without a column list fills the others as the server does; "" when the
// table has no identity column.
QString ConexionSqlite::identityColumnList(const QString &table) { return identidad(table).otherColumns; }

QString ConexionSqlite::identityColumn(const QString &table) { return identidad(table).column; }

const ConexionSqlite::Comprobaciones &ConexionSqlite::comprobaciones(const QString &table) {
  static const Comprobaciones none;
  forgetOnSchemaChange();
  if (cachedSchema_ < 0)
    return none;
  const QString key = table.toUpper();
  const auto hit = checksCache_.constFind(key);
  if (hit != checksCache_.constEnd())
    return hit.value();
  Comprobaciones c;
  // Read once per table and run, kept prepared as every table asks it.
  const auto r = rowsKept(
      QStringLiteral("SELECT sql, (SELECT count(*) FROM pragma_table_xinfo(?1) WHERE hidden IN (2, 3)), "
                     "EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE "
                     "NOCASE) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
      {table});
  if (!r.isEmpty() && r[0].size() == 3) {
    const QStringList &t = r[0];
    c.table = true;
    // A generated column or another table's key that follows this one
    // (ON UPDATE CASCADE, ON DELETE ...) would change rows whose checks
    // were not made here.
    if (!referencedTables_) {
      referencedTables_.emplace();
      for (const QStringList &f :
           filas(h(), QStringLiteral("SELECT DISTINCT f.\"table\" FROM sqlite_master m, "
                                     "pragma_foreign_key_list(m.name) f WHERE m.type = 'table'")))
        referencedTables_->insert(f[0].toUpper());
    }
    c.referenced = referencedTables_->contains(key);
    c.triggers = t[2] != QLatin1String("0");
    c.onlyOwn = soloComprobacionesPropias(t[0], &c.lengths, &c.notNull) && t[1] == QLatin1String("0") &&
                !c.referenced;
    // A length counts characters only while the value stays text.
    for (auto it = c.lengths.cbegin(); c.onlyOwn && it != c.lengths.cend(); ++it) {
      const char *decl = nullptr;
      const QByteArray col = it.key().toUtf8();
      if (sqlite3_table_column_metadata(h(), nullptr, table.toUtf8().constData(), col.constData(), &decl,
                                        nullptr, nullptr, nullptr, nullptr) != SQLITE_OK ||
          !decl)
        c.onlyOwn = false;
      else {
        const QByteArray d = QByteArray(decl).toUpper();
        c.onlyOwn = !d.contains("INT") && (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"));
      }
    }
  }
  return checksCache_.insert(key, c).value();
}

// Whether parameter values given to columns meet the lengths the engine
// checks on them (SQLite's length() counts characters up to the first NUL).
bool ConexionSqlite::meetsLengths(const Comprobaciones &c, const QStringList &columns,
                                  const QList<int> &parameters, const QStringList &values) const {
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const int k = parameters.isEmpty() ? int(i) : parameters[i];
    if (k < 0)
      continue;
    if (k >= values.size())
      return false;
    const auto length = c.lengths.constFind(columns[i]);
    if (length == c.lengths.constEnd())
      continue;
    const QString &v = values[k];
    if (v.contains(QChar(0)) || v.toUcs4().size() > length.value())
      return false;
  }
  return true;
}

// What the engine reads of a kept statement's text, read once.
ConexionSqlite::Forma &ConexionSqlite::forma(const QString &sql, Kept &k, Kind kind) {
  if (!k.forma) {
    k.forma = std::make_unique<Forma>();
    if (kind == Kind::Update) {
      k.forma->update = columnasAParametros(sql);
      k.forma->whole = conRetrocesoTotal(sql);
    } else if (kind == Kind::Insert) {
      k.forma->copy = copiaConParametros(sql);
    }
  }
  return *k.forma;
}

// Who keeps a statement's rows to the table's CHECK constraints:
//  - a query, the condition of an IF and a DELETE that fires nothing write
//    nothing a check looks at;
//  - under XACT_ABORT inside a transaction, the engine itself for an UPDATE
//    that only gives columns literals, and for an INSERT that copies rows of
//    a table into it (the columns copied met the checks when they were
//    written) with literals for the rest, when the table's checks are all
//    the engine's own, the literals meet them and nothing else follows;
//  - SQLite for everything else.
ConexionSqlite::Checks ConexionSqlite::checksFor(const Statement &st, const QString &sql, Kept &k,
                                                 const QStringList &values) {
  switch (st.kind) {
  case Kind::Query:
  case Kind::If:
    return Checks::Indifferent;
  case Kind::Delete: {
    const Comprobaciones &c = comprobaciones(st.table);
    return c.table && !c.referenced && (!c.triggers || triggersSilenced_) ? Checks::Indifferent
                                                                          : Checks::BySqlite;
  }
  case Kind::Update: {
    if (!failureEndsTransaction() || values.isEmpty())
      return Checks::BySqlite;
    const AsignacionParametros &a = forma(sql, k, st.kind).update;
    if (a.columnas.isEmpty())
      return Checks::BySqlite;
    const Comprobaciones &c = comprobaciones(st.table);
    return c.onlyOwn && (!c.triggers || triggersSilenced_) && meetsLengths(c, a.columnas, {}, values)
               ? Checks::MadeHere
               : Checks::BySqlite;
  }
  case Kind::Insert: {
    if (!failureEndsTransaction() || values.isEmpty())
      return Checks::BySqlite;
    const CopiaDeFilas &copy = forma(sql, k, st.kind).copy;
    if (copy.columnas.isEmpty())
      return Checks::BySqlite;
    const Comprobaciones &c = comprobaciones(st.table);
    if (!c.onlyOwn || (c.triggers && !triggersSilenced_))
      return Checks::BySqlite;
    // A checked column left to its default would go unchecked.
    for (auto it = c.lengths.cbegin(); it != c.lengths.cend(); ++it)
      if (!copy.columnas.contains(it.key()))
        return Checks::BySqlite;
    for (const QString &col : c.notNull)
      if (!copy.columnas.contains(col))
        return Checks::BySqlite;
    return meetsLengths(c, copy.columnas, copy.parametros, values) ? Checks::MadeHere : Checks::BySqlite;
  }
  default:
    return Checks::BySqlite;
  }
}

// Whether an UPDATE whose checks the engine makes changes rows enough to be
// worth switching SQLite's checks off for: switching expires every prepared
// statement, which then is prepared again. A table that had few rows when
// first looked at is not asked.
bool ConexionSqlite::worthSkippingChecks(const Statement &st, const QString &sql, Kept &k,
                                         const QStringList &values) {
  const Comprobaciones &c = comprobaciones(st.table);
  if (c.rows == Comprobaciones::kUnread) {
    const auto top =
        filas(h(), QStringLiteral("SELECT ifnull(max(rowid), 0) FROM ") + nombreCitado(st.table));
    bool known = false;
    const qint64 rows = top.isEmpty() ? 0 : top[0][0].toLongLong(&known);
    c.rows = known ? rows : -1;
  }
  if (c.rows >= 0 && c.rows <= kRowsToSkipChecks)
    return false;
  const AsignacionParametros &a = forma(sql, k, st.kind).update;
  const auto beyond = rowsKept(QStringLiteral("SELECT 1 FROM ") + a.tabla + QLatin1Char(' ') + a.condicion +
                                   QStringLiteral(" LIMIT 1 OFFSET ") + QString::number(kRowsToSkipChecks),
                               values.mid(a.columnas.size()));
  return !beyond.isEmpty();
}

void ConexionSqlite::skipChecks(bool skip) {
  if (skip == checksSkipped_ || !h())
    return;
  ejecutarVarias(h(), skip ? "PRAGMA ignore_check_constraints=ON" : "PRAGMA ignore_check_constraints=OFF",
                 nullptr);
  checksSkipped_ = skip;
}

QString ConexionSqlite::pieceText(const Statement &st, const SqlPiece &p) {
  // A trigger made in a database file can be switched off from its start
  // without a schema change (the file holds the state table it reads).
  if (st.kind == Kind::Ddl && !file_.isEmpty()) {
    const QString trigger = disparadorCreado(p.text);
    const QString guarded = trigger.isEmpty() ? QString() : conGuarda(p.text, trigger);
    if (!guarded.isEmpty())
      return guarded;
  }
  if (p.insertColumnsAt < 0)
    return p.text;
  const QString cols = identityColumnList(st.table);
  if (cols.isEmpty())
    return p.text;
  QString text = p.text;
  text.insert(p.insertColumnsAt, cols);
  return text;
}

// ---------------------------------------------------------------------------
// Execution

std::unique_ptr<ado::ResultSet> ConexionSqlite::execute(const QString &text, long *recordsAffected, long) {
  requireOpen();
  errors_.clear();
  rowCounts_.clear();
  if (recordsAffected)
    *recordsAffected = -1;
  const std::vector<Batch> batches = traductor_.analizar(text);
  std::unique_ptr<ado::ResultSet> first;
  for (const Batch &batch : batches) {
    if (batch.failed) {
      errors_.add(entry(batch.native, batch.message, err::CommandError, QStringLiteral("42000")));
      continue;
    }
    trimKept();
    Run run;
    run.prepared.resize(std::size_t(batch.pieces));
    run_ = &run;
    // The server compiles the whole batch first: a syntax error anywhere
    // means nothing of it runs. Statements whose objects do not exist yet
    // are prepared again when they run.
    bool syntax = false;
    // Statements before the first schema change are prepared for good;
    // later ones would be prepared again after that change, so they are only
    // parsed, on an empty database where every name is unknown.
    bool schemaChanges = false;
    std::function<void(const std::vector<Statement> &)> precompile = [&](const std::vector<Statement> &list) {
      for (const Statement &st : list) {
        if (syntax)
          return;
        for (const SqlPiece &p : st.sql) {
          ErrorSqlite e;
          bool ok;
          if (!schemaChanges) {
            ok = prepared(st, p, &e) != nullptr;
          } else {
            ok = parses(p.text, &e);
          }
          if (!ok && (e.message.contains(QLatin1String("syntax error")) ||
                      e.message.contains(QLatin1String("incomplete input")) ||
                      e.message.contains(QLatin1String("unrecognized token")))) {
            addTranslated(st, e);
            syntax = true;
            return;
          }
        }
        switch (st.kind) {
        case Kind::Ddl:
        case Kind::DropTable:
        case Kind::Truncate:
        case Kind::AddColumns:
        case Kind::Use:
          schemaChanges = true;
          break;
        default:
          break;
        }
        precompile(st.body);
      }
    };
    precompile(batch.statements);
    if (!syntax)
      runList(batch.statements);
    run_ = nullptr;
    if (run.result && !first)
      first = std::move(run.result);
  }
  if (recordsAffected)
    // What the server reports: the sum of the counts, or none when no
    // statement counted.
    *recordsAffected =
        rowCounts_.isEmpty() ? -1 : long(std::accumulate(rowCounts_.cbegin(), rowCounts_.cend(), qint64(0)));
  throwFirst();
  return first;
}

void ConexionSqlite::throwFirst() {
  if (errors_.count() > 0) {
    const ado::ErrorEntry &e = errors_.item(0);
    throw AppError(e.number, e.description, fuenteDelServidor());
  }
}

ConexionSqlite::Outcome ConexionSqlite::runList(const std::vector<Statement> &list) {
  Outcome worst = Outcome::Ok;
  for (const Statement &st : list) {
    const Outcome o = runStatement(st);
    if (o == Outcome::EndBatch)
      return o;
    if (o == Outcome::Failed)
      worst = o;
  }
  return worst;
}

sqlite3_stmt *ConexionSqlite::prepared(const Statement &st, const SqlPiece &p, ErrorSqlite *e) {
  Run::Prepared &r = run_->prepared[std::size_t(p.id)];
  if (r.stmt)
    return r.stmt;
  const QString text = pieceText(st, p);
  // Statements that change data or only test a condition return nothing
  // their literals name, so they are kept with the literals as parameters and
  // serve every batch of the same shape; so are queries whose literals are
  // all in their conditions (the lookups of a code). A text SQLite does not
  // take that way is kept as written.
  const bool shaped = st.kind == Kind::Insert || st.kind == Kind::Update || st.kind == Kind::Delete ||
                      st.kind == Kind::If || (st.kind == Kind::Query && literalesSoloEnCondiciones(text));
  QString shape;
  QStringList values;
  if (shaped && parametrizar(text, &shape, &values)) {
    r.kept = keptEntry(shape, nullptr);
    if (r.kept) {
      r.stmt = r.kept->stmt.get();
      r.sql = shape;
      r.values = values;
      return r.stmt;
    }
  }
  r.kept = keptEntry(text, e);
  r.stmt = r.kept ? r.kept->stmt.get() : nullptr;
  r.sql = text;
  return r.stmt;
}

ConexionSqlite::Kept *ConexionSqlite::keptEntry(const QString &sql, ErrorSqlite *e) {
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    SentenciaPreparada s = preparar(h(), sql, e);
    if (!s)
      return nullptr;
    it = kept_.emplace(sql, Kept{std::move(s), 0, {}}).first;
  }
  it->second.lastUse = ++uses_;
  return &it->second;
}

sqlite3_stmt *ConexionSqlite::kept(const QString &sql, ErrorSqlite *e) {
  Kept *k = keptEntry(sql, e);
  return k ? k->stmt.get() : nullptr;
}

// Only between batches, so that no statement of a running batch goes.
void ConexionSqlite::trimKept() {
  constexpr std::size_t kMostKept = 200;
  if (kept_.size() <= kMostKept)
    return;
  // The newer half stays.
  std::vector<quint64> ages;
  ages.reserve(kept_.size());
  for (const auto &k : kept_)
    ages.push_back(k.second.lastUse);
  const auto middle = ages.begin() + std::ptrdiff_t(ages.size() - kMostKept / 2);
  std::nth_element(ages.begin(), middle, ages.end());
  const quint64 oldest = *middle;
  std::erase_if(kept_, [&](const auto &k) { return k.second.lastUse < oldest; });
}

bool ConexionSqlite::execKept(const QString &sql, ErrorSqlite *e, const QStringList &binds) {
  sqlite3_stmt *s = kept(sql, e);
  if (!s)
    return false;
  enlazarTextos(s, binds);
  const bool ok = recorrer(h(), s, e);
  sqlite3_reset(s);
  return ok;
}

QVector<QStringList> ConexionSqlite::rowsKept(const QString &sql, const QStringList &binds) {
  sqlite3_stmt *s = kept(sql, nullptr);
  return s ? filasDe(s, binds) : QVector<QStringList>();
}

ConexionSqlite::Outcome ConexionSqlite::runPiece(const Statement &st, const SqlPiece &p, bool collect,
                                                 qint64 *scalar) {
  ErrorSqlite e;
  if (st.kind == Kind::Insert || st.kind == Kind::Update || st.kind == Kind::Delete)
    matchTriggerSwitch();
  sqlite3_stmt *s = prepared(st, p, &e);
  if (!s)
    return fail(st, e);
  Run::Prepared &r = run_->prepared[std::size_t(p.id)];
  // Known only now, as the batch was prepared before it ran.
  if (st.kind == Kind::Update && failureEndsTransaction() && r.kept) {
    Forma &f = forma(r.sql, *r.kept, st.kind);
    Kept *w = f.whole == r.sql ? nullptr : keptEntry(f.whole, nullptr);
    if (w) {
      r.stmt = s = w->stmt.get();
      r.sql = f.whole;
      r.kept = w;
    }
  }
  enlazarTextos(s, r.values);
  // SQLite's checks stay off from one statement to the next while the
  // engine makes them, as switching expires every prepared statement.
  const Checks checks = r.kept ? checksFor(st, r.sql, *r.kept, r.values) : Checks::BySqlite;
  if (checks == Checks::BySqlite)
    skipChecks(false);
  else if (checks == Checks::MadeHere && !checksSkipped_ && st.kind == Kind::Update &&
           worthSkippingChecks(st, r.sql, *r.kept, r.values))
    skipChecks(true);
  if (p.usesTranCount)
    sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, "$zv_trancount"), tranCount_);
  const bool wantRows = collect && run_ && !run_->result;
  std::unique_ptr<ado::ResultSet> rs;
  std::vector<TipoColumna> types;
  std::vector<bool> computed;
  const int n = sqlite3_column_count(s);
  if (wantRows) {
    rs = std::make_unique<ado::ResultSet>();
    types.resize(std::size_t(n));
    computed.assign(std::size_t(n), false);
    for (int c = 0; c < n; ++c) {
      ado::Column col;
      col.name = QString::fromUtf8(sqlite3_column_name(s, c));
      const char *decl = sqlite3_column_decltype(s, c);
      const char *table = sqlite3_column_table_name(s, c);
      const char *origin = sqlite3_column_origin_name(s, c);
      if (decl) {
        types[std::size_t(c)] = tipoDeclarado(QString::fromUtf8(decl));
        col.type = types[std::size_t(c)].adoType;
        col.definedSize = types[std::size_t(c)].definedSize;
      } else {
        computed[std::size_t(c)] = true;
      }
      if (table) {
        col.baseTable = QString::fromUtf8(table);
        if (origin && decl && qstricmp(decl, "INTEGER") == 0)
          col.autoIncrement =
              identityColumn(col.baseTable).compare(QString::fromUtf8(origin), Qt::CaseInsensitive) == 0;
      }
      rs->columns.push_back(col);
    }
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (scalar) {
      *scalar = sqlite3_column_int64(s, 0);
      continue;
    }
    if (!wantRows)
      continue;
    QVector<QVariant> row(n);
    for (int c = 0; c < n; ++c)
      row[c] = value(s, c, computed[std::size_t(c)] ? nullptr : &types[std::size_t(c)]);
    rs->rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    e = ultimoError(h());
    sqlite3_reset(s);
    return fail(st, e);
  }
  sqlite3_reset(s);
  if (wantRows) {
    // Columns computed by the query are typed from their values.
    for (int c = 0; c < n; ++c) {
      if (!computed[std::size_t(c)])
        continue;
      ado::Column &col = rs->columns[c];
      int type = 0;
      long size = 0;
      for (const auto &row : rs->rows) {
        const QVariant &v = row[c];
        if (v.isNull())
          continue;
        switch (v.typeId()) {
        case QMetaType::LongLong: {
          const qint64 x = v.toLongLong();
          const int t = (x >= INT_MIN && x <= INT_MAX) ? ado::adInteger : ado::adBigInt;
          if (type == 0 || type == ado::adInteger)
            type = t;
          break;
        }
        case QMetaType::Double:
          type = ado::adDouble;
          break;
        case QMetaType::QByteArray:
          type = ado::adLongVarBinary;
          size = std::max<long>(size, long(v.toByteArray().size()));
          break;
        default:
          type = ado::adVarChar;
          size = std::max<long>(size, long(v.toString().size()));
        }
      }
      col.type = type == 0 ? ado::adVarChar : type;
      col.definedSize = col.type == ado::adInteger  ? 4
                        : col.type == ado::adBigInt ? 8
                        : col.type == ado::adDouble ? 8
                                                    : size;
    }
    run_->result = std::move(rs);
  }
  if (st.kind == Kind::Insert || st.kind == Kind::Update || st.kind == Kind::Delete) {
    if (!noCount_) {
      rowCounts_.push_back(sqlite3_changes64(h()));
    }
  }
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::failWith(int native, const QString &message, long number,
                                                 const QString &state) {
  errors_.add(entry(native, message, number, state));
  syncTranCount();
  if (xactAbort_) {
    if (tranCount_ > 0)
      rollbackAll();
    return Outcome::EndBatch;
  }
  return Outcome::Failed;
}

void ConexionSqlite::addTranslated(const Statement &st, const ErrorSqlite &e, bool *nameError) {
  const ErroresTraducidos t = traducirError(h(), database_, st, e);
  for (const ado::ErrorEntry &x : t.entradas)
    errors_.add(x);
  if (nameError)
    *nameError = t.nombreDesconocido;
}

ConexionSqlite::Outcome ConexionSqlite::fail(const Statement &st, const ErrorSqlite &e) {
  bool nameError = false;
  addTranslated(st, e, &nameError);
  syncTranCount();
  // Unknown objects end the batch and leave the transaction as it is.
  if (nameError)
    return Outcome::EndBatch;
  if (xactAbort_) {
    if (tranCount_ > 0)
      rollbackAll();
    return Outcome::EndBatch;
  }
  return Outcome::Failed;
}

ConexionSqlite::Outcome ConexionSqlite::runStatement(const Statement &st) {
  // What can switch a trigger, make one or end the transaction forgets
  // whether every trigger is off.
  const bool dml = st.kind == Kind::Insert || st.kind == Kind::Update || st.kind == Kind::Delete;
  if ((dml && st.table.contains(kStateTable, Qt::CaseInsensitive)) ||
      !(dml || st.kind == Kind::Query || st.kind == Kind::If || st.kind == Kind::Block ||
        st.kind == Kind::SetOption || st.kind == Kind::NoOp))
    allOff_ = -1;
  // What the engine runs by steps of its own (copies of a table's rows
  // among them) keeps SQLite's checks; the trigger switch only writes the
  // engine's own table, which has none.
  switch (st.kind) {
  case Kind::DropTable:
  case Kind::Truncate:
  case Kind::AddColumns:
  case Kind::CreateDatabase:
  case Kind::DropDatabase:
  case Kind::Use:
    skipChecks(false);
    break;
  default:
    break;
  }
  switch (st.kind) {
  case Kind::Query:
    return runPiece(st, st.sql[0], true);
  case Kind::Insert:
  case Kind::Update:
  case Kind::Delete:
    return runPiece(st, st.sql[0], false);
  case Kind::Ddl: {
    if (st.sql.size() == 1)
      return runPiece(st, st.sql[0], false);
    PuntoDeGuardado whole(h(), "zv_stmt");
    if (!whole.abierto())
      return fail(st, whole.error());
    for (const SqlPiece &p : st.sql) {
      const Outcome o = runPiece(st, p, false);
      if (o != Outcome::Ok)
        return o;
    }
    return whole.conservar() ? Outcome::Ok : fail(st, whole.error());
  }
  case Kind::DropTable:
    return dropObjects(st);
  case Kind::Truncate:
    return truncate(st);
  case Kind::AddColumns:
    return addColumns(st);
  case Kind::BeginTran:
    return beginTran(st);
  case Kind::CommitTran:
    return commitTran(st);
  case Kind::RollbackTran:
    return rollbackTran(st);
  case Kind::SetOption:
    if (st.option == QLatin1String("XACT_ABORT"))
      xactAbort_ = st.on;
    else if (st.option == QLatin1String("NOCOUNT"))
      noCount_ = st.on;
    return Outcome::Ok;
  case Kind::If: {
    qint64 v = 0;
    const Outcome o = runPiece(st, st.sql[0], false, &v);
    if (o != Outcome::Ok)
      return o;
    if (v)
      return runStatement(st.body[0]);
    if (st.body.size() > 1)
      return runStatement(st.body[1]);
    return Outcome::Ok;
  }
  case Kind::Block:
    return runList(st.body);
  case Kind::DisableTriggers:
    return switchTriggers(st, false);
  case Kind::EnableTriggers:
    return switchTriggers(st, true);
  case Kind::CreateDatabase:
    return createDatabase(st);
  case Kind::DropDatabase:
    return dropDatabase(st);
  case Kind::Use:
    return use(st);
  case Kind::NoOp:
    return Outcome::Ok;
  case Kind::Failure:
    return failWith(st.native, st.message);
  case Kind::RaiseError:
    // Up to severity 10 it is a message, not an error. Even under
    // XACT_ABORT the server neither ends the batch nor rolls back for it.
    if (st.severity <= 10)
      return Outcome::Ok;
    errors_.add(entry(st.native, st.message, st.native, QStringLiteral("42000")));
    return Outcome::Failed;
  case Kind::Return:
    return Outcome::EndBatch;
  }
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::beginTran(const Statement &st) {
  syncTranCount();
  if (tranCount_ == 0) {
    // The write lock is taken at once, waiting for it up to the command
    // time-out: a transaction that first reads and later writes would
    // otherwise fail at once when another connection wrote in between.
    ErrorSqlite e;
    if (!execKept(QStringLiteral("BEGIN IMMEDIATE"), &e))
      return fail(st, e);
  }
  ++tranCount_;
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::commitTran(const Statement &st) {
  syncTranCount();
  if (tranCount_ == 0)
    return failWith(3902,
                    QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                    err::CommandError, QStringLiteral("25000"));
  if (tranCount_ == 1) {
    ErrorSqlite e;
    if (!execKept(QStringLiteral("COMMIT"), &e))
      return fail(st, e);
  }
  --tranCount_;
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::rollbackTran(const Statement &) {
  syncTranCount();
  if (tranCount_ == 0)
    return failWith(
        3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
        err::CommandError, QStringLiteral("25000"));
  rollbackAll();
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::dropObjects(const Statement &st) {
  const bool triggers = st.option == QLatin1String("TRIGGER");
  ErrorSqlite e;
  PuntoDeGuardado whole(h(), "zv_stmt");
  if (!whole.abierto())
    return fail(st, whole.error());
  const bool state =
      !rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"), {kStateTable})
           .isEmpty();
  for (int i = 0; i < st.sql.size(); ++i) {
    const QString &name = st.names.value(i);
    // A trigger switched off by an older engine lives only in the state table.
    if (triggers && state &&
        rows(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE"),
            {name})
            .isEmpty() &&
        !rows(QStringLiteral("SELECT 1 FROM ") + kStateTable + QStringLiteral(" WHERE name = ?1"), {name})
             .isEmpty()) {
      if (!exec(QStringLiteral("DELETE FROM ") + kStateTable + QStringLiteral(" WHERE name = ?1"), &e,
                {name}))
        return fail(st, e);
      continue;
    }
    const Outcome o = runPiece(st, st.sql[i], false);
    if (o != Outcome::Ok)
      return o;
    // The dropped trigger, or the dropped table's triggers, are off no more.
    if (state &&
        !exec(QStringLiteral("DELETE FROM ") + kStateTable +
                  (triggers ? QStringLiteral(" WHERE name = ?1") : QStringLiteral(" WHERE table_name = ?1")),
              &e, {name}))
      return fail(st, e);
  }
  return whole.conservar() ? Outcome::Ok : fail(st, whole.error());
}

ConexionSqlite::Outcome ConexionSqlite::onTableWhole(const Statement &st, const TableSteps &steps) {
  const QString table = nombreDeTabla(h(), st.table);
  if (table.isEmpty())
    return fail(st, ErrorSqlite{SQLITE_ERROR, QStringLiteral("no such table: ") + st.table});
  PuntoDeGuardado whole(h(), "zv_stmt");
  if (!whole.abierto())
    return fail(st, whole.error());
  ErrorSqlite e;
  if (!steps(table, &e))
    return fail(st, e);
  return whole.conservar() ? Outcome::Ok : fail(st, whole.error());
}

ConexionSqlite::Outcome ConexionSqlite::truncate(const Statement &st) {
  // Emptying a table fires no trigger and restarts its identity.
  return onTableWhole(st, [&](const QString &table, ErrorSqlite *e) {
    return withoutTriggers(table, e, [&] {
      return exec(QStringLiteral("DELETE FROM ") + nombreCitado(table), e) &&
             (rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty() ||
              exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"), e, {table}));
    });
  });
}

ConexionSqlite::Outcome ConexionSqlite::addColumns(const Statement &st) {
  return onTableWhole(st, [&](const QString &table, ErrorSqlite *e) {
    for (int i = 0; i < st.sql.size(); ++i) {
      if (!exec(st.sql[i].text, e)) {
        if (e->message.startsWith(QLatin1String("CHECK constraint failed"))) {
          // Only the NOT NULL check can fail on the existing rows.
          e->code = SQLITE_CONSTRAINT_CHECK;
          e->message = QStringLiteral("CHECK constraint failed: ZVNN_") + st.names.value(i);
        }
        return false;
      }
      // A nullable column added with a default starts out NULL on the
      // existing rows; SQLite would show them the default.
      if (st.flags.value(i) &&
          !rows(QStringLiteral("SELECT 1 FROM ") + nombreCitado(table) + QStringLiteral(" LIMIT 1"))
               .isEmpty() &&
          !withoutTriggers(table, e, [&] {
            return exec(QStringLiteral("UPDATE ") + nombreCitado(table) + QStringLiteral(" SET ") +
                            nombreCitado(st.names[i]) + QStringLiteral(" = NULL"),
                        e);
          }))
        return false;
    }
    return true;
  });
}

ConexionSqlite::Outcome ConexionSqlite::createDatabase(const Statement &st) {
  const QString name = st.option;
  if (tranCount_ > 0)
    return failWith(
        226, QStringLiteral("CREATE DATABASE statement not allowed within multi-statement transaction."));
  if (!validDatabaseName(name) || name.compare(kMaster, Qt::CaseInsensitive) == 0)
    return failWith(102, QStringLiteral("Incorrect syntax near '%1'.").arg(name));
  if (!findDatabase(name).isEmpty())
    return failWith(
        1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
  if (config_.dataFolder.isEmpty() || !QDir().mkpath(config_.dataFolder))
    return failWith(5123,
                    QStringLiteral("CREATE FILE encountered operating system error while attempting to open "
                                   "or create the physical file for database '%1'.")
                        .arg(name));
  const QString path = QDir(config_.dataFolder).filePath(name + QStringLiteral(".sqlite"));
  ErrorSqlite e;
  {
    sqlite3 *opened = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &opened,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    const BaseAbierta handle(opened);
    // A new file holds no index yet: it starts out in the engine's order.
    const QByteArray setup = "PRAGMA journal_mode=WAL; CREATE TABLE zv_triggers_disabled (table_name TEXT "
                             "NOT NULL COLLATE NOCASE, "
                             "name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, sql TEXT NOT NULL); CREATE "
                             "TABLE zv_engine_state (name "
                             "TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL); INSERT INTO zv_engine_state "
                             "VALUES ('collation', '" +
                             kComparisonStamp + "')";
    if (rc != SQLITE_OK)
      e = ultimoError(opened);
    else
      ejecutarVarias(opened, setup, &e);
  }
  if (e.code != SQLITE_OK) {
    const QString m = e.message;
    QFile::remove(path);
    return failWith(5123,
                    QStringLiteral("CREATE FILE encountered operating system error while attempting to open "
                                   "or create the physical file '%1'. (%2)")
                        .arg(path, m));
  }
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::dropDatabase(const Statement &st) {
  const QString name = st.option;
  if (tranCount_ > 0)
    return failWith(574, QStringLiteral("DROP DATABASE statement cannot be used inside a user transaction."));
  const QString path = findDatabase(name);
  if (path.isEmpty())
    return failWith(
        3701, QStringLiteral("Cannot drop the database '%1', because it does not exist or you do not have "
                             "permission.")
                  .arg(name));
  if (QFileInfo(path) == QFileInfo(file_))
    return failWith(3702,
                    QStringLiteral("Cannot drop database \"%1\" because it is currently in use.").arg(name));
  QFile::remove(path + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
  if (!QFile::remove(path))
    return failWith(3702,
                    QStringLiteral("Cannot drop database \"%1\" because it is currently in use.").arg(name));
  return Outcome::Ok;
}

ConexionSqlite::Outcome ConexionSqlite::use(const Statement &st) {
  if (tranCount_ > 0)
    return failWith(kUnsupportedNative,
                    QStringLiteral("Changing the database inside a transaction is not supported "
                                   "by the embedded database engine."));
  const ado::ErrorList before = errors_;
  try {
    // The batch's prepared statements belong to the old handle.
    run_->forgetAll();
    openHandle(st.option, false);
  } catch (const AppError &) {
    // openHandle reports alone; keep the batch's earlier entries first.
    const ado::ErrorEntry e = errors_.item(errors_.count() - 1);
    errors_ = before;
    errors_.add(e);
    return Outcome::EndBatch;
  }
  return Outcome::Ok;
}

} // namespace zv::sqlite
