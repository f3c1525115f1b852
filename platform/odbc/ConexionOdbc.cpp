// The ODBC connection: statements and batches through the driver manager,
// results typed by their columns' ADO types, transactions and the catalogue.
#include "platform/odbc/ConexionOdbc.h"

#include "platform/odbc/OdbcMapping.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zv::odbc {

// wide() and fromWide() hand QString's UTF-16 storage straight to the driver manager as SQLWCHAR.
// That only works when both are 16-bit units, so a build with 32-bit wide characters stops here
// rather than garbling every text.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace {

// Source named on errors that come from this class's own argument and state checks; errors from
// the driver carry source_ instead.
const QString kAdoSource = QStringLiteral("ADODB.Connection");
// Numbers thrown with AppError for the cases their names give: commit or rollback with no
// transaction, arguments out of range, and an unsupported schema.
constexpr long NoTransaction = -2147168242;
constexpr long BadArguments = 3001;
constexpr long NotCapable = 3251;
// A bit tested in execute's options: when it is set, the batch still runs but no result set is
// built.
constexpr long adExecuteNoRecords = 128;
// A driver that keeps failing on SQLMoreResults without moving on would keep
// the batch loop going for ever.
constexpr int kMaxConsecutiveErrors = 10000;
// Size of the buffers fetchAll reads long values through: 4096 UTF-16 units for text (8192 bytes)
// and 4096 bytes for binary. A longer value takes several SQLGetData calls.
constexpr SQLLEN kChunkUnits = 4096;

[[noreturn]] void badArguments() {
  throw AppError(BadArguments,
                 QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                "conflict with one another."),
                 kAdoSource);
}

// The pointer is into s's own storage, so s must live until the driver call returns; callers pass
// a named local for this. The const_cast is there because the ODBC signatures take non-const
// pointers even for input.
SQLWCHAR *wide(const QString &s) { return reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(s.utf16())); }

// Null for an empty text: the catalogue functions read a null argument as
// "any".
SQLWCHAR *wideOrNull(const QString &s) { return s.isEmpty() ? nullptr : wide(s); }
// SQL_NTS tells the driver to read up to the terminator; 0 goes with the null pointer that
// wideOrNull gives for empty text.
SQLSMALLINT lengthOrZero(const QString &s) { return s.isEmpty() ? 0 : SQLSMALLINT(SQL_NTS); }

// n counts UTF-16 units, not bytes.
QString fromWide(const SQLWCHAR *s, qsizetype n) {
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), n);
}

// Stops at the first zero unit or at capacity, whichever comes first, so a buffer filled to its
// end without a terminator still yields at most capacity units.
QString fromWideTerminated(const SQLWCHAR *s, qsizetype capacity) {
  qsizetype n = 0;
  while (n < capacity && s[n])
    ++n;
  return fromWide(s, n);
}

// Booleans come as 0/1 and are held as whole numbers.
bool isIntegerType(int type) {
  const ado::TypeKind k = ado::typeKind(type);
  return k == ado::TypeKind::Integer || k == ado::TypeKind::Boolean;
}

// ODBC's character form of a timestamp: "yyyy-mm-dd hh:mm:ss[.f...]"; a bare
// date stands for its midnight.
QDateTime parseTimestamp(const QString &text) {
  const QString s = text.trimmed();
  // The first ten characters must be a valid yyyy-MM-dd date. If not, the invalid QDateTime
  // returned makes typedValue keep the text.
  const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid())
    return {};
  if (s.size() == 10)
    return QDateTime(date, QTime(0, 0));
  // Position 10 must be a space or ISO's 'T', and a full hh:mm:ss must follow, so anything from 11
  // to 18 characters is refused.
  if (s.size() < 19 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')))
    return {};
  QTime time = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!time.isValid())
    return {};
  if (s.size() > 19) {
    if (s.at(19) != QLatin1Char('.'))
      return {};
    // The fraction is padded with zeros and cut to three digits, giving milliseconds. ".5" reads
    // "5000", keeps "500", and gives 500 ms. ".123456" keeps "123", so digits past the millisecond
    // are dropped, not rounded. A bare "." gives "000", which is 0 ms.
    const QString fraction = (s.mid(20) + QStringLiteral("000")).left(3);
    bool ok = false;
    // A fraction that toInt rejects makes the whole timestamp invalid, and the value stays text.
    const int ms = fraction.toInt(&ok);
    if (!ok)
      return {};
    time = time.addMSecs(ms);
  }
  return QDateTime(date, time);
}

