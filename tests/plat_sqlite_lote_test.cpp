// The embedded engine running batches the way the server runs them: the
// recode batch, trigger switching, XACT_ABORT, the transaction count, error
// entries and the comparison rules for codes.
#include "platform/Proveedores.h"
#include "platform/sqlite/ConexionSqlite.h"
#include "support/BaseTemporal.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using zv::sqlite::ConexionSqlite;

namespace {

// Connection string that the fixture and otra() both open, so a second connection reaches the same
// database and sees only what the first has committed.
const QString kCadena = QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =DEMO;UId=DEMO;Pwd=DEMO;");

// The journal keeps its balances by triggers written in SQLite's syntax.
const QString kEsquema = QStringLiteral(
    "CREATE TABLE MA_CUENTAS (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(15) NOT NULL, Descripcion "
    "varchar(60) "
    "NULL, IMPUTABLE bit NOT NULL DEFAULT (1), CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO))\r\n"
    "CREATE TABLE MA_CUENTASADIC (CODIGO varchar(15) NOT NULL, DATO varchar(20) NULL)\r\n"
    "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) PRIMARY KEY, CUENTA varchar(15) NOT NULL, IMPORTE money "
    "NOT NULL)\r\n"
    "CREATE INDEX IX_MV_ASIENTOS_CUENTA ON MV_ASIENTOS (CUENTA)\r\n"
    "CREATE TABLE MV_SALDOS (CUENTA varchar(15) NOT NULL PRIMARY KEY, SALDO money NOT NULL)\r\n"
    "CREATE TABLE [MA_CASH-DETALLE] (ID int IDENTITY(1,1), CUENTA varchar(15) NULL)\r\n"
    "CREATE TABLE TA_CONFIGURACION (CLAVE varchar(50) NOT NULL PRIMARY KEY, VALOR varchar(255) NULL)\r\n"
    "GO\r\n"
    "CREATE TRIGGER TR_MV_ASIENTOS_I AFTER INSERT ON MV_ASIENTOS BEGIN\r\n"
    " INSERT OR IGNORE INTO MV_SALDOS (CUENTA, SALDO) VALUES (NEW.CUENTA, 0);\r\n"
    " UPDATE MV_SALDOS SET SALDO = SALDO + NEW.IMPORTE WHERE CUENTA = NEW.CUENTA;\r\n"
    "END\r\n"
    "GO\r\n"
    "CREATE TRIGGER TR_MV_ASIENTOS_U AFTER UPDATE ON MV_ASIENTOS BEGIN\r\n"
    " UPDATE MV_SALDOS SET SALDO = SALDO - OLD.IMPORTE WHERE CUENTA = OLD.CUENTA;\r\n"
    " INSERT OR IGNORE INTO MV_SALDOS (CUENTA, SALDO) VALUES (NEW.CUENTA, 0);\r\n"
    " UPDATE MV_SALDOS SET SALDO = SALDO + NEW.IMPORTE WHERE CUENTA = NEW.CUENTA;\r\n"
    "END\r\n");

// Seed rows, loaded while the journal triggers are on, so MV_SALDOS starts at 100 + 50 = 150 for
// 1.1.01 and 7 for 1.1.02; most balance checks below start from these two figures. 'tituloCaja'
// holds 1.1.02 and 'OTRA' is not named in kLote, so the recode must leave both keys as they are.
const QString kDatos = QStringLiteral(
    "INSERT INTO MA_CUENTAS (CODIGO, Descripcion, IMPUTABLE) VALUES ('1.1.01', 'Caja', 1)\r\n"
    "INSERT INTO MA_CUENTAS (CODIGO, Descripcion, IMPUTABLE) VALUES ('1.1.02', 'Bancos', 0)\r\n"
    "INSERT INTO MA_CUENTASADIC VALUES ('1.1.01', 'adicional')\r\n"
    "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.01', 100)\r\n"
    "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.01', 50)\r\n"
    "INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 7)\r\n"
    "INSERT INTO [MA_CASH-DETALLE] (CUENTA) VALUES ('1.1.01')\r\n"
    "INSERT INTO TA_CONFIGURACION VALUES ('CUENTA_CAJA', '1.1.01')\r\n"
    "INSERT INTO TA_CONFIGURACION VALUES ('tituloCaja', '1.1.02')\r\n"
    "INSERT INTO TA_CONFIGURACION VALUES ('OTRA', '1.1.01')\r\n");

// The batch the recode engine builds for the pair 1.1.01 -> 1.1.09.
const QString kLote = QStringLiteral(
    "\r\nSET XACT_ABORT ON "
    "\r\nalter table mv_asientos disable trigger all "
    "\r\nBEGIN TRANSACTION "
    "\r\nIF NOT EXISTS(SELECT * FROM MA_CUENTAS WHERE CODIGO = '1.1.09') INSERT INTO MA_CUENTAS "
    "\r\nSELECT '1.1.09',Descripcion,IMPUTABLE"
    "\r\nFROM MA_CUENTAS WHERE CODIGO = '1.1.01' "
    "\r\n "
    "\r\nUPDATE [MA_CASH-DETALLE] SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'"
    "\r\nUPDATE MV_ASIENTOS SET CUENTA = '1.1.09' WHERE CUENTA = '1.1.01'"
    "\r\nUPDATE TA_CONFIGURACION SET VALOR = '1.1.09' WHERE CLAVE = 'CUENTA_CAJA' AND VALOR = '1.1.01'"
    "\r\nUPDATE TA_CONFIGURACION SET VALOR = '1.1.09' WHERE CLAVE = 'tituloCaja' AND VALOR = '1.1.01'"
    "\r\nDELETE MA_CUENTASADIC WHERE CODIGO = '1.1.01'"
    "\r\nDELETE MA_CUENTAS WHERE CODIGO = '1.1.01'"
    "\r\n COMMIT TRANSACTION"
    "\r\n alter table mv_asientos enable trigger all ");

// Fixture: every test starts from a new DEMO database that holds kEsquema and kDatos, reached
// through the base class's cn and config.
class SqliteLote : public test::BaseTemporal {
protected:
  void SetUp() override {
    // Stops SetUp at once if the database cannot be created, so the schema is never sent to a
    // connection that did not open.
    ASSERT_NO_FATAL_FAILURE(crear(QStringLiteral("DEMO"), kCadena));
    // The GO lines split the schema into batches, so each CREATE TRIGGER reaches the engine as a
    // batch of its own, after the tables it names exist.
    cn->execute(kEsquema);
    // Runs after the triggers exist, which is what fills MV_SALDOS with the opening balances.
    cn->execute(kDatos);
  }

  // A second, independent connection on the same database; the caller owns it. Tests read through
  // it to see what another session sees: committed data, and the trigger switch stored in the
  // file.
  std::unique_ptr<ConexionSqlite> otra() {
    auto c = std::make_unique<ConexionSqlite>(config);
    c->open(kCadena);
    return c;
  }

  // The rows of a query as "a|b" texts.
  static QStringList filas(ado::Connection &c, const QString &sql) {
    // Rows come out in the order the result set holds them; NULL becomes the text "NULL", so it is
    // never confused with an empty string.
    QStringList out;
    auto rs = c.execute(sql);
    // A statement that returns no result set gives the single entry "<no result>", so an expected
    // list of rows fails visibly instead of matching an empty list.
    if (!rs)
      return {QStringLiteral("<no result>")};
    for (const auto &r : rs->rows) {
      QStringList f;
      for (const QVariant &v : r)
        f << (v.isNull() ? QStringLiteral("NULL") : v.toString());
      out << f.join(QLatin1Char('|'));
    }
    return out;
  }
  // Same rendering, on the fixture's own connection.
  QStringList filas(const QString &sql) { return filas(*cn, sql); }

