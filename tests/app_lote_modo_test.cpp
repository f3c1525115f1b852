// The batch mode, run as the program itself on a temporary demo: its exit
// statuses, its summary, the batches on standard output, and that the
// generated SQL is what the window shows for the same file.
#include "app/CampoValida.h"
#include "app/FrmDIZavadodare.h"
#include "support/AplicacionQt.h"
#include "support/DemoTemporal.h"
#include "support/FakeSistema.h"
#include "support/HojaDobles.h"
#include "support/ProgramaLote.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Connection string passed as the last argument of most runs below. The same fields with
// @Password=mala are refused with exit status 2.
const QString kConexion = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";

using test::Salida;

// Returns the first column of the first row, or an invalid QVariant when execute gives no result
// or no rows. A failed or empty query therefore reads as 0 through toInt and as an empty string
// through toString.
QVariant escalar(ado::Connection &cn, const QString &sql) {
  auto r = cn.execute(sql);
  return r && !r->rows.isEmpty() ? r->rows.first().value(0) : QVariant();
}

// The code is placed between the quotes as it stands, so the tests only pass codes without
// apostrophes to this check.
bool existe(ado::Connection &cn, const QString &codigo) {
  return escalar(cn, "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '" + codigo + "'").toInt() > 0;
}

// The batches written to standard output, each followed by CR LF GO CR LF.
QStringList lotes(const QByteArray &out) {
  const QString texto = QString::fromUtf8(out);
  const QString fin = "\r\nGO\r\n";
  QStringList partes;
  qsizetype desde = 0;
  // Each search starts where the previous terminator ended. For example, "A\r\nGO\r\nB\r\nGO\r\n"
  // finds a terminator at 1, giving "A" with desde = 7, then one at 8, giving "B" with desde = 14,
  // which equals the size.
  for (qsizetype i = texto.indexOf(fin); i >= 0; i = texto.indexOf(fin, desde)) {
    partes << texto.mid(desde, i - desde);
    desde = i + fin.size();
  }
  // Text after the last terminator never enters the list, so only this check catches truncated or
  // trailing output. Empty output passes with no batches.
  EXPECT_EQ(desde, texto.size()) << "standard output does not end in GO";
  return partes;
}

class ModoLote : public test::ProgramaLote {};

// The pairs file may separate the two codes with a comma or a semicolon.
TEST_F(ModoLote, RecodificaCadaParDelArchivo) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\n1.1.01.005;1.1.01.905\n");
  // The summary and the notices are read from standard error, and the batches from standard
  // output.
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 2, rechazados: 0, con error: 0\n")) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Conectando Base de Datos")); // the notice, as text
  const QStringList l = lotes(s.out);
  // Each accepted pair writes one batch, so two pairs give two. Only the first batch's journal
  // update is checked by its text.
  ASSERT_EQ(l.size(), 2);
  EXPECT_TRUE(l[0].contains("UPDATE MV_ASIENTOS SET CUENTA = '1.1.01.901' WHERE CUENTA = '1.1.01.001'"));
  // The demo is opened again after the run to see what the program left in the database.
  auto cn = demo.abrir();
  EXPECT_FALSE(existe(*cn, "1.1.01.001"));
  EXPECT_TRUE(existe(*cn, "1.1.01.901"));
  EXPECT_FALSE(existe(*cn, "1.1.01.005"));
  EXPECT_TRUE(existe(*cn, "1.1.01.905"));
  // The run's access record is closed.
  EXPECT_EQ(escalar(*cn, "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL").toInt(), 0);
}

