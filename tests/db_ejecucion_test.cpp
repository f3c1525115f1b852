// Statement execution, the Oracle batch splitter, recordsets and the
// lost-connection handling of DB_Dll.
#include "support/EntornoPrueba.h"

using namespace zv;
using namespace zv::test;
using Op = Fallas::Operacion;

namespace {

const QString kOracle =
    QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=ORCL;Password=ORCL;");
// The string the fixture's open builds from SRV and DEMO.
const QString kSql = QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV;Database =DEMO;UId=DEMO;Pwd=DEMO;");

// Exact text of the lost-connection prompt. It names the database and server the fixture opened.
QString avisoConexionPerdida() {
  return QStringLiteral(
      "\r\n\r\n\r\nSe perdio la conexion con la base de datos DEMO\r\n Servidor SRV\r\n\r\n"
      "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n");
}

// Every test starts with DEMO opened on SRV. gEsAdmin is cleared after the open, so all tests run
// as a non-administrator.
struct Ejecucion : EntornoPrueba {
  Ejecucion() {
    bd().gServidor = QStringLiteral("SRV");
    bd().gDBName = bd().gUsuario = bd().gUserPassWord = QStringLiteral("DEMO");
    bd().OpenServerADODB(false, 3, QString(), false, false);
    bd().gEsAdmin = false;
  }
  // Both the connection's reported string and gConnString become the OraOLEDB string, switching
  // execution to the OraOLEDB route.
  void oracle() {
    guion().cadenaReportada = kOracle;
    bd().gConnString = kOracle;
  }
  // Opens counted on the first connection's script, minus the fixture's own open, give the reopens
  // made during the test.
  int reaperturas() const { return fallidas.front()->aperturas - 1; }
  void esperarAviso(int respuesta) {
    ui.expectMsg(avisoConexionPerdida(), vb::YesNo + vb::Critical, QStringLiteral("AVISO AL OPERADOR"),
                 respuesta);
  }
};

} // namespace

