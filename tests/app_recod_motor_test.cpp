// The recode engine on a temporary demo, driven as the save command runs it:
// every referencing column and configuration key follows the new code, a
// failing batch leaves nothing behind, and the run's answers to errors,
// refusals and the witness question.
#include "app/CampoValida.h"
#include "app/ProcesoPrincipal.h"
#include "app/RevisionHoja.h"
#include "support/ConexionMock.h"
#include "support/DemoTemporal.h"
#include "support/FakeSistema.h"
#include "support/HojaDobles.h"
#include "support/PedidoTestigo.h"
#include "support/ScriptedUi.h"
#include "support/VentanaDemo.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using zv::app::Lib_ClsRecodificacion;

namespace {

// The title most operator messages carry; the server's own messages show "recodificador" instead.
const QString kAviso = QStringLiteral("Aviso al operador");

// Returns the first value of the first row, or a null QVariant when there is no result or no row;
// toInt turns the null into 0.
QVariant escalar(ado::Connection &cn, const QString &sql) {
  auto r = cn.execute(sql);
  return r && !r->rows.isEmpty() ? r->rows.first().value(0) : QVariant();
}

int contar(ado::Connection &cn, const QString &tabla, const QString &columna, const QString &codigo) {
  return escalar(cn, "SELECT COUNT(*) FROM " + tabla + " WHERE " + columna + " = '" +
                         QString(codigo).replace("'", "''") + "'")
      .toInt();
}

// Every row of every table, as text, so that two states can be compared.
QStringList volcado(ado::Connection &cn) {
  // Views are skipped. Each table's lines are sorted, so two dumps match whenever the same rows
  // are there in any order, and each table is headed by its name and row count.
  QStringList todo;
  auto tablas = cn.openSchema(ado::adSchemaTables, {});
  const int n = tablas->columnIndex("TABLE_NAME"), t = tablas->columnIndex("TABLE_TYPE");
  for (const auto &f : tablas->rows) {
    if (f.value(t).toString() != "TABLE")
      continue;
    const QString tabla = f.value(n).toString();
    auto filas = cn.execute("SELECT * FROM [" + tabla + "]");
    QStringList lineas;
    for (const auto &fila : filas->rows) {
      QStringList valores;
      for (const QVariant &v : fila)
        valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      lineas << tabla + ": " + valores.join('|');
    }
    lineas.sort();
    todo << tabla + QString(" (%1)").arg(lineas.size()) << lineas;
  }
  return todo;
}

// The journal's balances, per account, from the lines and from MV_SALDOS.
QMap<QString, double> saldos(ado::Connection &cn, const QString &tabla) {
  QMap<QString, double> m;
  // The net for each account is its debit sum minus its credit sum.
  auto r = cn.execute("SELECT CUENTA, SUM(Debe) - SUM(Haber) FROM " + tabla + " GROUP BY CUENTA");
  // Accounts within 0.004 of zero are left out and the rest are rounded to cents, so tiny float
  // residues don't make two maps differ: 12.3456 becomes round(1234.56)/100 = 12.35.
  for (const auto &f : r->rows)
    if (std::abs(f[1].toDouble()) > 0.004)
      m[f[0].toString()] = std::round(f[1].toDouble() * 100) / 100;
  return m;
}

// Whether the journal's triggers keep MV_SALDOS up to date.
bool triggersActivos(ado::Connection &cn, const QString &cuenta) {
  // An account missing from the map reads as 0 through value().
  const double antes = saldos(cn, "MV_SALDOS").value(cuenta);
  // A debit of 7 posted under entry 9100 must raise MV_SALDOS by exactly 7 if the triggers run.
  // The line is deleted again afterwards.
  cn.execute("INSERT INTO MV_ASIENTOS (NroAsiento, Renglon, Fecha, CUENTA, Debe, Haber) VALUES "
             "(9100, 1, '2024-12-31 00:00:00', '" +
             cuenta + "', 7, 0)");
  const double despues = saldos(cn, "MV_SALDOS").value(cuenta);
  cn.execute("DELETE FROM MV_ASIENTOS WHERE NroAsiento = 9100");
  // True only when the rise is 7 within 0.001; a balance that didn't move, or moved twice, gives
  // false.
  return std::abs(despues - antes - 7) < 0.001;
}

using test::pedidoTestigo;

// Records how the notice is used instead of showing it. The same type serves as the run's notice
// and as its progress display.
struct CartelPrueba : startup::Cartel {
  int cierres = 0;
  QStringList inicios, lineas;
  int cancelarEn = 0; // the showing at which the operator presses cancel (0: never)
  bool cancelado = false;
  std::function<void()> alCeder; // what the event loop runs while the notice yields
  void CartelInicio(const QString &titulo, bool permite) override {
    inicios << titulo + (permite ? "|cancelable" : "");
    // Each start clears a cancel left from an earlier run. lineas is not cleared, so cancelarEn
    // counts showings since the test last cleared it.
    cancelado = false;
  }
  void CartelMostrar(bool &c, const std::optional<QVariant> &l1, const std::optional<QVariant> &l2,
                     const std::optional<QVariant> &) override {
    lineas << l1.value_or(QVariant()).toString() + "|" + l2.value_or(QVariant()).toString();
    // With cancelarEn = 2, the first showing passes and the second sets the flag.
    if (cancelarEn > 0 && lineas.size() == cancelarEn)
      cancelado = true;
    // alCeder runs before the flag is handed back, standing in for events handled while the notice
    // yields.
    if (alCeder)
      alCeder();
    c = cancelado;
  }
  void CartelCerrar() override { ++cierres; }
};

// Members initialise in declaration order: entorno needs demo, bd needs entorno, and validacion,
// hoja and motor each need members above them. This order must be kept.
class Motor : public ::testing::Test {
protected:
  test::DemoTemporal demo{300};
  test::FakeSistema sistema;
  test::ScriptedUi ui;
  db::EntornoDB entorno{ui, sistema, connectionFactory(demo.config())};
  db::DB_Dll &bd = entorno.principal();
  app::ValidacionCuentas validacion{bd, ui};
  app::HojaRecodificacion hoja{ui, validacion};
  kit::DialogoArchivo dialogo{ui};
  Lib_ClsRecodificacion motor{hoja, bd, dialogo};
  test::InformeGuion informe;
  CartelPrueba cartel;
  QStringList estados, lotes;
  // Read through the SoloGenerar callback whenever the engine asks, so a test sets it before the
  // run.
  bool soloGenerar = false;