  // LINEAS, a table of codes in a varchar(8), made by the engine, with 3000
  // rows of 'A1': more than its threshold for making the checks itself.
  void lineasDeCodigos() {
    // The table is declared through the engine, so the engine records the varchar(8) and its
    // length check on CUENTA.
    cn->execute(
        QStringLiteral("CREATE TABLE LINEAS (ID int IDENTITY(1,1) PRIMARY KEY, CUENTA varchar(8) NOT NULL)"));
    // The 3000 rows go in through crudoEn on the file, outside cn; an empty list back is taken as
    // success, and the assertion stops the caller's test otherwise.
    ASSERT_EQ(crudoEn(archivo(QStringLiteral("DEMO")), aLineas(QStringLiteral("LINEAS"))), QStringList());
  }
  // Fills `tabla`'s CUENTA with 3000 rows of 'A1'.
  static QString aLineas(const QString &tabla) {
    // The recursive CTE counts i from 1 to 3000 and emits one 'A1' per value, so the target table
    // gains exactly 3000 rows.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO %1 (CUENTA) SELECT 'A1' FROM n")
        .arg(tabla);
  }
  // The engine's length check of a CUENTA of 8, and a table with a check of
  // its own besides.
  static constexpr const char *kLargo8 = "CONSTRAINT \"ZVLEN_CUENTA\" CHECK (length(\"CUENTA\") <= 8)";
  // PROPIA carries kLargo8 as its length check and adds CK_PROPIA, which rejects 'X9'. The tests
  // use it to show that a table's own rule is enforced as well as the engine-style one.
  static QString tablaPropia() {
    return QStringLiteral("CREATE TABLE PROPIA (ID INTEGER PRIMARY KEY, CUENTA varchar(8) NOT NULL %1 "
                          "CONSTRAINT CK_PROPIA CHECK (CUENTA <> 'X9'))")
        .arg(QLatin1String(kLargo8));
  }

  // Runs a batch that must fail; returns the error list.
  QVector<ado::ErrorEntry> falla(const QString &sql) {
    // The batch is expected to throw AppError; if it returns normally, the test is marked failed
    // and the error list is still returned, possibly empty. That is why callers use e.value(0) or
    // assert the size first.
    try {
      cn->execute(sql);
      ADD_FAILURE() << "no error for: " << sql.toStdString();
    } catch (const AppError &e) {
      // The exception must agree with the first entry of the connection's error list in both
      // description and number, and it must carry the server provider's source text.
      EXPECT_GT(cn->errors().count(), 0);
      if (cn->errors().count() > 0) {
        EXPECT_EQ(e.description(), cn->errors().item(0).description);
        EXPECT_EQ(e.number(), cn->errors().item(0).number);
      }
      EXPECT_EQ(e.source(), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    }
    // Every entry is returned, not only the first, because several tests count the entries one
    // failing batch leaves.
    return cn->errors().all();
  }
};

// Runs the whole recode batch for 1.1.01 -> 1.1.09 and checks every table it touches, the balances
// that must stay frozen while the triggers are off, and a second run against a code that already
// exists.
TEST_F(SqliteLote, TheRecodeBatchMovesEverythingWithTheJournalTriggersOff) {
  long afectados = 0;
  // afectados receives the sum of the row counts of every data-changing statement in the batch.
  cn->execute(kLote, &afectados);
  EXPECT_EQ(cn->errors().count(), 0);
  // BEGIN and COMMIT inside the batch balance out, so no transaction is left open.
  EXPECT_EQ(cn->tranCount(), 0);
  // 1 copied account + 1 cash row + 2 journal rows + 1 key + 1 extra row + 1 account deleted
  EXPECT_EQ(afectados, 7);
  // The copy of Caja gets ID 3, the next identity value, and ID 1 is gone with the old code;
  // IMPUTABLE 1 comes across with the copy.
  EXPECT_EQ(filas(QStringLiteral("SELECT ID, CODIGO, Descripcion, IMPUTABLE FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"2|1.1.02|Bancos|0", "3|1.1.09|Caja|1"}));
  EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA FROM [MA_CASH-DETALLE]")), QStringList{"1.1.09"});
  EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, IMPORTE FROM MV_ASIENTOS ORDER BY ID")),
            (QStringList{"1.1.09|100", "1.1.09|50", "1.1.02|7"}));
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE")),
            (QStringList{"CUENTA_CAJA|1.1.09", "OTRA|1.1.01", "tituloCaja|1.1.02"}));
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTASADIC")), QStringList{"0"});
  // The balances were not touched while the triggers were off...
  EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, SALDO FROM MV_SALDOS ORDER BY CUENTA")),
            (QStringList{"1.1.01|150", "1.1.02|7"}));
  // ...and the triggers fire again afterwards.
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.09', 1)"));
  // Triggers are back on: the insert trigger creates the 1.1.09 balance at 0 and adds 1.
  EXPECT_EQ(filas(QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.09'")), QStringList{"1"});
  // Running it again for an existing new code merges instead of copying.
  cn->execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, Descripcion) VALUES ('1.1.01', 'otra vez')"));
  cn->execute(kLote);
  EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"1.1.02|Bancos", "1.1.09|Caja"}));
}

// The recode's guard for one pair, in the shape the recode sends it: when the
// new code already exists it undoes the pair and stops with its own error.
QString loteConGuarda(const QString &codigo) {
  // %1 is the new code, used three times. On a hit the guard rolls back, which also undoes the
  // DISABLE TRIGGER that ran inside the transaction, raises severity 16 and returns before any
  // UPDATE. The doubled quotes put single quotes around the code in the message.
  return QStringLiteral("SET XACT_ABORT ON\r\nBEGIN TRANSACTION\r\nalter table mv_asientos disable trigger "
                        "all\r\nIF EXISTS(SELECT * FROM MA_CUENTAS WHERE CODIGO = '%1') BEGIN ROLLBACK "
                        "TRANSACTION RAISERROR('El código nuevo ''%1'' ya existe', 16, 1) RETURN END\r\n"
                        "UPDATE MV_ASIENTOS SET CUENTA = '%1' WHERE CUENTA = '1.1.01'\r\n"
                        "alter table mv_asientos enable trigger all\r\nCOMMIT TRANSACTION")
      .arg(codigo);
}

// As the server reports them: one count per data-changing statement that
// ran, zero included; none for a false IF's body, a query or a SET, and none
// at all under NOCOUNT.
TEST_F(SqliteLote, EachChangingStatementReportsItsOwnRowCount) {
  // Statement by statement: the first UPDATE touches 2 rows (the value is rewritten unchanged);
  // the first IF is false, so its DELETE reports nothing; the SELECT reports nothing; the second
  // UPDATE reports 0; the second IF is true and its INSERT reports 1.
  cn->execute(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE WHERE CUENTA = '1.1.01'\r\n"
                             "IF EXISTS (SELECT * FROM MA_CUENTAS WHERE CODIGO = 'no existe') "
                             "DELETE MV_ASIENTOS\r\n"
                             "SELECT * FROM MA_CUENTAS\r\n"
                             "UPDATE MV_ASIENTOS SET IMPORTE = 0 WHERE CUENTA = 'no existe'\r\n"
                             "IF NOT EXISTS (SELECT * FROM MA_CUENTAS WHERE CODIGO = 'no existe') "
                             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'V')"));
  // Exactly those three counts, in order, with the zero kept.
  EXPECT_EQ(cn->rowCounts(), (QVector<qint64>{2, 0, 1}));
  // The DELETE does run and removes 'K', but with NOCOUNT on it adds no entry, and the later SET
  // NOCOUNT OFF adds none either.
  cn->execute(
      QStringLiteral("SET NOCOUNT ON\r\nDELETE TA_CONFIGURACION WHERE CLAVE = 'K'\r\nSET NOCOUNT OFF"));
  EXPECT_TRUE(cn->rowCounts().isEmpty());
}

