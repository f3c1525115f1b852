// The pair-file import: splitting lines, and the whole click through the
// sheet's editor, validation and navigation with scripted messages.
#include "app/ImportacionPares.h"
#include "support/HojaDobles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using namespace zv::app;

namespace {

// The separator is the first of comma, semicolon and tab, in that order, that appears anywhere in
// the line, not the first one reached. The line is split once, at that separator's first
// occurrence. For "A1;B1,C1" a comma exists, so the pair is "A1;B1" and "C1". Fields are not
// trimmed, either side may be empty, and a line with no separator gives no pair.
TEST(SepararPar, PrimerSeparadorEnOrdenComaPuntoYComaTab) {
  struct {
    const char *linea;
    bool hay;
    const char *actual, *nuevo;
  } casos[] = {
      {"A1,B1", true, "A1", "B1"},
      {"A1;B1", true, "A1", "B1"},
      {"A1\tB1", true, "A1", "B1"},
      {"A1;B1,C1", true, "A1;B1", "C1"}, // the comma wins over the semicolon
      {"A1,B1,C1", true, "A1", "B1,C1"},
      {"A1\tB1;C1", true, "A1\tB1", "C1"},
      {" A1 , B1 ", true, " A1 ", " B1 "}, // not trimmed here
      {"A1,", true, "A1", ""},
      {",B1", true, "", "B1"},
      {"A1", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto &c : casos) {
    const auto par = SepararPar(QString::fromLatin1(c.linea));
    // An assert, so a wrong presence check stops the test before the optional is dereferenced
    // below.
    ASSERT_EQ(par.has_value(), c.hay) << c.linea;
    if (!par)
      continue;
    EXPECT_EQ(par->actual.toStdString(), c.actual) << c.linea;
    EXPECT_EQ(par->nuevo.toStdString(), c.nuevo) << c.linea;
  }
}

// The question shown before the file dialog. Its title, "Aviso al Operador", has a capital O,
// while the error messages use kAviso with a lower-case o. Both must be written exactly as the
// sheet shows them.
const QString kPregunta =
    "El archivo debe tener el Codigo actual coma Codigo nuevo (2 campos separado por coma "
    "(,) o punto y coma ( ; ) o tab)\r\n¿Realmente desea cargar un archivo?";
const int kOk = vb::OKOnly + vb::Critical;
const QString kAviso = "Aviso al operador";

// Members initialize in declaration order. ui must come before val, hoja and dialogo, which all
// take it. guion must come before informes and respuestas, which are references into it.
class Importacion : public ::testing::Test {
protected:
  zv::test::UiConFallas ui;
  zv::test::ValidadorPrueba val{ui};
  HojaRecodificacion hoja{ui, val};
  kit::DialogoArchivo dialogo{ui};
  QTemporaryDir dir;
  zv::test::InformeGuion guion;
  QStringList &informes = guion.informes;
  std::deque<int> &respuestas = guion.respuestas;

  // Each test starts with four known accounts. Error reports go to guion, so they land in informes
  // and are answered from respuestas. The grid is reset to a header row plus one empty row.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    val.cuentas = {{"1.1.01.001", "Caja"},
                   {"1.1.01.002", "Banco Nación"},
                   {"2.1.01.001", "Proveedores"},
                   {"5.1.01.001", "Sueldos y jornales"}};
    hoja.InformarError = guion.funcion();
    hoja.InicializaGrid2();
  }

  // Bytes are written as given, with no encoding. Truncate lets several calls reuse the same path.
  QString archivo(const QByteArray &contenido) {
    const QString ruta = dir.filePath("pares.txt");
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
    return ruta;
  }
  FileDialogRequest pedidoAbrir() {
    FileDialogRequest r;
    r.title = "Importación de Archivos";
    r.flag = true;
    r.save = false;
    return r;
  }
  // Each import starts with these two steps: Yes to the question, then a dialog that is not
  // cancelled and returns ruta.
  void esperarInicio(const QString &ruta) {
    ui.expectMsg(kPregunta, vb::YesNo + vb::Question, "Aviso al Operador", vb::Yes);
    ui.expectFile(pedidoAbrir(), {false, ruta});
  }
  // Row 0 is the header and is skipped. Each row becomes its four cells joined by '|'. The final
  // "|||" is the empty row the sheet keeps below the filled ones.
  std::string filas() {
    QStringList l;
    const Grilla &g = hoja.MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r) {
      QStringList f;
      for (int c = 0; c < g.Cols(); ++c)
        f << g.TextMatrix(r, c);
      l << f.join('|');
    }
    return l.join('\n').toStdString();
  }
};