  void SetUp() override {
    ASSERT_TRUE(demo.valida());
    sistema.programFolder = demo.carpeta();
    // An ASSERT in SetUp stops the test here, before any sheet is built on a demo that failed to
    // open.
    ASSERT_TRUE(test::abrirDemo(entorno));
    // Prepares the sheet rows that fila writes into.
    hoja.InicializaGrid2();
    motor.CartelMostrar = [this](const QString &m) { estados << m; };
    motor.MostrarSQL = [this](const QString &s) { lotes << s; };
    motor.SoloGenerar = [this] { return soloGenerar; };
    // Reports go to informe instead of to the operator; tests check the routine names it collects.
    motor.InformarError = informe.funcion();
    motor.cartel = &cartel;
    motor.carpetaPrograma = demo.carpeta();
    motor.tituloVentana = "Recodificación de Cuentas Contables";
  }
  ado::Connection &cn() { return bd.Cnn(); }

  // One row of the sheet, leaving the empty row that typing leaves last.
  void fila(const QString &act, const QString &nvo, const QString &suc = {}, const QString &desc = {}) {
    app::Grilla &g = hoja.MSFlexGrid1;
    // The last row is the blank one. It receives the pair, and AddRow leaves a new blank row below
    // it.
    const int r = g.Rows() - 1;
    // Columns are 0 for the current code, 1 for the description, 2 for the new code and 3 for the
    // branch.
    g.setTextMatrix(r, 0, act);
    g.setTextMatrix(r, 1, desc);
    g.setTextMatrix(r, 2, nvo);
    g.setTextMatrix(r, 3, suc);
    g.AddRow();
  }
  void esperarPreguntaFinal(int respuesta = vb::No) {
    ui.expectMsg(Lib_ClsRecodificacion::PreguntaTestigo(), vb::YesNo + vb::Question, kAviso, respuesta);
  }
  // Rejects, from inside the batch, the journal balances' move to `cuenta`.
  void rechazarSaldosDe(const QString &cuenta) {
    // Fires only when a MV_SALDOS row is moved to that account. RAISE(ABORT) fails the statement
    // with this text, which the tests then expect to see shown.
    cn().execute("CREATE TRIGGER TR_PRUEBA_RECHAZO BEFORE UPDATE ON MV_SALDOS WHEN NEW.CUENTA = '" + cuenta +
                 "' BEGIN SELECT RAISE(ABORT, 'saldo rechazado por la prueba'); END");
  }
};

TEST_F(Motor, UnaCorridaLlevaCadaParASuCodigoNuevo) {
  // A new account, a client account with a branch, and a merge into an
  // existing account.
  const QString act1 = "1.1.01.001", nvo1 = "1.1.01.901";
  const QString act2 = "1.1.03.102", nvo2 = "1.1.03.202", suc2 = "0002";
  const QString act3 = "1.1.01.002", nvo3 = "1.1.01.003";
  ASSERT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", nvo1), 0);
  ASSERT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", nvo3), 1);
  ASSERT_EQ(contar(cn(), "MA_CUENTASADIC", "CODIGO", act1), 1);

  // What the old codes are referred to by, step by step.
  QMap<QString, int> antes;
  // Counts for the three old codes and the merge target, per step, kept for later comparison.
  for (const app::PasoTabla &p : app::PasosTablas())
    for (const QString &c : {act1, act2, act3, nvo3})
      antes[p.tabla + "." + p.columna + "=" + c] = contar(cn(), p.tabla, p.columna, c);
  int referencias1 = 0;
  for (const app::PasoTabla &p : app::PasosTablas())
    referencias1 += antes[p.tabla + "." + p.columna + "=" + act1];
  // More than 20 references means the later checks cover many steps.
  ASSERT_GT(referencias1, 20);
  auto configuracion = cn().execute("SELECT Clave, Valor FROM TA_CONFIGURACION");
  auto cuenta1 = cn().execute("SELECT * FROM MA_CUENTAS WHERE CODIGO = '" + act1 + "'");
  const QMap<QString, double> saldosAntes = saldos(cn(), "MV_ASIENTOS");

  fila(act1, nvo1, {}, "Caja");
  // The spaces around the codes and the branch must be trimmed by the run.
  fila(" " + act2 + " ", nvo2 + "  ", " " + suc2);
  fila(act3, nvo3);
  hoja.ConfirmarFusion(nvo3); // the operator's Yes to the existing-code question
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();

  EXPECT_EQ(motor.Resumen().procesados, 3);
  EXPECT_EQ(motor.Resumen().rechazados, 0);
  EXPECT_EQ(motor.Resumen().conError, 0);
  EXPECT_FALSE(motor.Resumen().abandonado);
  // One entry per typed row, with code and description joined by a space; then " " for the blank
  // last row, and the final empty text.
  EXPECT_EQ(estados, (QStringList{act1 + " Caja", act2 + " ", act3 + " ", " ", ""}));
  ASSERT_EQ(lotes.size(), 3);
  // Each pair is its own batch, opened with XACT_ABORT and a transaction, so a failing statement
  // undoes the whole pair.
  EXPECT_TRUE(lotes[0].startsWith("\r\nSET XACT_ABORT ON \r\nBEGIN TRANSACTION \r\nIF EXISTS"));
  // The merge's batch was built knowing that the new code exists.
  EXPECT_TRUE(lotes[0].contains("UPDATE MA_CUENTASADIC SET CODIGO"));
  // The third batch is the merge act3→nvo3, whose target already has its additional data.
  EXPECT_FALSE(lotes[2].contains("UPDATE MA_CUENTASADIC SET CODIGO"));
  EXPECT_TRUE(informe.informes.isEmpty()) << informe.informes.join(",").toStdString();

  // Every referencing column now names the new code.
  for (const app::PasoTabla &p : app::PasosTablas()) {
    const QString k = p.tabla + "." + p.columna + "=";
    SCOPED_TRACE((k).toStdString());
    EXPECT_EQ(contar(cn(), p.tabla, p.columna, act1), 0);
    EXPECT_EQ(contar(cn(), p.tabla, p.columna, act2), 0);
    EXPECT_EQ(contar(cn(), p.tabla, p.columna, act3), 0);
    // Branch and cost-centre rows aren't compared with the before-counts; the branch table copies
    // rows, as checked after the loop.
    if (p.tabla.compare("MA_CUENTASSUC", Qt::CaseInsensitive) != 0 &&
        p.tabla.compare("MA_CUENTASCCOSTO", Qt::CaseInsensitive) != 0) {
      EXPECT_EQ(contar(cn(), p.tabla, p.columna, nvo1), antes[k + act1]);
      // A merge adds the old code's references to those the target already had.
      EXPECT_EQ(contar(cn(), p.tabla, p.columna, nvo3), antes[k + act3] + antes[k + nvo3]);
    }
  }
  // The branch table goes through its step twice for a new code, each time
  // copying the client under the branch.
  EXPECT_GE(escalar(cn(), "SELECT COUNT(*) FROM MA_CUENTASSUC WHERE CODIGO = '" + nvo2 +
                              "' AND Sucursal = '" + suc2 + "'")
                .toInt(),
            1);
  // Every journal line of act2 now carries nvo2 with the trimmed branch.
  EXPECT_EQ(escalar(cn(), "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '" + nvo2 +
                              "' AND SucursalCuenta = '" + suc2 + "'")
                .toInt(),
            antes["MV_ASIENTOS.CUENTA=" + act2]);

  // The keys change only where they held an old code.
  const QStringList &claves = app::ClavesConfiguracion();
  int cambiadas = 0;
  for (const auto &f : configuracion->rows) {
    const QString clave = f[0].toString(), valor = f[1].toString();
    QString esperado = valor;
    // Key names match in any case, but a value changes only when it equals an old code exactly.
    if (claves.contains(clave, Qt::CaseInsensitive)) {
      if (valor == act1)
        esperado = nvo1;
      else if (valor == act3)
        esperado = nvo3;
    }
    cambiadas += esperado != valor;
    EXPECT_EQ(escalar(cn(), "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '" + clave + "'").toString(),
              esperado)
        << clave.toStdString();
  }
  EXPECT_EQ(cambiadas, 2); // CUENTA_CAJA and tituloCaja

  // The old accounts are gone with their additional data; the new one is
  // the old one's copy.
  for (const QString &c : {act1, act2, act3}) {
    EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", c), 0) << c.toStdString();
    EXPECT_EQ(contar(cn(), "MA_CUENTASADIC", "CODIGO", c), 0) << c.toStdString();
  }
  EXPECT_EQ(contar(cn(), "MA_CUENTASADIC", "CODIGO", nvo1), 1);
  auto copia = cn().execute("SELECT * FROM MA_CUENTAS WHERE CODIGO = '" + nvo1 + "'");
  ASSERT_EQ(copia->rows.size(), 1);
  // Each column is found by name in the old row; ID and the code itself are skipped.
  for (int c = 0; c < copia->columns.size(); ++c) {
    const QString nombre = copia->columns[c].name;
    if (nombre.compare("ID", Qt::CaseInsensitive) == 0 || nombre.compare("CODIGO", Qt::CaseInsensitive) == 0)
      continue;
    EXPECT_EQ(copia->rows[0][c], cuenta1->rows[0][cuenta1->columnIndex(nombre)]) << nombre.toStdString();
  }

  // No trigger ran while the lines moved (the balances moved with them, not
  // twice), and they run again after the run.
  QMap<QString, double> esperados = saldosAntes;
  // take removes the old code's entry, so the map holds the new codes instead. The merge target
  // gets both balances.
  esperados[nvo1] = esperados.take(act1);
  esperados[nvo2] = esperados.take(act2);
  esperados[nvo3] = esperados.take(act3) + esperados.value(nvo3);
  // Had the triggers run during the move, MV_SALDOS would count the moved lines twice and differ
  // from the journal.
  EXPECT_EQ(saldos(cn(), "MV_ASIENTOS"), saldos(cn(), "MV_SALDOS"));
  EXPECT_EQ(saldos(cn(), "MV_ASIENTOS").value(nvo3), esperados.value(nvo3));
  EXPECT_TRUE(triggersActivos(cn(), nvo1));
}

TEST_F(Motor, SoloGenerarNoTocaLaBase) {
  soloGenerar = true;
  const QStringList antes = volcado(cn());
  fila("1.1.01.001", "1.1.01.901");
  fila("1.1.01.002", "1.1.01.003");
  hoja.ConfirmarFusion("1.1.01.003");
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  // Every table's rows are as before, even though two batches were built.
  EXPECT_EQ(volcado(cn()), antes);
  ASSERT_EQ(lotes.size(), 2);
  // The existence check still ran for each pair.
  EXPECT_TRUE(lotes[0].contains("UPDATE MA_CUENTASADIC SET CODIGO = '1.1.01.901'"));
  EXPECT_FALSE(lotes[1].contains("UPDATE MA_CUENTASADIC SET CODIGO"));
  EXPECT_EQ(motor.Resumen().procesados, 2);
}

TEST_F(Motor, UnLoteQueFallaEnSuMitadNoDejaRastro) {
  rechazarSaldosDe("1.1.01.901");
  const QStringList antes = volcado(cn());
  fila("1.1.01.001", "1.1.01.901");
  fila("1.1.01.005", "1.1.01.905"); // never reached: the run is left
  motor.ProcesoPrincipal();         // the report is answered Abort: no closing question
  ui.verify();

  // There is one report, from the first pair.
  ASSERT_EQ(informe.informes.size(), 1);
  EXPECT_TRUE(informe.informes[0].startsWith("ProcesoPrincipal:"));
  // The notice is closed once, even though the run was abandoned.
  EXPECT_EQ(cartel.cierres, 1);
  EXPECT_EQ(lotes.size(), 1);
  EXPECT_EQ(motor.Resumen().conError, 1);
  EXPECT_EQ(motor.Resumen().procesados, 0);
  EXPECT_TRUE(motor.Resumen().abandonado);
  EXPECT_EQ(volcado(cn()), antes);
  // No transaction is left open on the connection.
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
  // The triggers, switched off for the batch, are back on.
  EXPECT_TRUE(triggersActivos(cn(), "1.1.01.001"));
}

// A simulation runs every pair and rolls it back: a pair that fails is
// undone with the ones before it, the pairs after it are still simulated,
// nothing stays and the triggers are as they were.
TEST_F(Motor, UnaSimulacionConUnParQueFallaNoDejaNada) {
  // The second of the three pairs fails.
  rechazarSaldosDe("1.1.01.906");
  const QStringList antes = volcado(cn());
  motor.Simular = [] { return true; };
  // Ignore lets the run go on to the third pair.
  informe.respuestas = {vb::Ignore};
  fila("1.1.01.005", "1.1.01.905");
  fila("1.1.01.006", "1.1.01.906");
  fila("1.1.01.007", "1.1.01.907");
  ui.expectMsg("saldo rechazado por la prueba", vb::OKOnly, "recodificador", vb::OK);
  QString aviso;
  // aviso receives the whole text, so it can be compared with the text built from the run's own
  // totals.
  ui.expectMsgStartingWith("Simulación terminada. Pares simulados: 2; ", vb::OKOnly + vb::Information, kAviso,
                           vb::OK, &aviso);
  motor.ProcesoPrincipal();
  ui.verify();

  EXPECT_EQ(volcado(cn()), antes);
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
  EXPECT_TRUE(triggersActivos(cn(), "1.1.01.005"));
  const app::ResumenRecodificacion &r = motor.Resumen();
  EXPECT_TRUE(r.simulado);
  EXPECT_TRUE(r.simulacionReiniciada);
  EXPECT_EQ(r.conError, 1);
  ASSERT_EQ(r.noRecodificados.size(), 1);
  // fila is the sheet row: 2, for the failing second pair.
  EXPECT_EQ(r.noRecodificados[0].fila, 2);
  EXPECT_EQ(r.noRecodificados[0].motivo, "saldo rechazado por la prueba");
  ASSERT_EQ(r.recodificados.size(), 2);
  // The pair after the failure was still simulated.
  EXPECT_EQ(r.recodificados[1].act, "1.1.01.007");
  qint64 total = 0;
  for (const auto &p : r.recodificados) {
    ASSERT_TRUE(p.filas.has_value());
    // total sums the row counts that each simulated pair reported.
    total += app::TotalFilas(*p.filas);
  }
  EXPECT_EQ(aviso, Lib_ClsRecodificacion::SimulacionTerminada(2, total));
}

// Only generating the SQL wins over simulating: nothing runs.
TEST_F(Motor, SoloGenerarGanaASimular) {
  const QStringList antes = volcado(cn());
  motor.Simular = [] { return true; };
  motor.SoloGenerar = [] { return true; };
  fila("1.1.01.005", "1.1.01.905");
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_FALSE(motor.Resumen().simulado);
  // The pair counts as processed, though nothing was executed or simulated.
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(volcado(cn()), antes);
}

TEST_F(Motor, ConIgnorarSeRecodificaElParSiguiente) {
  rechazarSaldosDe("1.1.01.901");
  // Ignore skips the failing first pair, and the second pair still runs.
  informe.respuestas = {vb::Ignore};
  fila("1.1.01.001", "1.1.01.901");
  fila("1.1.01.005", "1.1.01.905");
  // After the report, the error-list check shows the server's message.
  ui.expectMsg("saldo rechazado por la prueba", vb::OKOnly, "recodificador", vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();

  EXPECT_EQ(informe.informes.size(), 1);
  EXPECT_EQ(motor.Resumen().conError, 1);
  EXPECT_EQ(motor.Resumen().procesados, 1);
  // The refused pair is wholly undone: the old account is kept and no line moved.
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.001"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.901"), 0);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.005"), 0);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.905"), 1);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.901"), 0);
  EXPECT_GT(contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.001"), 0);
  // Balances still agree after a pair was rolled back.
  EXPECT_EQ(saldos(cn(), "MV_ASIENTOS"), saldos(cn(), "MV_SALDOS"));
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
  EXPECT_TRUE(triggersActivos(cn(), "1.1.01.001"));
}