// The @Admin_ marker, in any letter case, is removed both from the executed text and from the
// caller's string. Without the marker, a statement with CREATE and DROP but no DELETE gets
// MA_CUENTAS rewritten as SS_MA_CUENTAS, while a plain SELECT is left as is.
TEST_F(Ejecucion, LaMarcaSeQuitaYElTextoVuelveAlLlamador) {
  struct Caso {
    const char *entrada, *ejecutada;
  };
  const Caso casos[] = {
      {"UPDATE @Admin_T SET X=1", "UPDATE T SET X=1"},
      {"UPDATE @ADMIN_T SET X=1 FROM @admin_MA_CUENTAS", "UPDATE T SET X=1 FROM MA_CUENTAS"},
      {"SELECT * FROM MA_CUENTAS WHERE 1=1", "SELECT * FROM MA_CUENTAS WHERE 1=1"},
      // CREATE and DROP without DELETE and without marker: user-scoped views
      {"DROP VIEW V CREATE VIEW V AS SELECT * FROM MA_CUENTAS WHERE 1=1",
       "DROP VIEW V CREATE VIEW V AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
      {"DROP VIEW V CREATE VIEW V AS SELECT * FROM @Admin_MA_CUENTAS WHERE 1=1",
       "DROP VIEW V CREATE VIEW V AS SELECT * FROM MA_CUENTAS WHERE 1=1"},
      {"DROP TABLE X CREATE TABLE X (A INT) DELETE FROM MA_CUENTAS WHERE 1=1",
       "DROP TABLE X CREATE TABLE X (A INT) DELETE FROM MA_CUENTAS WHERE 1=1"},
  };
  for (const Caso &c : casos) {
    QString sql = QString::fromLatin1(c.entrada);
    // sql is passed by reference and comes back as the text that was executed.
    bd().EjecutaConsultaSQL(sql);
    EXPECT_EQ(std_(guion().ejecutadas.last()), c.ejecutada) << c.entrada;
    EXPECT_EQ(std_(sql), c.ejecutada) << c.entrada;
  }
}

// The affected count and the recordset come back through the optional pointers: 100 is overwritten
// with the scripted 7, and the recordset opens with 2 rows.
TEST_F(Ejecucion, RegistrosAfectadosYRecordsetDelComando) {
  guion().respuesta = [](const QString &, long *n) {
    *n = 7;
    return filas(QStringLiteral("X"), {1, 2});
  };
  QString sql = QStringLiteral("UPDATE T SET X=1");
  long afectados = 100;
  ado::Recordset rs;
  bd().EjecutaConsultaSQL(sql, &afectados, &rs);
  EXPECT_EQ(afectados, 7);
  ASSERT_EQ(rs.state(), ado::adStateOpen);
  EXPECT_EQ(rs.recordCount(), 2);
}

// On OraOLEDB a \r-separated batch becomes begin, one execution per INSERT, then commit. Affected
// counts add onto the caller's value: 10 + 2 + 3 = 15. The caller's text is emptied once all of it
// ran.
TEST_F(Ejecucion, OracleTransaccionYDosInserciones) {
  oracle();
  guion().respuesta = [](const QString &t, long *n) {
    *n = t.contains(QLatin1String("(1)")) ? 2 : 3;
    return nullptr;
  };
  QString sql = QStringLiteral(
      "BEGIN TRANSACTION\rINSERT INTO T VALUES (1)\rINSERT INTO T VALUES (2)\rCOMMIT TRANSACTION");
  long afectados = 10;
  guion().registro.clear();
  bd().EjecutaConsultaSQL(sql, &afectados);
  EXPECT_EQ(guion().registro,
            (QStringList{QStringLiteral("begin"), QStringLiteral("exec:INSERT INTO T VALUES (1)"),
                         QStringLiteral("exec:INSERT INTO T VALUES (2)"), QStringLiteral("commit")}));
  EXPECT_EQ(afectados, 15);
  EXPECT_EQ(std_(sql), "");
}

TEST_F(Ejecucion, OracleDivideLotes) {
  oracle();
  struct Caso {
    const char *lote;
    QStringList registro;
  };
  // From the cases: a keyword followed by \n runs as SET TRANSACTION\n. PRINT and SET NOCOUNT ON
  // are dropped, and GO lines separate statements. Lower-case "begin trans" and "rollback trans"
  // map to begin and rollback. A lone SELECT runs nothing. LEN ( becomes LENGTH( and = '' becomes
  // IS NULL.
  const Caso casos[] = {
      // the keyword followed by a line feed is an ordinary statement
      {"BEGIN TRANSACTION\nINSERT INTO T VALUES (1)",
       {QStringLiteral("exec:SET TRANSACTION\n"), QStringLiteral("exec:INSERT INTO T VALUES (1)")}},
      {"PRINT 'hola' INSERT INTO A VALUES (1)\r\nGO\r\nINSERT INTO B VALUES (2)\r\nGO UPDATE C SET X=1",
       {QStringLiteral("exec:INSERT INTO A VALUES (1)"), QStringLiteral("exec:INSERT INTO B VALUES (2)"),
        QStringLiteral("exec:UPDATE C SET X=1")}},
      {"SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1)\r\nUPDATE T SET NOCOUNT = "
       "1",
       {QStringLiteral("exec:INSERT INTO T VALUES (1) \n")}},
      {"begin trans\rdelete from T\rrollback trans",
       {QStringLiteral("begin"), QStringLiteral("exec:delete from T"), QStringLiteral("rollback")}},
      {"SELECT 1 FROM DUAL", {}},
      // each statement is translated on its own
      {"UPDATE T SET X = LEN (Y) WHERE Z = ''",
       {QStringLiteral("exec:UPDATE T SET X = LENGTH(Y) WHERE Z  IS NULL ")}},
  };
  for (const Caso &c : casos) {
    guion().registro.clear();
    QString sql = QString::fromLatin1(c.lote);
    bd().EjecutaConsultaSQL(sql);
    EXPECT_EQ(guion().registro, c.registro) << c.lote;
    EXPECT_EQ(std_(sql), "") << c.lote;
  }
}

TEST_F(Ejecucion, OracleFallaAMitadDejaElRestoAlLlamador) {
  oracle();
  // Fails once, only for the statement containing "(2)".
  falla().fallarSi(QStringLiteral("(2)"), err::CommandError, 1400, 1, QStringLiteral("ORA-01400"));
  QString sql =
      QStringLiteral("INSERT INTO T VALUES (1)\rINSERT INTO T VALUES (2)\rINSERT INTO T VALUES (3)");
  bd().EjecutaConsultaSQL(sql);
  // The failing statement and those after it stay in the caller's text, joined by spaces, and the
  // error stays in the list.
  EXPECT_EQ(std_(sql), "INSERT INTO T VALUES (2) INSERT INTO T VALUES (3)");
  EXPECT_EQ(interna().errors().count(), 1);
  // the caller's repeated call goes on with the statement that failed
  guion().ejecutadas.clear();
  // The failure was scripted once, so the repeated call runs the two remaining statements and
  // empties the text.
  bd().EjecutaConsultaSQL(sql);
  EXPECT_EQ(guion().ejecutadas, (QStringList{QStringLiteral("INSERT INTO T VALUES (2)"),
                                             QStringLiteral("INSERT INTO T VALUES (3)")}));
  EXPECT_EQ(std_(sql), "");
}

// No box is expected for any of these failures; what differs is whether the errors list keeps
// them.
TEST_F(Ejecucion, FallasSinMensaje) {
  QString sql = QStringLiteral("INSERT INTO T VALUES ('muy largo')");
  falla().fallar(Op::Ejecutar, err::CommandError, 8152, 1,
                 QStringLiteral("String or binary data would be truncated."));
  bd().EjecutaConsultaSQL(sql);
  // Outside a transaction, the truncation leaves the errors list empty.
  EXPECT_EQ(interna().errors().count(), 0);
  // in a transaction the truncation stays for the caller
  sql = QStringLiteral("BEGIN TRANSACTION INSERT INTO T VALUES ('muy largo')");
  falla().fallar(Op::Ejecutar, err::CommandError, 8152, 1,
                 QStringLiteral("String or binary data would be truncated."));
  bd().EjecutaConsultaSQL(sql);
  EXPECT_EQ(interna().errors().count(), 1);
  // any other failure stays in the list, without a message
  sql = QStringLiteral("INSERT INTO T VALUES (1)");
  falla().fallar(Op::Ejecutar, err::IntegrityViolation, 2627, 1, QStringLiteral("Violation of PRIMARY KEY"));
  bd().EjecutaConsultaSQL(sql);
  ASSERT_EQ(interna().errors().count(), 1);
  EXPECT_EQ(interna().errors().item(0).nativeError, 2627);
}

// A network failure on execution reopens once and repeats the statement: two executions, the
// second one succeeding.
TEST_F(Ejecucion, ConexionPerdidaReconectaYRepite) {
  QString sql = QStringLiteral("UPDATE T SET X=1");
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1, QStringLiteral("General network error"));
  bd().EjecutaConsultaSQL(sql);
  EXPECT_EQ(reaperturas(), 1);
  EXPECT_EQ(falla().ejecuciones, 2);
  EXPECT_EQ(guion().ejecutadas.size(), 1);
}