TEST_F(SqliteLote, AGuardThatRaisesUndoesThePairAndStopsTheBatch) {
  // 1.1.02 already exists in MA_CUENTAS, so the guard fires.
  const auto e = falla(loteConGuarda(QStringLiteral("1.1.02")));
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0].description, QStringLiteral("El código nuevo '1.1.02' ya existe"));
  // The raised message carries 50000 as both its native and its error number, and state 42000.
  EXPECT_EQ(e[0].nativeError, 50000);
  EXPECT_EQ(e[0].number, 50000);
  EXPECT_EQ(e[0].sqlState, QStringLiteral("42000"));
  EXPECT_EQ(cn->tranCount(), 0);
  // Nothing after the guard ran...
  EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA FROM MV_ASIENTOS ORDER BY ID")),
            (QStringList{"1.1.01", "1.1.01", "1.1.02"}));
  // ...and switching the triggers off went with the rollback.
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM zv_triggers_disabled")), QStringList{"0"});
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 1)"));
  // 7 + 1 = 8: the journal trigger fires again, so the switch really was undone.
  EXPECT_EQ(filas(QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")), QStringList{"8"});
}

TEST_F(SqliteLote, AGuardThatHoldsLetsThePairCommit) {
  long afectados = 0;
  // 1.1.09 does not exist, so the guard passes and the UPDATE and COMMIT run.
  cn->execute(loteConGuarda(QStringLiteral("1.1.09")), &afectados);
  EXPECT_EQ(cn->errors().count(), 0);
  EXPECT_EQ(cn->tranCount(), 0);
  // Only the journal UPDATE counts: 2 lines of 1.1.01.
  EXPECT_EQ(afectados, 2);
  // Read through a new connection, which proves the transaction committed.
  EXPECT_EQ(filas(*otra(), QStringLiteral("SELECT CUENTA FROM MV_ASIENTOS ORDER BY ID")),
            (QStringList{"1.1.09", "1.1.09", "1.1.02"}));
  // The lines moved with the triggers off, which are on again afterwards.
  EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, SALDO FROM MV_SALDOS ORDER BY CUENTA")),
            (QStringList{"1.1.01|150", "1.1.02|7"}));
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 1)"));
  // 7 + 1 = 8 shows the enable at the end of the batch took effect.
  EXPECT_EQ(filas(QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")), QStringList{"8"});
}

// Severity 16 and 11 both produce error entries but stop neither the batch nor the transaction,
// even under XACT_ABORT.
TEST_F(SqliteLote, RaiserrorReportsWithoutEndingTheBatchOrTheTransaction) {
  // Not even under XACT_ABORT: the server neither rolls back nor stops for it.
  const auto e = falla(
      QStringLiteral("SET XACT_ABORT ON BEGIN TRAN UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE ID = 1 "
                     "RAISERROR('primero', 16, 1) RAISERROR(N'100%% ''segundo''', 11, 2) WITH NOWAIT, LOG "
                     "UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE ID = 2"));
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0].description, QStringLiteral("primero"));
  // '%%' comes out as one '%' and the doubled quotes as single quotes; the N prefix and the WITH
  // NOWAIT, LOG options are accepted.
  EXPECT_EQ(e[1].description, QStringLiteral("100% 'segundo'"));
  // BEGIN TRAN is never committed, so the transaction is still open after the call; the ROLLBACK
  // below clears it for the rest of the test.
  EXPECT_EQ(cn->tranCount(), 1);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS ORDER BY ID")), (QStringList{"x", "y"}));
  cn->execute(QStringLiteral("ROLLBACK"));
  // Up to severity 10 it is a message: the call does not fail.
  cn->execute(
      QStringLiteral("RAISERROR('aviso', 10, 1) UPDATE MA_CUENTAS SET Descripcion = 'z' WHERE ID = 1"));
  // Severity 10 leaves no error entry, and the UPDATE after it runs.
  EXPECT_EQ(cn->errors().count(), 0);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 1")), QStringList{"z"});
}

TEST_F(SqliteLote, ReturnEndsItsBatchAndLeavesTheTransactionAsItIs) {
  // RETURN stops the first batch before the second UPDATE and the COMMIT. The batch after GO still
  // runs, inside the transaction that is still open.
  cn->execute(QStringLiteral("BEGIN TRAN UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE ID = 1 RETURN "
                             "UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE ID = 2 COMMIT\r\nGO\r\n"
                             "UPDATE MA_CUENTAS SET IMPUTABLE = 0 WHERE ID = 1"));
  // The BEGIN TRAN was never matched, so the count stays at 1 after the call.
  EXPECT_EQ(cn->tranCount(), 1);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion, IMPUTABLE FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"x|0", "Bancos|0"}));
  // One ROLLBACK undoes the changes of both batches, because both ran inside that transaction.
  cn->execute(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion, IMPUTABLE FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"Caja|1", "Bancos|0"}));
  // The false IF governs only the RETURN, so the UPDATE that follows it runs.
  cn->execute(QStringLiteral("IF 1 = 0 RETURN UPDATE MA_CUENTAS SET Descripcion = 'w' WHERE ID = 2"));
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 2")), QStringList{"w"});
  // A value belongs to procedures: the batch does not compile.
  const auto e = falla(QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'v' RETURN 1"));
  EXPECT_EQ(e.value(0).nativeError, 178);
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTAS WHERE Descripcion = 'v'")),
            QStringList{"0"});
}

// The trigger switch is stored in the database, so every connection and every later session
// honours it until something turns it back on.
TEST_F(SqliteLote, DisabledTriggersStayOffForEveryConnectionUntilEnabled) {
  // The dbo. prefix and upper case are accepted; the same command in lower case without a schema
  // must also be accepted when the triggers are already off.
  cn->execute(QStringLiteral("ALTER TABLE dbo.MV_ASIENTOS DISABLE TRIGGER ALL"));
  cn->execute(QStringLiteral("alter table mv_asientos disable trigger all")); // harmless twice
  auto dos = otra();
  // An insert from another connection adds 3 to the journal, but the balance stays at 7.
  dos->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 3)"));
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")),
            QStringList{"7"});
  // The state is in the file: a connection opened after a "crash" sees it too.
  cn.reset();
  auto tres = otra();
  // An UPDATE from a connection opened afterwards still leaves 7, although the 1.1.02 lines
  // change.
  tres->execute(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = 9 WHERE CUENTA = '1.1.02'"));
  EXPECT_EQ(filas(*tres, QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")),
            QStringList{"7"});
  tres->execute(QStringLiteral("ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL"));
  // Enabling twice must be accepted as well.
  tres->execute(QStringLiteral("ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL"));
  // Only this insert of 1 is counted: 7 + 1 = 8. The earlier insert of 3 and the change to 9 stay
  // outside the balance.
  dos->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 1)"));
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")),
            QStringList{"8"});
  // The schema catalogue never shows the engine's own state table.
  auto tablas = dos->openSchema(ado::adSchemaTables);
  for (const auto &r : tablas->rows)
    EXPECT_FALSE(r[2].toString().startsWith(QLatin1String("zv_"))) << r[2].toString().toStdString();
}