TEST_F(Motor, ReintentarVuelveAEnviarElLoteEntero) {
  rechazarSaldosDe("1.1.01.901");
  // The report drops the blocking trigger and answers Retry, so the same batch runs again and
  // succeeds.
  motor.InformarError = [&](const AppError &, const QString &rutina) {
    informe.informes << rutina;
    cn().execute("DROP TRIGGER TR_PRUEBA_RECHAZO"); // the operator mends the cause
    return vb::Retry;
  };
  fila("1.1.01.001", "1.1.01.901");
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  // There is only one report, because the retry did not fail.
  EXPECT_EQ(informe.informes, QStringList{"ProcesoPrincipal"});
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(motor.Resumen().conError, 0);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.001"), 0);
  EXPECT_EQ(contar(cn(), "MV_SALDOS", "CUENTA", "1.1.01.001"), 0);
}

// The main object's connection becomes a mock in front of the demo's, and
// its executions go through `ejecutar` with the demo's connection.
void interponer(
    db::DB_Dll &bd,
    std::function<std::unique_ptr<ado::ResultSet>(ado::Connection &, const QString &, long *, long)>
        ejecutar) {
  // The mock takes ownership of the demo's connection. `demo` refers into the mock and stays valid
  // while the mock sits in bd.gCnn.
  auto mock = std::make_unique<test::NiceMock<test::ConexionMock>>();
  mock->delegarEn(std::move(bd.gCnn));
  ado::Connection &demo = mock->interna();
  // Every execute is handed to ejecutar along with the inner connection.
  ON_CALL(*mock, execute).WillByDefault([&demo, ejecutar](const QString &t, long *n, long o) {
    return ejecutar(demo, t, n, o);
  });
  // From here on, bd's connection is the mock.
  bd.gCnn = std::move(mock);
}

