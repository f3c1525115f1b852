// The list lookup window without a display: loading a query into columns,
// search boxes and rows, accepting and cancelling, check boxes and the
// column-width file.
#include "support/EntornoLista.h"

#include <QDir>
#include <QFile>

using namespace zv;
using lookup::Lib_FrmCons3;
using test::VistaListaGuionada;

namespace {

// L is the width in twips of one letter X as the scripted view measures it. Every expected column
// width is a count of letters times L, and the default widths saved in the width file further down
// (6000 and 1500 for 60 and 15 letters) show that L is 100 here.
constexpr int L = VistaListaGuionada::TwipsPorLetra;

// If the file cannot be opened, this returns a marker text instead of throwing, so a comparison
// failure shows that the file was absent rather than empty.
QByteArray leerBytes(const QString &ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly))
    return "<no existe>";
  return f.readAll();
}

// This writes exactly the given bytes, with no line-end or encoding conversion, so tests control
// the file's bytes. The ASSERT only returns from this helper, so the calling test goes on even if
// the open failed.
void escribirBytes(const QString &ruta, const QByteArray &bytes) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

using CargaLista = test::ListaDemo;

// The window is loaded directly with Cargar, without being shown, and then its columns, boxes and
// rows are inspected.
TEST_F(CargaLista, ColumnasCajasYFilasDeLaConsulta) {
  auto w = cuentas();
  w->Cargar();
  // After loading, sql holds the fixture's query with one blank put before it.
  EXPECT_EQ(w->sql, " " + consultaCuentas());
  EXPECT_EQ(w->Tabla(), "MA_CUENTAS");
  EXPECT_FALSE(w->EsArticulo());
  ASSERT_EQ(w->ListView1.ColumnHeaders.size(), 2);
  // Named as the recordset names them (the letter case is the engine's).
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Text.toUpper(), "DESCRIPCION");
  EXPECT_EQ(w->ListView1.ColumnHeaders[1].Text.toUpper(), "CODIGO");
  // varchar(60) and varchar(15): as wide as that many letters X.
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Width, 60 * L);
  EXPECT_EQ(w->ListView1.ColumnHeaders[1].Width, 15 * L);
  // Loading makes one search box per column, and its Tag holds that column's header text.
  ASSERT_EQ(w->CmbSearch.size(), 2);
  EXPECT_EQ(w->CmbSearch[0].Tag, w->ListView1.ColumnHeaders[0].Text);
  EXPECT_EQ(w->CmbSearch[1].Tag, w->ListView1.ColumnHeaders[1].Text);
  // Consecutive TabIndex values make Tab move from box to box in column order.
  EXPECT_EQ(w->CmbSearch[1].TabIndex, w->CmbSearch[0].TabIndex + 1);
  EXPECT_EQ(w->CmbSearch[1].ToolTipText, "F5 realiza nueva busqueda");
  // Each box over its column, 50 twips narrower; the list as wide as its
  // columns and the scroll bar's margin, the window 280 wider.
  EXPECT_EQ(w->CmbSearch[0].Left, 0);
  EXPECT_EQ(w->CmbSearch[0].Width, 60 * L - 50);
  EXPECT_EQ(w->CmbSearch[1].Left, 60 * L);
  EXPECT_EQ(w->CmbSearch[1].Width, 15 * L - 50);
  // Worked with L = 100: the columns total 75 letters, so 7500 twips. Adding 360 and 480 gives
  // 8340, and 0.6 of that rounds to 5004.
  EXPECT_EQ(w->HScroll1.Max, qRound((75 * L + 360 + 480) * 0.6));
  // With L = 100 the window is 7500 + 360 + 280 = 8140 twips wide.
  EXPECT_EQ(w->Width(), 75 * L + 360 + 280);

  const QStringList descripciones =
      filas("SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION");
  // More than 50 rows makes sure the comparison covers a real load, not a handful of rows.
  ASSERT_GT(descripciones.size(), 50);
  // The rows come back in the query's own order, so the first column must match the separate
  // query's list one for one.
  EXPECT_EQ(columna(*w, 1), descripciones);
  EXPECT_EQ(w->FilasLeidas(), descripciones.size());
  // Finding "Caja" by its position in the expected list works only because the order matches. A
  // missing entry gives -1, which the ASSERT stops.
  const int caja = int(descripciones.indexOf("Caja"));
  ASSERT_GE(caja, 0);
  EXPECT_EQ(w->ListView1.ListItems[caja].SubItem(1), "1.1.01.001");
  // The first row is selected after loading. Valores is set and empty, Cantidades is set, and the
  // view was prepared exactly once.
  EXPECT_EQ(w->ListView1.SelectedItem, 0);
  ASSERT_TRUE(w->Valores.has_value());
  EXPECT_TRUE(w->Valores->isEmpty());
  ASSERT_TRUE(w->Cantidades.has_value());
  EXPECT_EQ(ultimaVista->preparada, 1);
}