// Text as the driver gives it, turned into the value type the column's ADO
// type promises; text that does not read as that type (typeless engines let
// any value into any column) stays text.
QVariant typedValue(const QString &text, int type) {
  bool ok = false;
  if (isIntegerType(type)) {
    // For example, " 42 " becomes the qint64 42, while "4.2" fails and is returned as the original
    // text.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(text);
  }
  if (type == ado::adNumeric || type == ado::adDecimal || type == ado::adCurrency) {
    // Exact numeric and currency values become double, so digits beyond a double's precision are
    // lost.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant(text);
  }
  if (type == ado::adDBTimeStamp || type == ado::adDate) {
    const QDateTime v = parseTimestamp(text);
    return v.isValid() ? QVariant(v) : QVariant(text);
  }
  if (type == ado::adDBDate) {
    // Only the first ten characters are parsed, through parseTimestamp's bare-date branch, and
    // only the QDate is kept.
    const QDateTime v = parseTimestamp(text.trimmed().left(10));
    return v.isValid() ? QVariant(v.date()) : QVariant(text);
  }
  if (type == ado::adDBTime) {
    const QString s = text.trimmed();
    // Only the first eight characters count, so fractional seconds are dropped, and a shorter form
    // such as "12:30" stays text.
    QTime v = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    return v.isValid() ? QVariant(v) : QVariant(text);
  }
  // Any other type keeps the driver's text unchanged.
  return text;
}

// Builds the fixed description of one column of openSchema's output; the other Column fields keep
// their defaults.
ado::Column schemaColumn(const QString &name, int type, long size) {
  ado::Column c;
  c.name = name;
  c.type = type;
  c.definedSize = size;
  return c;
}

// A null QVariant also gives empty text, so a null name and an empty name both come out as null.
QVariant textOrNull(const QVariant &v) {
  const QString s = v.toString();
  return s.isEmpty() ? QVariant() : QVariant(s);
}

// An empty restriction matches every row. An empty or null value also matches, so rows from
// drivers that give no catalogue or schema are never filtered out by them. Otherwise the names
// compare case-insensitively.
bool restrictionMatches(const QString &restriction, const QVariant &value) {
  return restriction.isEmpty() || value.toString().isEmpty() ||
         restriction.compare(value.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

// Owns one statement handle: it is allocated from the connection on construction and freed on
// destruction, so every throw or early return in execute and openSchema releases it. Copying is
// deleted so the handle is freed only once.
class ConexionOdbc::Statement {
public:
  explicit Statement(SQLHDBC dbc) { rc_ = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h); }
  ~Statement() {
    if (h != SQL_NULL_HSTMT)
      SQLFreeHandle(SQL_HANDLE_STMT, h);
  }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;
  // Callers check this before using h. After a failed allocation h stays null, and the destructor
  // then frees nothing.
  bool allocated() const { return SQL_SUCCEEDED(rc_) && h != SQL_NULL_HSTMT; }

  SQLHSTMT h = SQL_NULL_HSTMT;

private:
  SQLRETURN rc_ = SQL_ERROR;
};

// source_ starts as this generic provider name; open replaces it with the target's source.
ConexionOdbc::ConexionOdbc(const ProviderConfig &config)
    : config_(config), source_(QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers")) {}

// An open transaction is rolled back before the handles are released, as close() does.
ConexionOdbc::~ConexionOdbc() {
  if (open_ && transactionLevel_ > 0)
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  releaseHandles();
}

// Disconnects before freeing the connection handle, and frees it before the environment it came
// from. A second call finds null handles and only resets the flags, so the object can be opened
// again.
void ConexionOdbc::releaseHandles() {
  if (dbc_ != SQL_NULL_HDBC) {
    if (open_)
      SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
  }
  if (env_ != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = SQL_NULL_HENV;
  }
  open_ = false;
  transactionLevel_ = 0;
}

void ConexionOdbc::requireOpen() const {
  if (!open_)
    throw AppError(err::ConnectionClosedOrInvalid,
                   QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                  "closed or invalid in this context."),
                   kAdoSource);
}

// Reads diagnostic records from 1 upwards until SQLGetDiagRecW stops succeeding. A nonzero
// forcedNumber replaces the number derived from the SQLSTATE, which turns every record into a
// failure. A derived number of 0 is a warning: it is listed but does not make the result true.
// Entries are appended, so callers clear errors_ first when they want only fresh diagnostics.
bool ConexionOdbc::collect(SQLSMALLINT handleType, SQLHANDLE handle, long forcedNumber) {
  bool failure = false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLWCHAR> message(1024);
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                  SQLSMALLINT(message.size()), &length);
    // A message longer than the buffer comes back truncated with SQL_SUCCESS_WITH_INFO, and length
    // holds the full size. The buffer is grown to that size plus a terminator, and the same record
    // is read again.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
      message.resize(size_t(length) + 1);
      rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                          SQLSMALLINT(message.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc))
      break;
    ado::ErrorEntry e;
    // A SQLSTATE is five characters; the sixth unit of state holds the terminator.
    e.sqlState = fromWideTerminated(state, 5);
    e.number = forcedNumber ? forcedNumber : adoNumberForState(e.sqlState);
    e.description = withoutBracketPrefixes(fromWideTerminated(message.data(), qsizetype(message.size())));
    e.nativeError = long(native);
    e.source = source_;
    if (e.number != 0)
      failure = true;
    errors_.add(e);
  }
  return failure;
}

