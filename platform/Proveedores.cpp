// The real back ends' configuration from the environment, and the factory
// that opens the embedded engine or ODBC by the connection's server.
#include "platform/Proveedores.h"

#include <QDir>
#include <QProcessEnvironment>

namespace zv {

namespace {

// A connection that becomes the embedded engine or an ODBC connection when
// it is opened, according to the server the connection string names. The
// settings made before opening are handed on to the chosen back end.
class ConexionElegible : public ado::Connection {
public:
  // The configuration is kept so that each back end created later starts from it.
  explicit ConexionElegible(ProviderConfig config) : config_(std::move(config)) {}

  void open(const QString &connectionString, const QString &user, const QString &password,
            long options) override {
    // Opening while the chosen back end is open fails the same way an open ADO connection does.
    if (real_ && real_->state() == ado::adStateOpen)
      throw AppError(err::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                     QStringLiteral("ADODB.Connection"));
    const ado::ConnectionString cs(connectionString);
    // The server comes from whichever of these keys the string holds.
    const QString server = cs.value(QStringList{QStringLiteral("Server"), QStringLiteral("Data Source"),
                                                QStringLiteral("Address"), QStringLiteral("Addr"),
                                                QStringLiteral("Network Address")});
    // Only "SQLITE" in any letter case selects the embedded engine; any other server, including an
    // empty one, goes to ODBC.
    const bool sqlite = server.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0;
    // A new back end is made only on the first open or when the kind changes, so reopening the
    // same kind reuses the existing object.
    if (!real_ || sqlite != sqlite_) {
      real_ = sqlite ? createSqliteConnection(config_) : createOdbcConnection(config_);
      sqlite_ = sqlite;
    }
    // Settings made before opening are copied on every open, so a newly created back end also
    // receives them. A default database set while closed is passed on once and then forgotten.
    real_->setCommandTimeout(timeout_);
    real_->setIsolationLevel(isolation_);
    real_->setCursorLocation(cursorLocation_);
    if (!pendingDatabase_.isEmpty())
      real_->setDefaultDatabase(pendingDatabase_);
    real_->open(connectionString, user, password, options);
    pendingDatabase_.clear();
  }

  void close() override {
    if (!real_)
      throw AppError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                     QStringLiteral("ADODB.Connection"));
    real_->close();
  }
  int state() const override { return real_ ? real_->state() : ado::adStateClosed; }
  QString connectionString() const override { return real_ ? real_->connectionString() : QString(); }

  // While the back end is open, the name goes straight to it. Otherwise it waits in
  // pendingDatabase_ for the next open, and defaultDatabase reads from the same place.
  void setDefaultDatabase(const QString &name) override {
    if (real_ && real_->state() == ado::adStateOpen)
      real_->setDefaultDatabase(name);
    else
      pendingDatabase_ = name;
  }
  QString defaultDatabase() const override {
    return real_ && real_->state() == ado::adStateOpen ? real_->defaultDatabase() : pendingDatabase_;
  }
  // Each setter records its value here and forwards it when a back end exists. The getters
  // therefore answer before any open, and the value survives a switch of back end.
  void setCommandTimeout(int seconds) override {
    timeout_ = seconds;
    if (real_)
      real_->setCommandTimeout(seconds);
  }
  int commandTimeout() const override { return timeout_; }
  void setIsolationLevel(long level) override {
    isolation_ = level;
    if (real_)
      real_->setIsolationLevel(level);
  }
  long isolationLevel() const override { return isolation_; }
  void setCursorLocation(int location) override {
    cursorLocation_ = location;
    if (real_)
      real_->setCursorLocation(location);
  }
  int cursorLocation() const override { return cursorLocation_; }

  // Work that needs a back end goes through opened(), which throws until the first open has
  // created one.
  std::unique_ptr<ado::ResultSet> execute(const QString &text, long *recordsAffected, long options) override {
    return opened().execute(text, recordsAffected, options);
  }
  QVector<qint64> rowCounts() const override { return real_ ? real_->rowCounts() : QVector<qint64>(); }
  int beginTrans() override { return opened().beginTrans(); }
  void commitTrans() override { opened().commitTrans(); }
  void rollbackTrans() override { opened().rollbackTrans(); }
  // Before any open, errors are kept in this object's own list, so callers get a list either way.
  ado::ErrorList &errors() override { return real_ ? real_->errors() : errors_; }
  std::unique_ptr<ado::ResultSet> openSchema(int schema, const QVariantList &restrictions) override {
    return opened().openSchema(schema, restrictions);
  }

private:
  ProviderConfig config_;
  std::unique_ptr<ado::Connection> real_;
  bool sqlite_ = false;
  QString pendingDatabase_;
  int timeout_ = 30;
  long isolation_ = ado::adIsolationReadCommitted;
  int cursorLocation_ = ado::adUseServer;
  ado::ErrorList errors_;

  ado::Connection &opened() {
    if (!real_)
      throw AppError(
          err::ConnectionClosedOrInvalid,
          QStringLiteral("The connection cannot be used to perform this operation. It is either closed "
                         "or invalid in this context."),
          QStringLiteral("ADODB.Connection"));
    return *real_;
  }
};

} // namespace

// An unset or empty ZV_DATOS falls back to "datos" under the program folder. The SQL Server driver
// keeps its default unless ZV_ODBC_SQLSERVER is non-empty. The Oracle driver and TDS version are
// taken as they are, possibly empty.
ProviderConfig providerConfigFromEnvironment(const QString &programFolder) {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  ProviderConfig c;
  c.dataFolder = env.value(QStringLiteral("ZV_DATOS"));
  if (c.dataFolder.isEmpty())
    c.dataFolder = QDir(programFolder).filePath(QStringLiteral("datos"));
  const QString sqlServer = env.value(QStringLiteral("ZV_ODBC_SQLSERVER"));
  if (!sqlServer.isEmpty())
    c.odbcSqlServerDriver = sqlServer;
  c.odbcOracleDriver = env.value(QStringLiteral("ZV_ODBC_ORACLE"));
  c.odbcTdsVersion = env.value(QStringLiteral("ZV_ODBC_TDS_VERSION"));
  return c;
}

// Each call of the factory makes a new connection holding its own copy of the configuration.
ado::ConnectionFactory connectionFactory(const ProviderConfig &config) {
  return
      [config]() -> std::unique_ptr<ado::Connection> { return std::make_unique<ConexionElegible>(config); };
}

QString ConsultaTriggersDeshabilitados(const QString &servidor, const QString &tabla) {
  // The server is tested for the embedded engine first, ignoring blanks around it, then for "#";
  // anything else is treated as SQL Server. The table name goes into the query text as given, and
  // in upper case for Oracle.
  if (servidor.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("SELECT COUNT(*) AS N FROM zv_triggers_disabled WHERE table_name = '%1'").arg(tabla);
  // A "#" in the server marks an Oracle connection.
  if (servidor.contains(u'#'))
    return QStringLiteral("SELECT COUNT(*) AS N FROM USER_TRIGGERS WHERE TABLE_NAME = '%1' AND STATUS = 'DISABLED'")
        .arg(tabla.toUpper());
  return QStringLiteral("SELECT COUNT(*) AS N FROM sys.triggers WHERE parent_id = OBJECT_ID('%1') AND is_disabled = 1")
      .arg(tabla);
}

} // namespace zv