// pantalla is the screen width the scripted view reports. At 6000 twips, less than the 8140 the
// columns want, the window is held to the screen width minus 480.
TEST_F(CargaLista, VentanaAnchaComoLaPantallaCuandoNoCabe) {
  pantalla = 6000;
  auto w = cuentas();
  w->Cargar();
  EXPECT_EQ(w->Width(), 6000 - 480);
  // The layout follows the new width.
  EXPECT_EQ(w->picFields.Width, 6000 - 480 - 120);
  EXPECT_EQ(w->ListView1.Width, w->picFields.Width - 20);
  EXPECT_EQ(w->Frame1.Width, 6000 - 480);
  EXPECT_EQ(w->HScroll1.Width, 6000 - 480 - 120);
}

// ventana() gives a window with no query loaded, so only the layout arithmetic of Redimensionar is
// tested here. Worked with a 600-twip Frame1: picFields is 4920 high and ListView1 3720.
TEST_F(CargaLista, DisposicionAlCambiarDeTamano) {
  auto w = ventana();
  w->Redimensionar(9000, 6000);
  const int marco = w->Frame1.Height;
  EXPECT_EQ(w->picFields.Height, 6000 - marco - 480);
  EXPECT_EQ(w->ListView1.Height, w->picFields.Height - marco - 600);
  EXPECT_EQ(w->picFields.Width, 9000 - 120);
  EXPECT_EQ(w->ListView1.Width, 9000 - 140);
  EXPECT_EQ(w->Frame1.Top, 6000 - marco - 520);
  EXPECT_EQ(w->Frame1.Width, 9000);
  EXPECT_EQ(w->HScroll1.Top, w->picFields.Height - w->HScroll1.Height - 120);
  EXPECT_EQ(w->CmdAceptar.Left, 100);
  // Cancel is centred: with a 1200-twip button it would sit at (9000 - 1200) / 2 = 3900.
  EXPECT_EQ(w->CmdCancelar.Left, (9000 - w->CmdCancelar.Width) / 2);
  // "Nueva Busqueda" keeps its whole width inside the window.
  EXPECT_EQ(w->CmdNueva.Left, 9000 - (w->CmdNueva.Width + 150));
  EXPECT_LE(w->CmdNueva.Left + w->CmdNueva.Width, w->Frame1.Width);
  EXPECT_EQ(w->Label1.Width, w->ListView1.Width - w->CmdNuevo.Width);
  // Without "Nueva Busqueda" Cancel takes its place; in a narrow window both
  // buttons are half as wide, however often the window is resized.
  w->CmdNueva.Visible = false;
  w->Redimensionar(9000, 6100);
  EXPECT_EQ(w->CmdCancelar.Left, w->CmdNueva.Left);
  const int ancho = w->CmdAceptar.Width;
  // Three resizes in a row must give the same half width each time. The halving is therefore taken
  // from the full width, not from the width left by the previous resize.
  for (int alto : {6000, 6100, 6200}) {
    w->Redimensionar(2400, alto);
    EXPECT_EQ(w->CmdAceptar.Width, ancho / 2) << alto;
    EXPECT_EQ(w->CmdCancelar.Width, ancho / 2) << alto;
    EXPECT_EQ(w->CmdCancelar.Left, 2400 - (ancho / 2 + 150)) << alto;
    EXPECT_EQ(w->CmdNueva.Left, w->CmdCancelar.Left) << alto;
  }
  // setHScroll moves picFields left by the scroll value, so the columns slide under the fixed
  // window.
  w->HScroll1.Max = 1000;
  w->setHScroll(300);
  EXPECT_EQ(w->picFields.Left, -300);
}

