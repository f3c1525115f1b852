// The option dialogs on the list window: marking options, picking one, and
// picking a line of a text file.
#include "lookup/OpcionesConsulta.h"
#include "support/EntornoLista.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zv;
using lookup::Lib_FrmCons3;
using test::VistaListaGuionada;

namespace {

// The dialogs never query: no database behind the global module.
class OpcionesLista : public ::testing::Test {
protected:
  // The fields are a temporary folder for program and temp files, a scripted UI and system, and an
  // environment with no connection behind it.
  QTemporaryDir carpeta;
  test::ScriptedUi ui;
  test::FakeSistema sistema;
  std::unique_ptr<db::EntornoDB> entorno;
  std::unique_ptr<startup::ModuloGlobal> g;
  std::deque<VistaListaGuionada::Accion> acciones;
  // pantalla is the screen width given to each scripted view, and ventanas counts the windows the
  // factory has made.
  int pantalla = 28800;
  int ventanas = 0;

  // The environment gets a default-constructed connection factory, which is enough for dialogs
  // that never query.
  void SetUp() override {
    ASSERT_TRUE(carpeta.isValid());
    sistema.programFolder = carpeta.path();
    sistema.tempFolder = carpeta.path();
    entorno = std::make_unique<db::EntornoDB>(ui, sistema, ado::ConnectionFactory{});
    g = std::make_unique<startup::ModuloGlobal>(*entorno);
  }

  // Each call of the returned factory makes a fresh window with a scripted view sharing this
  // fixture's steps and screen, and counts it in ventanas.
  lookup::FabricaLista fabrica() {
    return [this] {
      ++ventanas;
      return std::make_unique<Lib_FrmCons3>(
          *g, [this](Lib_FrmCons3 &f) { return std::make_unique<VistaListaGuionada>(f, acciones, pantalla); });
    };
  }

  // What the operator saw: the rows, "*" before a marked one.
  static QStringList filas(const Lib_FrmCons3 &f) {
    QStringList r;
    for (const auto &fila : f.ListView1.ListItems)
      r << (fila.Checked ? "*" : "") + fila.Text;
    return r;
  }

  // This writes raw bytes into the temporary folder and returns the full path. EXPECT lets the
  // test go on if the open fails.
  QString archivo(const QString &nombre, const QByteArray &bytes) {
    const QString ruta = QDir(carpeta.path()).filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return ruta;
  }
};

// A leading "1" marks an option, and the first character is dropped from every option. "s" selects
// Sur, the first row it matches, and Space marks it. Valores then lists Norte and Sur in row
// order, and the returned text is empty.
TEST_F(OpcionesLista, CheckOpcionesMarcaSegunElPrimerCaracter) {
  QStringList vistas;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    vistas = filas(f);
    EXPECT_EQ(f.Caption, "Puntos");
    EXPECT_FALSE(f.CmdNueva.Visible);
    EXPECT_TRUE(f.CheckBoxes);
    EXPECT_TRUE(f.ListView1.Checkboxes);
    ASSERT_EQ(f.ListView1.ColumnHeaders.size(), 1);
    EXPECT_EQ(f.ListView1.ColumnHeaders[0].Text, "Puntos");
    EXPECT_EQ(f.ListView1.ColumnHeaders[0].Width, f.CmbSearch[0].Width);
    f.setTextoBusqueda(0, "s");
    f.SetFocus("ListView1");
    f.Pulsar(32); // Sur
    f.Pulsar(vb::KeyReturn);
  });
  std::optional<QVariantList> valores;
  EXPECT_EQ(lookup::CheckOpciones(fabrica(), "Puntos", {"1Norte", "0Sur", "Este"}, valores), "");
  // An option without a mark still loses its first character.
  EXPECT_EQ(vistas, (QStringList{"*Norte", "Sur", "ste"}));
  ASSERT_TRUE(valores.has_value());
  EXPECT_EQ(*valores, (QVariantList{"Norte", "Sur"}));
}