// Rejected lines are counted and reported by their line number while the other lines still run.
// Any rejection makes the exit status 1, even though one pair succeeded. The file uses CR LF line
// ends.
TEST_F(ModoLote, UnRechazoTerminaConUno) {
  // An unknown current code, an existing new code without --fusionar, an
  // empty new code and one line accepted.
  const QString pares =
      archivo("pares.txt",
              "9.9.99.999,1.1.01.999\r\n1.1.01.002,1.1.01.003\r\n1.1.01.008,\r\n1.1.01.005,1.1.01.905\r\n");
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 1, rechazados: 3, con error: 0\n")) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Aviso al operador: El Codigo Informado no existe\n"));

  EXPECT_TRUE(s.err.contains("Aviso al operador: Debe Informar el Codigo de Cuenta Nuevo\n"));
  // Each message names the line of the file and its codes.
  EXPECT_TRUE(s.err.contains(QString::fromUtf8(
      "línea 1 (9.9.99.999 → 1.1.01.999): Aviso al operador: El Codigo Informado no existe\n")))
      << s.err.toStdString();
  // Without --fusionar an existing new code is refused when the pair runs.
  EXPECT_TRUE(s.err.contains(QString::fromUtf8(
      "línea 2 (1.1.01.002 → 1.1.01.003): Aviso al operador: El código nuevo 1.1.01.003 ya existe y no se "
      "confirmó la fusión de la cuenta 1.1.01.002 en él: el par no se procesó.\n")))
      << s.err.toStdString();
  EXPECT_TRUE(s.err.contains(QString::fromUtf8(
      "línea 3 (1.1.01.008 → ): Aviso al operador: Debe Informar el Codigo de Cuenta Nuevo\n")));
  // Only the accepted fourth line produced a batch.
  EXPECT_EQ(lotes(s.out).size(), 1);
  auto cn = demo.abrir();
  // The rejected current codes are still present, while the accepted pair's old code is gone.
  EXPECT_TRUE(existe(*cn, "1.1.01.002"));
  EXPECT_TRUE(existe(*cn, "1.1.01.008"));
  EXPECT_FALSE(existe(*cn, "1.1.01.005"));
}

// --fusionar lets a pair merge into an existing new code. --testigo names an HTML file that
// records each pair processed.
TEST_F(ModoLote, ConFusionarSeUneALaCuentaExistente) {
  const QString pares = archivo("pares.txt", "1.1.01.002,1.1.01.003\n");
  const QString testigo = carpeta.filePath("testigo.htm");
  const Salida s = correr({"--lote", pares, "--fusionar", "--testigo", testigo, kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 1, rechazados: 0, con error: 0\n"));
  auto cn = demo.abrir();
  EXPECT_FALSE(existe(*cn, "1.1.01.002"));
  EXPECT_TRUE(existe(*cn, "1.1.01.003"));
  QFile f(testigo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray html = f.readAll();
  // One table row per pair: old code, its description in the demo, new code and a non-breaking
  // space, ending in CR LF.
  EXPECT_TRUE(html.contains("<TR> <TD>1.1.01.002<TD>Caja chica<TD>1.1.01.003<TD>&nbsp\r\n"));
  // The record must be closed off even after a single pair.
  EXPECT_TRUE(html.endsWith("</TABLE>\r\n</BODY>\r\n</HTML>\r\n"));
}

// The trigger aborts the update of MV_SALDOS to the first pair's new code, so that pair's batch
// fails partway through.
TEST_F(ModoLote, UnLoteQueFallaTerminaConUno) {
  auto cn = demo.abrir();
  cn->execute("CREATE TRIGGER TR_PRUEBA_RECHAZO BEFORE UPDATE ON MV_SALDOS WHEN NEW.CUENTA = '1.1.01.901' "
              "BEGIN SELECT RAISE(ABORT, 'saldo rechazado'); END");
  cn->close();
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\n1.1.01.005,1.1.01.905\n");
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  // The error report is answered Abort: the run stops at the failing pair.
  EXPECT_TRUE(s.err.contains("Pares procesados: 0, rechazados: 0, con error: 1\n")) << s.err.toStdString();
  cn = demo.abrir();
  // The failing pair is rolled back as a whole, and the second pair is never attempted, so both
  // old codes remain.
  EXPECT_TRUE(existe(*cn, "1.1.01.001"));
  EXPECT_TRUE(existe(*cn, "1.1.01.005"));
  // The journal update that runs earlier in the same batch was undone as well.
  EXPECT_EQ(escalar(*cn, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '1.1.01.901'").toInt(), 0);
}

// Exit status 2 covers bad arguments, an unreadable pairs file and a refused login. In none of
// these cases is anything written to standard output or changed in the demo.
TEST_F(ModoLote, SinDatosDeAccesoTerminaConDos) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\n");
  struct Caso {
    QStringList args;
    const char *motivo;
  };
  // Without a connection string, or with a wrong password, the message says the access data cannot
  // be asked for.
  const Caso casos[] = {
      {{"--lote", pares}, "no puede pedir los datos de acceso"},
      {{"--lote", pares, "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;"},
       "no puede pedir los datos de acceso: Atencion!: El usuario o clave en la base de datos es "
       "incorrecto!"},
      {{"--lote"}, "falta el archivo de pares"},
      {{"--lote", pares, "--otra", kConexion}, "opción desconocida: --otra"},
      {{"--lote", pares, "--testigo"}, "falta el archivo del testigo"},
      {{"--lote", carpeta.filePath("no-existe.txt"), kConexion}, "no se puede leer el archivo de pares"},
  };
  for (const Caso &c : casos) {
    // Labels any failure with the arguments of the case that produced it.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Salida s = correr(c.args);
    EXPECT_EQ(s.estado, 2) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.motivo))) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());
  }
  // After all six runs, the pair's old code is still present.
  EXPECT_TRUE(existe(*demo.abrir(), "1.1.01.001"));
}