// The step pushed into acciones runs while MostrarModal keeps the window shown, playing the
// operator's part.
TEST_F(CargaLista, EscribirCajaYAceptarDevuelveElCodigo) {
  auto w = cuentas();
  acciones.push_back([](Lib_FrmCons3 &f) {
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.foco(), "CmbSearch");
    // Typing "Caja" in the first box (the description column) selects the row whose description it
    // matches, and Return accepts that row and hides the window.
    f.setTextoBusqueda(0, "Caja");
    EXPECT_EQ(seleccionada(f), "Caja");
    f.Pulsar(vb::KeyReturn);
    EXPECT_FALSE(f.visible());
  });
  w->MostrarModal();
  // The value returned is the code of the selected row, not the description that was typed.
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("1.1.01.001")));
  // ocultada counts how often the view was hidden: once on accept.
  EXPECT_EQ(ultimaVista->ocultada, 1);
  // Accepting with several columns asked for: each one in order, the named
  // one last.
  auto otra = cuentas();
  // Column names here match regardless of letter case and surrounding blanks. With CampoDevuelto
  // cleared, ValorDevuelto takes the value of the last name in the list.
  otra->CmpsDevueltos = QStringList{"codigo", " DESCRIPCION "};
  otra->CampoDevuelto.clear();
  acciones.push_back([](Lib_FrmCons3 &f) {
    // Typing in the second box searches by code instead.
    f.setTextoBusqueda(1, "1.1.01.002");
    f.CmdAceptar_Click();
  });
  otra->MostrarModal();
  ASSERT_TRUE(otra->Valores.has_value());
  EXPECT_EQ(*otra->Valores, (QVariantList{"1.1.01.002", "Caja chica"}));
  EXPECT_EQ(otra->ValorDevuelto, QVariant(QString("Caja chica")));
}

// Names that match no column give an empty entry in Valores, not a message. ValorDevuelto becomes
// an empty string for the unknown CampoDevuelto.
TEST_F(CargaLista, ColumnaPedidaQueNoExisteDevuelveTextoVacio) {
  auto w = cuentas();
  w->CampoDevuelto = "NOEXISTE";
  w->CmpsDevueltos = QStringList{"CODIGO", "OTRA"};
  acciones.push_back([](Lib_FrmCons3 &f) {
    f.setTextoBusqueda(0, "Caja chica");
    f.CmdAceptar_Click();
  });
  w->MostrarModal();
  EXPECT_EQ(*w->Valores, (QVariantList{"1.1.01.002", ""}));
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
}