// The options may come as plain values, or as a single QStringList or QVariantList element, and
// all three show alike. Cancelling unsets an earlier Valores, and each call builds a new window.
TEST_F(OpcionesLista, UnaListaComoPrimerValorEsLaListaDeOpciones) {
  const QVariantList formas[] = {
      {"1Norte", "0Sur", "Este"},
      {QStringList{"1Norte", "0Sur", "Este"}},
      {QVariantList{"1Norte", "0Sur", "Este"}},
  };
  for (const QVariantList &opc : formas) {
    QStringList vistas;
    acciones.push_back([&](Lib_FrmCons3 &f) {
      vistas = filas(f);
      f.CmdCancelar_Click();
    });
    std::optional<QVariantList> valores = QVariantList{"previo"};
    lookup::CheckOpciones(fabrica(), "T", opc, valores);
    EXPECT_EQ(vistas, (QStringList{"*Norte", "Sur", "ste"}));
    // Cancelled: unset.
    EXPECT_FALSE(valores.has_value());
  }
  EXPECT_EQ(ventanas, 3);
}

// A single option is still shown and has to be accepted; it is not returned without the window.
TEST_F(OpcionesLista, UnaSolaOpcionTambienSeMuestra) {
  QStringList vistas;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    vistas = filas(f);
    f.Pulsar(vb::KeyReturn);
  });
  EXPECT_EQ(lookup::MenuOpciones(fabrica(), "Elija", {"Unica"}), "Unica");
  EXPECT_EQ(vistas, (QStringList{"Unica"}));
  acciones.push_back([&](Lib_FrmCons3 &f) {
    vistas = filas(f);
    f.Pulsar(vb::KeyReturn);
  });
  std::optional<QVariantList> valores;
  lookup::CheckOpciones(fabrica(), "Elija", {QStringList{"1Unica"}}, valores);
  EXPECT_EQ(vistas, (QStringList{"*Unica"}));
  EXPECT_EQ(*valores, (QVariantList{"Unica"}));
}

// When every option starts with "0", nothing is marked, and accepting leaves Valores set but
// empty.
TEST_F(OpcionesLista, SinMarcasAceptarDejaValoresVacio) {
  acciones.push_back([](Lib_FrmCons3 &f) { f.CmdAceptar_Click(); });
  std::optional<QVariantList> valores;
  lookup::CheckOpciones(fabrica(), "T", {"0a", "0b"}, valores);
  ASSERT_TRUE(valores.has_value());
  EXPECT_TRUE(valores->isEmpty());
}

// The window is 120 twips per letter of the longest text, so 30 letters give 3600, held to the
// screen width when the screen is narrower (3000). The ten-letter title does not win.
TEST_F(OpcionesLista, AnchoDeLaVentanaPorElTextoMasLargo) {
  const QString titulo = "Diez letra";
  const QString larga(30, 'x');
  struct Caso {
    int pantalla;
    int ancho;
  } casos[] = {{28800, 30 * 120}, {3000, 3000}};
  for (const Caso &c : casos) {
    pantalla = c.pantalla;
    int ancho = 0;
    acciones.push_back([&](Lib_FrmCons3 &f) {
      ancho = f.Width();
      f.CmdCancelar_Click();
    });
    lookup::MenuOpciones(fabrica(), titulo, {"corta", larga});
    EXPECT_EQ(ancho, c.ancho) << c.pantalla;
  }
  // The mark counts: 29 letters shown, 30 with it.
  pantalla = 28800;
  int ancho = 0;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    ancho = f.Width();
    f.CmdCancelar_Click();
  });
  std::optional<QVariantList> valores;
  lookup::CheckOpciones(fabrica(), titulo, {"1" + QString(29, 'y'), "0z"}, valores);
  EXPECT_EQ(ancho, 30 * 120);
}

// Option menus have no check boxes. "ver" selects Verano and a double click accepts it, Escape
// returns empty text, and with no options accepting returns empty text.
TEST_F(OpcionesLista, MenuOpcionesDevuelveLaElegidaOVacio) {
  acciones.push_back([](Lib_FrmCons3 &f) {
    EXPECT_FALSE(f.CheckBoxes);
    EXPECT_FALSE(f.ListView1.Checkboxes);
    f.setTextoBusqueda(0, "ver");
    f.ListView1_DblClick();
  });
  EXPECT_EQ(lookup::MenuOpciones(fabrica(), "Estaciones", {"Invierno", "Primavera", "Verano"}), "Verano");
  acciones.push_back([](Lib_FrmCons3 &f) { f.Pulsar(vb::KeyEscape); });
  EXPECT_EQ(lookup::MenuOpciones(fabrica(), "Estaciones", {"Invierno", "Primavera", "Verano"}), "");
  // Without options nothing is selected: accepting gives empty text.
  acciones.push_back([](Lib_FrmCons3 &f) { f.CmdAceptar_Click(); });
  EXPECT_EQ(lookup::MenuOpciones(fabrica(), "Estaciones", {}), "");
}