TEST_F(SqliteLote, DisablingTriggersIsUndoneWithTheTransaction) {
  // The DISABLE runs inside an open transaction, and the next call rolls it back.
  cn->execute(QStringLiteral("BEGIN TRAN ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL"));
  cn->execute(QStringLiteral("ROLLBACK"));
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 3)"));
  // 7 + 3 = 10: the rollback took the switch back, so the trigger fired.
  EXPECT_EQ(filas(QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")), QStringList{"10"});
  // Switching triggers on a table that does not exist fails with 4902.
  const auto e = falla(QStringLiteral("ALTER TABLE NO_EXISTE DISABLE TRIGGER ALL"));
  EXPECT_EQ(e.value(0).nativeError, 4902);
}

TEST_F(SqliteLote, XactAbortOnRollsBackAtTheFirstErrorAndEndsTheBatch) {
  // The INSERT repeats the key 1.1.02 and fails. Under XACT_ABORT that rolls back the first UPDATE
  // and ends the batch, so the third UPDATE and the COMMIT never run.
  const auto e = falla(QStringLiteral("SET XACT_ABORT ON\r\nBEGIN TRANSACTION\r\n"
                                      "UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE CODIGO = '1.1.01'\r\n"
                                      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1.02')\r\n"
                                      "UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE CODIGO = '1.1.02'\r\n"
                                      "COMMIT TRANSACTION"));
  // The failure leaves two entries; only the first, 2627, is checked.
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0].nativeError, 2627);
  EXPECT_EQ(cn->tranCount(), 0);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"Caja", "Bancos"}));
  // The setting belongs to the session: the next batch still has it.
  falla(QStringLiteral(
      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1.02') UPDATE MA_CUENTAS SET Descripcion = 'z'"));
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTAS WHERE Descripcion = 'z'")),
            QStringList{"0"});
}

TEST_F(SqliteLote, XactAbortOffReportsTheFailureAndGoesOn) {
  // XACT_ABORT is off for a new session, so each failing statement is undone on its own and the
  // batch runs on to its COMMIT.
  const auto e = falla(QStringLiteral("BEGIN TRANSACTION\r\n"
                                      "UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE CODIGO = '1.1.01'\r\n"
                                      "UPDATE MA_CUENTAS SET CODIGO = '1.1.05'\r\n" // second row collides
                                      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1234567890123456')\r\n"
                                      "UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE CODIGO = '1.1.02'\r\n"
                                      "COMMIT TRANSACTION"));
  // Each of the two failing statements leaves two entries: its own error, then 3621.
  ASSERT_EQ(e.size(), 4);
  EXPECT_EQ(e[0].nativeError, 2627);
  EXPECT_EQ(e[1].nativeError, 3621);
  EXPECT_EQ(e[2].nativeError, 8152);
  EXPECT_EQ(e[2].description, QStringLiteral("String or binary data would be truncated."));
  EXPECT_EQ(e[2].sqlState, QStringLiteral("22001"));
  EXPECT_EQ(e[3].nativeError, 3621);
  EXPECT_EQ(cn->tranCount(), 0);
  // The failing statements undid only themselves.
  EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS ORDER BY ID")),
            (QStringList{"1.1.01|x", "1.1.02|y"}));
}

// Under XACT_ABORT a failing statement takes its transaction with it, so on an
// UPDATE of many rows the engine checks the lengths of the codes it sets
// itself and SQLite keeps no copy of the pages to undo the statement alone:
// every other rule still stops the statement and undoes the transaction.
TEST_F(SqliteLote, XactAbortUpdatesOfManyRowsStillKeepEveryRule) {
  // Path of the DEMO file, which crudoEn works on directly.
  const QString f = archivo(QStringLiteral("DEMO"));
  ASSERT_NO_FATAL_FAILURE(lineasDeCodigos());
  const char *len8 = kLargo8;
  // Engine-style length check for a varchar(4), used by the tables that a cascade or a trigger
  // writes into.
  const char *len4 = "CONSTRAINT \"ZVLEN_CUENTA\" CHECK (length(\"CUENTA\") <= 4)";
  for (const QString &sql : {
           // The tables are created outside the engine, but their constraints bear the engine's
           // ZVLEN_CUENTA name. HIJO's composite key references PADRE with ON UPDATE CASCADE, and
           // TR_CONTRG copies each updated CUENTA into REGISTRO.
           tablaPropia(),
           QStringLiteral("CREATE TABLE PADRE (ID INTEGER PRIMARY KEY, CUENTA varchar(8) NOT NULL %1, N int, "
                          "UNIQUE (CUENTA, N))")
               .arg(QLatin1String(len8)),
           QStringLiteral(
               "CREATE TABLE HIJO (CUENTA varchar(4) %1, N int, FOREIGN KEY (CUENTA, N) REFERENCES "
               "PADRE (CUENTA, N) ON UPDATE CASCADE)")
               .arg(QLatin1String(len4)),
           QStringLiteral("CREATE TABLE CONTRG (ID INTEGER PRIMARY KEY, CUENTA varchar(8) NOT NULL %1)")
               .arg(QLatin1String(len8)),
           QStringLiteral("CREATE TABLE REGISTRO (CUENTA varchar(4) %1)").arg(QLatin1String(len4)),
           QStringLiteral("CREATE TRIGGER TR_CONTRG AFTER UPDATE ON CONTRG BEGIN INSERT INTO REGISTRO VALUES "
                          "(NEW.CUENTA); END"),
       })
    ASSERT_EQ(crudoEn(f, sql), QStringList());
  // More rows than the engine's threshold for making the checks itself.
  for (const char *t : {"PROPIA", "CONTRG"})
    ASSERT_EQ(crudoEn(f, aLineas(QLatin1String(t))), QStringList());
  // PADRE gets 3000 'A1' rows with N from 1 to 3000, so UNIQUE (CUENTA, N) holds.
  ASSERT_EQ(
      crudoEn(f, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                "3000) INSERT INTO PADRE (CUENTA, N) SELECT 'A1', i FROM n")),
      QStringList());
  // A single child row, pointing at PADRE's ('A1', 1); a change to that parent's CUENTA cascades
  // into HIJO's varchar(4).
  ASSERT_EQ(crudoEn(f, QStringLiteral("INSERT INTO HIJO VALUES ('A1', 1)")), QStringList());

  // Each case is a table, the new value given to all 3000 rows, and the native error expected
  // first.
  struct Caso {
    const char *tabla;
    const char *valor;
    int nativo;
  } casos[] = {
      {"LINEAS", "'123456789'", 8152}, // longer than the column
      {"LINEAS", "NULL", 515},         //
      {"PROPIA", "'X9'", 547},         // a check of the table's own
      {"PADRE", "'12345'", 8152},      // fits here, not in the key that follows it
      {"CONTRG", "'12345'", 8152},     // fits here, not where its trigger writes it
  };
  // SCOPED_TRACE labels any failure inside the loop with the table and the value.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.tabla);
    SCOPED_TRACE(c.valor);
    // The small UPDATE before the big one shows the whole transaction is undone, not just the
    // failing statement.
    const auto e = falla(QStringLiteral("SET XACT_ABORT ON\r\nBEGIN TRANSACTION\r\n"
                                        "UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE CODIGO = '1.1.01'\r\n"
                                        "UPDATE %1 SET CUENTA = %2 WHERE CUENTA = 'A1'\r\n"
                                        "COMMIT TRANSACTION")
                             .arg(QLatin1String(c.tabla), QLatin1String(c.valor)));
    EXPECT_EQ(e.value(0).nativeError, c.nativo);
    // The failure under XACT_ABORT left no transaction open and put 'Caja' back.
    EXPECT_EQ(cn->tranCount(), 0);
    EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01'")),
              QStringList{"Caja"});
    // Read from the file itself: all 3000 rows still hold 'A1', so no part of the big UPDATE
    // stayed.
    EXPECT_EQ(
        crudoEn(f, QStringLiteral("SELECT count(*) FROM %1 WHERE CUENTA = 'A1'").arg(QLatin1String(c.tabla))),
        QStringList{"3000"});
  }
  // No trigger row survived from any failing case.
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT count(*) FROM REGISTRO")), QStringList{"0"});
  // A code that fits moves every row.
  long afectados = 0;
  // '12345678' is exactly 8 characters and fits LINEAS; 'B2' fits both CONTRG and REGISTRO's 4.
  cn->execute(
      QStringLiteral("SET XACT_ABORT ON BEGIN TRAN UPDATE LINEAS SET CUENTA = '12345678' WHERE CUENTA = "
                     "'A1' UPDATE CONTRG SET CUENTA = 'B2' WHERE CUENTA = 'A1' COMMIT"),
      &afectados);
  // 3000 + 3000 = 6000; the rows the trigger writes into REGISTRO add nothing to the count.
  EXPECT_EQ(afectados, 6000);
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT CUENTA, count(*) FROM LINEAS GROUP BY CUENTA")),
            QStringList{"12345678|3000"});
  // The trigger ran once for each of the 3000 updated rows.
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT count(*) FROM REGISTRO WHERE CUENTA = 'B2'")),
            QStringList{"3000"});
}