// The first entry with a nonzero number becomes the exception, so warnings listed before it are
// passed over. With no such entry the fallback is thrown. Either way, the whole list stays in
// errors_.
void ConexionOdbc::throwFirstError(long fallbackNumber, const QString &fallbackText) {
  for (const ado::ErrorEntry &e : errors_.all())
    if (e.number != 0)
      throw AppError(e.number, e.description, source_);
  throw AppError(fallbackNumber, fallbackText, source_);
}

// Clears the list first, so after a refused connection call errors_ holds only that call's
// diagnostics.
void ConexionOdbc::checkDbc(SQLRETURN rc, const QString &what) {
  if (SQL_SUCCEEDED(rc))
    return;
  errors_.clear();
  collect(SQL_HANDLE_DBC, dbc_);
  throwFirstError(err::Unspecified, what);
}

// The steps are: environment, ODBC version, connection handle, login time-out, connect. Any
// failure releases what was acquired and throws, leaving the object closed; options is not used.
void ConexionOdbc::open(const QString &connectionString, const QString &user, const QString &password,
                        long /*options*/) {
  if (open_)
    throw AppError(err::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."),
                   kAdoSource);
  errors_.clear();
  adoString_ = connectionString;
  const OdbcTarget target = odbcTarget(connectionString, user, password, config_);
  source_ = target.source;

  // env_ is reset to null so releaseHandles does not free a handle that was never allocated.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
    env_ = SQL_NULL_HENV;
    throw AppError(err::Unspecified, QStringLiteral("The ODBC driver manager could not be started."),
                   source_);
  }
  // The version has to be set on the environment before a connection handle can be allocated from
  // it; its return value is not checked.
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
    dbc_ = SQL_NULL_HDBC;
    // The connection handle does not exist yet, so the diagnostics come from the environment; the
    // forced number makes throwFirstError report them instead of the fallback.
    collect(SQL_HANDLE_ENV, env_, err::Unspecified);
    releaseHandles();
    throwFirstError(err::Unspecified, QStringLiteral("The ODBC driver manager could not be started."));
  }
  // The string's own connection time-out, else ADO's default; a driver that
  // cannot limit the login still tries it.
  bool timeoutGiven = false;
  // For example, "Connect Timeout=5" gives 5 seconds. A missing or non-numeric value leaves
  // timeoutGiven false, and that, like a negative value, gives 15.
  const int loginTimeout =
      ado::ConnectionString(connectionString)
          .value(QStringList{QStringLiteral("Connect Timeout"), QStringLiteral("Connection Timeout")})
          .toInt(&timeoutGiven);
  const SQLULEN seconds = timeoutGiven && loginTimeout >= 0 ? SQLULEN(loginTimeout) : SQLULEN(15);
  SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);

  QString odbcString = target.connectionString;
  // With SQL_DRIVER_NOPROMPT no dialog is shown: a string that lacks something the driver needs
  // simply fails.
  const SQLRETURN rc =
      SQLDriverConnectW(dbc_, nullptr, wide(odbcString), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    // Forcing the number means that records whose SQLSTATE maps to 0 are thrown too, so a failed
    // connect is never reported as warnings only.
    collect(SQL_HANDLE_DBC, dbc_, err::Unspecified);
    releaseHandles();
    throwFirstError(err::Unspecified, QStringLiteral("Unspecified error"));
  }
  // open_ must be true first, because setDefaultDatabase only sends the name to the driver when
  // the connection is open; otherwise it would merely store the name again.
  open_ = true;
  transactionLevel_ = 0;
  try {
    if (isolationChosen_)
      applyIsolation();
    if (!defaultDatabase_.isEmpty())
      setDefaultDatabase(defaultDatabase_);
  } catch (...) {
    // If the server refuses the saved isolation level or database, the connection is closed again,
    // so open either succeeds fully or leaves the object closed.
    releaseHandles();
    throw;
  }
}

void ConexionOdbc::close() {
  if (!open_)
    throw AppError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                   kAdoSource);
  // Work left uncommitted is undone, as the server would on a lost session.
  if (transactionLevel_ > 0)
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  releaseHandles();
  // Clearing the name means the next open does not apply it again; a name set while closed, before
  // open, still is applied.
  defaultDatabase_.clear();
}

int ConexionOdbc::state() const { return open_ ? ado::adStateOpen : ado::adStateClosed; }

QString ConexionOdbc::connectionString() const { return adoString_; }

