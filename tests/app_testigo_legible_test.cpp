// The witness page stays readable in a browser: decomposed accents are
// composed, characters the code page lacks become character references, and
// a page nothing can open is reported with its place.
#include "app/Testigo.h"
#include "support/HojaDobles.h"
#include "platform/Texto1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using namespace zv::app;

namespace {

// Kept apart so a case can put a base letter followed by this mark, which the code under test must
// fold into the precomposed letter.
const QString kAgudo(QChar(0x0301)); // combining acute accent

// Each case pins one rule. A base letter plus a combining mark becomes one composed letter. A
// character outside the code page becomes a decimal reference, with one reference per code point
// even beyond the basic plane. A lone surrogate becomes the replacement character's reference.
// Text already in the code page, and markup characters such as < and &, come out unchanged.
TEST(ConReferenciasHtml, ComponeYReferenciaLoQueFalta) {
  struct {
    QString entrada;
    QString salida;
  } casos[] = {
      {"Depo" + kAgudo + "sitos", QString::fromUtf8("Depósitos")},
      {"Nacio" + kAgudo + "n N" + QChar(0x0303) + "", QString::fromUtf8("Nación Ñ")}, // N + combining tilde
      {QString::fromUtf8("Ω"), "&#937;"},
      {QString::fromUtf8("\xF0\x9F\x98\x80!"), "&#128512;!"}, // beyond the basic plane: one reference
      {"q" + kAgudo, "q&#769;"},                              // nothing to compose with: the accent alone
      {QString(QChar(0xD800)) + "x", "&#65533;x"},            // half a surrogate pair
      {QString::fromUtf8("€ “citas” ñ ?"), QString::fromUtf8("€ “citas” ñ ?")},
      {"A<1 & B;", "A<1 & B;"},
      {"", ""},
  };
  // The input is streamed after a failure so the failing case names itself.
  for (const auto &c : casos)
    EXPECT_EQ(texto1252::conReferenciasHtml(c.entrada), c.salida) << c.entrada.toStdString();
}

// Decoding all 256 byte values yields every character the code page can hold, and none of them may
// be turned into a reference.
TEST(ConReferenciasHtml, TodoLoDelCodigoQuedaIgual) {
  QByteArray todos;
  for (int b = 0; b < 256; ++b)
    todos.append(char(b));
  const QString texto = texto1252::decodificar(todos);
  EXPECT_EQ(texto1252::conReferenciasHtml(texto), texto);
}

// Composition happens before encoding, so the decomposed spelling writes the same single byte as
// the composed letter would.
TEST(Codificar, ComponeAntesDeEscribir) {
  EXPECT_EQ(texto1252::codificar("Depo" + kAgudo + "sitos"), QByteArray("Dep\xf3sitos"));
  EXPECT_EQ(texto1252::codificar("E" + kAgudo + "xito"), QByteArray("\xc9xito"));
  // A file writer goes through the same encoding.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ruta = dir.filePath("f.txt");
  // The line is written with a CR LF ending, as the bytes read back show.
  texto1252::escribirLineas(ruta, {"Cre" + kAgudo + "ditos"});
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Cr\xe9"
                                    "ditos\r\n"));
}

// Fixture that writes one data row into a freshly initialized sheet and returns the generated
// page's raw bytes.
class TestigoLegible : public ::testing::Test {
protected:
  zv::test::ScriptedUi ui;
  zv::test::ValidadorPrueba val{ui};
  HojaRecodificacion hoja{ui, val};
  QTemporaryDir dir;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    hoja.InicializaGrid2();
  }
  QByteArray generar(const QStringList &celdas, const QString &carpeta, const QString &titulo) {
    // Two rows: row 0, and row 1, the single data row that the cells go into.
    hoja.MSFlexGrid1.setRows(2);
    for (int c = 0; c < celdas.size(); ++c)
      hoja.MSFlexGrid1.setTextMatrix(1, c, celdas[c]);
    const QString archivo = dir.filePath("testigo.htm");
    GeneraTestigo(hoja, archivo, carpeta, titulo);
    QFile f(archivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
};

// The folder, the title and the cells all go through the same composition and referencing. Ω
// becomes &#937; wherever it appears, the background path included, and the blanks around the
// fourth cell are dropped.
TEST_F(TestigoLegible, AcentosCompuestosYReferencias) {
  const QByteArray t =
      generar({"1.1.02.001", "Depo" + kAgudo + "sitos a Plazo Fijo en pesos " + QString::fromUtf8("Ω €"),
               "1.1.02.0" + QString::fromUtf8("Ω"), " Nu" + kAgudo + "n "},
              QString::fromUtf8("/opt/recodificador Ω"), "Recodificacio" + kAgudo + "n");
  const QByteArray nb6 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  const QByteArray esperado = "<html>\r\n\r\n</head>\r\n\r\n"
                              "<body background=\"/opt/recodificador &#937;/stone.jpg\" text=\"navy\">\r\n"
                              "<br>\r\n"
                              "<H1 ALIGN = CENTER>Recodificaci\xf3n</H1>\r\n"
                              "<HR>\r\n<br>\r\n<br>\r\n<TABLE Border=2 ALIGN = CENTER>\r\n<TR>\r\n"
                              "<TH bgcolor = \"yellow\">" +
                              nb6 + "Codigo" + nb6 + "\r\n<TH bgcolor = \"yellow\">" + nb6 + "Descripcion" +
                              nb6 + "\r\n<TH bgcolor = \"yellow\">" + nb6 + "Codigo Nuevo" + nb6 +
                              "\r\n<TH bgcolor = \"yellow\">" + nb6 + "Sucursal" + nb6 +
                              "\r\n"
                              "<TR> <TD>1.1.02.001<TD>Dep\xf3sitos a Plazo Fijo en pesos &#937; \x80"
                              "<TD>1.1.02.0&#937;<TD>N\xfan\r\n"
                              "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
  EXPECT_EQ(t, esperado);
  // No character fell back to a question mark during encoding.
  EXPECT_FALSE(t.contains('?'));
}

// When nothing can open the page, the operator is told where it stayed. The message carries the
// unquoted path even when the opener received it quoted because it contains a space.
TEST_F(TestigoLegible, SinAplicacionParaAbrirloDiceDondeQuedo) {
  struct {
    const char *archivo, *abierto;
  } casos[] = {
      {"/tmp/testigo.htm", "/tmp/testigo.htm"},
      {"/tmp/mis testigos/t.htm", "\"/tmp/mis testigos/t.htm\""},
  };
  for (const auto &c : casos) {
    zv::test::ScriptedUi u;
    u.expectOpenDocument(c.abierto, false);
    u.expectMsg(QString::fromUtf8("No se pudo abrir el testigo: el escritorio no tiene una aplicación para "
                                  "este tipo de archivo.\r\nEl testigo quedó guardado en:\r\n") +
                    c.archivo,
                vb::OKOnly | vb::Information, "Aviso al operador", vb::OK);
    AbreDocumento(u, c.archivo, true);
    u.verify();
  }
}

} // namespace