// Two lines sending different accounts to the same new code 9.9.01, which is not an existing
// account, refuse the whole file before anything runs. All three lines count as rejected,
// including the valid third one.
TEST_F(ModoLote, DosLineasAlMismoCodigoNuevoNoEjecutanNada) {
  const QString pares = archivo("pares.txt", "1.1.01.001,9.9.01\n1.1.01.002,9.9.01\n1.1.01.005,1.1.01.905\n");
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 0, rechazados: 3, con error: 0\n")) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains(QString::fromUtf8("Filas 1, 2: el código nuevo 9.9.01 se repite y no es una "
                                               "fusión confirmada en una cuenta existente.")));
  // No batch is written at all.
  EXPECT_TRUE(s.out.isEmpty());
  auto cn = demo.abrir();
  EXPECT_TRUE(existe(*cn, "1.1.01.001"));
  EXPECT_TRUE(existe(*cn, "1.1.01.002"));
  EXPECT_TRUE(existe(*cn, "1.1.01.005"));
  EXPECT_FALSE(existe(*cn, "9.9.01"));
}

// Two pairs that exchange codes form a cycle. Without --renumerar the file is refused before
// running, with a message naming the cycle and the flag. With it, the two accounts swap codes.
TEST_F(ModoLote, UnIntercambioSoloConRenumerar) {
  auto cn = demo.abrir();
  // The descriptions identify the two accounts once their codes have changed.
  const QString caja =
      escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString();
  const QString chica =
      escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.002'").toString();
  cn->close();
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.002\n1.1.01.002,1.1.01.001\n");
  Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("--renumerar")) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains(
      QString::fromUtf8("los códigos forman un ciclo (1.1.01.001 → 1.1.01.002 → 1.1.01.001)")));
  EXPECT_TRUE(s.out.isEmpty());
  cn = demo.abrir();
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString(), caja);
  cn->close();

  // The second run uses the same demo, which the refused first run left unchanged.
  s = correr({"--lote", pares, "--renumerar", kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 2, rechazados: 0, con error: 0\n")) << s.err.toStdString();
  cn = demo.abrir();
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString(), chica);
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.002'").toString(), caja);
}