// Once an UPDATE of many rows left the checks to the engine, they stay with
// it while what follows is made by the engine too: each statement that is
// not, in the same batch or a later one, is still checked by SQLite.
TEST_F(SqliteLote, ChecksLeftToTheEngineComeBackForWhatItDoesNotCheck) {
  // Same file and LINEAS setup as the test before.
  const QString f = archivo(QStringLiteral("DEMO"));
  ASSERT_NO_FATAL_FAILURE(lineasDeCodigos());
  const char *len8 = kLargo8;
  // NOTAS carries an engine-style not-null check on NOTA. TR_CONTRG_I copies each inserted CUENTA
  // into REGISTRO's varchar(4), and TR_CONTRG_D writes OLD.CUENTA plus 'xxxx', which for 'C1' is 6
  // characters. The trailing DELETE clears the row the insert of 'C1' wrote.
  for (const QString &sql : {
           tablaPropia(),
           QStringLiteral("CREATE TABLE NOTAS (ID INTEGER PRIMARY KEY, CUENTA varchar(8) %1, NOTA varchar(4) "
                          "CONSTRAINT \"ZVNN_NOTA\" CHECK (\"NOTA\" IS NOT NULL))")
               .arg(QLatin1String(len8)),
           QStringLiteral("CREATE TABLE CONTRG (ID INTEGER PRIMARY KEY, CUENTA varchar(8) NOT NULL %1)")
               .arg(QLatin1String(len8)),
           QStringLiteral("CREATE TABLE REGISTRO (CUENTA varchar(4) CONSTRAINT \"ZVLEN_CUENTA\" CHECK "
                          "(length(\"CUENTA\") <= 4))"),
           QStringLiteral(
               "CREATE TRIGGER TR_CONTRG_I AFTER INSERT ON CONTRG BEGIN INSERT INTO REGISTRO VALUES "
               "(NEW.CUENTA); END"),
           QStringLiteral(
               "CREATE TRIGGER TR_CONTRG_D AFTER DELETE ON CONTRG BEGIN INSERT INTO REGISTRO VALUES "
               "(OLD.CUENTA || 'xxxx'); END"),
           QStringLiteral("INSERT INTO PROPIA (CUENTA) VALUES ('A1')"),
           QStringLiteral("INSERT INTO NOTAS (CUENTA, NOTA) VALUES ('A1', 'n')"),
           QStringLiteral("INSERT INTO CONTRG (CUENTA) VALUES ('C1')"),
           QStringLiteral("DELETE FROM REGISTRO"),
       })
    ASSERT_EQ(crudoEn(f, sql), QStringList());
  // Many rows: the engine makes the checks, and keeps making them for a
  // copy of a row into its own table with a code that fits.
  const QString muchas = QStringLiteral("UPDATE LINEAS SET CUENTA = 'B1' WHERE CUENTA = 'A1'\r\n"
                                        "UPDATE LINEAS SET CUENTA = 'A1' WHERE CUENTA = 'B1'\r\n");
  const QString inicio = QStringLiteral("SET XACT_ABORT ON\r\nBEGIN TRANSACTION\r\n") + muchas;
  // '12345678' fits the 8, so this copy of a row commits and leaves one extra row in LINEAS.
  cn->execute(inicio +
              QStringLiteral("INSERT INTO LINEAS (CUENTA) SELECT '12345678' FROM LINEAS WHERE ID = 1\r\n"
                             "COMMIT TRANSACTION"));
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT CUENTA, count(*) FROM LINEAS GROUP BY CUENTA")),
            (QStringList{"12345678|1", "A1|3000"}));

  // Each case is a statement that must fail, its expected native error, and the sorted distinct
  // CUENTA values its table must hold afterwards.
  struct Caso {
    const char *sentencia;
    int nativo;
    const char *tabla;
    const char *cuenta; // what the table's rows read afterwards
  } casos[] = {
      {"INSERT INTO LINEAS (CUENTA) VALUES ('123456789')", 8152, "LINEAS", "12345678,A1"},
      {"INSERT INTO LINEAS (CUENTA) SELECT '123456789' FROM LINEAS WHERE ID = 1", 8152, "LINEAS",
       "12345678,A1"},
      {"INSERT INTO NOTAS (CUENTA) SELECT 'A2' FROM NOTAS WHERE ID = 1", 515, "NOTAS", "A1"},
      {"UPDATE PROPIA SET CUENTA = 'X9' WHERE CUENTA = 'A1'", 547, "PROPIA", "A1"},
      {"UPDATE LINEAS SET CUENTA = '123456789' WHERE ID = 1", 8152, "LINEAS", "12345678,A1"},
      {"INSERT INTO CONTRG (CUENTA) SELECT '12345' FROM CONTRG WHERE ID = 1", 8152, "CONTRG", "C1"},
      {"DELETE FROM CONTRG WHERE ID = 1", 8152, "CONTRG", "C1"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sentencia);
    const QString sentencia = QLatin1String(c.sentencia);
    // Right after the rows the engine checked, and in the next batch.
    for (const QString &lote : {inicio + sentencia + QStringLiteral("\r\nCOMMIT TRANSACTION"),
                                QStringLiteral("SET XACT_ABORT ON\r\nBEGIN TRANSACTION\r\n") + sentencia +
                                    QStringLiteral("\r\nCOMMIT TRANSACTION")}) {
      const auto e = falla(lote);
      EXPECT_EQ(e.value(0).nativeError, c.nativo);
      // Under XACT_ABORT each failure leaves no transaction open.
      EXPECT_EQ(cn->tranCount(), 0);
      // group_concat over the sorted distinct values; "12345678,A1" means only the committed copy
      // at 450 and the original rows remain.
      EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT group_concat(CUENTA) FROM (SELECT DISTINCT CUENTA FROM %1 "
                                          "ORDER BY CUENTA)")
                               .arg(QLatin1String(c.tabla))),
                QStringList{QLatin1String(c.cuenta)});
    }
  }
  // Nor without XACT_ABORT, where the failing statement is undone alone.
  cn->execute(inicio + QStringLiteral("COMMIT TRANSACTION"));
  // With XACT_ABORT off, the failing UPDATE is undone alone and the COMMIT still closes the
  // transaction.
  const auto e = falla(QStringLiteral("SET XACT_ABORT OFF\r\nBEGIN TRANSACTION\r\n"
                                      "UPDATE LINEAS SET CUENTA = '123456789' WHERE CUENTA = 'A1'\r\n"
                                      "COMMIT TRANSACTION"));
  EXPECT_EQ(e.value(0).nativeError, 8152);
  EXPECT_EQ(cn->tranCount(), 0);
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT CUENTA, count(*) FROM LINEAS GROUP BY CUENTA")),
            (QStringList{"12345678|1", "A1|3000"}));
  // None of the trigger writes from the failing cases survived.
  EXPECT_EQ(crudoEn(f, QStringLiteral("SELECT count(*) FROM REGISTRO")), QStringList{"0"});
}

