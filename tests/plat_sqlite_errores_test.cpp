// The embedded engine's SQLite failures as the server's errors: the number,
// text and state of each kind the other engine tests do not reach, whether
// the batch goes on after it, and a lock that is not released in time.
#include "platform/AppError.h"
#include "platform/sqlite/ConexionSqlite.h"
#include "support/BaseTemporal.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

const QString kCadena = QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database=ERR;UId=sa;Pwd=;");

class SqliteErrores : public test::BaseTemporal {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(crear(QStringLiteral("ERR"), kCadena));
    cn->execute(QStringLiteral("CREATE TABLE T (A int NOT NULL PRIMARY KEY, B varchar(5) NULL)\r\n"
                               "CREATE TABLE U (A int NULL)\r\n"
                               "CREATE UNIQUE INDEX IX_U ON U (A)\r\n"
                               "INSERT INTO U VALUES (1)"));
  }

  // The errors of a batch that must fail.
  QVector<ado::ErrorEntry> falla(const QString &sql) {
    try {
      cn->execute(sql);
      ADD_FAILURE() << "no error for: " << sql.toStdString();
    } catch (const AppError &e) {
      EXPECT_EQ(e.source(), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    }
    return cn->errors().all();
  }

  bool filaNueve() {
    const auto rs = cn->execute(QStringLiteral("SELECT count(*) FROM T WHERE A = 9"));
    return rs && rs->rows.value(0).value(0).toInt() == 1;
  }
};

struct Caso {
  const char *sql;
  int native;
  const char *texto; // part of the first entry's description
  const char *estado;
  bool terminada; // followed by "The statement has been terminated."
  bool sigueLote; // the batch's next statement still runs
};

TEST_F(SqliteErrores, EachKindOfFailureReadsAsTheServersError) {
  const Caso casos[] = {
      {"SELECT T.A FROM T JOIN U ON X.A = T.A", 4104, "multi-part identifier \"X.A\"", "42000", false, false},
      {"SELECT A FROM T, U", 209, "Ambiguous column name 'A'", "42000", false, false},
      {"SELECT NOPE FROM T", 207, "Invalid column name 'NOPE'", "42S22", false, false},
      {"INSERT INTO U VALUES (2, 3)", 213, "does not match table definition", "21S01", false, true},
      {"CREATE INDEX IX_U ON U (A)", 1913, "name 'IX_U' already exists on table 'U'", "42S11", false, true},
      {"INSERT INTO U VALUES (1)", 2601, "object 'dbo.U' with unique index 'IX_U'", "23000", true, true},
      {"INSERT INTO T (B) VALUES ('x')", 515, "column 'A', table 'ERR.dbo.T'", "23000", true, true},
      {"CREATE TABLE T (C int)", 2714, "object named 'T'", "42S01", false, true},
  };
  for (const Caso &c : casos) {
    const QString sql = QString::fromLatin1(c.sql);
    SCOPED_TRACE(c.sql);
    const auto e = falla(sql + QStringLiteral("\r\nINSERT INTO T VALUES (9, 'z')"));
    ASSERT_FALSE(e.isEmpty());
    EXPECT_EQ(e[0].nativeError, c.native);
    EXPECT_TRUE(e[0].description.contains(QLatin1String(c.texto))) << e[0].description.toStdString();
    EXPECT_EQ(e[0].sqlState, QLatin1String(c.estado));
    EXPECT_EQ(e.size() > 1 && e[1].nativeError == 3621, c.terminada);
    EXPECT_EQ(filaNueve(), c.sigueLote);
    cn->execute(QStringLiteral("DELETE FROM T WHERE A = 9"));
  }
}

TEST_F(SqliteErrores, AWriteLockHeldPastTheTimeoutIsTheServersLockTimeout) {
  auto otra = std::make_unique<sqlite::ConexionSqlite>(config);
  otra->open(kCadena);
  otra->execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES (1, 'a')"));
  cn->setCommandTimeout(1);
  const auto e = falla(QStringLiteral("INSERT INTO T VALUES (2, 'b')"));
  ASSERT_FALSE(e.isEmpty());
  EXPECT_EQ(e[0].nativeError, 1222);
  EXPECT_EQ(e[0].sqlState, QStringLiteral("HYT00"));
  otra->execute(QStringLiteral("ROLLBACK"));
  cn->execute(QStringLiteral("INSERT INTO T VALUES (2, 'b')"));
}

} // namespace
