#pragma once
// The embedded back end: a connection to "<data folder>/<database>.sqlite"
// that takes the SQL Server dialect the program sends and behaves as the
// server does towards it (batches, transaction count, XACT_ABORT, trigger
// switching, error numbers and texts).
//
// Values come back as: NULL -> null QVariant, integers -> qint64, bit -> int
// 0/1, decimal/numeric/money/float/real -> double, datetime -> QDateTime,
// text -> QString, binary -> QByteArray. The records-affected count of a
// batch is the sum of the rows its INSERT, UPDATE and DELETE statements
// changed while NOCOUNT was off, or -1 when no such statement ran.
#include "platform/Ado.h"
#include "platform/Proveedores.h"
#include "platform/sqlite/Manejadores.h"
#include "platform/sqlite/TextoSqlite.h"
#include "platform/sqlite/TsqlTraductor.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv::sqlite {

class ConexionSqlite : public ado::Connection {
public:
  explicit ConexionSqlite(ProviderConfig config);
  ~ConexionSqlite() override;
  ConexionSqlite(const ConexionSqlite &) = delete;
  ConexionSqlite &operator=(const ConexionSqlite &) = delete;

  void open(const QString &connectionString, const QString &user = {}, const QString &password = {},
            long options = -1) override;
  void close() override;
  int state() const override;
  QString connectionString() const override;

  void setDefaultDatabase(const QString &name) override;
  QString defaultDatabase() const override;
  void setCommandTimeout(int seconds) override;
  int commandTimeout() const override;
  void setIsolationLevel(long level) override;
  long isolationLevel() const override;
  void setCursorLocation(int location) override;
  int cursorLocation() const override;

  std::unique_ptr<ado::ResultSet> execute(const QString &text, long *recordsAffected = nullptr,
                                          long options = -1) override;

  QVector<qint64> rowCounts() const override { return rowCounts_; }

  int beginTrans() override;
  void commitTrans() override;
  void rollbackTrans() override;

  ado::ErrorList &errors() override;

  std::unique_ptr<ado::ResultSet> openSchema(int schema, const QVariantList &restrictions = {}) override;

  // The open transaction count (@@TRANCOUNT).
  int tranCount() const { return tranCount_; }
  // The file of the current database ("" for master).
  QString databaseFile() const { return file_; }
  // Path of database `name` in the data folder; "" when it does not exist.
  QString findDatabase(const QString &name) const;

private:
  enum class Outcome { Ok, Failed, EndBatch };
  struct Run;

  ProviderConfig config_;
  BaseAbierta db_;
  QString connectionString_;
  QString database_;
  QString file_;
  QString pendingDatabase_;
  int timeout_ = 30;
  long isolation_ = ado::adIsolationReadCommitted;
  int cursorLocation_ = ado::adUseServer;
  int tranCount_ = 0;
  bool xactAbort_ = false;
  bool noCount_ = false;
  QVector<qint64> rowCounts_; // of the last execute
  ado::ErrorList errors_;
  TsqlTraductor traductor_;
  Run *run_ = nullptr;
  SentenciaPreparada schemaStmt_;
  BaseAbierta checker_; // empty database for syntax checks
  qint64 cachedSchema_ = -1;
  struct Identidad {
    QString column;       // the identity column, "" when none
    QString otherColumns; // " (a, b ...)": every other column
  };
  QHash<QString, Identidad> identityCache_;
  const Identidad &identidad(const QString &table);
  // What SQLite checks on a table's rows besides its keys and NOT NULLs.
  struct Comprobaciones {
    bool table = false;      // a table of the database
    bool onlyOwn = false;    // only the engine's length and NOT NULL checks, no generated
                             // column, no foreign key of another table that follows this one
    bool triggers = false;   // the table has triggers
    bool referenced = false; // another table's foreign key names it
    static constexpr qint64 kUnread = -2;
    mutable qint64 rows = kUnread; // its highest rowid when first asked, -1 when unknown
    QHash<QString, int> lengths;   // declared length by column in upper case
    QSet<QString> notNull;         // columns the engine checks for NOT NULL, in upper case
  };
  QHash<QString, Comprobaciones> checksCache_;
  // Tables another table's foreign key names, in upper case; read once per schema.
  std::optional<QSet<QString>> referencedTables_;
  const Comprobaciones &comprobaciones(const QString &table);
  void forgetOnSchemaChange();
  bool meetsLengths(const Comprobaciones &c, const QStringList &columns, const QList<int> &parameters,
                    const QStringList &values) const;
  // Under XACT_ABORT inside a transaction a statement that fails takes the
  // whole transaction with it: none needs undoing alone.
  bool failureEndsTransaction() const { return xactAbort_ && tranCount_ > 0; }
  QString identityColumn(const QString &table);