TEST_F(SqliteLote, UnknownObjectsEndTheBatchAndLeaveTheTransactionOpen) {
  // The same result under both settings: an unknown object ends the batch but not the transaction.
  for (const char *abort : {"OFF", "ON"}) {
    auto e = falla(QStringLiteral("SET XACT_ABORT %1 BEGIN TRAN "
                                  "UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE CODIGO = '1.1.01' "
                                  "UPDATE NO_EXISTE SET A = 1 "
                                  "UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE CODIGO = '1.1.02'")
                       .arg(QLatin1String(abort)));
    // A single entry: the third statement never runs, so it adds nothing.
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].nativeError, 208);
    EXPECT_EQ(e[0].description, QStringLiteral("Invalid object name 'NO_EXISTE'."));
    EXPECT_EQ(e[0].sqlState, QStringLiteral("42S02"));
    // The application number err::InvalidObject distinguishes this from the column error below.
    EXPECT_EQ(e[0].number, err::InvalidObject);
    // BEGIN TRAN is still open, and the first UPDATE ('x') is kept inside it.
    EXPECT_EQ(cn->tranCount(), 1) << abort;
    EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS ORDER BY ID")),
              (QStringList{"x", "Bancos"}));
    // Cleans up before the next setting is tried.
    cn->execute(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    EXPECT_EQ(cn->tranCount(), 0);
  }
  // An unknown column fails the batch with one entry; the SELECT 1 after it adds nothing.
  auto e = falla(QStringLiteral("SELECT NO_HAY FROM MA_CUENTAS SELECT 1"));
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0].nativeError, 207);
  EXPECT_EQ(e[0].description, QStringLiteral("Invalid column name 'NO_HAY'."));
  EXPECT_EQ(e[0].sqlState, QStringLiteral("42S22"));
  // err::CommandError, not err::InvalidObject as for an unknown table.
  EXPECT_EQ(e[0].number, err::CommandError);
}

TEST_F(SqliteLote, ASyntaxErrorRunsNothingOfTheBatch) {
  // The second statement has no assignment after SET, so the whole batch fails to parse and the
  // first UPDATE never runs.
  auto e = falla(
      QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'x'\r\nUPDATE MA_CUENTAS SET WHERE CODIGO = '1'"));
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0].nativeError, 102);
  EXPECT_EQ(e[0].description, QStringLiteral("Incorrect syntax near 'WHERE'."));
  EXPECT_EQ(e[0].sqlState, QStringLiteral("42000"));
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTAS WHERE Descripcion = 'x'")),
            QStringList{"0"});
  // An unclosed parenthesis is also error 102.
  e = falla(
      QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'x' SELECT * FROM MA_CUENTAS WHERE (CODIGO = '1'"));
  EXPECT_EQ(e.value(0).nativeError, 102);
  // Also after a statement that changes the schema.
  e = falla(
      QStringLiteral("ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL UPDATE MA_CUENTAS SET Descripcion = 'x' "
                     "UPDATE MA_CUENTAS SET Descripcion = WHERE CODIGO = '1'"));
  EXPECT_EQ(e.value(0).nativeError, 102);
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1.1.02', 1)"));
  // 7 + 1 = 8 proves the triggers were never switched off.
  EXPECT_EQ(filas(QStringLiteral("SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02'")), QStringList{"8"});
  // An unclosed string gives 105, and again nothing in the batch runs.
  e = falla(QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'x' SELECT 'sin cerrar"));
  EXPECT_EQ(e.value(0).nativeError, 105);
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTAS WHERE Descripcion = 'x'")),
            QStringList{"0"});
}

TEST_F(SqliteLote, TheTransactionCountNestsAcrossExecutions) {
  // The count carries over from one execute call to the next.
  cn->execute(QStringLiteral("BEGIN TRANSACTION"));
  cn->execute(QStringLiteral("BEGIN TRAN UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE CODIGO = '1.1.01'"));
  EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"2"});
  // The inner COMMIT only lowers the count to 1; nothing is durable yet.
  cn->execute(QStringLiteral("COMMIT TRAN"));
  EXPECT_EQ(cn->tranCount(), 1);
  auto dos = otra();
  // The other connection still reads 'Caja' while the outer transaction is open.
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 1")),
            QStringList{"Caja"});
  // The outermost COMMIT makes 'x' visible to the other connection.
  cn->execute(QStringLiteral("COMMIT"));
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 1")), QStringList{"x"});
  // With the count at 0, COMMIT fails with 3902 and its own message.
  auto e = falla(QStringLiteral("COMMIT TRANSACTION"));
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0].nativeError, 3902);
  EXPECT_EQ(e[0].description,
            QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  // The connection's own calls share the count.
  EXPECT_EQ(cn->beginTrans(), 1);
  EXPECT_EQ(cn->beginTrans(), 2);
  cn->execute(QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'y' WHERE ID = 1"));
  EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"2"});
  // A single ROLLBACK TRANSACTION ends both levels and discards 'y'.
  cn->execute(QStringLiteral("ROLLBACK TRANSACTION"));
  EXPECT_EQ(cn->tranCount(), 0);
  // commitTrans with no transaction open throws.
  EXPECT_THROW(cn->commitTrans(), AppError);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 1")), QStringList{"x"});
  cn->beginTrans();
  cn->execute(QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'z' WHERE ID = 1"));
  cn->commitTrans();
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE ID = 1")), QStringList{"z"});
  // Closing with a transaction open rolls it back.
  cn->execute(QStringLiteral("BEGIN TRAN DELETE MA_CUENTASADIC"));
  cn->close();
  EXPECT_EQ(filas(*dos, QStringLiteral("SELECT count(*) FROM MA_CUENTASADIC")), QStringList{"1"});
  // The closed connection refuses any further batch.
  EXPECT_THROW(cn->execute(QStringLiteral("SELECT 1")), AppError);
}

// In comparisons, case and trailing blanks are ignored on either side of the operator.
TEST_F(SqliteLote, CodesCompareIgnoringCaseAndTrailingBlanks) {
  cn->execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, Descripcion) VALUES ('ABC', 'letras')"));
  struct Caso {
    const char *where;
    const char *esperado;
  } casos[] = {
      {"CODIGO = '1.1.01   '", "1.1.01"},
      {"'1.1.01 ' = CODIGO", "1.1.01"},
      {"codigo = 'abc'", "ABC"},
      {"CODIGO IN ('abc  ', 'zz')", "ABC"},
      {"CODIGO <> '1.1.01 ' AND CODIGO <> 'abc '", "1.1.02"},
      {"CODIGO >= '1.1.02 ' AND CODIGO < 'A'", "1.1.02"},
      {"Descripcion = 'LETRAS'", "ABC"},
      {"CODIGO LIKE '1.1.0_' AND CODIGO LIKE '%2'", "1.1.02"},
  };
  // Each WHERE must select exactly its expected code.
  for (const Caso &c : casos)
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE ") + QLatin1String(c.where)),
              QStringList{QLatin1String(c.esperado)})
        << c.where;
  // Blanks count where a value is stored or matched by a pattern.
  cn->execute(QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'con blancos  ' WHERE CODIGO = 'abc  '"));
  EXPECT_EQ(filas(QStringLiteral("SELECT length(Descripcion) FROM MA_CUENTAS WHERE CODIGO = 'ABC'")),
            QStringList{"13"});
  // LIKE counts trailing blanks, so 'abc ' does not match 'ABC'.
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'abc '")),
            QStringList{"0"});
  // len() ignores trailing blanks: 2 for 'ab  ' and 11 for the stored text, against length()'s 13.
  EXPECT_EQ(
      filas(QStringLiteral("SELECT len('ab  '), len(Descripcion) FROM MA_CUENTAS WHERE CODIGO = 'ABC'")),
      QStringList{"2|11"});
}