TEST_F(Motor, UnErrorInformadoSinFallarSeMuestraYSeDeshace) {
  // The server reports an error for the recode batch without failing the call.
  QStringList ejecutadas;
  // Each recode batch succeeds but leaves an error entry on the connection's error list.
  interponer(bd, [&](ado::Connection &demo, const QString &t, long *n, long o) {
    ejecutadas << t;
    auto r = demo.execute(t, n, o);
    if (t.startsWith("\r\nSET XACT_ABORT ON"))
      demo.errors().add(ado::ErrorEntry{"01000", -2147217900, "Aviso del servidor", 50000, "prueba"});
    return r;
  });
  fila("1.1.01.001", "1.1.01.901");
  fila("1.1.01.005", "1.1.01.905");
  // One message per pair, showing the server's text.
  ui.expectMsg("Aviso del servidor", vb::OKOnly, "recodificador", vb::OK);
  ui.expectMsg("Aviso del servidor", vb::OKOnly, "recodificador", vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  // The error list is shown directly, not through the error report.
  EXPECT_TRUE(informe.informes.isEmpty());
  // Both pairs count as failed, though no call threw.
  EXPECT_EQ(motor.Resumen().conError, 2);
  QStringList propias;
  // Batches start with CRLF, and the selects are the engine's checks. What is left are the single
  // statements sent after each failed pair: undo the transaction, then switch the triggers back
  // on.
  for (const QString &t : ejecutadas)
    if (!t.startsWith("\r\n") && !t.startsWith("select", Qt::CaseInsensitive))
      propias << t;
  EXPECT_EQ(propias, (QStringList{app::kDeshacerTransaccion, app::kHabilitarTriggers,
                                  app::kDeshacerTransaccion, app::kHabilitarTriggers}));
}

TEST_F(Motor, FilasIncompletasYCodigosIgualesNoSeRecodifican) {
  // The codes are equal once trimmed, so the pair is refused with the CodigosIguales message.
  fila("1.1.01.005", " 1.1.01.005 ");
  // A row with no new code is refused without a message.
  fila("1.1.01.001", "");
  // A wholly empty row is neither run nor counted.
  fila("", "", "");
  fila("1.1.01.008", "1.1.01.908");
  ui.expectMsg(Lib_ClsRecodificacion::CodigosIguales(), vb::OKOnly + vb::Critical, kAviso, vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(lotes.size(), 1);
  // Two rows are refused: the equal pair and the one without a new code.
  EXPECT_EQ(motor.Resumen().rechazados, 2);
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.005"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.001"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.908"), 1);
  // Four typed rows, the blank last row and the final empty text make 6, as 3, 1 and 1 made 5 in
  // the first test.
  EXPECT_EQ(estados.size(), 6); // every row is shown, skipped or not
}

TEST_F(Motor, UnApostrofeEnElCodigoNuevoLlegaIntacto) {
  // The apostrophe must travel through the SQL and come out as written.
  fila("1.1.01.005", "1.1.01.9'5");
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.9'5"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.005"), 0);
  EXPECT_GT(contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.9'5"), 0);
}

TEST_F(Motor, ElTestigoSeEscribeYSeAbre) {
  QTemporaryDir dir;
  // The space in the name checks the quoting used when the file is opened.
  const QString archivo = dir.filePath("testigo de prueba.htm");
  fila("1.1.01.005", "1.1.01.905");
  esperarPreguntaFinal(vb::Yes);
  ui.expectFile(pedidoTestigo(), FileDialogResult{false, archivo});
  // The file is opened with its path in double quotes.
  ui.expectOpenDocument('"' + archivo + '"');
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(ui.lastShowCode, 0);
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray texto = f.readAll();
  EXPECT_TRUE(texto.startsWith("<html>\r\n\r\n</head>\r\n"));
  // The pair's row holds the current code, a blank description, the new code and a blank branch.
  EXPECT_TRUE(texto.contains("<TR> <TD>1.1.01.005<TD>&nbsp<TD>1.1.01.905<TD>&nbsp\r\n"));
}

TEST_F(Motor, CancelarElDialogoNoEscribeNada) {
  fila("1.1.01.005", "1.1.01.905");
  esperarPreguntaFinal(vb::Yes);
  // A cancelled dialog writes and opens nothing, and the pair still counts as done.
  ui.expectFile(pedidoTestigo(), FileDialogResult{true, {}});
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 1);
}

// ---- nothing merges, nothing half-done ----------------------------------

// The accounts' codes with the journal lines each one holds, to follow
// accounts through a renumbering.
QMap<QString, int> lineasPorCuenta(ado::Connection &cn, const QStringList &codigos) {
  // Lines per code, taken before the run so they can be compared afterwards.
  QMap<QString, int> m;
  for (const QString &c : codigos)
    m[c] = contar(cn, "MV_ASIENTOS", "CUENTA", c);
  return m;
}

QString descripcionDe(ado::Connection &cn, const QString &codigo) {
  return escalar(cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '" + codigo + "'").toString();
}

TEST_F(Motor, UnCodigoNuevoExistenteSinConfirmarNoSeFusiona) {
  const QStringList antes = volcado(cn());
  // An unconfirmed merge is refused with its own message, and the run goes on.
  fila("1.1.01.002", "1.1.01.003"); // exists, never confirmed
  fila("1.1.01.005", "1.1.01.905");
  ui.expectMsg(Lib_ClsRecodificacion::FusionNoConfirmada("1.1.01.002", "1.1.01.003"),
               vb::OKOnly + vb::Critical, kAviso, vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().rechazados, 1);
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(lotes.size(), 1); // nothing of the refused pair was built or sent
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.002"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.905"), 1);
  // The second pair did run, so the base changed.
  EXPECT_NE(volcado(cn()), antes);
}

TEST_F(Motor, DosFilasAlMismoCodigoNuevoNoEjecutanNada) {
  const QStringList antes = volcado(cn());
  // Two rows go to the same new code, which does not exist.
  fila("1.1.01.001", "9.9.01", {}, "Caja");
  fila("1.1.01.002", "9.9.01", {}, "Caja chica");
  fila("1.1.01.005", "1.1.01.905");
  ui.expectMsg(
      "La planilla no se puede procesar y no se ejecutó ningún par:\r\nFilas 1, 2: el código nuevo 9.9.01 "
      "se repite y no es una fusión confirmada en una cuenta existente.\r\nCorrija esas filas y vuelva a "
      "grabar.",
      vb::OKOnly + vb::Critical, kAviso, vb::OK);
  motor.ProcesoPrincipal(); // no closing question: nothing ran
  ui.verify();
  EXPECT_TRUE(motor.Resumen().sinEjecutar);
  EXPECT_EQ(motor.Resumen().procesados, 0);
  // All three rows count as refused, the valid third one too, because nothing ran.
  EXPECT_EQ(motor.Resumen().rechazados, 3);
  EXPECT_TRUE(lotes.isEmpty());
  EXPECT_EQ(volcado(cn()), antes);
}

TEST_F(Motor, ElMismoCodigoActualDosVecesNoEjecutaNada) {
  const QStringList antes = volcado(cn());
  fila("1.1.01.001", "9.9.01");
  // The trailing space is trimmed, so this is the same current code.
  fila("1.1.01.001 ", "9.9.02");
  ui.expectMsg("La planilla no se puede procesar y no se ejecutó ningún par:\r\nFilas 1, 2: el código actual "
               "1.1.01.001 está repetido.\r\nCorrija esas filas y vuelva a grabar.",
               vb::OKOnly + vb::Critical, kAviso, vb::OK);
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_TRUE(motor.Resumen().sinEjecutar);
  EXPECT_EQ(volcado(cn()), antes);
}

TEST_F(Motor, UnIntercambioSeRenumeraPorUnCodigoTemporal) {
  const QString a = "1.1.01.001", b = "1.1.01.002", c = "1.1.01.005", d = "1.1.01.905";
  const QMap<QString, int> antes = lineasPorCuenta(cn(), {a, b, c});
  const QString descA = descripcionDe(cn(), a), descB = descripcionDe(cn(), b);
  // a and b must hold different numbers of lines, so that a swap can be seen.
  ASSERT_NE(antes[a], antes[b]);
  fila(a, b, {}, descA);
  fila(c, d);
  fila(b, a, {}, descB);
  // The expected question is built from the same pairs the sheet holds, given as sheet row,
  // current code, new code and branch.
  ui.expectMsg(app::PreguntaRenumeracion(app::RevisarHoja({{1, a, b, {}}, {2, c, d, {}}, {3, b, a, {}}}, {})),
               vb::YesNoCancel + vb::Question, kAviso, vb::Yes);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 3);
  EXPECT_EQ(motor.Resumen().rechazados + motor.Resumen().conError, 0);
  // The accounts traded their codes, lines and all; the temporary code is gone.
  EXPECT_EQ(descripcionDe(cn(), b), descA);
  EXPECT_EQ(descripcionDe(cn(), a), descB);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", b), antes[a]);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", a), antes[b]);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", d), antes[c]);
  // Temporary codes start with ~, and none remain in the accounts or the lines.
  EXPECT_EQ(escalar(cn(), "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE '~%'").toInt(), 0);
  EXPECT_EQ(escalar(cn(), "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA LIKE '~%'").toInt(), 0);
  EXPECT_EQ(saldos(cn(), "MV_ASIENTOS"), saldos(cn(), "MV_SALDOS"));
  EXPECT_TRUE(triggersActivos(cn(), a));
}