// This covers CRLF, a lone CR, a lone LF and a last line with no ending. After four pairs the
// cursor waits on row 5, column 0. The 12 yields are 4 lines times 3.
TEST_F(Importacion, TresFinesDeLineaYTresSeparadores) {
  const QString ruta = archivo("1.1.01.001,1.1.01.091\r\n1.1.01.002;1.1.01.092\r2.1.01.001\t2.1.01.093\n"
                               "5.1.01.001,5.1.01.094");
  esperarInicio(ruta);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja|1.1.01.091|\n"
                     "1.1.01.002|Banco Nación|1.1.01.092|\n"
                     "2.1.01.001|Proveedores|2.1.01.093|\n"
                     "5.1.01.001|Sueldos y jornales|5.1.01.094|\n"
                     "|||");
  EXPECT_EQ(hoja.MSFlexGrid1.Row(), 5);
  EXPECT_EQ(hoja.MSFlexGrid1.Col(), 0);
  EXPECT_FALSE(hoja.txtedit.Visible);
  EXPECT_TRUE(informes.isEmpty());
  // Per line: one yield in each Enter and one after the current code.
  EXPECT_EQ(ui.doEventsCount, 4 * 3);
}

// Blank lines and a line with no separator are skipped with no message, so no expectation is
// scripted for them.
TEST_F(Importacion, LineasSinSeparadorOVaciasNoHacenNada) {
  const QString ruta = archivo("\r\nsolo texto\r\n\n1.1.01.001,1.1.01.091\r\n\r\n");
  esperarInicio(ruta);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja|1.1.01.091|\n|||");
}

// After the message, the refused row is reused, so the second pair lands in row 1.
TEST_F(Importacion, CodigoActualInexistenteDejaLaFilaParaElSiguiente) {
  const QString ruta = archivo("9.9.99,1.1.01.091\r\n1.1.01.001,1.1.01.092\r\n");
  esperarInicio(ruta);
  ui.expectMsg("El Codigo Informado no existe", kOk, kAviso, vb::OK);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja|1.1.01.092|\n|||");
}

// The row keeps its current code and description with an empty new code, and the next pair moves
// on to row 2.
TEST_F(Importacion, CodigoNuevoVacioDejaLaFilaSinCodigoNuevo) {
  const QString ruta = archivo("1.1.01.001,\r\n1.1.01.002,1.1.01.092\r\n");
  esperarInicio(ruta);
  ui.expectMsg("Debe Informar el Codigo de Cuenta Nuevo", kOk, kAviso, vb::OK);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja||\n1.1.01.002|Banco Nación|1.1.01.092|\n|||");
}

TEST_F(Importacion, TrasAceptarUnaCuentaExistenteLasNuevasSeRechazanYSeVacian) {
  const QString ruta = archivo("1.1.01.001,2.1.01.001\r\n1.1.01.002,1.1.01.092\r\n5.1.01.001,2.1.01.001\r\n");
  esperarInicio(ruta);
  ui.expectMsg("Atención, el codigo nuevo ya existe..., esta seguro de utilizar esta cuenta? ",
               vb::YesNo + vb::Question, kAviso, vb::Yes);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja|2.1.01.001|\n"
                     "1.1.01.002|Banco Nación||\n"
                     "5.1.01.001|Sueldos y jornales|2.1.01.001|\n"
                     "|||");
  EXPECT_EQ(hoja.ModoDestino, 1);
}