// Dialect pieces from the server, each checked against the rows filas renders for it.
TEST_F(SqliteLote, DialectPiecesTheProgramSends) {
  struct Caso {
    const char *sql;
    QStringList esperado;
  } casos[] = {
      {"SELECT TOP 1 CODIGO FROM MA_CUENTAS ORDER BY CODIGO DESC", {"1.1.02"}},
      {"SELECT TOP (2) CODIGO FROM dbo.MA_CUENTAS with(nolock) ORDER BY CODIGO", {"1.1.01", "1.1.02"}},
      {"select codigo from MA_CUENTAS WITH  ( NOLOCK ) where codigo in (select top 1 codigo from ma_cuentas "
       "(nolock) order by codigo)",
       {"1.1.01"}},
      {"SELECT [CUENTA] FROM [dbo].[MA_CASH-DETALLE] WITH (NOLOCK, READUNCOMMITTED)", {"1.1.01"}},
      {"SELECT isnull(NULL, 'x'), substring('abcdef', 2, 3), ltrim('  a'), rtrim('a  ') + '|'",
       {"x|bcd|a|a|"}},
      {"SELECT count(*) FROM MA_CUENTAS WHERE CODIGO = N'1.1.01'", {"1"}},
      {"SELECT LEFT('12345', 2), RIGHT('12345', 2), CHARINDEX('3', '12345'), CONVERT(varchar(3), 12345)",
       {"12|45|3|123"}},
      {"SELECT CAST('12' AS int) + 1, UPPER('a'), DATALENGTH('abc')", {"13|A|3"}},
      {"SELECT CODIGO FROM MA_CUENTAS WHERE ID = (SELECT MAX(ID) FROM MA_CUENTAS)", {"1.1.02"}},
      {"IF EXISTS (SELECT * FROM MA_CUENTAS WHERE CODIGO = '1.1.01') SELECT 'si' ELSE SELECT 'no'", {"si"}},
      {"IF EXISTS (SELECT * FROM MA_CUENTAS WHERE CODIGO = '9') SELECT 'si' ELSE SELECT 'no'", {"no"}},
      {"IF 1 = 1 BEGIN SELECT 'a' SELECT 'b' END", {"a"}},
      {"SELECT CASE WHEN CODIGO = '1.1.01' THEN 'uno' ELSE 'otro' END FROM MA_CUENTAS ORDER BY ID",
       {"uno", "otro"}},
      {"SELECT OBJECT_ID('dbo.MA_CUENTAS') IS NOT NULL, OBJECT_ID('NADA') IS NULL", {"1|1"}},
  };
  // Each case's SQL is printed next to any mismatch.
  for (const Caso &c : casos)
    EXPECT_EQ(filas(QLatin1String(c.sql)), c.esperado) << c.sql;
  // DELETE without FROM, also without WHERE; TRUNCATE fires no trigger.
  long n = 0;
  // DELETE without FROM; the WHERE's trailing blank still matches, so n is 1.
  cn->execute(QStringLiteral("DELETE MA_CUENTASADIC WHERE CODIGO = '1.1.01 '"), &n);
  EXPECT_EQ(n, 1);
  // Neither FROM nor WHERE: it removes the one cash row.
  cn->execute(QStringLiteral("DELETE dbo.[MA_CASH-DETALLE]"), &n);
  EXPECT_EQ(n, 1);
  cn->execute(QStringLiteral("TRUNCATE TABLE MV_SALDOS TRUNCATE TABLE MV_ASIENTOS"));
  // The insert trigger is active again after the TRUNCATE.
  cn->execute(QStringLiteral("INSERT INTO MV_ASIENTOS (CUENTA, IMPORTE) VALUES ('1', 1)"));
  // ID 1 shows the identity restarted after the TRUNCATE.
  EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM MV_ASIENTOS")), QStringList{"1"});
  // The balance table was emptied, and only the trigger's new row for '1' is in it.
  EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM MV_SALDOS")), QStringList{"1"});
  // Statements separated by ";" and by GO lines.
  cn->execute(
      QStringLiteral("UPDATE MA_CUENTAS SET Descripcion = 'a'; UPDATE MA_CUENTAS SET Descripcion = 'b' "
                     "WHERE ID = 1;\r\nGO\r\nUPDATE MA_CUENTAS SET IMPUTABLE = 0"),
      &n);
  // 2 (every row) + 1 (ID 1) + 2 (every row after GO) = 5; the ';' and the GO both separate
  // statements.
  EXPECT_EQ(n, 2 + 1 + 2);
  EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS ORDER BY ID")), (QStringList{"b", "a"}));
  // With NOCOUNT on, nothing is counted.
  cn->execute(QStringLiteral("SET NOCOUNT ON UPDATE MA_CUENTAS SET IMPUTABLE = 1"), &n);
  // Under NOCOUNT the affected count comes back as -1, not 0.
  EXPECT_EQ(n, -1);
}

TEST_F(SqliteLote, GetdateIsLocalTimeWithMilliseconds) {
  // Two seconds of slack on each side allow for the clock moving during the call.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
  const QString t = filas(QStringLiteral("SELECT getdate()")).value(0);
  // Text form: date, then time with exactly three digits of milliseconds.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                  .match(t)
                  .hasMatch())
      << t.toStdString();
  // Parsed as local time and compared with the local clock.
  const QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  EXPECT_GE(d, antes);
  EXPECT_LE(d, QDateTime::currentDateTime().addSecs(2));
}