// Five failures are scripted, but the call stops after three executions and three reopens, with
// nothing executed and no box.
TEST_F(Ejecucion, ConexionPerdidaTresVecesTerminaCallada) {
  QString sql = QStringLiteral("UPDATE T SET X=1");
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 5, QStringLiteral("General network error"));
  bd().EjecutaConsultaSQL(sql);
  EXPECT_EQ(falla().ejecuciones, 3);
  EXPECT_EQ(reaperturas(), 3);
  EXPECT_TRUE(guion().ejecutadas.isEmpty());
}

TEST_F(Ejecucion, ConexionPerdidaContadoresDelAviso) {
  QString sql = QStringLiteral("UPDATE T SET X=1");
  // three failed reopens still retry quietly
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1).fallar(Op::Abrir, err::Unspecified, 17, 3);
  bd().EjecutaConsultaSQL(sql);
  // One execution failure plus three failed opens: 3 failed and 1 successful reopen make 4, and
  // the statement then runs.
  EXPECT_EQ(reaperturas(), 4);
  EXPECT_EQ(guion().ejecutadas.size(), 1);
  // the fourth failed reopen asks; Yes tries again, and asks after every further failure
  fallidas.front()->aperturas = 1;
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1).fallar(Op::Abrir, err::Unspecified, 17, 5);
  esperarAviso(vb::Yes);
  esperarAviso(vb::Yes);
  bd().EjecutaConsultaSQL(sql);
  // With five failed opens, the first three are quiet and the fourth and fifth each prompt. The
  // sixth succeeds: 6 reopens, 2 prompts, and a second executed statement.
  EXPECT_EQ(reaperturas(), 6);
  EXPECT_EQ(guion().ejecutadas.size(), 2);
}