// Escape overwrites an earlier ValorDevuelto with empty text and unsets both Valores and
// CmpsDevueltos, not only the value.
TEST_F(CargaLista, EscCancelaYDesarmaLasColecciones) {
  auto w = cuentas();
  w->CmpsDevueltos = QStringList{"CODIGO"};
  w->ValorDevuelto = QString("previo");
  acciones.push_back([](Lib_FrmCons3 &f) {
    f.setTextoBusqueda(0, "Caja");
    f.Pulsar(vb::KeyEscape);
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
  EXPECT_FALSE(w->CmpsDevueltos.has_value());
  EXPECT_FALSE(w->visible());
}

// An empty step ends the modal show without any button being pressed, and the outcome is the same
// as cancelling.
TEST_F(CargaLista, CerradaSinBotonesEsUnaCancelacion) {
  auto w = cuentas();
  w->ValorDevuelto = QString("previo");
  acciones.push_back([](Lib_FrmCons3 &) {});
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
}

// This plain test builds its own environment and action queue instead of the fixture, so nothing
// loads a query before Cargar runs.
TEST(CargaListaSinBase, ConsultaVaciaNoTocaLaBase) {
  // The main database object is never opened: any access would fail with a
  // message, and the scripted messages allow none.
  test::EntornoDemo e;
  ASSERT_TRUE(e.valido());
  std::deque<VistaListaGuionada::Accion> acciones;
  int pantalla = 28800;
  // The window builds its view through the factory it is given, which receives the window itself.
  // Here that is the scripted view with no steps and a wide screen.
  Lib_FrmCons3 w(*e.g, [&](Lib_FrmCons3 &f) { return std::make_unique<VistaListaGuionada>(f, acciones, pantalla); });
  // With an empty sql, Cargar builds no columns and no rows, but it still sets Valores.
  w.Cargar();
  EXPECT_TRUE(w.ListView1.ColumnHeaders.isEmpty());
  EXPECT_TRUE(w.ListView1.ListItems.isEmpty());
  EXPECT_EQ(w.sql, "");
  EXPECT_TRUE(w.Valores.has_value());
  // Either there is no main database object, or it exists and is not open.
  EXPECT_FALSE(e.entorno->hayPrincipal() && e.entorno->principal().gOpenFlag);
}

// The query ends with the table name and has no ORDER BY. Only the row count is compared, because
// the order is not fixed.
TEST_F(CargaLista, ConsultaQueTerminaEnLaTablaCarga) {
  auto w = ventana();
  w->sql = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS";
  w->Cargar();
  EXPECT_EQ(w->Tabla(), "MA_CUENTAS");
  EXPECT_EQ(w->ListView1.ListItems.size(), filas("SELECT CODIGO FROM MA_CUENTAS").size());
  EXPECT_EQ(w->ListView1.ColumnHeaders.size(), 2);
}

// A NULL in the first column becomes empty row text, and the other columns are still filled.
TEST_F(CargaLista, PrimeraColumnaNulaEsTextoVacio) {
  auto w = ventana();
  w->sql = "SELECT Observaciones, CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.1.01.001'";
  w->Cargar();
  ASSERT_EQ(w->ListView1.ListItems.size(), 1);
  EXPECT_EQ(w->ListView1.ListItems[0].Text, "");
  EXPECT_EQ(w->ListView1.ListItems[0].SubItem(1), "1.1.01.001");
}

// Short values in later columns come out right-aligned to four characters: Nivel 4 becomes "   4"
// and Moneda USD becomes " USD".
TEST_F(CargaLista, SubItemsCortosComoCodigoFijo) {
  auto w = ventana();
  w->sql = "SELECT CODIGO, Nivel, Moneda FROM MA_CUENTAS WHERE CODIGO = '1.1.01.007'";
  w->Cargar();
  ASSERT_EQ(w->ListView1.ListItems.size(), 1);
  EXPECT_EQ(w->ListView1.ListItems[0].SubItem(1), "   4");
  EXPECT_EQ(w->ListView1.ListItems[0].SubItem(2), " USD");
}

// Without defaults, the varchar(200) column is held to 60 letters and the decimal gets 12. "@10"
// adds 10 letters to each column (70, 22, 25), while "@10 " with a trailing blank is not taken and
// leaves the plain widths.
TEST_F(CargaLista, AnchoPorTipoYTamanoDeCadaColumna) {
  // Observaciones is varchar(200), Presupuesto decimal(18,2), CODIGO varchar(15).
  const QString consulta = "SELECT c.Observaciones, a.Presupuesto, c.CODIGO FROM MA_CUENTAS c "
                           "JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO";
  struct Caso {
    const char *defectos;
    int anchos[3];
  } casos[] = {{"", {60, 12, 15}}, {"@10", {70, 22, 25}}, {"@10 ", {60, 12, 15}}};
  for (const Caso &c : casos) {
    auto w = ventana();
    w->sql = consulta;
    w->ValoresDefault = c.defectos;
    w->Cargar();
    ASSERT_EQ(w->ListView1.ColumnHeaders.size(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(w->ListView1.ColumnHeaders[i].Width, c.anchos[i] * L) << "'" << c.defectos << "' " << i;
  }
}

// The configuration row gives the PRECIO1 header its configured name. The search box Tag still
// holds the field name, so searching goes by the field.
TEST_F(CargaLista, PreciosDeArticulosConElNombreConfigurado) {
  e.ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux, PoliticaNegocio) "
             "VALUES ('Ventas', 'NOM_PCLASE1', 'Mayorista', NULL, 0)");
  auto w = ventana();
  w->sql = "SELECT DESCRIPCION, PRECIO1, IDARTICULO FROM V_MA_ARTICULOS ORDER BY DESCRIPCION";
  w->ValoresDefault = "@10";
  w->Cargar();
  // Querying V_MA_ARTICULOS makes EsArticulo true, and the demo view has five articles.
  EXPECT_TRUE(w->EsArticulo());
  ASSERT_EQ(w->ListView1.ColumnHeaders.size(), 3);
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Text.toUpper(), "DESCRIPCION");
  EXPECT_EQ(w->ListView1.ColumnHeaders[1].Text, "Mayorista");
  // The article lookups are not widened by "@10".
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Width, 60 * L);
  EXPECT_EQ(w->CmbSearch[1].Tag, "PRECIO1");
  EXPECT_EQ(w->ListView1.ListItems.size(), 5);
}