TEST_F(Motor, UnaCadenaLiberaCadaCodigoAntesDeTomarlo) {
  // a→b while b→c: b must move out before a can take it.
  const QString a = "1.1.01.001", b = "1.1.01.002", c = "1.1.01.990";
  const QMap<QString, int> antes = lineasPorCuenta(cn(), {a, b});
  const QString descA = descripcionDe(cn(), a), descB = descripcionDe(cn(), b);
  fila(a, b);
  fila(b, c);
  ui.expectMsg(app::PreguntaRenumeracion(app::RevisarHoja({{1, a, b, {}}, {2, b, c, {}}}, {})),
               vb::YesNoCancel + vb::Question, kAviso, vb::Yes);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 2);
  // b's account now has code c, and a's account now has code b.
  EXPECT_EQ(descripcionDe(cn(), c), descB);
  EXPECT_EQ(descripcionDe(cn(), b), descA);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", a), 0);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", c), antes[b]);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", b), antes[a]);
}

TEST_F(Motor, UnaCadenaEnElOrdenEscritoSoloFusionaConConfirmacion) {
  const QString a = "1.1.01.001", b = "1.1.01.002", c = "1.1.01.990";
  const QStringList antes = volcado(cn());
  fila(a, b);
  fila(b, c);
  const app::RevisionHoja r = app::RevisarHoja({{1, a, b, {}}, {2, b, c, {}}}, {});
  // Cancel: nothing runs.
  ui.expectMsg(app::PreguntaRenumeracion(r), vb::YesNoCancel + vb::Question, kAviso, vb::Cancel);
  motor.ProcesoPrincipal();
  ui.verify();
  // Cancel leaves the run unexecuted and the base unchanged.
  EXPECT_TRUE(motor.Resumen().sinEjecutar);
  EXPECT_EQ(volcado(cn()), antes);
  // In the typed order the first pair would merge into b: refused, then b moves.
  ui.expectMsg(app::PreguntaRenumeracion(r), vb::YesNoCancel + vb::Question, kAviso, vb::No);
  // In the typed order, a→b meets an existing, unconfirmed b and is refused.
  ui.expectMsg(Lib_ClsRecodificacion::FusionNoConfirmada(a, b), vb::OKOnly + vb::Critical, kAviso, vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().rechazados, 1);
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", a), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", b), 0);
  // b moved to c, and a stays where it was.
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", c), 1);
}