// Four failed reopens and a No answer: the call throws ProcessExit instead of returning.
TEST_F(Ejecucion, ConexionPerdidaNoCierraLaAplicacion) {
  QString sql = QStringLiteral("UPDATE T SET X=1");
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1).fallar(Op::Abrir, err::Unspecified, 17, 4);
  esperarAviso(vb::No);
  EXPECT_THROW(bd().EjecutaConsultaSQL(sql), ProcessExit);
}

// Inside a transaction, a lost connection is neither reopened nor repeated: one execution, no
// reopen.
TEST_F(Ejecucion, ConexionPerdidaEnTransaccionNoSeReintenta) {
  QString sql = QStringLiteral("BEGIN TRANSACTION UPDATE T SET X=1 COMMIT TRANSACTION");
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1);
  bd().EjecutaConsultaSQL(sql);
  EXPECT_EQ(reaperturas(), 0);
  EXPECT_EQ(falla().ejecuciones, 1);
}

// Code 3709 shows its description in a Critical box without reopening. The other four codes, and
// 3709 on COMMIT TRANS, expect no box.
TEST_F(Ejecucion, EjecutaConsultaRSQLMuestraLaFalla) {
  QString sql = QStringLiteral("UPDATE T SET X=1");
  falla().fallar(Op::Ejecutar, 3709, 11, 1, QStringLiteral("Conexión no válida"));
  ui.expectMsg(QStringLiteral("Conexión no válida"), vb::Critical, QStringLiteral("Aviso al operador!!!"),
               vb::OK);
  bd().EjecutaConsultaRSQL(sql);
  EXPECT_EQ(reaperturas(), 0);
  for (long n : {err::Unspecified, err::IntegrityViolation, err::InvalidObject, err::CommandError}) {
    falla().fallar(Op::Ejecutar, n, 0, 1);
    bd().EjecutaConsultaRSQL(sql);
  }
  sql = QStringLiteral("COMMIT TRANS");
  falla().fallar(Op::Ejecutar, 3709, 0, 1);
  bd().EjecutaConsultaRSQL(sql);
}

// ---------------------------------------------------------------- recordsets

TEST_F(Ejecucion, AbrirRecordsetSustituyeYTraduce) {
  // Without the administrator flag, MA_CUENTAS becomes SS_MA_CUENTAS and one DoEvents runs.
  guion().respuesta = [](const QString &, long *) {
    return filas(QStringLiteral("CODIGO"), {QStringLiteral("1")});
  };
  QString sql = QStringLiteral("SELECT TOP 1 CODIGO FROM MA_CUENTAS WHERE 1=1");
  ado::Recordset rs;
  bd().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
  // The caller's text receives the table rewrite, but not the dialect translation seen later.
  EXPECT_EQ(std_(sql), "SELECT TOP 1 CODIGO FROM SS_MA_CUENTAS WHERE 1=1");
  EXPECT_EQ(std_(guion().ejecutadas.last()), std_(sql));
  EXPECT_EQ(ui.doEventsCount, 1);
  EXPECT_FALSE(rs.eof());

  oracle();
  sql = QStringLiteral("SELECT TOP 1 CODIGO FROM MA_CUENTAS WHERE 1=1");
  // On OraOLEDB with the last argument true, TOP 1 is removed and " AND ROWNUM <= 1" is appended.
  // With false, TOP stays.
  bd().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
  EXPECT_EQ(std_(guion().ejecutadas.last()),
            "SELECT  CODIGO FROM SS_MA_CUENTAS WHERE 1=1  AND ROWNUM <= 1  ");
  bd().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, false);
  EXPECT_EQ(std_(guion().ejecutadas.last()), "SELECT TOP 1 CODIGO FROM SS_MA_CUENTAS WHERE 1=1");
}