// The constant subquery gives each article in turn a reorder point and stock of (0,5), (10,20),
// (10,3), (10,10) and (0,0). The expected colours are the four levels in order, with the fifth row
// getting the same value as the fourth.
TEST_F(CargaLista, ColoresDeStockPorPuntoDePedido) {
  const QString consulta = "SELECT IDARTICULO, PP AS PUNTOPEDIDO, ST AS Stock FROM V_MA_ARTICULOS, "
                           "(SELECT 0 AS PP, 5 AS ST, 'A0001' AS K UNION ALL SELECT 10, 20, 'A0002' "
                           "UNION ALL SELECT 10, 3, 'A0003' UNION ALL SELECT 10, 10, 'A0004' "
                           "UNION ALL SELECT 0, 0, 'A0005') x WHERE x.K = IDARTICULO ORDER BY IDARTICULO";
  auto w = ventana();
  w->sql = consulta;
  w->MuestraStock = "SI";
  // The levels are deliberately given as QVariants of different types, and each row's ForeColor is
  // compared with the value as it was set.
  w->StkNivel1 = 255;
  w->StkNivel2 = QString("65280");
  w->StkNivel3 = 16711680;
  w->StkNivel4 = 0;
  w->Cargar();
  ASSERT_EQ(w->ListView1.ListItems.size(), 5);
  const QVariant esperados[] = {255, QString("65280"), 16711680, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w->ListView1.ListItems[i].ForeColor, esperados[i]) << i;
    // Every row is drawn bold when stock is shown and both columns exist.
    EXPECT_TRUE(w->ListView1.ListItems[i].Bold) << i;
  }
  // Without the two columns the rows are drawn normally.
  auto sin = ventana();
  sin->sql = "SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS";
  sin->MuestraStock = "SI";
  sin->StkNivel1 = 255;
  sin->Cargar();
  ASSERT_EQ(sin->ListView1.ListItems.size(), 5);
  EXPECT_FALSE(sin->ListView1.ListItems[0].ForeColor.isValid());
  EXPECT_FALSE(sin->ListView1.ListItems[0].Bold);
}