// With --solo-sql the batches are written but not run. The test then runs them itself to show they
// form a working script.
TEST_F(ModoLote, ElSqlDeUnaRenumeracionEsUnGuionQueLaHace) {
  auto cn = demo.abrir();
  const QString caja =
      escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString();
  const QString chica =
      escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.002'").toString();
  cn->close();
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.002\n1.1.01.002,1.1.01.001\n");
  const Salida s = correr({"--lote", pares, "--renumerar", "--solo-sql", kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  const QStringList escritos = lotes(s.out);
  // Aside to the temporary code, one pair, back from it: one transaction.
  ASSERT_EQ(escritos.size(), 3);
  // The first batch opens a transaction that stays open across the three batches.
  EXPECT_TRUE(escritos.first().startsWith("\r\nBEGIN TRANSACTION \r\nSET XACT_ABORT ON "));
  // The last batch commits the pair's transaction and then the one opened by the first batch.
  EXPECT_TRUE(escritos.last().endsWith(" COMMIT TRANSACTION\r\nCOMMIT TRANSACTION "));
  cn = demo.abrir();
  // Writing the SQL did not swap anything.
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString(), caja);
  // Run as a script, it does the renumbering.
  for (const QString &lote : escritos)
    cn->execute(lote);
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'").toString(), chica);
  EXPECT_EQ(escalar(*cn, "SELECT Descripcion FROM MA_CUENTAS WHERE CODIGO = '1.1.01.002'").toString(), caja);
  // No account code beginning with '~' remains after the script.
  EXPECT_EQ(escalar(*cn, "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE '~%'").toInt(), 0);
}

// --renumerar does not imply a merge. An existing new code that no other pair in the file moves
// away is refused just as without the flag.
TEST_F(ModoLote, RenumerarNoFusionaLoQueNadieLibera) {
  const QString pares = archivo("pares.txt", "1.1.01.002,1.1.01.003\n");
  const Salida s = correr({"--lote", pares, "--renumerar", kConexion});
  EXPECT_EQ(s.estado, 1) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains(QString::fromUtf8(
      "línea 1 (1.1.01.002 → 1.1.01.003): Aviso al operador: El código nuevo 1.1.01.003 ya existe y no se "
      "confirmó la fusión de la cuenta 1.1.01.002 en él: el par no se procesó.\n")))
      << s.err.toStdString();
  EXPECT_TRUE(existe(*demo.abrir(), "1.1.01.002"));
}

TEST_F(ModoLote, UnaMarcaDeOrdenUtf8NoEsParteDelCodigo) {
  // The literal is split so the hex escape ends before the code's first digit, which would
  // otherwise be read as one more hex digit.
  const QString pares = archivo("pares.txt", "\xEF\xBB\xBF"
                                             "1.1.01.001,1.1.01.901\r\n");
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(existe(*demo.abrir(), "1.1.01.901"));
}