// Given a connection pointer, the query runs on that connection and not on the main one.
TEST_F(Ejecucion, AbrirRecordsetSobreOtraConexion) {
  NiceMock<ConexionMock> otra;
  const auto guionOtra = Guion::en(otra);
  otra.open(QStringLiteral("x"), {}, {}, -1);
  QString sql = QStringLiteral("SELECT 1");
  ado::Recordset rs;
  bd().AbrirRecordset(sql, rs, &otra);
  EXPECT_EQ(guionOtra->ejecutadas, QStringList{QStringLiteral("SELECT 1")});
  EXPECT_TRUE(guion().ejecutadas.isEmpty());
}

TEST_F(Ejecucion, AbrirRecordsetConexionPerdida) {
  QString sql = QStringLiteral("SELECT 1");
  ado::Recordset rs;
  // the reconnection works at once: the counter is used up, the report asks
  falla().fallar(Op::Ejecutar, err::Unspecified, 11, 1, QStringLiteral("General network error"));
  ui.expectMsg(
      QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259) General network error"), 18,
      QStringLiteral("Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 "),
      vb::Retry);
  bd().AbrirRecordset(sql, rs);
  EXPECT_EQ(reaperturas(), 1);
  EXPECT_EQ(rs.state(), ado::adStateOpen);

  // two failed reopens ask the operator
  fallidas.front()->aperturas = 1;
  // Two failed opens, then a Yes to the prompt: the third reopen succeeds and the recordset opens.
  falla().fallar(Op::Ejecutar, 3709, 11, 1).fallar(Op::Abrir, err::Unspecified, 17, 2);
  esperarAviso(vb::Yes);
  bd().AbrirRecordset(sql, rs);
  EXPECT_EQ(reaperturas(), 3);
  EXPECT_EQ(rs.state(), ado::adStateOpen);
}

// A failure other than a lost connection goes straight to the report box. Ignore leaves the
// recordset closed without any reopen.
TEST_F(Ejecucion, AbrirRecordsetOtraFallaVaAlInforme) {
  QString sql = QStringLiteral("SELECT * FROM NO_EXISTE");
  ado::Recordset rs;
  falla().fallar(Op::Ejecutar, err::InvalidObject, 208, 1,
                 QStringLiteral("Invalid object name 'NO_EXISTE'."));
  ui.expectMsg(
      QStringLiteral("Ha ocurrido el Siguiente Error (-2147217865) Invalid object name 'NO_EXISTE'."), 18,
      QStringLiteral("Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 "),
      vb::Ignore);
  bd().AbrirRecordset(sql, rs);
  EXPECT_EQ(rs.state(), ado::adStateClosed);
  EXPECT_EQ(ui.doEventsCount, 1); // ignored: the next step ran
  EXPECT_EQ(reaperturas(), 0);
}

// CierraRecordset leaves a closed recordset alone, and closes an open one that has a pending edit
// without writing it.
TEST_F(Ejecucion, CierraRecordset) {
  guion().respuesta = [](const QString &, long *) { return filas(QStringLiteral("X"), {1}); };
  ado::Recordset rs;
  bd().CierraRecordset(rs); // closed: left alone
  EXPECT_EQ(rs.state(), ado::adStateClosed);
  rs.open(QStringLiteral("SELECT X FROM T"), bd().Cnn(), ado::adOpenKeyset, ado::adLockOptimistic);
  rs.setValue(QStringLiteral("X"), 2);
  ASSERT_NE(rs.editMode(), ado::adEditNone);
  bd().CierraRecordset(rs);
  EXPECT_EQ(rs.state(), ado::adStateClosed);
  // Only the opening SELECT was executed, so the edit to 2 was discarded.
  EXPECT_EQ(guion().ejecutadas.size(), 1); // the pending edit was not written
}