// The extra table holds a code that is a lone digit and one that is empty, which the check-box
// tests use for substring matching.
class CasillasLista : public test::ListaDemo {
protected:
  void SetUp() override {
    test::ListaDemo::SetUp();
    e.ejecutar("CREATE TABLE T_OPCIONES (CODIGO varchar(10) NULL, NOMBRE varchar(30) NULL)");
    e.ejecutar("INSERT INTO T_OPCIONES (CODIGO, NOMBRE) VALUES ('A1', 'Alfa'), ('B2', 'Beta'), "
               "('1', 'Uno'), ('C3', 'Gamma'), ('', 'Vacio')");
  }
  // The window is built over T_OPCIONES, returning CODIGO, with the default marks given as text.
  // Callers either Cargar it or let MostrarModal load it.
  std::unique_ptr<Lib_FrmCons3> opciones(const QString &defectos) {
    auto w = ventana();
    w->sql = "SELECT CODIGO, NOMBRE FROM T_OPCIONES ORDER BY NOMBRE";
    w->CheckBoxes = true;
    w->CampoDevuelto = "CODIGO";
    w->ValoresDefault = defectos;
    return w;
  }
  // This lists the first-column texts of the checked rows, in list order.
  static QStringList marcadas(const Lib_FrmCons3 &w) {
    QStringList m;
    for (const auto &f : w.ListView1.ListItems)
      if (f.Checked)
        m << f.Text;
    return m;
  }
};

// The rows are ordered by NOMBRE (Alfa, Beta, Gamma, Uno, Vacio), which puts the codes in the
// order A1, B2, C3, 1 and empty.
TEST_F(CasillasLista, ValoresPorDefectoMarcanLasFilasQueAparecenEnElTexto) {
  auto w = opciones("A1,B2");
  w->Cargar();
  EXPECT_TRUE(w->ListView1.Checkboxes);
  EXPECT_EQ(columna(*w, 1), (QStringList{"A1", "B2", "C3", "1", ""}));
  // "1" is part of the text too; an empty code is not.
  EXPECT_EQ(marcadas(*w), (QStringList{"A1", "B2", "1"}));
  // With check boxes, accepting puts the marked codes into Valores in list order and leaves
  // ValorDevuelto as it was.
  w->ValorDevuelto = QString("previo");
  acciones.push_back([](Lib_FrmCons3 &f) { f.CmdAceptar_Click(); });
  w->MostrarModal();
  EXPECT_EQ(*w->Valores, (QVariantList{"A1", "B2", "1"}));
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("previo")));
}

// The window is not loaded first: MostrarModal loads it, and accepting with nothing marked still
// sets Valores to an empty list.
TEST_F(CasillasLista, SinMarcasAceptarDejaValoresVacio) {
  auto w = opciones("");
  w->ValorDevuelto = QString("previo");
  acciones.push_back([](Lib_FrmCons3 &f) {
    EXPECT_TRUE(marcadas(f).isEmpty());
    f.Pulsar(vb::KeyReturn);
  });
  w->MostrarModal();
  ASSERT_TRUE(w->Valores.has_value());
  EXPECT_TRUE(w->Valores->isEmpty());
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("previo")));
}

// Rows are A1, B2, C3, 1 and empty. CmdTodos inverts every mark, and Space (32) toggles the
// current row, which Down has moved to the second row.
TEST_F(CasillasLista, MarcarInvierteYEspacioAlternaLaFila) {
  auto w = opciones("A1");
  w->Cargar();
  // CampoDevuelto is cleared after loading. Accepting then fills it with the first header's name
  // in the engine's letter case.
  w->CampoDevuelto.clear(); // accepting returns the first header's column
  acciones.push_back([](Lib_FrmCons3 &f) {
    // "A1" marked A1 and 1.
    f.CmdTodos_Click();
    EXPECT_EQ(marcadas(f), (QStringList{"B2", "C3", ""}));
    f.SetFocus("ListView1");
    f.Pulsar(vb::KeyDown); // second row, B2
    f.Pulsar(32);
    EXPECT_EQ(marcadas(f), (QStringList{"C3", ""}));
    f.Pulsar(vb::KeyReturn);
  });
  w->MostrarModal();
  EXPECT_EQ(w->CampoDevuelto.toUpper(), "CODIGO");
  EXPECT_EQ(*w->Valores, (QVariantList{"C3", ""}));
  // DesmarcarTodas clears every mark, even after the window has closed.
  w->DesmarcarTodas();
  EXPECT_TRUE(marcadas(*w).isEmpty());
}

// ------------------------------------------------------------- width file