TEST_F(Motor, UnCicloQueFallaQuedaIntacto) {
  const QString a = "1.1.01.001", b = "1.1.01.002", c = "1.1.01.005";
  rechazarSaldosDe(a); // the last move of the cycle fails
  const QStringList antes = volcado(cn());
  fila(a, b);
  fila(b, c);
  fila(c, a);
  ui.expectMsg(app::PreguntaRenumeracion(app::RevisarHoja({{1, a, b, {}}, {2, b, c, {}}, {3, c, a, {}}}, {})),
               vb::YesNoCancel + vb::Question, kAviso, vb::Yes);
  motor.ProcesoPrincipal(); // the report is answered Abort
  ui.verify();
  EXPECT_EQ(informe.informes.size(), 1);
  EXPECT_EQ(motor.Resumen().procesados, 0);
  // All three pairs of the cycle count as failed, because the cycle is undone as one.
  EXPECT_EQ(motor.Resumen().conError, 3);
  EXPECT_EQ(volcado(cn()), antes);
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
  EXPECT_TRUE(triggersActivos(cn(), b));
}

TEST_F(Motor, TriggersApagadosSePreguntanAntesDelPrimerPar) {
  // Switched off before the run, so that the run finds them off and must ask.
  cn().execute("alter table mv_asientos disable trigger all ");
  const QStringList antes = volcado(cn());
  fila("1.1.01.005", "1.1.01.905");
  // No: nothing runs, and the triggers stay as they were found.
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaTriggers(), vb::YesNo + vb::Question, kAviso, vb::No);
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_TRUE(motor.Resumen().sinEjecutar);
  EXPECT_EQ(volcado(cn()), antes);
  // Yes: they are switched on, then the pair runs.
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaTriggers(), vb::YesNo + vb::Question, kAviso, vb::Yes);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 1);
  // After Yes, the triggers stay on once the run is over.
  EXPECT_TRUE(triggersActivos(cn(), "1.1.01.905"));
  EXPECT_EQ(saldos(cn(), "MV_ASIENTOS"), saldos(cn(), "MV_SALDOS"));
}

