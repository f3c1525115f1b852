// The embedded engine's trigger switch as every connection sees it: it
// changes no schema (after the first switch for a trigger made by another
// tool), a trigger switched off
// by an older engine comes back, dropping clears the record; and batches
// that differ only in their literals each act on their own values.
#include "platform/AppError.h"
#include "platform/sqlite/ConexionSqlite.h"
#include "support/BaseTemporal.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zv;

namespace {

const QString kCadena = QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database=TRG;UId=sa;Pwd=;");
// SQLite syntax; each new line's IMPORTE is added to the single TOTAL row.
const QString kDisparador = QStringLiteral("CREATE TRIGGER TR_ALTA AFTER INSERT ON LINEAS BEGIN\r\n"
                                           " UPDATE TOTAL SET N = N + NEW.IMPORTE;\r\n"
                                           "END\r\n");

// cn works through the engine, while otra is a plain read-write SQLite handle on the same file.
// Its inserts fire whatever triggers the file holds.
class SqliteDisparadores : public test::BaseTemporal {
protected:
  sqlite3 *otra = nullptr; // another tool on the same file

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(crear(QStringLiteral("TRG"), kCadena));
    // GO puts the trigger text in a batch of its own, after the tables and the TOTAL row of 0.
    cn->execute(QStringLiteral("CREATE TABLE LINEAS (CUENTA varchar(15) NOT NULL, IMPORTE int NOT NULL)\r\n"
                               "CREATE TABLE TOTAL (N int NOT NULL)\r\n"
                               "INSERT INTO TOTAL VALUES (0)\r\n"
                               "GO\r\n") +
                kDisparador);
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(cn->databaseFile()).constData(), &otra, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
  }
  // sqlite3_close_v2 accepts a null handle, so TearDown also runs cleanly when the open in SetUp
  // failed.
  void TearDown() override { sqlite3_close_v2(otra); }