class AnchosLista : public test::ListaDemo {
protected:
  // The width file lives in the program folder under a fixed name.
  QString archivo() const { return QDir(e.carpetaPrograma.path()).filePath("CONSULTASLEN.ZVQ"); }
};

// Each line is a quoted table name, a comma, and quoted twip widths, each ended by "|", with CR
// LF. The table name matches regardless of case. The widths are used as they are, and the boxes
// and window follow: 2000 + 900 + 360 + 280.
TEST_F(AnchosLista, SeLeenLosAnchosDeSuTabla) {
  escribirBytes(archivo(), "\"V_TA_DEPOSITO\",\"1200|3400|\"\r\n"
                           "\"ma_cuentas\",\"2000|900|\"\r\n"
                           "\"VT_CLIENTES\",\"500|\"\r\n");
  auto w = cuentas();
  w->Cargar();
  EXPECT_EQ(w->ArchivoAnchos(), archivo());
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Width, 2000);
  EXPECT_EQ(w->ListView1.ColumnHeaders[1].Width, 900);
  EXPECT_EQ(w->CmbSearch[1].Left, 2000);
  EXPECT_EQ(w->CmbSearch[1].Width, 900 - 50);
  EXPECT_EQ(w->Width(), 2900 + 360 + 280);
}

// Columns beyond the widths on the line keep the width from their type.
TEST_F(AnchosLista, LineaCortaSoloAplicaLosAnchosQueTiene) {
  escribirBytes(archivo(), "\"MA_CUENTAS\",\"2000|\"\r\n");
  auto w = cuentas();
  w->Cargar();
  EXPECT_EQ(w->ListView1.ColumnHeaders[0].Width, 2000);
  EXPECT_EQ(w->ListView1.ColumnHeaders[1].Width, 15 * L);
}

// On unload with GrabarCfg, the table's line is removed and written again at the end with the
// current widths. AnchoColumna counts columns from 1, and the other lines come back byte for byte.
TEST_F(AnchosLista, AlCerrarSeReescribeSoloLaLineaDeSuTabla) {
  // Windows-1252 on disk: "Ñ" is the byte 0xD1 and comes back alike.
  escribirBytes(archivo(), "\"V_TA_DEPOSITO\",\"1200|3400|\"\r\n"
                           "\"MA_CUENTAS\",\"1|2|\"\r\n"
                           "\"TABLA_A\xD1O\",\"500|\"\r\n");
  auto w = cuentas();
  w->GrabarCfg = true;
  w->Cargar();
  w->AnchoColumna(1, 4321);
  w->Form_Unload();
  EXPECT_EQ(leerBytes(archivo()), QByteArray("\"V_TA_DEPOSITO\",\"1200|3400|\"\r\n"
                                             "\"TABLA_A\xD1O\",\"500|\"\r\n"
                                             "\"MA_CUENTAS\",\"4321|2|\"\r\n"));
  // The auxiliary file used for rewriting is gone afterwards, and unloading also empties the rows.
  EXPECT_FALSE(QFile::exists(QDir(e.carpetaPrograma.path()).filePath("CONSULTASLEN.AUX")));
  EXPECT_TRUE(w->ListView1.ListItems.isEmpty());
}

// Without GrabarCfg, unloading creates no file. With it, the file is created holding only this
// table's line at the default widths: 60 × 100 and 15 × 100.
TEST_F(AnchosLista, SinArchivoSeCreaConSuLineaYSinGrabarCfgNoSeToca) {
  auto w = cuentas();
  w->Cargar();
  w->Form_Unload();
  EXPECT_FALSE(QFile::exists(archivo()));
  auto g = cuentas();
  g->GrabarCfg = true;
  g->Cargar();
  g->Form_Unload();
  EXPECT_EQ(leerBytes(archivo()), QByteArray("\"MA_CUENTAS\",\"6000|1500|\"\r\n"));
  // A second window reads back what the first saved.
  auto h = cuentas();
  h->Cargar();
  EXPECT_EQ(h->ListView1.ColumnHeaders[1].Width, 1500);
}