// While closed, the name is only stored for open to apply. While open, it is stored only after the
// driver accepts it, so defaultDatabase_ never holds a refused name.
void ConexionOdbc::setDefaultDatabase(const QString &name) {
  if (!open_) {
    defaultDatabase_ = name; // applied when the connection opens
    return;
  }
  QString value = name;
  checkDbc(SQLSetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, wide(value), SQL_NTS),
           QStringLiteral("The default database could not be changed."));
  defaultDatabase_ = name;
}

// The driver's current catalogue takes precedence, since statements run through execute can change
// it. An empty or failed answer falls back to the stored name.
QString ConexionOdbc::defaultDatabase() const {
  if (open_) {
    SQLWCHAR buffer[512] = {};
    SQLINTEGER length = 0;
    // The length passed keeps the last unit of the zeroed buffer free, and reading stops at 511
    // units, so the text always ends inside the buffer.
    const SQLRETURN rc = SQLGetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, buffer,
                                            SQLINTEGER(sizeof(buffer) - sizeof(SQLWCHAR)), &length);
    if (SQL_SUCCEEDED(rc)) {
      const QString current = fromWideTerminated(buffer, 511);
      if (!current.isEmpty())
        return current;
    }
  }
  return defaultDatabase_;
}

void ConexionOdbc::setCommandTimeout(int seconds) {
  // Zero is accepted and means no limit, since execute only sets a query time-out when the value
  // is positive.
  if (seconds < 0)
    badArguments();
  commandTimeout_ = seconds;
}

int ConexionOdbc::commandTimeout() const { return commandTimeout_; }

void ConexionOdbc::setIsolationLevel(long level) {
  // odbcIsolation gives a negative value for a level it does not know, and such a level is refused
  // before anything is stored.
  if (odbcIsolation(level) < 0)
    badArguments();
  isolationLevel_ = level;
  isolationChosen_ = true;
  // Inside a transaction the driver cannot change it; the next one gets it.
  if (open_ && transactionLevel_ == 0)
    applyIsolation();
}

long ConexionOdbc::isolationLevel() const { return isolationLevel_; }

void ConexionOdbc::applyIsolation() {
  const long level = odbcIsolation(isolationLevel_);
  // Only positive ODBC levels are sent to the driver; a mapping of 0 leaves the driver's own level
  // in place.
  if (level <= 0)
    return;
  checkDbc(SQLSetConnectAttrW(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQLULEN(level)), 0),
           QStringLiteral("The isolation level could not be set."));
}

void ConexionOdbc::setCursorLocation(int location) {
  // Any value from 1 to adUseClient is stored as given; in this class only cursorLocation() reads
  // it back.
  if (location < 1 || location > ado::adUseClient)
    badArguments();
  cursorLocation_ = location;
}

int ConexionOdbc::cursorLocation() const { return cursorLocation_; }

ado::ErrorList &ConexionOdbc::errors() { return errors_; }

// With autocommit off, statements build up on the server until SQLEndTran; a refusal is thrown
// through checkDbc.
void ConexionOdbc::setAutocommit(bool on) {
  const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  checkDbc(
      SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER),
      QStringLiteral("The transaction mode could not be changed."));
}

// Nesting is counted. Only the outermost begin applies a chosen isolation level and turns
// autocommit off; inner begins just raise the level, so three begins return 1, 2 and 3.
int ConexionOdbc::beginTrans() {
  requireOpen();
  if (transactionLevel_ == 0) {
    if (isolationChosen_)
      applyIsolation();
    setAutocommit(false);
  }
  return ++transactionLevel_;
}

void ConexionOdbc::commitTrans() {
  requireOpen();
  if (transactionLevel_ == 0)
    throw AppError(NoTransaction, QStringLiteral("No transaction is active."), source_);
  // Each commit lowers the level by one, and only the one that reaches 0 commits on the server:
  // after begin, begin, commit, nothing has been committed yet.
  if (--transactionLevel_ > 0)
    return;
  endTransaction(SQL_COMMIT);
}

void ConexionOdbc::rollbackTrans() {
  requireOpen();
  if (transactionLevel_ == 0)
    throw AppError(NoTransaction, QStringLiteral("No transaction is active."), source_);
  // A rollback ends all nesting at once. The level is reset before the driver call, so even a
  // failed rollback leaves the object outside any transaction.
  transactionLevel_ = 0;
  endTransaction(SQL_ROLLBACK);
}

// Ends the server transaction and goes back to autocommit. On failure, autocommit is restored
// directly rather than through setAutocommit, so a second refusal cannot replace the first
// failure's diagnostics.
void ConexionOdbc::endTransaction(SQLSMALLINT completion) {
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
  if (!SQL_SUCCEEDED(rc)) {
    errors_.clear();
    collect(SQL_HANDLE_DBC, dbc_);
    // A commit that failed leaves nothing half done: undo the rest, so that
    // going back to autocommit cannot commit it after all.
    if (completion == SQL_COMMIT)
      SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_AUTOCOMMIT_ON)),
                       SQL_IS_UINTEGER);
    throwFirstError(err::Unspecified, QStringLiteral("The transaction could not be completed."));
  }
  setAutocommit(true);
}