// F5 and CmdNuevo leave the option rows as they are and start no program, and Return still accepts
// the selected row.
TEST_F(OpcionesLista, F5YNuevoNoTocanLasOpciones) {
  QStringList despues;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    f.SetFocus("CmbSearch", 0);
    f.setTextoBusqueda(0, "Pri");
    f.Pulsar(vb::KeyF5);
    f.CmdNuevo_Click();
    despues = filas(f);
    f.Pulsar(vb::KeyReturn);
  });
  // No message is allowed and nothing is started.
  EXPECT_EQ(lookup::MenuOpciones(fabrica(), "Estaciones", {"Invierno", "Primavera", "Verano"}), "Primavera");
  EXPECT_EQ(despues, (QStringList{"Invierno", "Primavera", "Verano"}));
  EXPECT_TRUE(sistema.started.isEmpty());
}

// A missing file is reported before any window is made, and the result is empty text.
TEST_F(OpcionesLista, ArchivoInexistenteSeAvisaSinAbrirVentana) {
  const QString ruta = QDir(carpeta.path()).filePath("no esta.txt");
  ui.expectMsg("No existe el archivo " + ruta + " que desea consultar consulta ", vb::OKOnly, "recodificador", vb::OK);
  EXPECT_EQ(lookup::ConsultaDesdeArchivo(fabrica(), *g, "Lineas", ruta), "");
  ui.verify();
  EXPECT_EQ(ventanas, 0);
}

// The search matches regardless of letter case, including accented letters: "ÚLT" finds "último".
TEST_F(OpcionesLista, CadaLineaDelArchivoEsUnaOpcion) {
  // CR LF and a lone CR end a line, a lone LF does not; empty lines count;
  // the text is Windows-1252 ("ú" is 0xFA).
  const QString ruta = archivo("lineas.txt", "uno\r\ndos\rtres\nsigue\r\n\r\n\xFAltimo");
  QStringList vistas;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    vistas = filas(f);
    EXPECT_EQ(f.ListView1.ColumnHeaders[0].Text, "Lineas");
    f.setTextoBusqueda(0, QString::fromUtf8("ÚLT"));
    f.Pulsar(vb::KeyReturn);
  });
  EXPECT_EQ(lookup::ConsultaDesdeArchivo(fabrica(), *g, "Lineas", ruta), QString::fromUtf8("último"));
  EXPECT_EQ(vistas, (QStringList{"uno", "dos", "tres\nsigue", "", QString::fromUtf8("último")}));
}

// An empty file gives no rows, and accepting returns empty text. The surrounding quotes are taken
// off the path before the file is read.
TEST_F(OpcionesLista, ArchivoVacioYRutaEntreComillas) {
  const QString vacio = archivo("vacio.txt", "");
  acciones.push_back([](Lib_FrmCons3 &f) {
    EXPECT_TRUE(f.ListView1.ListItems.isEmpty());
    f.CmdAceptar_Click();
  });
  EXPECT_EQ(lookup::ConsultaDesdeArchivo(fabrica(), *g, "Vacio", vacio), "");
  // A path with blanks between double quotes is read as the test found it.
  const QString ruta = archivo("con blancos.txt", "a\r\nb\r\n");
  QStringList vistas;
  acciones.push_back([&](Lib_FrmCons3 &f) {
    vistas = filas(f);
    f.CmdAceptar_Click();
  });
  EXPECT_EQ(lookup::ConsultaDesdeArchivo(fabrica(), *g, "Con blancos", "\"" + ruta + "\""), "a");
  EXPECT_EQ(vistas, (QStringList{"a", "b"}));
}

} // namespace