  void requireOpen() const;
  void openHandle(const QString &name, bool forOpen);
  void closeHandle();
  void applyTimeout();
  [[noreturn]] void raise(int native, const QString &message, long number, const QString &state);
  void throwFirst();

  // statements
  Outcome runList(const std::vector<Statement> &list);
  Outcome runStatement(const Statement &st);
  Outcome runPiece(const Statement &st, const SqlPiece &p, bool collect, qint64 *scalar = nullptr);
  Outcome fail(const Statement &st, const ErrorSqlite &e);
  Outcome failWith(int native, const QString &message, long number = err::CommandError,
                   const QString &state = QStringLiteral("42000"));
  sqlite3_stmt *prepared(const Statement &st, const SqlPiece &p, ErrorSqlite *e);
  // Statements prepared once and kept for the connection's life, by text;
  // the least used go when there are many.
  struct Forma;
  struct Kept {
    SentenciaPreparada stmt;
    quint64 lastUse = 0;
    std::unique_ptr<Forma> forma;
  };
  // What the engine reads of a statement's text: an UPDATE's assignments and
  // its OR ROLLBACK form, an INSERT's row copy.
  struct Forma {
    AsignacionParametros update;
    QString whole;
    CopiaDeFilas copy;
  };
  std::unordered_map<QString, Kept> kept_;
  quint64 uses_ = 0;
  Kept *keptEntry(const QString &sql, ErrorSqlite *e);
  sqlite3_stmt *kept(const QString &sql, ErrorSqlite *e);
  Forma &forma(const QString &sql, Kept &k, Kind kind);
  // Whether SQLite leaves CHECK constraints to the engine (PRAGMA
  // ignore_check_constraints), which holds from one statement to the next.
  bool checksSkipped_ = false;
  void skipChecks(bool skip);
  enum class Checks { Indifferent, MadeHere, BySqlite };
  Checks checksFor(const Statement &st, const QString &sql, Kept &k, const QStringList &values);
  bool worthSkippingChecks(const Statement &st, const QString &sql, Kept &k, const QStringList &values);
  void trimKept();
  bool execKept(const QString &sql, ErrorSqlite *e, const QStringList &binds = {});
  QVector<QStringList> rowsKept(const QString &sql, const QStringList &binds = {});
  QString pieceText(const Statement &st, const SqlPiece &p);
  void syncTranCount();
  void rollbackAll();

  Outcome beginTran(const Statement &st);
  Outcome commitTran(const Statement &st);
  Outcome rollbackTran(const Statement &st);
  Outcome switchTriggers(const Statement &st, bool enable);
  bool switchOff(const QString &table, const QString &name, const QString &sql, ErrorSqlite *e);
  // The connection's own trigger switch is off (see matchTriggerSwitch).
  bool triggersSilenced_ = false;
  // Whether every trigger is recorded off, as found in this transaction
  // (1 or 0), or -1 when it is to be found again.
  int allOff_ = -1;
  void matchTriggerSwitch();
  Outcome dropObjects(const Statement &st);
  // Runs `steps` on the statement's existing table (its stored name given),
  // whole or not at all; a false from `steps` fails with its error.
  using TableSteps = std::function<bool(const QString &table, ErrorSqlite *e)>;
  Outcome onTableWhole(const Statement &st, const TableSteps &steps);
  bool withoutTriggers(const QString &table, ErrorSqlite *e, const std::function<bool()> &change);
  Outcome truncate(const Statement &st);
  Outcome addColumns(const Statement &st);
  Outcome createDatabase(const Statement &st);
  Outcome dropDatabase(const Statement &st);
  Outcome use(const Statement &st);

  // plain helpers on the handle
  sqlite3 *h() const { return db_.get(); }
  bool exec(const QString &sql, ErrorSqlite *e, const QStringList &binds = {}) {
    return ejecutar(h(), sql, e, binds);
  }
  QVector<QStringList> rows(const QString &sql, const QStringList &binds = {}) {
    return filas(h(), sql, binds);
  }
  bool parses(const QString &sql, ErrorSqlite *e);
  QString identityColumnList(const QString &table);
  QVector<QPair<QString, QString>> stashTriggers(const QString &table, ErrorSqlite *e);
  bool restoreTriggers(const QVector<QPair<QString, QString>> &triggers, ErrorSqlite *e);
  void addTranslated(const Statement &st, const ErrorSqlite &e, bool *nameError = nullptr);
};

} // namespace zv::sqlite