  // Text of the first column of the first row read through otra, or an empty string when there is
  // no row.
  QString uno(const QString &sql) {
    sqlite3_stmt *s = nullptr;
    QString out;
    EXPECT_EQ(sqlite3_prepare_v2(otra, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(otra);
    if (sqlite3_step(s) == SQLITE_ROW)
      out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
  }
  void sql(const char *text) {
    ASSERT_EQ(sqlite3_exec(otra, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(otra);
  }
  // The total after another tool adds a line of 1.
  int totalTrasAlta() {
    sql("INSERT INTO LINEAS VALUES ('x', 1)");
    return uno(QStringLiteral("SELECT N FROM TOTAL")).toInt();
  }
  // Rows in zv_triggers_disabled, the engine's record of switched-off triggers.
  int apagados() { return uno(QStringLiteral("SELECT count(*) FROM zv_triggers_disabled")).toInt(); }
  // SQLite raises schema_version on each schema change, so an unchanged value shows that a switch
  // altered no schema.
  QString version() { return uno(QStringLiteral("PRAGMA schema_version")); }
};

// Round i leaves the total at i while the trigger is off and at i + 1 once it is back on: 0 and 1,
// then 1 and 2, then 2 and 3.
TEST_F(SqliteDisparadores, SwitchingATriggerMadeByTheEngineChangesNoSchema) {
  const QString antes = version();
  for (int i = 0; i < 3; ++i) {
    cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER TR_ALTA"));
    EXPECT_EQ(apagados(), 1);
    EXPECT_EQ(totalTrasAlta(), i);
    cn->execute(QStringLiteral("ALTER TABLE LINEAS ENABLE TRIGGER TR_ALTA"));
    EXPECT_EQ(apagados(), 0);
    EXPECT_EQ(totalTrasAlta(), i + 1);
  }
  EXPECT_EQ(version(), antes);
}

// TR_OTRO adds 10 when IMPORTE is positive. While it is off, only TR_ALTA adds 1, giving 1; once
// it is on, both add 1 + 10, giving 12. An IMPORTE of 0 then adds 0 through TR_ALTA and fails
// TR_OTRO's WHEN, so the total stays 12.
TEST_F(SqliteDisparadores, ATriggerMadeByAnotherToolIsSwitchableAfterItsFirstSwitch) {
  sql("CREATE TRIGGER TR_OTRO AFTER INSERT ON LINEAS WHEN NEW.IMPORTE > 0 BEGIN UPDATE TOTAL SET N = N + 10; "
      "END");
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER TR_OTRO"));
  EXPECT_EQ(totalTrasAlta(), 1);
  cn->execute(QStringLiteral("ALTER TABLE LINEAS ENABLE TRIGGER TR_OTRO"));
  EXPECT_EQ(totalTrasAlta(), 12);
  // Its own condition still holds.
  sql("INSERT INTO LINEAS VALUES ('x', 0)");
  EXPECT_EQ(uno(QStringLiteral("SELECT N FROM TOTAL")), QStringLiteral("12"));
  // The version is read only after TR_OTRO's first switch, and switching every trigger from then
  // on keeps it.
  const QString antes = version();
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER ALL"));
  EXPECT_EQ(totalTrasAlta(), 12);
  cn->execute(QStringLiteral("ALTER TABLE LINEAS ENABLE TRIGGER ALL"));
  EXPECT_EQ(version(), antes);
}

TEST_F(SqliteDisparadores, ATriggerSwitchedOffByAnOlderEngineStaysOffUntilSwitchedOn) {
  // An older engine kept a switched-off trigger out of the schema.
  cn->close();
  // With cn closed, otra copies the trigger into the record and drops it, the state an older
  // engine left behind.
  sql("INSERT INTO zv_triggers_disabled SELECT tbl_name, name, sql FROM sqlite_master WHERE name = "
      "'TR_ALTA'; "
      "DROP TRIGGER TR_ALTA");
  // After reopening, the trigger stays off: the first line adds nothing.
  cn->open(kCadena);
  EXPECT_EQ(totalTrasAlta(), 0);
  // Switching it off again finds it in the record.
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER TR_ALTA"));
  EXPECT_EQ(apagados(), 1);
  cn->execute(QStringLiteral("ALTER TABLE LINEAS ENABLE TRIGGER TR_ALTA"));
  EXPECT_EQ(apagados(), 0);
  EXPECT_EQ(totalTrasAlta(), 1);
}

TEST_F(SqliteDisparadores, DroppingASwitchedOffTriggerOrItsTableClearsTheRecord) {
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER ALL"));
  // Dropping a switched-off trigger also removes its record and leaves no trigger in
  // sqlite_master, so the same text can be created again.
  cn->execute(QStringLiteral("DROP TRIGGER TR_ALTA"));
  EXPECT_EQ(apagados(), 0);
  EXPECT_EQ(uno(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")),
            QStringLiteral("0"));
  cn->execute(kDisparador);
  EXPECT_EQ(totalTrasAlta(), 1);
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER ALL"));
  cn->execute(QStringLiteral("DROP TABLE LINEAS"));
  EXPECT_EQ(apagados(), 0);
}

TEST_F(SqliteDisparadores, OnTheSwitchingConnectionOnlyTriggersSwitchedOffStayQuiet) {
  auto total = [&] { return uno(QStringLiteral("SELECT N FROM TOTAL")).toInt(); };
  cn->execute(QStringLiteral("CREATE TABLE OTRA (A int)\r\nGO\r\nCREATE TRIGGER TR_OTRA AFTER INSERT ON OTRA "
                             "BEGIN UPDATE TOTAL SET N = N + 100; END"));
  const QString ambas =
      QStringLiteral("BEGIN TRANSACTION INSERT INTO LINEAS VALUES ('a', 1) INSERT INTO OTRA "
                     "VALUES (1) COMMIT");
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER ALL"));
  cn->execute(ambas);
  // With LINEAS off, only OTRA's trigger fires: 0 + 100.
  EXPECT_EQ(total(), 100);
  // Every trigger off, in a transaction and out of it.
  cn->execute(QStringLiteral("ALTER TABLE OTRA DISABLE TRIGGER ALL"));
  cn->execute(ambas);
  cn->execute(QStringLiteral("INSERT INTO OTRA VALUES (1)"));
  EXPECT_EQ(total(), 100);
  // Switched on inside the transaction: the next statement fires it.
  cn->execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO LINEAS VALUES ('a', 1) ALTER TABLE LINEAS ENABLE "
                             "TRIGGER ALL INSERT INTO LINEAS VALUES ('a', 2) COMMIT"));
  // The insert before the switch adds nothing and the one after adds 2: 100 + 2.
  EXPECT_EQ(total(), 102);
  // Switched on by another connection between transactions.
  cn->execute(QStringLiteral("ALTER TABLE LINEAS DISABLE TRIGGER ALL"));
  cn->execute(ambas);
  sql("DELETE FROM zv_triggers_disabled");
  cn->execute(ambas);
  // OTRA was never switched back on, so the first ambas adds nothing. Once otra clears the record,
  // both triggers fire: 102 + 1 + 100 = 203.
  EXPECT_EQ(total(), 203);
}

// Both batches share one shape with three literals. The first renames a to z and deletes c, one
// row each, so afectados sums both statements to 2. The second renames O'Brien, written with its
// doubled quote, to y and deletes b.
TEST_F(SqliteDisparadores, BatchesOfOneShapeActOnTheirOwnLiterals) {
  const QString lote = QStringLiteral("UPDATE LINEAS SET CUENTA = '%1' WHERE CUENTA = '%2'\r\n"
                                      "DELETE FROM LINEAS WHERE CUENTA = '%3'");
  cn->execute(QStringLiteral("INSERT INTO LINEAS VALUES ('a', 1) INSERT INTO LINEAS VALUES ('b', 2) "
                             "INSERT INTO LINEAS VALUES ('c', 3) INSERT INTO LINEAS VALUES ('O''Brien', 4)"));
  long afectados = 0;
  cn->execute(lote.arg(QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("c")), &afectados);
  EXPECT_EQ(afectados, 2);
  cn->execute(lote.arg(QStringLiteral("y"), QStringLiteral("O''Brien"), QStringLiteral("b")), &afectados);
  EXPECT_EQ(afectados, 2);
  EXPECT_EQ(
      uno(QStringLiteral("SELECT group_concat(CUENTA || IMPORTE, ',') FROM (SELECT * FROM LINEAS ORDER BY "
                         "IMPORTE)")),
      QStringLiteral("z1,y4"));
  // A literal the shape cannot take as a parameter still runs as written.
  cn->execute(QStringLiteral("INSERT INTO LINEAS (CUENTA, IMPORTE) SELECT 'q' AS 'alias', 5"));
  // The 'alias' literal names a column, so the INSERT runs as written and stores one q row.
  EXPECT_EQ(uno(QStringLiteral("SELECT count(*) FROM LINEAS WHERE CUENTA = 'q'")), QStringLiteral("1"));
}

} // namespace