// Another program creates the new code between the existence check and the
// batch.
void otroProgramaCrea(db::DB_Dll &bd, const QString &codigo) {
  // hecho limits the insert to the moment before the first recode batch. The insert goes straight
  // through the inner connection, unseen by the engine.
  interponer(bd, [codigo, hecho = false](ado::Connection &demo, const QString &t, long *n, long o) mutable {
    if (t.startsWith("\r\nSET XACT_ABORT ON") && !hecho) {
      hecho = true;
      demo.execute("INSERT INTO MA_CUENTAS (CODIGO, Descripcion) VALUES ('" + codigo + "', 'ajena')", nullptr,
                   -1);
    }
    return demo.execute(t, n, o);
  });
}

TEST_F(Motor, UnaCuentaCreadaPorOtroProgramaDetieneElPar) {
  otroProgramaCrea(bd, "1.1.01.905");
  const int lineas = contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.005");
  fila("1.1.01.005", "1.1.01.905");
  ui.expectMsg(Lib_ClsRecodificacion::CuentasCambiaron("1.1.01.005", "1.1.01.905"), vb::OKOnly + vb::Critical,
               kAviso, vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  // The pair is refused before any change and is not reported as an error.
  EXPECT_TRUE(informe.informes.isEmpty());
  EXPECT_EQ(motor.Resumen().rechazados, 1);
  EXPECT_EQ(motor.Resumen().procesados, 0);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.005"), lineas);
  EXPECT_EQ(contar(cn(), "MV_ASIENTOS", "CUENTA", "1.1.01.905"), 0);
  // The other program's account stays as it made it.
  EXPECT_EQ(descripcionDe(cn(), "1.1.01.905"), "ajena");
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
  EXPECT_TRUE(triggersActivos(cn(), "1.1.01.005"));
}

TEST_F(Motor, UnCicloCuyaGuardaSaltaNoCambiaNada) {
  const QString a = "1.1.01.001", b = "1.1.01.002";
  // The temporary code appears between the check and the first batch.
  otroProgramaCrea(bd, Lib_ClsRecodificacion::PrefijoTemporal() + "1");
  const QStringList antes = volcado(cn());
  fila(a, b);
  fila(b, a);
  ui.expectMsg(app::PreguntaRenumeracion(app::RevisarHoja({{1, a, b, {}}, {2, b, a, {}}}, {})),
               vb::YesNoCancel + vb::Question, kAviso, vb::Yes);
  // A single message names the changed code and the cycle's rows.
  ui.expectMsg(Lib_ClsRecodificacion::CuentasCambiaron(a, Lib_ClsRecodificacion::PrefijoTemporal() + "1") +
                   "\r\n" + Lib_ClsRecodificacion::CicloNoProcesado("1, 2"),
               vb::OKOnly + vb::Critical, kAviso, vb::OK);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_TRUE(informe.informes.isEmpty());
  // Both rows of the cycle are refused.
  EXPECT_EQ(motor.Resumen().rechazados, 2);
  EXPECT_EQ(motor.Resumen().procesados, 0);
  // The other program's insert went with the cycle's transaction.
  EXPECT_EQ(volcado(cn()), antes);
  EXPECT_EQ(escalar(cn(), "SELECT @@TRANCOUNT").toInt(), 0);
}

TEST_F(Motor, CancelarDetieneLaCorridaEntreDosPares) {
  CartelPrueba avance;
  avance.cancelarEn = 2; // pressed while the first pair runs, seen before the second
  motor.progreso = &avance;
  fila("1.1.01.005", "1.1.01.905", {}, "Banco");
  fila("1.1.01.006", "1.1.01.906");
  fila("1.1.01.007", "1.1.01.907");
  esperarPreguntaFinal(); // the witness question still comes for what was done
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(avance.inicios, QStringList{"Recodificando cuentas|cancelable"});
  // The second showing is pair 2's; the cancel is then seen, so pair 2 never runs.
  EXPECT_EQ(avance.lineas, (QStringList{"Par 1 de 3|1.1.01.005 Banco", "Par 2 de 3|1.1.01.006 "}));
  EXPECT_EQ(avance.cierres, 1);
  EXPECT_TRUE(motor.Resumen().cancelado);
  EXPECT_EQ(motor.Resumen().procesados, 1);
  // Two pairs are left unprocessed.
  EXPECT_EQ(motor.Resumen().sinProcesar, 2);
  EXPECT_EQ(lotes.size(), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.905"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.006"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.007"), 1);
  EXPECT_FALSE(motor.Corriendo());
  // The window's Esc, handled while the notice yields, asks the same.
  avance.cancelarEn = 0;
  avance.lineas.clear();
  // A fresh sheet for the second run.
  hoja.InicializaGrid2();
  fila("1.1.01.006", "1.1.01.906");
  fila("1.1.01.007", "1.1.01.907");
  lotes.clear();
  // Stands in for the event loop: once the first batch is recorded, it asks the engine to stop, so
  // the cancel lands after pair 1.
  avance.alCeder = [this] {
    if (motor.Corriendo() && !lotes.isEmpty())
      motor.PedirCancelacion();
  };
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  // One pair is done, and the second never started.
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.906"), 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.01.007"), 1);
}