// Works in two phases. First it describes every column to choose its ADO type and size; then it
// fetches every row, reading the columns in order with SQLGetData. Whatever out held before is
// dropped.
bool ConexionOdbc::fetchAll(Statement &st, ado::ResultSet &out) {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(st.h, &count))) {
    collect(SQL_HANDLE_STMT, st.h);
    return false;
  }
  out.columns.clear();
  out.rows.clear();
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
    std::vector<SQLWCHAR> name(256);
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN rc = SQLDescribeColW(st.h, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &sqlType,
                                   &size, &digits, &nullable);
    // The same grow-and-retry as collect, here for column names longer than 255 units.
    if (rc == SQL_SUCCESS_WITH_INFO && nameLength >= SQLSMALLINT(name.size())) {
      name.resize(size_t(nameLength) + 1);
      rc = SQLDescribeColW(st.h, c, name.data(), SQLSMALLINT(name.size()), &nameLength, &sqlType, &size,
                           &digits, &nullable);
    }
    if (!SQL_SUCCEEDED(rc)) {
      collect(SQL_HANDLE_STMT, st.h);
      return false;
    }
    // The type's name, the base table and the identity flag are extras that
    // not every driver gives; without them the SQL type alone decides.
    SQLWCHAR text[256] = {};
    SQLSMALLINT textLength = 0;
    QString typeName, baseTable;
    // Two bytes are kept back for the terminator, and text[0] is cleared between calls so one
    // attribute's text cannot pass for the next.
    if (SQL_SUCCEEDED(SQLColAttributeW(st.h, c, SQL_DESC_TYPE_NAME, text, SQLSMALLINT(sizeof(text) - 2),
                                       &textLength, nullptr)))
      typeName = fromWideTerminated(text, 255);
    text[0] = 0;
    if (SQL_SUCCEEDED(SQLColAttributeW(st.h, c, SQL_DESC_BASE_TABLE_NAME, text, SQLSMALLINT(sizeof(text) - 2),
                                       &textLength, nullptr)))
      baseTable = fromWideTerminated(text, 255);
    SQLLEN autoUnique = SQL_FALSE;
    if (!SQL_SUCCEEDED(
            SQLColAttributeW(st.h, c, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique)))
      autoUnique = SQL_FALSE;

    ado::Column col;
    // The retried name can still report more units than the buffer holds, so the length is capped
    // at the buffer less its terminator.
    col.name = fromWide(name.data(), std::min<qsizetype>(nameLength, qsizetype(name.size()) - 1));
    col.type = adoType(sqlType, typeName);
    const long fixed = fixedSize(col.type);
    // Fixed-size types take their size from fixedSize; others keep the driver's column size, so a
    // 50-character column gives definedSize 50.
    col.definedSize = fixed ? fixed : long(size);
    col.baseTable = baseTable;
    col.autoIncrement = autoUnique == SQL_TRUE;
    out.columns.push_back(col);
  }

  std::vector<SQLWCHAR> textBuffer(kChunkUnits);
  std::vector<char> binaryBuffer(kChunkUnits);
  for (;;) {
    SQLRETURN rc = SQLFetch(st.h);
    if (rc == SQL_NO_DATA)
      return true;
    // A fetch that returned a warning continues only if collect finds warnings alone; any real
    // error among its records stops the read.
    if (rc == SQL_SUCCESS_WITH_INFO) {
      if (collect(SQL_HANDLE_STMT, st.h))
        return false;
    } else if (rc != SQL_SUCCESS) {
      collect(SQL_HANDLE_STMT, st.h);
      return false;
    }
    QVector<QVariant> row(count);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
      const int type = out.columns[c - 1].type;
      QVariant &value = row[c - 1];
      // Floating-point columns are fetched as C doubles, not as text, and an adSingle value also
      // arrives as a double. Null or no data leaves the QVariant null.
      if (type == ado::adDouble || type == ado::adSingle) {
        double v = 0;
        SQLLEN indicator = 0;
        rc = SQLGetData(st.h, c, SQL_C_DOUBLE, &v, sizeof v, &indicator);
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
          collect(SQL_HANDLE_STMT, st.h);
          return false;
        }
        if (rc != SQL_NO_DATA && indicator != SQL_NULL_DATA)
          value = v;
        continue;
      }
      // Long values come in parts: each call fills the buffer (text parts end
      // with a terminator) until the driver says the value is complete.
      const bool binary = ado::typeKind(type) == ado::TypeKind::Binary;
      const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_WCHAR;
      char *buffer = binary ? binaryBuffer.data() : reinterpret_cast<char *>(textBuffer.data());
      const SQLLEN bufferBytes =
          binary ? SQLLEN(binaryBuffer.size()) : SQLLEN(textBuffer.size() * sizeof(SQLWCHAR));
      // The driver terminates each text part, so the last unit never holds data: room is 8190
      // bytes for text and 8192 for binary.
      const SQLLEN room = binary ? bufferBytes : bufferBytes - SQLLEN(sizeof(SQLWCHAR));
      QByteArray bytes;
      bool isNull = false;
      for (;;) {
        SQLLEN indicator = 0;
        rc = SQLGetData(st.h, c, cType, buffer, bufferBytes, &indicator);
        if (rc == SQL_NO_DATA)
          break;
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
          collect(SQL_HANDLE_STMT, st.h);
          return false;
        }
        if (indicator == SQL_NULL_DATA) {
          isNull = true;
          break;
        }
        // With 10000 bytes of text, the first call returns SQL_SUCCESS_WITH_INFO with indicator
        // 10000, which is more than room, so 8190 bytes are appended. The second call returns
        // SQL_SUCCESS with indicator 1810, so 1810 bytes are appended and the loop ends.
        SQLLEN part = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
        bytes.append(buffer, qsizetype(part));
        if (rc == SQL_SUCCESS)
          break;
      }
      // A null column keeps the row's default null QVariant.
      if (isNull)
        continue;
      if (binary) {
        value = bytes;
      } else {
        // The byte count is halved to UTF-16 units; the text is then converted according to the
        // column's ADO type.
        const QString textValue = fromWide(reinterpret_cast<const SQLWCHAR *>(bytes.constData()),
                                           bytes.size() / qsizetype(sizeof(SQLWCHAR)));
        value = typedValue(textValue, type);
      }
    }
    out.rows.push_back(row);
  }
}