// No to the question leads to a second message; the row keeps no new code, and ModoDestino ends at
// 3.
TEST_F(Importacion, NoALaCuentaExistenteNuncaTerminaEnFusion) {
  const QString ruta = archivo("1.1.01.001,2.1.01.001\r\n");
  esperarInicio(ruta);
  ui.expectMsg("Atención, el codigo nuevo ya existe..., esta seguro de utilizar esta cuenta? ",
               vb::YesNo + vb::Question, kAviso, vb::No);
  ui.expectMsg("El Código de Cuenta Nuevo ya Existe", kOk, kAviso, vb::OK);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|Caja||\n|||");
  EXPECT_EQ(hoja.ModoDestino, 3);
}

// With No, the dialog is never requested, and the cell set beforehand survives.
TEST_F(Importacion, NoALaPreguntaNoTocaLaHoja) {
  hoja.MSFlexGrid1.setTextMatrix(1, 0, "1.1.01.001");
  ui.expectMsg(kPregunta, vb::YesNo + vb::Question, "Aviso al Operador", vb::No);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "1.1.01.001|||");
}

// Cancelling still resets the sheet: the three rows shrink to one empty row, and ModoDestino goes
// from 1 back to 3.
TEST_F(Importacion, CancelarElDialogoDejaLaHojaVacia) {
  hoja.MSFlexGrid1.setRows(3);
  hoja.MSFlexGrid1.setTextMatrix(2, 0, "1.1.01.001");
  hoja.ModoDestino = 1;
  ui.expectMsg(kPregunta, vb::YesNo + vb::Question, "Aviso al Operador", vb::Yes);
  ui.expectFile(pedidoAbrir(), {true, {}});
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "|||");
  EXPECT_EQ(hoja.ModoDestino, 3);
}

// Filter and default extension set on dialogo must reach the request unchanged. An empty file
// loads nothing.
TEST_F(Importacion, ElDialogoConservaFiltroYExtensionDelTestigo) {
  dialogo.Filtro = "Páginas Web (*.htm)|*.htm|";
  dialogo.ExtensionPorDefecto = ".htm";
  const QString ruta = archivo("");
  ui.expectMsg(kPregunta, vb::YesNo + vb::Question, "Aviso al Operador", vb::Yes);
  FileDialogRequest r = pedidoAbrir();
  r.filter = "Páginas Web (*.htm)|*.htm|";
  r.defaultExtension = ".htm";
  ui.expectFile(r, {false, ruta});
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "|||");
}

// The open failure is reported as "CmdBuscar_Click:53". Answering Abort ends the import with the
// sheet empty.
TEST_F(Importacion, ArchivoInexistenteSeInformaYTermina) {
  ui.expectMsg(kPregunta, vb::YesNo + vb::Question, "Aviso al Operador", vb::Yes);
  ui.expectFile(pedidoAbrir(), {false, dir.filePath("no_esta.txt")});
  respuestas = {vb::Abort};
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(informes, QStringList{"CmdBuscar_Click:53"});
  EXPECT_EQ(filas(), "|||");
}

// The ignored failure is reported under EditKeyCode, and both pairs still load.
TEST_F(Importacion, FallaDeUnPasoConIgnorarSigueConElResto) {
  const QString ruta = archivo("1.1.01.001,1.1.01.091\r\n1.1.01.002,1.1.01.092\r\n");
  esperarInicio(ruta);
  // The first yield (inside the first Enter) fails and is ignored.
  ui.fallasDoEvents = {err::Unspecified};
  respuestas = {vb::Ignore};
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(informes, QStringList{"EditKeyCode:" + QString::number(err::Unspecified)});
  EXPECT_EQ(filas(), "1.1.01.001|Caja|1.1.01.091|\n1.1.01.002|Banco Nación|1.1.01.092|\n|||");
}

TEST_F(Importacion, ArchivoEnLaPaginaDeCodigosAnsi) {
  val.cuentas.insert("Ñ1", "Cuenta eñe");
  // The literal is split so the hex escape ends after d1 and does not swallow the following '1'.
  // As the expected rows show, the byte is read as Ñ.
  const QString ruta = archivo("\xd1"
                               "1,\xd1"
                               "2\r\n");
  esperarInicio(ruta);
  CmdBuscar_Click(hoja, dialogo);
  EXPECT_EQ(filas(), "Ñ1|Cuenta eñe|Ñ2|\n|||");
}

} // namespace
