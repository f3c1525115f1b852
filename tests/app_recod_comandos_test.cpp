// The main window's commands: the toolbar's dispatch, the keys that reach
// it, and the save command's run on the demo.
#include "support/HojaDobles.h"
#include "support/VentanaDemo.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zv;

namespace {

// Replaces the window's AbrirPlanilla and Descargar with recorders, so a test sees what opening a
// sheet or unloading would have done without either happening.
class Comandos : public test::VentanaDemo {
protected:
  QStringList planillas;
  int descargas = 0;

  void SetUp() override {
    VentanaDemo::SetUp();
    frm->AbrirPlanilla = [this](const QString &t, const QString &c, const QString &titulo) {
      // Each opening is kept as "table|connection|title", so one string comparison checks all
      // three.
      planillas << t + "|" + c + "|" + titulo;
    };
    frm->Descargar = [this] { ++descargas; };
  }
  // Fills row 1 with a current code in column 0 and its new code in column 2, the shape a pair has
  // on the sheet.
  void llenar() {
    grilla().setTextMatrix(1, 0, "1.1.01.005");
    grilla().setTextMatrix(1, 2, "1.1.01.905");
  }
  void click(const QString &boton) {
    // Copied because UtilKit1_click takes the button name by non-const reference.
    QString b = boton;
    frm->UtilKit1_click(b);
  }
  // Empty means the header row plus one blank row, the state a cleared sheet is left in.
  bool hojaVacia() { return grilla().Rows() == 2 && grilla().TextMatrix(1, 0).isEmpty(); }
  void esperarPreguntaFinal() {
    // Answered No, so no witness file is asked for.
    ui.expectMsg(app::Lib_ClsRecodificacion::PreguntaTestigo(), vb::YesNo + vb::Question, "Aviso al operador",
                 vb::No);
  }
};

TEST_F(Comandos, CancelarConLaHojaVaciaCierraSinPreguntar) {
  click("CANCELAR");
  EXPECT_EQ(descargas, 1);
  // A code of only spaces still counts as empty, and the button name matches in any case.
  grilla().setTextMatrix(1, 0, "   ");
  click("Cancelar");
  EXPECT_EQ(descargas, 2);
}

TEST_F(Comandos, CancelarConDatosPregunta) {
  const QString pregunta = QString::fromUtf8("¿Realmente desea abandonar la carga de datos?");
  // The question defaults to its second button, No.
  const int botones = vb::YesNo + vb::Question + vb::DefaultButton2;
  llenar();
  ui.expectMsg(pregunta, botones, "Aviso al Operador", vb::No);
  click("CANCELAR");
  ui.verify();
  EXPECT_EQ(grilla().TextMatrix(1, 0), "1.1.01.005");
  // Yes clears the sheet, but the window is not unloaded: descargas stays 0.
  ui.expectMsg(pregunta, botones, "Aviso al Operador", vb::Yes);
  click("cancelar"); // lower case is dispatched alike
  ui.verify();
  EXPECT_TRUE(hojaVacia());
  EXPECT_EQ(descargas, 0);
}

TEST_F(Comandos, BorrarYOtrosNoCambianNada) {
  // "BORRAR" and an unknown name leave the data as it is and open nothing; only "nuevo" clears the
  // sheet.
  llenar();
  for (const char *b : {"BORRAR", "OTRO"})
    click(b);
  EXPECT_EQ(grilla().TextMatrix(1, 0), "1.1.01.005");
  EXPECT_EQ(grilla().TextMatrix(1, 2), "1.1.01.905");
  EXPECT_TRUE(planillas.isEmpty());
  click("nuevo");
  EXPECT_TRUE(hojaVacia());
}

// "REPORTE" looks for the sheet's current codes where the recode does not
// reach (the demo's client and supplier tables keep account codes of their
// own), lists them in the SQL text and changes nothing.
TEST_F(Comandos, ReporteBuscaLosCodigosActualesFueraDeLaRecodificacion) {
  using app::Lib_ClsRecodificacion;
  const int aviso = vb::OKOnly + vb::Information;
  // An empty sheet has no codes to search for.
  ui.expectMsg(Lib_ClsRecodificacion::HojaSinCodigos(), aviso, "Aviso al operador", vb::OK);
  click("REPORTE");
  ui.verify();

  llenar();
  ui.expectMsg(Lib_ClsRecodificacion::SinReferencias(), aviso, "Aviso al operador", vb::OK);
  click("REPORTE");
  ui.verify();

  // Rows 2 and 3 get codes that the demo's client and supplier tables hold, one row each.
  grilla().AddRow();
  grilla().AddRow();
  grilla().setTextMatrix(2, 0, "1.1.03.101");
  grilla().setTextMatrix(3, 0, "2.1.01.101");
  const QString lista = "VT_CLIENTES.CODIGO: 1 filas\r\nVT_PROVEEDORES.CODIGO: 1 filas";
  ui.expectMsg(Lib_ClsRecodificacion::ConReferencias(lista), aviso, "Aviso al operador", vb::OK);
  click("REPORTE");
  ui.verify();
  // The message joins its lines with CRLF, while the SQL box holds them with plain newlines.
  EXPECT_EQ(frm->TxtSQL->toPlainText(), QString(lista).replace("\r\n", "\n"));
  EXPECT_EQ(grilla().TextMatrix(1, 0), "1.1.01.005");
}

TEST_F(Comandos, PlanillaAbreElMaestroDeCuentas) {
  click("Planilla");
  // The master sheet opens on the main connection's string.
  EXPECT_EQ(planillas, QStringList{"MA_CUENTAS|" + global->principal().gConnString + "|Maestro de Cuentas"});
}

TEST_F(Comandos, LosBotonesDeLaBarra) {
  const UtilKitModelo &m = frm->UtilKit1->modelo();
  for (const char *b : {"NUEVO", "CONSULTAR", "GRABAR", "PLANILLA", "CANCELAR", "CERRAR"}) {
    EXPECT_TRUE(m.Visible(b)) << b;
    EXPECT_TRUE(m.Habilitado(b)) << b;
  }
}

// A command's failure is reported by the sheet's error report under the
// toolbar's routine, exactly as the operator reads it; "Reintentar" runs the
// command again, and an invalid argument is passed over without a word.
TEST_F(Comandos, LaFallaDeUnComandoSeInformaConSuRutina) {
  // The text is as the report builds it: number and description, then routine, then the failure's
  // source.
  const QString texto = "Error 75: Acceso denegado\r\nRutina: UtilKit1_click\r\nOrigen: Planilla";
  const int botones = vb::AbortRetryIgnore + vb::Critical;
  struct Caso {
    long numero;
    int fallas;                  // how many times the command fails
    std::vector<int> respuestas; // to the reports, in order
    bool abierta;
  } casos[] = {{75, 1, {vb::Retry}, true},
               {75, 2, {vb::Retry, vb::Retry}, true},
               {75, 1, {vb::Ignore}, false},
               {75, 1, {vb::Abort}, false},
               {err::InvalidArgument, 1, {}, false}};
  for (const Caso &c : casos) {
    planillas.clear();
    int intentos = 0;
    // Throws for the first c.fallas calls and records the table on every call after that.
    frm->AbrirPlanilla = [&](const QString &t, const QString &, const QString &) {
      if (++intentos <= c.fallas)
        throw AppError(c.numero, "Acceso denegado", "Planilla");
      planillas << t;
    };
    // One report is expected per scripted answer; the InvalidArgument case expects none.
    for (int r : c.respuestas)
      ui.expectMsg(texto, botones, "Error en UtilKit1_click", r);
    click("PLANILLA");
    ui.verify();
    // Retried cases open on the call after the last failure. Ignore and Abort stop once the
    // failures have happened.
    EXPECT_EQ(intentos, c.abierta ? c.fallas + 1 : c.fallas) << c.numero << " " << c.respuestas.size();
    EXPECT_EQ(planillas.size(), c.abierta ? 1 : 0) << c.numero << " " << c.respuestas.size();
  }
}

TEST_F(Comandos, GrabarRecodificaYVaciaLaHoja) {
  llenar();
  esperarPreguntaFinal();
  click("grabar");
  ui.verify();
  EXPECT_TRUE(hojaVacia());
  // The grid is back to a header plus one row.
  EXPECT_EQ(frm->MSFlexGrid1->rowCount(), 2);
  EXPECT_TRUE(frm->TxtSQL->toPlainText().contains("UPDATE MV_ASIENTOS SET CUENTA = '1.1.01.905'"));
  // The sample label is cleared after the run.
  EXPECT_EQ(frm->LblMuestra->text(), "");
  auto cn = demo.abrir();
  EXPECT_EQ(cn->execute("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '1.1.01.905'")->rows[0][0].toInt(),
            1);
}

TEST_F(Comandos, GrabarVaciaLaHojaAunqueLaCorridaSeAbandone) {
  llenar();
  // Without MV_SALDOS the run fails. The report, answered Abort, ends it, so no closing question
  // is expected.
  global->principal().Cnn().execute("DROP TABLE MV_SALDOS");
  hoja().InformarError = [](const AppError &, const QString &) { return vb::Abort; };
  click("GRABAR");
  ui.verify();
  EXPECT_TRUE(hojaVacia());
}

TEST_F(Comandos, UnaHojaRechazadaQuedaParaCorregirla) {
  grilla().setTextMatrix(1, 0, "1.1.01.001");
  // Both rows go to 9.9.01, which does not exist and is not a confirmed merge, so the whole sheet
  // is refused.
  grilla().setTextMatrix(1, 2, "9.9.01");
  grilla().AddRow();
  grilla().setTextMatrix(2, 0, "1.1.01.002");
  grilla().setTextMatrix(2, 2, "9.9.01");
  ui.expectMsg(
      QString::fromUtf8("La planilla no se puede procesar y no se ejecutó ningún par:\r\nFilas 1, 2: el "
                        "código nuevo 9.9.01 se repite y no es una fusión confirmada en una cuenta "
                        "existente.\r\nCorrija esas filas y vuelva a grabar."),
      vb::OKOnly + vb::Critical, "Aviso al operador", vb::OK);
  click("GRABAR");
  ui.verify();
  // A refused sheet keeps its rows so they can be corrected.
  EXPECT_EQ(grilla().TextMatrix(1, 0), "1.1.01.001");
  EXPECT_EQ(grilla().TextMatrix(2, 0), "1.1.01.002");
}

TEST_F(Comandos, LaTeclaDeGrabarLlegaALaBarra) {
  llenar();
  esperarPreguntaFinal();
  int tecla = vb::KeyF5;
  // F5 reaches the toolbar's save. The key is zeroed so that nothing else handles it.
  frm->Form_KeyDown(tecla, 0);
  ui.verify();
  EXPECT_EQ(tecla, 0);
  EXPECT_TRUE(hojaVacia());
}

TEST_F(Comandos, LaImportacionMuestraCadaLineaCuandoAvisa) {
  QTemporaryDir dir;
  const QString pares = dir.filePath("pares.txt");
  QFile f(pares);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The second line's current code, 9.9.99, is not in the demo, so the import stops there with a
  // message.
  f.write("1.1.01.001,1.1.01.901\r\n9.9.99,1.1.01.902\r\n");
  f.close();
  test::esperarImportacion(ui, pares);
  ui.expectMsg("El Codigo Informado no existe", vb::OKOnly + vb::Critical, "Aviso al operador", vb::OK);
  // While the second line's message is up, the window shows the first
  // line's pair and the refused code in the editor.
  QString vistoFila1, vistoNuevo1, vistoEditor;
  ui.onMessage = [&](const QString &texto, const QString &) {
    if (texto != "El Codigo Informado no existe")
      return;
    vistoFila1 = frm->MSFlexGrid1->item(1, 0) ? frm->MSFlexGrid1->item(1, 0)->text() : QString();
    vistoNuevo1 = frm->MSFlexGrid1->item(1, 2) ? frm->MSFlexGrid1->item(1, 2)->text() : QString();
    vistoEditor = frm->txtedit->text();
  };
  frm->CmdBuscar_Click();
  ui.verify();
  EXPECT_EQ(vistoFila1, "1.1.01.001");
  EXPECT_EQ(vistoNuevo1, "1.1.01.901");
  EXPECT_EQ(vistoEditor, "9.9.99");
}

} // namespace