// Runs text as one batch and drains every result. The first result with columns becomes the return
// value. Counts from the other results go to rowCounts_, and their sum to *recordsAffected. Errors
// are thrown only after the last result has been drained.
std::unique_ptr<ado::ResultSet> ConexionOdbc::execute(const QString &text, long *recordsAffected,
                                                      long options) {
  requireOpen();
  errors_.clear();
  rowCounts_.clear();
  // -1 stays when no statement reports a count.
  if (recordsAffected)
    *recordsAffected = -1;
  Statement st(dbc_);
  if (!st.allocated()) {
    collect(SQL_HANDLE_DBC, dbc_);
    throwFirstError(err::Unspecified, QStringLiteral("The statement could not be prepared."));
  }
  // A driver that cannot limit a statement's time still runs the statement.
  if (commandTimeout_ > 0)
    SQLSetStmtAttrW(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(commandTimeout_)),
                    SQL_IS_UINTEGER);

  // An options value of -1 means none were given. The result set is built only while the
  // adExecuteNoRecords bit is clear, so options 128 runs the batch and returns null.
  const bool wantRows = options == -1 || !(options & adExecuteNoRecords);
  std::unique_ptr<ado::ResultSet> first;
  bool failed = false;
  int consecutiveErrors = 0;
  QString sql = text;
  SQLRETURN rc = SQLExecDirectW(st.h, wide(sql), SQL_NTS);
  // Every result of the batch is drained, so that the errors of its later
  // statements reach the list too.
  for (bool atStart = true;; atStart = false) {
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR)
      failed = collect(SQL_HANDLE_STMT, st.h) || failed;
    if (rc == SQL_NO_DATA && !atStart)
      break;
    if (rc == SQL_ERROR) {
      failed = true;
      // Only errors in a row count towards the limit; any successful result resets it to 0.
      if (++consecutiveErrors > kMaxConsecutiveErrors)
        break;
    } else if (rc == SQL_NO_DATA) {
      rowCounts_.push_back(0); // a searched change that met no row
    } else if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
      consecutiveErrors = 0;
      SQLSMALLINT columns = 0;
      if (!SQL_SUCCEEDED(SQLNumResultCols(st.h, &columns)))
        columns = 0;
      if (columns > 0) {
        // Only the first row-returning result is read; later result sets are passed over by
        // SQLMoreResults with their rows unread.
        if (!first && wantRows) {
          auto result = std::make_unique<ado::ResultSet>();
          // A partly read result is still kept, but failed makes execute throw, so that result is
          // never returned.
          if (!fetchAll(st, *result))
            failed = true;
          first = std::move(result);
        }
      } else {
        SQLLEN rows = -1;
        // A driver that does not know the count reports -1, and such a result adds nothing to
        // rowCounts_.
        if (SQL_SUCCEEDED(SQLRowCount(st.h, &rows)) && rows >= 0)
          rowCounts_.push_back(qint64(rows));
      }
    } else {
      // Any other return, such as SQL_NEED_DATA or SQL_INVALID_HANDLE, cannot be continued, so the
      // loop stops with an error entry built here.
      failed = true;
      errors_.add({QStringLiteral("HY000"), err::Unspecified,
                   QStringLiteral("The ODBC driver gave an unexpected answer (%1).").arg(rc), 0, source_});
      break;
    }
    rc = SQLMoreResults(st.h);
  }
  // The sum of the statements' counts, or none when none counted.
  if (recordsAffected && !rowCounts_.isEmpty())
    *recordsAffected = long(std::accumulate(rowCounts_.cbegin(), rowCounts_.cend(), qint64(0)));
  if (failed)
    throwFirstError(err::CommandError, QStringLiteral("The statement failed."));
  return first;
}