TEST_F(SqliteLote, ResultColumnsCarryTheDeclaredTypes) {
  // One column of each declared type the test maps.
  cn->execute(
      QStringLiteral("CREATE TABLE TIPOS (N int, G bigint, P smallint, T tinyint, B bit, D decimal(18,2), "
                     "M money, F float, R real, FE datetime, C char(3), V varchar(20), NC nchar(4), "
                     "NV nvarchar(30), TX text, NT ntext)"));
  cn->execute(QStringLiteral(
      "INSERT INTO TIPOS VALUES (1, 2, 3, 4, 1, 12.00, 5, 1.5, 2.5, '2024-05-06 07:08:09.010', "
      "'abc', 'v', 'nc', 'nv', 'tx', 'nt')"));
  auto rs = cn->execute(QStringLiteral("SELECT *, N + 1 AS CALC, 'x' AS LIT FROM TIPOS"));
  ASSERT_TRUE(rs);
  // Expected type codes in column order: the 16 declared columns, then CALC and LIT. CALC carries
  // N's code and LIT carries V's code.
  const int tipos[] = {3, 20, 2, 17, 11, 131, 6, 5, 4, 135, 129, 200, 130, 202, 201, 203, 3, 200};
  ASSERT_EQ(rs->columns.size(), 18);
  for (int i = 0; i < 18; ++i)
    EXPECT_EQ(rs->columns[i].type, tipos[i]) << rs->columns[i].name.toStdString();
  // Declared sizes are reported: 20 for V and 3 for C; N reports 4.
  EXPECT_EQ(rs->columns[11].definedSize, 20);
  EXPECT_EQ(rs->columns[10].definedSize, 3);
  EXPECT_EQ(rs->columns[0].definedSize, 4);
  EXPECT_EQ(rs->columns[0].baseTable, QStringLiteral("TIPOS"));
  const auto &r = rs->rows.at(0);
  // An int comes back as a 64-bit integer, while decimal and money come back as double.
  EXPECT_EQ(r[0].typeId(), QMetaType::LongLong);
  EXPECT_EQ(r[4], QVariant(1));
  EXPECT_EQ(r[5].typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(r[5].toDouble(), 12.0);
  EXPECT_EQ(r[6].typeId(), QMetaType::Double);
  // Milliseconds survive: '.010' reads back as 10 ms.
  EXPECT_EQ(r[9].toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
  // The nchar(4) value comes back without padding.
  EXPECT_EQ(r[12].toString(), QStringLiteral("nc"));
  // CALC = N + 1 = 2.
  EXPECT_EQ(r[16].toLongLong(), 2);
  auto ids = cn->execute(QStringLiteral("SELECT ID, CODIGO FROM MA_CUENTAS"));
  // Only the IDENTITY column is marked auto-increment.
  EXPECT_TRUE(ids->columns[0].autoIncrement);
  EXPECT_FALSE(ids->columns[1].autoIncrement);
  // The first result of a batch is the one returned.
  auto primero = cn->execute(QStringLiteral("UPDATE MA_CUENTAS SET IMPUTABLE = 1 SELECT 'uno' SELECT 'dos'"));
  ASSERT_TRUE(primero);
  EXPECT_EQ(primero->rows[0][0].toString(), QStringLiteral("uno"));
  // A batch that only changes data returns no result set.
  EXPECT_FALSE(cn->execute(QStringLiteral("UPDATE MA_CUENTAS SET IMPUTABLE = 1")));
}

TEST_F(SqliteLote, SchemaCatalogueOfTablesAndColumns) {
  cn->execute(QStringLiteral("CREATE VIEW V_CUENTAS AS SELECT CODIGO, Descripcion FROM MA_CUENTAS"));
  // Tables come back sorted by name, with the view typed VIEW and the engine's own zv_ tables left
  // out.
  auto tablas = cn->openSchema(ado::adSchemaTables);
  QStringList nombres;
  for (const auto &r : tablas->rows)
    nombres << r[tablas->columnIndex(QStringLiteral("TABLE_NAME"))].toString() + QLatin1Char(':') +
                   r[tablas->columnIndex(QStringLiteral("TABLE_TYPE"))].toString();
  EXPECT_EQ(nombres, (QStringList{"MA_CASH-DETALLE:TABLE", "MA_CUENTAS:TABLE", "MA_CUENTASADIC:TABLE",
                                  "MV_ASIENTOS:TABLE", "MV_SALDOS:TABLE", "TA_CONFIGURACION:TABLE",
                                  "V_CUENTAS:VIEW"}));
  // Restrictions are catalogue, schema, table and column. Lower-case 'demo' and 'ma_cuentas' still
  // match, and the rows report 'DEMO', 'dbo' and the declared names.
  auto cols = cn->openSchema(ado::adSchemaColumns,
                             {QStringLiteral("demo"), QVariant(), QStringLiteral("ma_cuentas"), QVariant()});
  QStringList filasCat;
  for (const auto &r : cols->rows)
    filasCat << QStringList{r[cols->columnIndex(QStringLiteral("TABLE_CATALOG"))].toString(),
                            r[cols->columnIndex(QStringLiteral("TABLE_SCHEMA"))].toString(),
                            r[cols->columnIndex(QStringLiteral("TABLE_NAME"))].toString(),
                            r[cols->columnIndex(QStringLiteral("COLUMN_NAME"))].toString(),
                            r[cols->columnIndex(QStringLiteral("ORDINAL_POSITION"))].toString(),
                            r[cols->columnIndex(QStringLiteral("DATA_TYPE"))].toString(),
                            r[cols->columnIndex(QStringLiteral("IS_NULLABLE"))].toBool() ? "YES" : "NO",
                            r[cols->columnIndex(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))].isNull()
                                ? QStringLiteral("null")
                                : r[cols->columnIndex(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))].toString()}
                    .join(QLatin1Char('|'));
  // Columns are in ordinal order; CHARACTER_MAXIMUM_LENGTH is null except for the character
  // columns, which show 15 and 60.
  EXPECT_EQ(filasCat,
            (QStringList{"DEMO|dbo|MA_CUENTAS|ID|1|3|NO|null", "DEMO|dbo|MA_CUENTAS|CODIGO|2|200|NO|15",
                         "DEMO|dbo|MA_CUENTAS|Descripcion|3|200|YES|60",
                         "DEMO|dbo|MA_CUENTAS|IMPUTABLE|4|11|NO|null"}));
  // Another catalogue's columns are not this database's.
  EXPECT_TRUE(
      cn->openSchema(ado::adSchemaColumns, {QStringLiteral("OTRA"), QVariant(), QStringLiteral("MA_CUENTAS")})
          ->rows.isEmpty());
  // A view's columns are listed like a table's: CODIGO and Descripcion.
  EXPECT_EQ(cn->openSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("V_CUENTAS")})
                ->rows.size(),
            2);
  // The column restriction 'codigo' matches CODIGO regardless of case.
  EXPECT_EQ(cn->openSchema(ado::adSchemaColumns,
                           {QVariant(), QVariant(), QStringLiteral("MA_CUENTAS"), QStringLiteral("codigo")})
                ->rows.size(),
            1);
}

TEST_F(SqliteLote, TheSqliteShellReadsTheFileAndKeepsTheTriggerSwitch) {
  // The recode commits and re-enables the triggers at its end, so they are switched off again
  // here.
  cn->execute(kLote);
  cn->execute(QStringLiteral("ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL"));
  auto shell = [&](const QString &sql) {
    QProcess p;
    // Needs a sqlite3 binary on the PATH; it runs the SQL against the connection's file with a
    // 20-second limit.
    p.start(QStringLiteral("sqlite3"), {cn->databaseFile(), sql});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  };
  // A line changed from the shell while the triggers are off leaves the
  // balance alone (it was 7)...
  const QString cambio =
      QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 1 WHERE CUENTA = '1.1.02'; "
                     "SELECT SALDO FROM MV_SALDOS WHERE CUENTA = '1.1.02';");
  EXPECT_EQ(shell(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.1.09'; ") + cambio +
                  QStringLiteral("SELECT type FROM pragma_table_info('MA_CUENTAS') WHERE name = 'CODIGO';")),
            (QStringList{"1.1.09", "7", "varchar(15)"}));
  // ...and moves it once they are on again.
  cn->execute(QStringLiteral("ALTER TABLE MV_ASIENTOS ENABLE TRIGGER ALL"));
  // The update trigger now runs: 7 - 8 + 9 = 8.
  EXPECT_EQ(shell(cambio), QStringList{"8"});
}

TEST_F(SqliteLote, ConnectionFactoryPicksTheEmbeddedEngineForServerSqlite) {
  // The factory is chosen from config; 'Data Source=sqlite' makes it an embedded connection over
  // the same database.
  auto cnx = connectionFactory(config)();
  cnx->setCommandTimeout(5);
  cnx->open(QStringLiteral(
      "Provider=SQLOLEDB.1;Data Source=sqlite;Initial Catalog=Demo;User ID=DEMO;Password=DEMO"));
  EXPECT_EQ(cnx->state(), ado::adStateOpen);
  // A timeout set before open is kept.
  EXPECT_EQ(cnx->commandTimeout(), 5);
  // Initial Catalog 'Demo' is reported as 'DEMO'.
  EXPECT_EQ(cnx->defaultDatabase(), QStringLiteral("DEMO"));
  // The same database as the fixture's: the two seeded accounts.
  EXPECT_EQ(filas(*cnx, QStringLiteral("SELECT count(*) FROM MA_CUENTAS")), QStringList{"2"});
  cnx->close();
  EXPECT_EQ(cnx->state(), ado::adStateClosed);
}

} // namespace