// Triggers of MV_ASIENTOS that are disabled before the run get enabled by it, and the program
// reports this on standard error.
TEST_F(ModoLote, TriggersApagadosSeEncienden) {
  auto cn = demo.abrir();
  cn->execute("alter table mv_asientos disable trigger all ");
  cn->close();
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\n");
  const Salida s = correr({"--lote", pares, kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains(QString::fromUtf8("se habilitan los disparadores de MV_ASIENTOS")))
      << s.err.toStdString();
  cn = demo.abrir();
  // That table has no rows after the run.
  EXPECT_EQ(escalar(*cn, "SELECT COUNT(*) FROM zv_triggers_disabled").toInt(), 0);
  EXPECT_TRUE(existe(*cn, "1.1.01.901"));
}

// A refused login leaves exactly one row for ADMIN with that text in V_MV_CPTEACCIONES.
TEST_F(ModoLote, UnInicioDeSesionFallidoQuedaRegistrado) {
  const QString pares = archivo("pares.txt", "1.1.01.001,1.1.01.901\n");
  const Salida s = correr(
      {"--lote", pares, "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=mala;"});
  EXPECT_EQ(s.estado, 2) << s.err.toStdString();
  auto cn = demo.abrir();
  EXPECT_EQ(escalar(*cn, "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER = "
                         "'Intento de inicio de sesion fallido' AND Usuario = 'ADMIN'")
                .toInt(),
            1);
}

// ---- runs in two processes ---------------------------------------------

// The accounts of the demo, the busiest first, each with its journal lines.
QVector<QPair<QString, int>> cuentasConLineas(ado::Connection &cn, int cuantas) {
  // Orders by journal line count, descending, then by code, so the same demo always yields the
  // same accounts in the same order. The result is used without a null check.
  auto r = cn.execute(QString("SELECT TOP %1 c.CODIGO, (SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.CUENTA = "
                              "c.CODIGO) AS N FROM MA_CUENTAS c ORDER BY 2 DESC, 1")
                          .arg(cuantas));
  QVector<QPair<QString, int>> l;
  for (const auto &f : r->rows)
    l.push_back({f[0].toString(), f[1].toInt()});
  return l;
}

QString nuevoDe(const QString &codigo) { return "9." + codigo; }

// One CR LF-terminated line "old,new" per account, in the given order.
QByteArray archivoDePares(const QVector<QPair<QString, int>> &cuentas) {
  QByteArray b;
  for (const auto &c : cuentas)
    b += (c.first + "," + nuevoDe(c.first) + "\r\n").toUtf8();
  return b;
}

struct Resumen {
  // -1 marks a summary that was not found, so later checks fail instead of passing on zeros.
  int procesados = -1, rechazados = -1, conError = -1;
};
Resumen resumen(const QString &err) {
  static const QRegularExpression re("Pares procesados: (\\d+), rechazados: (\\d+), con error: (\\d+)");
  const auto m = re.match(err);
  // No summary line in the text: all three fields stay -1.
  if (!m.hasMatch())
    return {};
  return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

// Every pair either recoded or untouched, the journal's balances agreeing
// with its lines and its triggers on. Returns how many were recoded.
int cadaParEnteroOIntacto(ado::Connection &cn, const QVector<QPair<QString, int>> &cuentas) {
  int hechos = 0;
  for (const auto &c : cuentas) {
    SCOPED_TRACE(c.first.toStdString());
    const bool viejo = existe(cn, c.first), nuevo = existe(cn, nuevoDe(c.first));
    // Exactly one of the two codes may exist. Both or neither means a pair was left half done.
    EXPECT_NE(viejo, nuevo);
    const QString donde = nuevo ? nuevoDe(c.first) : c.first;
    const QString otro = nuevo ? c.first : nuevoDe(c.first);
    // All of the account's journal lines are under whichever code exists, in the number recorded
    // before the run.
    EXPECT_EQ(escalar(cn, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '" + donde + "'").toInt(),
              c.second);
    EXPECT_EQ(escalar(cn, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '" + otro + "'").toInt(), 0);
    // A recoded pair adds 1.
    hechos += nuevo;
  }
  EXPECT_EQ(escalar(cn, "SELECT COUNT(*) FROM zv_triggers_disabled").toInt(), 0);
  // Every journal account must have balance rows whose net (debit minus credit) is within 0.005 of
  // its lines' net. A journal account with no balance rows counts as a mismatch.
  EXPECT_EQ(
      escalar(cn,
              "SELECT COUNT(*) FROM (SELECT CUENTA, SUM(Debe) - SUM(Haber) AS S FROM MV_ASIENTOS GROUP "
              "BY CUENTA) a LEFT JOIN (SELECT CUENTA, SUM(Debe) - SUM(Haber) AS S FROM MV_SALDOS GROUP BY "
              "CUENTA) s ON s.CUENTA = a.CUENTA WHERE s.CUENTA IS NULL OR ABS(a.S - s.S) > 0.005")
          .toInt(),
      0);
  // The triggers keep the balances: a new line moves them.
  const QString cuenta = cuentas.first().first;
  const QString vivo = existe(cn, cuenta) ? cuenta : nuevoDe(cuenta);
  // ISNULL makes the starting debit 0 when the account has no balance rows.
  const double antes =
      escalar(cn, "SELECT ISNULL(SUM(Debe), 0) FROM MV_SALDOS WHERE CUENTA = '" + vivo + "'").toDouble();
  // A debit line of 5 must raise the account's debit in MV_SALDOS by 5, which shows the journal
  // triggers act after the run.
  cn.execute("INSERT INTO MV_ASIENTOS (NroAsiento, Renglon, Fecha, CUENTA, Debe, Haber) VALUES (99999, 1, "
             "'2024-12-31 00:00:00', '" +
             vivo + "', 5, 0)");
  EXPECT_NEAR(escalar(cn, "SELECT SUM(Debe) FROM MV_SALDOS WHERE CUENTA = '" + vivo + "'").toDouble(),
              antes + 5, 0.001);
  // The extra line is removed so later checks see the original line counts.
  cn.execute("DELETE FROM MV_ASIENTOS WHERE NroAsiento = 99999");
  return hechos;
}

// Two processes recode on one demo at the same time. The first case gives them disjoint accounts
// 0–9 and 10–19. The second gives both accounts 20–39, the second run in reverse order, so they
// compete for the same pairs.
TEST_F(ModoLote, DosCorridasALaVezCadaParUnaVez) {
  auto cn = demo.abrir();
  const QVector<QPair<QString, int>> cuentas = cuentasConLineas(*cn, 40);
  cn->close();
  struct Caso {
    const char *nombre;
    QVector<QPair<QString, int>> a, b;
  };
  // Disjoint pairs, then the same pairs in both runs (in opposite orders).
  QVector<QPair<QString, int>> inverso(cuentas.begin() + 20, cuentas.end());
  std::reverse(inverso.begin(), inverso.end());
  const Caso casos[] = {{"disjuntos", cuentas.mid(0, 10), cuentas.mid(10, 10)},
                        {"los mismos", cuentas.mid(20, 20), inverso}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString pa = archivo(QString("a-%1.txt").arg(c.nombre), archivoDePares(c.a));
    const QString pb = archivo(QString("b-%1.txt").arg(c.nombre), archivoDePares(c.b));
    QProcess uno, dos;
    for (QProcess *p : {&uno, &dos}) {
      // Both processes get ZV_DATOS set to the demo's folder.
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ZV_DATOS", demo.carpeta());
      p->setProcessEnvironment(env);
    }
    uno.start(programa, {"--lote", pa, kConexion});
    dos.start(programa, {"--lote", pb, kConexion});
    // Each process gets up to three minutes. A timeout ends the test here.
    ASSERT_TRUE(uno.waitForFinished(180000) && dos.waitForFinished(180000));
    const QString e1 = QString::fromUtf8(uno.readAllStandardError());
    const QString e2 = QString::fromUtf8(dos.readAllStandardError());
    const Resumen r1 = resumen(e1), r2 = resumen(e2);
    EXPECT_FALSE(e1.contains("Lock request time out")) << e1.toStdString();
    EXPECT_FALSE(e2.contains("Lock request time out")) << e2.toStdString();
    EXPECT_EQ(r1.conError, 0) << e1.toStdString();
    EXPECT_EQ(r2.conError, 0) << e2.toStdString();
    QSet<QString> todas;
    for (const auto &x : c.a + c.b)
      todas << x.first;
    // The distinct accounts of both files, in the order of cuentas, so the first is the busiest.
    QVector<QPair<QString, int>> distintas;
    for (const auto &x : cuentas)
      if (todas.contains(x.first))
        distintas << x;
    // Every pair was recoded once, by one run or the other, and each run
    // says so: what one recoded the other refused.
    cn = demo.abrir();
    // Every distinct pair ends recoded, none untouched and none half done.
    EXPECT_EQ(cadaParEnteroOIntacto(*cn, distintas), int(distintas.size()));
    cn->close();
    // No pair is counted as processed by both runs. For example, in "los mismos" each file has 20
    // pairs over the same 20 accounts: processed counts sum to 20, and the 20 pairs each run did
    // not process are its rejections.
    EXPECT_EQ(r1.procesados + r2.procesados, int(distintas.size())) << e1.toStdString() << e2.toStdString();
    EXPECT_EQ(r1.procesados + r1.rechazados, int(c.a.size())) << e1.toStdString();
    EXPECT_EQ(r2.procesados + r2.rechazados, int(c.b.size())) << e2.toStdString();
    // With no errors, the exit status is 1 exactly when the run rejected some pair.
    EXPECT_EQ(uno.exitCode(), r1.rechazados > 0 ? 1 : 0);
    EXPECT_EQ(dos.exitCode(), r2.rechazados > 0 ? 1 : 0);
  }
}

// A run killed at several moments leaves each pair whole or untouched and
// the journal's triggers on.
TEST_F(ModoLote, UnaCorridaInterrumpidaNoDejaNadaAMedias) {
  // Every demo in this test is built with this same count. The accounts and their line counts are
  // taken from the first demo and checked on the later ones.
  const int renglones = 60000;
  QVector<QPair<QString, int>> cuentas;
  {
    // Scoped so each demo is destroyed before the next is built.
    test::DemoTemporal medida(renglones);
    auto cn = medida.abrir();
    cuentas = cuentasConLineas(*cn, 20);
  }
  const QByteArray pares = archivoDePares(cuentas);
  // How long a whole run takes here, to cut runs at fractions of it.
  qint64 entera = 0;
  {
    // A separate demo for timing, since the timed run recodes it.
    test::DemoTemporal medida(renglones);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZV_DATOS", medida.carpeta());
    p.setProcessEnvironment(env);
    QElapsedTimer reloj;
    reloj.start();
    p.start(programa, {"--lote", archivo("medida.txt", pares), kConexion});
    ASSERT_TRUE(p.waitForFinished(300000));
    entera = reloj.elapsed();
    // The timed run must itself succeed, or the cut points mean nothing.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  int partidos = 0;
  // Each fraction cuts a fresh run. For example, if a whole run took 2000 ms, 0.35 kills the
  // process after 700 ms.
  for (double fraccion : {0.15, 0.35, 0.55, 0.75, 0.9}) {
    SCOPED_TRACE(fraccion);
    test::DemoTemporal base(renglones);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZV_DATOS", base.carpeta());
    p.setProcessEnvironment(env);
    p.start(programa, {"--lote", archivo("pares.txt", pares), kConexion});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(entera * fraccion));
    p.kill(); // SIGKILL: no clean-up of any kind
    p.waitForFinished(30000);
    auto cn = base.abrir();
    // Wherever the kill fell, every pair must be whole or untouched, with balances agreeing and
    // triggers on.
    const int hechos = cadaParEnteroOIntacto(*cn, cuentas);
    // Counted only when some but not all pairs were done, that is, when the kill fell inside the
    // run.
    partidos += hechos > 0 && hechos < int(cuentas.size());
  }
  // The cuts fell inside runs, not only before or after them.
  EXPECT_GT(partidos, 0);
}

// The window on the same demo, importing a file and saving with only the
// SQL wanted; the batches it puts into TxtSQL, in order.
QStringList lotesDeLaVentana(test::DemoTemporal &demo, const QString &carpeta, const QString &pares) {
  test::ScriptedUi ui;
  test::FakeSistema sistema;
  sistema.programFolder = carpeta;
  sistema.args = QStringList{kConexion};
  // The form works on the same demo the batch run used.
  db::EntornoDB entorno(ui, sistema, connectionFactory(demo.config()));
  startup::ModuloGlobal global(entorno);
  app::ValidacionCuentas validacion(global.principal(), ui);
  app::FrmDIZavadodare frm(global, &validacion);
  frm.Form_Load();
  QStringList vistos;
  // The existing MostrarSQL is kept and wrapped. After it runs, the text box's contents are
  // captured, recording each batch as the window shows it.
  auto mostrar = frm.proceso()->MostrarSQL;
  frm.proceso()->MostrarSQL = [&](const QString &lote) {
    mostrar(lote);
    vistos << frm.TxtSQL->toPlainText();
  };
  test::esperarImportacion(ui, pares);
  frm.CmdBuscar_Click();
  frm.ChkGeneraSentencia->setChecked(true);
  // The question that comes up on saving is answered No.
  ui.expectMsg(app::Lib_ClsRecodificacion::PreguntaTestigo(), vb::YesNo + vb::Question, "Aviso al operador",
               vb::No);
  QString grabar = "GRABAR";
  frm.UtilKit1_click(grabar);
  // Fails if the expected question never came up.
  ui.verify();
  return vistos;
}

// The third pair's new code holds an apostrophe, so the quoting of both paths is compared too.
TEST_F(ModoLote, SoloSqlEscribeLoQueLaVentanaMuestra) {
  const QString pares =
      archivo("pares.txt", "1.1.01.001,1.1.01.901\n1.1.03.102,1.1.03.202\n1.1.01.002,1.1.01.9'2\n");
  const Salida s = correr({"--lote", pares, "--solo-sql", kConexion});
  EXPECT_EQ(s.estado, 0) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Pares procesados: 3, rechazados: 0, con error: 0\n")) << s.err.toStdString();
  const QStringList escritos = lotes(s.out);
  ASSERT_EQ(escritos.size(), 3);
  auto cn = demo.abrir();
  EXPECT_TRUE(existe(*cn, "1.1.01.001")); // nothing was run
  EXPECT_FALSE(existe(*cn, "1.1.01.901"));
  cn->close();

  // The window imports the same file, which its batches must match one for one.
  const QStringList ventana = lotesDeLaVentana(demo, carpeta.path(), pares);
  ASSERT_EQ(ventana.size(), escritos.size());
  for (int i = 0; i < ventana.size(); ++i) {
    // The text box keeps the batch's lines; its own line ends are LF.
    QString esperado = escritos[i];
    // For example, "\r\nBEGIN" becomes "\nBEGIN" before comparing.
    esperado.replace("\r\n", "\n");
    EXPECT_EQ(ventana[i], esperado) << "par " << i;
  }
}

} // namespace