// A folder with the auxiliary file's name makes creating that file fail. The expected message is
// answered with OK, and unloading still drops the second connection.
TEST_F(AnchosLista, ArchivoQueNoSePuedeReescribirSeAvisa) {
  // A folder where the auxiliary file should go: it cannot be created.
  ASSERT_TRUE(QDir(e.carpetaPrograma.path()).mkdir("CONSULTASLEN.AUX"));
  auto w = cuentas();
  w->GrabarCfg = true;
  w->UsarUDBC = true;
  w->Cargar();
  const QString aux = QDir(e.carpetaPrograma.path()).filePath("CONSULTASLEN.AUX");
  e.ui.expectMsg("Error de acceso a la ruta o el archivo: " + aux + " (Is a directory)", vb::OKOnly + vb::Critical,
                 "Aviso al Operador", vb::OK);
  w->Form_Unload();
  e.ui.verify();
  EXPECT_FALSE(w->UsarUDBC);
}

// ------------------------------------------------------------ other sources

TEST_F(CargaLista, SegundaConexionLeeLoMismoYSeDejaAlCerrar) {
  // UsarUDBC reads through a second connection. The rows must match the main connection's, and
  // unloading clears the flag.
  auto w = cuentas();
  w->UsarUDBC = true;
  w->Cargar();
  EXPECT_EQ(columna(*w, 1), filas("SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION"));
  w->Form_Unload();
  EXPECT_FALSE(w->UsarUDBC);
}

} // namespace

namespace {

// Each expected message is answered with its last argument. Ignore on the data layer's error lets
// loading go on into the failures that follow.
TEST_F(CargaLista, ConsultaQueFallaAvisaYDejaLaListaVacia) {
  auto w = ventana();
  w->sql = "SELECT NOEXISTE, CODIGO FROM MA_CUENTAS";
  // The data layer reports the query, the columns cannot be read, and the
  // rows' reading reports once and gives up.
  e.ui.expectMsg("Ha ocurrido el Siguiente Error (-2147217900) Invalid column name 'NOEXISTE'.", 18,
                 "Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 ", vb::Ignore);
  e.ui.expectMsg("Operation is not allowed when the object is closed.", vb::OKOnly, "recodificador", vb::OK);
  e.ui.expectMsg("Ha ocurrido el Siguiente Error (3704) Operation is not allowed when the object is closed.", 18,
                 "ADODB.Recordset - FORM_LOAD Aviso al operador!!! - 2 ", vb::Ignore);
  w->Cargar();
  e.ui.verify();
  EXPECT_TRUE(w->ListView1.ListItems.isEmpty());
  EXPECT_TRUE(w->ListView1.ColumnHeaders.isEmpty());
}

// The unknown return column is reported while each row is read. Ignore on the first row reads it
// whole; Abort on the second stops before its NOMBRE, so two rows are counted.
TEST_F(CasillasLista, ColumnaDevueltaInexistenteSeAvisaFilaPorFila) {
  auto w = opciones("A1");
  w->sql = "SELECT CODIGO, NOMBRE FROM T_OPCIONES WHERE CODIGO IN ('A1', 'B2') ORDER BY NOMBRE";
  w->CampoDevuelto = "OTRA";
  const QString texto = "Ha ocurrido el Siguiente Error (3265) Item cannot be found in the collection "
                        "corresponding to the requested name or ordinal.";
  e.ui.expectMsg(texto, 18, "ADODB.Recordset - FORM_LOAD Aviso al operador!!! - 2 ", vb::Ignore);
  // Abort leaves the reading: the second row stays as far as it was read.
  e.ui.expectMsg(texto, 18, "ADODB.Recordset - FORM_LOAD Aviso al operador!!! - 2 ", vb::Abort);
  w->Cargar();
  e.ui.verify();
  EXPECT_EQ(columna(*w, 1), (QStringList{"A1", "B2"}));
  EXPECT_EQ(columna(*w, 2), (QStringList{"Alfa", ""}));
  EXPECT_EQ(w->FilasLeidas(), 2);
}

} // namespace