// Before a real run the current codes are looked for where the recode does
// not reach (the demo's client table keeps 1.1.03.101 as a code of its own):
// the search shows its progress, the operator decides, and a search cut
// short is asked about too.
TEST_F(Motor, LasReferenciasFueraDeLaRecodificacionSePreguntanAntes) {
  CartelPrueba avance;
  motor.progreso = &avance;
  // Turns on the search for references outside the recode, which runs before any pair.
  motor.buscarReferencias = true;
  const QStringList antes = volcado(cn());
  fila("1.1.03.101", "1.1.03.901");
  const int pregunta = vb::YesNo + vb::Question + vb::DefaultButton2;
  // The question's default button is No.
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaReferencias("VT_CLIENTES.CODIGO: 1 filas"), pregunta, kAviso,
               vb::No);
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(avance.inicios, QStringList{"Buscando referencias fuera del catálogo|cancelable"});
  ASSERT_FALSE(avance.lineas.isEmpty());
  // The search's progress counts columns.
  EXPECT_TRUE(avance.lineas[0].startsWith("Columna 1 de ")) << avance.lineas[0].toStdString();
  EXPECT_TRUE(motor.Resumen().sinEjecutar);
  EXPECT_TRUE(motor.Resumen().referenciasFuera);
  // The row with the referenced code is counted as refused.
  EXPECT_EQ(motor.Resumen().rechazados, 1);
  EXPECT_EQ(volcado(cn()), antes);

  // Cancelled at its first column: the operator is asked whether to go on.
  avance = {};
  avance.cancelarEn = 1;
  // Yes goes on despite the unfinished search.
  ui.expectMsg(Lib_ClsRecodificacion::PreguntaBusquedaCancelada(), pregunta, kAviso, vb::Yes);
  esperarPreguntaFinal();
  motor.ProcesoPrincipal();
  ui.verify();
  EXPECT_EQ(motor.Resumen().procesados, 1);
  EXPECT_EQ(contar(cn(), "MA_CUENTAS", "CODIGO", "1.1.03.901"), 1);
}

TEST_F(Motor, ElTiempoTranscurrido) {
  EXPECT_EQ(Lib_ClsRecodificacion::TextoTiempo(0).toStdString(), "00:00");
  // Milliseconds become mm:ss: 61500 ms is 61 s, shown as 01:01 with the half second dropped. An
  // hour or more adds an unpadded hour, so 7509000 ms gives 2:05:09.
  EXPECT_EQ(Lib_ClsRecodificacion::TextoTiempo(61500).toStdString(), "01:01");
  EXPECT_EQ(Lib_ClsRecodificacion::TextoTiempo((2 * 3600 + 5 * 60 + 9) * 1000).toStdString(), "2:05:09");
}

} // namespace