// The answer is "Y" or "N". Anything but "N", a failed query included, counts as support, so a
// restriction is dropped only when the driver says it has no catalogues.
bool ConexionOdbc::hasCatalogs() {
  SQLWCHAR answer[8] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_CATALOG_NAME, answer, SQLSMALLINT(sizeof(answer)), &length)))
    return true;
  return fromWideTerminated(answer, 7) != QLatin1String("N");
}

// A zero bitmask of schema usages means the driver has no schemas; a failed query counts as
// support.
bool ConexionOdbc::hasSchemas() {
  SQLUINTEGER usage = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_SCHEMA_USAGE, &usage, sizeof(usage), nullptr)))
    return true;
  return usage != 0;
}

// Only the tables and columns schemas are served. Restrictions go by position: catalogue, schema,
// table, then table type for tables or column name for columns. The driver's rows are reshaped
// into fixed ADO column layouts.
std::unique_ptr<ado::ResultSet> ConexionOdbc::openSchema(int schema, const QVariantList &restrictions) {
  requireOpen();
  errors_.clear();
  if (schema != ado::adSchemaTables && schema != ado::adSchemaColumns)
    throw AppError(NotCapable,
                   QStringLiteral("Object or provider is not capable of performing requested operation."),
                   kAdoSource);
  // A missing or null restriction gives empty text, which means "any".
  auto restriction = [&](int i) {
    return i < restrictions.size() && !restrictions.at(i).isNull() ? restrictions.at(i).toString().trimmed()
                                                                   : QString();
  };
  // Drivers without catalogues (or schemas) find nothing when given one.
  const QString catalog = hasCatalogs() ? restriction(0) : QString();
  const QString owner = hasSchemas() ? restriction(1) : QString();
  const QString table = restriction(2);
  const QString fourth = restriction(3);

  Statement st(dbc_);
  if (!st.allocated()) {
    collect(SQL_HANDLE_DBC, dbc_);
    throwFirstError(err::Unspecified, QStringLiteral("The catalogue could not be read."));
  }
  // The names go to the driver as search patterns; the rows are matched
  // exactly afterwards, because "_" is a wildcard there.
  SQLRETURN rc;
  if (schema == ado::adSchemaTables)
    rc = SQLTablesW(st.h, wideOrNull(catalog), lengthOrZero(catalog), wideOrNull(owner), lengthOrZero(owner),
                    wideOrNull(table), lengthOrZero(table), wideOrNull(fourth), lengthOrZero(fourth));
  else
    rc = SQLColumnsW(st.h, wideOrNull(catalog), lengthOrZero(catalog), wideOrNull(owner), lengthOrZero(owner),
                     wideOrNull(table), lengthOrZero(table), wideOrNull(fourth), lengthOrZero(fourth));
  // A warning is listed but does not stop the read, because the throw that follows depends on rc
  // alone.
  if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR)
    collect(SQL_HANDLE_STMT, st.h);
  if (!SQL_SUCCEEDED(rc))
    throwFirstError(err::Unspecified, QStringLiteral("The catalogue could not be read."));
  ado::ResultSet raw;
  if (!fetchAll(st, raw))
    throwFirstError(err::Unspecified, QStringLiteral("The catalogue could not be read."));

  auto out = std::make_unique<ado::ResultSet>();
  // A driver that returns fewer columns than the standard layout gives nulls for the missing ones.
  auto at = [](const QVector<QVariant> &row, int i) { return i < row.size() ? row.at(i) : QVariant(); };
  if (schema == ado::adSchemaTables) {
    out->columns = {schemaColumn(QStringLiteral("TABLE_CATALOG"), ado::adVarWChar, 128),
                    schemaColumn(QStringLiteral("TABLE_SCHEMA"), ado::adVarWChar, 128),
                    schemaColumn(QStringLiteral("TABLE_NAME"), ado::adVarWChar, 128),
                    schemaColumn(QStringLiteral("TABLE_TYPE"), ado::adVarWChar, 128)};
    for (const auto &row : raw.rows) {
      if (!restrictionMatches(catalog, at(row, 0)) || !restrictionMatches(owner, at(row, 1)))
        continue;
      // The driver read the names as patterns, so these exact comparisons drop rows the pattern
      // let through: a restriction "A_B" also matches "AXB" there and is removed here.
      if ((!table.isEmpty() && table.compare(at(row, 2).toString(), Qt::CaseInsensitive) != 0) ||
          (!fourth.isEmpty() && fourth.compare(at(row, 3).toString(), Qt::CaseInsensitive) != 0))
        continue;
      out->rows.push_back(
          {textOrNull(at(row, 0)), textOrNull(at(row, 1)), at(row, 2).toString(), at(row, 3).toString()});
    }
    return out;
  }

  out->columns = {schemaColumn(QStringLiteral("TABLE_CATALOG"), ado::adVarWChar, 128),
                  schemaColumn(QStringLiteral("TABLE_SCHEMA"), ado::adVarWChar, 128),
                  schemaColumn(QStringLiteral("TABLE_NAME"), ado::adVarWChar, 128),
                  schemaColumn(QStringLiteral("COLUMN_NAME"), ado::adVarWChar, 128),
                  schemaColumn(QStringLiteral("ORDINAL_POSITION"), ado::adUnsignedInt, 4),
                  schemaColumn(QStringLiteral("DATA_TYPE"), ado::adUnsignedSmallInt, 2),
                  schemaColumn(QStringLiteral("IS_NULLABLE"), ado::adBoolean, 2),
                  schemaColumn(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), ado::adUnsignedInt, 4)};
  QString previousTable;
  qint64 sequence = 0;
  for (const auto &row : raw.rows) {
    if (!restrictionMatches(catalog, at(row, 0)) || !restrictionMatches(owner, at(row, 1)))
      continue;
    const QString tableName = at(row, 2).toString();
    if ((!table.isEmpty() && table.compare(tableName, Qt::CaseInsensitive) != 0) ||
        (!fourth.isEmpty() && fourth.compare(at(row, 3).toString(), Qt::CaseInsensitive) != 0))
      continue;
    // The count restarts at 1 for each new table name in arrival order, so rows for T, T, U give
    // 1, 2, 1; it is used only where the ordinal is null.
    sequence = tableName.compare(previousTable, Qt::CaseInsensitive) == 0 ? sequence + 1 : 1;
    previousTable = tableName;
    // Positions follow SQLColumns' result layout: 4 is DATA_TYPE, 5 TYPE_NAME, 6 COLUMN_SIZE, 10
    // NULLABLE, 16 ORDINAL_POSITION and 17 IS_NULLABLE.
    const int type = adoType(int(at(row, 4).toLongLong()), at(row, 5).toString());
    QVariant maxLength;
    const ado::TypeKind kind = ado::typeKind(type);
    if (kind == ado::TypeKind::Text || kind == ado::TypeKind::Binary) {
      const qint64 size = at(row, 6).toLongLong();
      // Only text and binary columns get a length. A size of 0 or less becomes 2147483647 for a
      // long type and 0 otherwise; other kinds stay null.
      maxLength = size > 0 ? size : (ado::isLongType(type) ? qint64(2147483647) : qint64(0));
    }
    const QVariant nullableFlag = at(row, 10);
    // NULLABLE decides when it is present, and only SQL_NO_NULLS counts as not nullable. When it
    // is null, only IS_NULLABLE "NO" marks the column as not nullable.
    const bool nullable = nullableFlag.isNull()
                              ? at(row, 17).toString().compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0
                              : nullableFlag.toLongLong() != SQL_NO_NULLS;
    // ODBC 2 drivers give no ordinal position: their rows come in order.
    const QVariant ordinal = at(row, 16).isNull() ? QVariant(sequence) : QVariant(at(row, 16).toLongLong());
    out->rows.push_back({textOrNull(at(row, 0)), textOrNull(at(row, 1)), tableName, at(row, 3).toString(),
                         ordinal, qint64(type), nullable, maxLength});
  }
  // Rows are sorted by catalogue, schema and table, case-insensitively, then by ordinal. A null
  // name sorts as empty text, and the stable sort keeps the driver's order for ties.
  std::stable_sort(out->rows.begin(), out->rows.end(),
                   [](const QVector<QVariant> &a, const QVector<QVariant> &b) {
                     for (int i = 0; i < 3; ++i) {
                       const int c = a.at(i).toString().compare(b.at(i).toString(), Qt::CaseInsensitive);
                       if (c != 0)
                         return c < 0;
                     }
                     return a.at(4).toLongLong() < b.at(4).toLongLong();
                   });
  return out;
}

} // namespace zv::odbc

namespace zv {

// Builds the ODBC implementation behind the generic Connection interface; config is kept for open
// to pass to odbcTarget.
std::unique_ptr<ado::Connection> createOdbcConnection(const ProviderConfig &config) {
  return std::make_unique<odbc::ConexionOdbc>(config);
}

} // namespace zv
