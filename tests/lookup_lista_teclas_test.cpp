// Searching and the keys of the list lookup window, without a display: the
// incremental search, the F5 filter, the list's keys and quantities, the
// shortage report, header sorting and the buttons that reload or launch.
#include "support/EntornoLista.h"

#include "platform/Kit.h"

using namespace zv;
using lookup::Lib_FrmCons3;

namespace {

using BusquedaLista = test::ListaDemo;

// Typing in a box only moves the selection and never hides rows, so the row count is compared to
// the loaded total after every step. The steps run in order on one window, so the no-match step
// keeps the selection left by the step before it.
TEST_F(BusquedaLista, CadaCajaMueveLaSeleccionSinFiltrar) {
  auto w = cuentas();
  w->Cargar();
  // Taken before any typing so every step can be checked against the full list.
  const int total = int(w->ListView1.ListItems.size());
  struct Paso {
    int caja;
    const char *texto;
    const char *seleccion; // main text of the selected row afterwards
  } pasos[] = {
      {0, "caja", "Caja"},
      {0, "  CAJA CH", "Caja chica"},
      {1, "2.1.01.101", "Papelera del Norte SA"},
      {1, "2.1.01.1019", "Papelera del Norte SA"}, // no match: the selection stays
      {0, "", nullptr},                              // an empty box: the first row
  };
  for (const Paso &p : pasos) {
    w->setTextoBusqueda(p.caja, QString::fromUtf8(p.texto));
    if (p.seleccion)
      EXPECT_EQ(seleccionada(*w), QString::fromUtf8(p.seleccion)) << p.caja << " '" << p.texto << "'";
    else
      EXPECT_EQ(w->ListView1.SelectedItem, 0) << p.caja << " '" << p.texto << "'";
    EXPECT_EQ(w->ListView1.ListItems.size(), total);
  }
  // Busqueda called directly: an empty text on box 0 returns 1, and index 7 with text returns 0.
  // The search through setTextoBusqueda above does not depend on these return values.
  EXPECT_EQ(w->Busqueda(0, ""), 1);
  EXPECT_EQ(w->Busqueda(7, "x"), 0);
}

// FiltroInicial set before Cargar is typed into the first box and selects its match. The list
// still holds every row of the table, so it is a search and not a filter.
TEST_F(BusquedaLista, FiltroInicialEnLaPrimeraCaja) {
  auto w = cuentas();
  w->FiltroInicial = "caja ch";
  w->Cargar();
  EXPECT_EQ(w->CmbSearch[0].Text, "caja ch");
  EXPECT_EQ(seleccionada(*w), "Caja chica");
  EXPECT_EQ(w->ListView1.ListItems.size(), filas("SELECT CODIGO FROM MA_CUENTAS").size());
}

// ultimaCaja keeps box 1 after the focus leaves for the list. That memory is what sends keys typed
// in the list to the last box used, as LoEscritoEnLaListaSigueEnLaUltimaCaja shows.
TEST_F(BusquedaLista, CajaConFocoCambiaDeColor) {
  auto w = cuentas();
  w->Cargar();
  w->SetFocus("CmbSearch", 1);
  EXPECT_EQ(w->CmbSearch[1].BackColor, Lib_FrmCons3::ColorConFoco);
  EXPECT_EQ(w->ultimaCaja(), 1);
  w->SetFocus("ListView1");
  EXPECT_EQ(w->CmbSearch[1].BackColor, Lib_FrmCons3::ColorSinFoco);
  EXPECT_EQ(w->ultimaCaja(), 1);
}

// ------------------------------------------------------------------ F5

class FiltroLista : public test::ListaDemo {
protected:
  // The added description holds an apostrophe, so every F5 case that touches it checks that quotes
  // are doubled inside the condition.
  void SetUp() override {
    test::ListaDemo::SetUp();
    e.ejecutar("INSERT INTO MA_CUENTAS (CODIGO, Descripcion, Imputable, Nivel) "
               "VALUES ('1.1.03.104', 'O''Higgins y Cía', 1, 4)");
  }
};

// Each case builds a new window because F5 rewrites sql. Without LIKE mode the text is a prefix:
// '*' becomes '%' and a '%' is appended, so "Caja*chi" gives 'Caja%chi%'. With LIKE mode each
// space becomes '%' and the text is wrapped, so "banco cuenta" gives '%banco%cuenta%'.
TEST_F(FiltroLista, F5ConvierteLoEscritoEnCondicion) {
  struct Caso {
    bool like;
    const char *texto;
    const char *condicion; // as it goes into the query after the column's name
    QStringList filas;
  } casos[] = {
      {false, "Caja*chi", " like 'Caja%chi%' ", {"Caja chica"}},
      {true, "banco cuenta", " like '%banco%cuenta%' ",
       {"Banco Nación cuenta corriente", "Banco Provincia cuenta corriente"}},
      // Apostrophes are doubled: the text stays one value and finds its rows.
      {false, "O'Hig", " like 'O''Hig%' ", {"O'Higgins y Cía"}},
      {true, "higgins y", " like '%higgins%y%' ", {"O'Higgins y Cía"}},
      {true, "o'h", " like '%o''h%' ", {"O'Higgins y Cía"}},
  };
  for (const Caso &c : casos) {
    auto w = cuentas();
    w->CfgUsaConsultaLIKE = c.like;
    w->Cargar();
    // The box's Tag is the column name that the condition is written against.
    const QString campo = w->CmbSearch[0].Tag;
    w->SetFocus("CmbSearch", 0);
    w->setTextoBusqueda(0, QString::fromUtf8(c.texto));
    w->Pulsar(vb::KeyF5);
    // The condition is placed before ORDER BY, and the rewritten query starts with two spaces.
    EXPECT_EQ(w->sql, "  SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   where " + campo +
                          QString::fromUtf8(c.condicion) + "ORDER BY DESCRIPCION")
        << c.texto;
    EXPECT_EQ(columna(*w, 1), c.filas) << c.texto;
    // After F5 the box is emptied and the first row is selected.
    EXPECT_EQ(w->CmbSearch[0].Text, "") << c.texto;
    EXPECT_EQ(w->ListView1.SelectedItem, 0) << c.texto;
    // ConsultaInicial still holds the unfiltered query, with one leading space, for a later new
    // search.
    EXPECT_EQ(w->ConsultaInicial(), " " + consultaCuentas());
  }
}

// A second F5 ANDs its condition onto the already filtered query, and ConsultaBase follows that
// filtered text. CmdNueva_Click then restores the full query, with two leading spaces, and moves
// the focus back to box 0.
TEST_F(FiltroLista, SegundoF5AgregaOtraCondicionYNuevaBusquedaVuelveAlPrincipio) {
  auto w = cuentas();
  w->Cargar();
  const QStringList todas = columna(*w, 1);
  w->SetFocus("CmbSearch", 0);
  w->setTextoBusqueda(0, "Caja");
  w->Pulsar(vb::KeyF5);
  EXPECT_EQ(columna(*w, 1), (QStringList{"Caja", "Caja chica", "Caja y bancos"}));
  w->SetFocus("CmbSearch", 1);
  w->setTextoBusqueda(1, "1.1.01.00");
  w->Pulsar(vb::KeyF5);
  EXPECT_EQ(columna(*w, 1), (QStringList{"Caja", "Caja chica"}));
  EXPECT_TRUE(w->sql.contains("'Caja%'  and " + w->CmbSearch[1].Tag + " like '1.1.01.00%' ORDER BY DESCRIPCION"))
      << w->sql.toStdString();
  EXPECT_EQ(w->ConsultaBase(), w->sql);

  w->SetFocus("ListView1");
  w->CmdNueva_Click();
  EXPECT_EQ(columna(*w, 1), todas);
  EXPECT_EQ(w->sql, "  " + consultaCuentas());
  EXPECT_EQ(w->foco(), "CmbSearch");
  EXPECT_EQ(w->focoIndice(), 0);
}

// With GROUP BY the condition goes before it, so rows are filtered before they are grouped. The
// count shown for the one group left must match a direct count of that group's rows.
TEST_F(FiltroLista, ConGroupByLaCondicionVaAntes) {
  auto w = ventana();
  w->sql = "SELECT Rubro, COUNT(*) AS Cuentas FROM MA_CUENTAS  with(nolock)  GROUP BY Rubro ORDER BY Rubro";
  w->Cargar();
  ASSERT_GT(w->ListView1.ListItems.size(), 2);
  w->SetFocus("CmbSearch", 0);
  w->setTextoBusqueda(0, "Activ");
  w->Pulsar(vb::KeyF5);
  EXPECT_EQ(w->sql, "  SELECT Rubro, COUNT(*) AS Cuentas FROM MA_CUENTAS  with(nolock)   where " + w->CmbSearch[0].Tag +
                        " like 'Activ%' GROUP BY Rubro ORDER BY Rubro");
  EXPECT_EQ(columna(*w, 1), (QStringList{"Activo"}));
  // Trimmed because the list shows numbers with padding, as the "   1" quantities below do.
  EXPECT_EQ(w->ListView1.ListItems[0].SubItem(1).trimmed(),
            filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE Rubro = 'Activo'").value(0));
}

// The query already has a WHERE, so the condition is joined with "and". The column is prefixed
// with the view name used in the select list. With no ORDER BY, only a space follows the
// condition. "A000*3" turns into 'A000%3%'.
TEST_F(FiltroLista, ArticulosFiltranConElPrefijoDeLaVista) {
  auto w = ventana();
  w->sql = "SELECT v_ma_articulos.DESCRIPCION, v_ma_articulos.IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 0";
  w->Cargar();
  EXPECT_EQ(w->ListView1.ListItems.size(), 4);
  w->SetFocus("CmbSearch", 1);
  w->setTextoBusqueda(1, "A000*3");
  w->Pulsar(vb::KeyF5);
  EXPECT_EQ(w->sql, "  SELECT v_ma_articulos.DESCRIPCION, v_ma_articulos.IDARTICULO FROM V_MA_ARTICULOS WHERE "
                    "SUSPENDIDO = 0 and v_ma_articulos." +
                        w->CmbSearch[1].Tag + " like 'A000%3%' ");
  EXPECT_EQ(columna(*w, 2), (QStringList{"A0003"}));
}

// ------------------------------------------------------------- list keys

using TeclasLista = test::ListaDemo;

// Each function pushed on acciones runs against the window while MostrarModal shows it. Return
// ends the modal and returns the code of the selected row, here the code of "Caja chica".
TEST_F(TeclasLista, EnterEnLaListaAceptaLaFilaElegida) {
  auto w = cuentas();
  acciones.push_back([](Lib_FrmCons3 &f) {
    f.setTextoBusqueda(0, "Caja");
    // Down in a search box only moves the focus to the list.
    f.Pulsar(vb::KeyDown);
    EXPECT_EQ(f.foco(), "ListView1");
    EXPECT_EQ(seleccionada(f), "Caja");
    f.Pulsar(vb::KeyDown); // the list's own move
    EXPECT_EQ(seleccionada(f), "Caja chica");
    f.Pulsar(vb::KeyReturn);
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("1.1.01.002")));
  // The view that showed the window last had the list focused when the window closed.
  EXPECT_EQ(ultimaVista->enfocado, "ListView1");
}

// A double click accepts the selected row like Return. Escape in the list returns an empty value
// and leaves Valores without a value.
TEST_F(TeclasLista, DobleClicAceptaYEscEnLaListaCancela) {
  auto w = cuentas();
  acciones.push_back([](Lib_FrmCons3 &f) {
    f.setTextoBusqueda(0, "Caja chica");
    f.ListView1_DblClick();
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("1.1.01.002")));
  auto otra = cuentas();
  acciones.push_back([](Lib_FrmCons3 &f) {
    f.SetFocus("ListView1");
    f.Pulsar(vb::KeyEscape);
  });
  otra->MostrarModal();
  EXPECT_EQ(otra->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(otra->Valores.has_value());
}

// Box 1 becomes the last box by being focused once. After that, each key pressed in the list goes
// into that box and the focus moves to it, which is why the loop focuses the list again before
// every key.
TEST_F(TeclasLista, LoEscritoEnLaListaSigueEnLaUltimaCaja) {
  auto w = cuentas();
  w->Cargar();
  w->SetFocus("CmbSearch", 1);
  w->SetFocus("ListView1");
  struct Paso {
    int tecla;
    const char *texto;
  } pasos[] = {
      {'2', "2"},  {110, "2."}, {97, "2.1"}, // the keypad's point and 1
      {113, "2.1"},                           // F2 types nothing
      {8, "2."},                              // Backspace takes the last one back
  };
  for (const Paso &p : pasos) {
    w->SetFocus("ListView1");
    w->Pulsar(p.tecla);
    EXPECT_EQ(w->CmbSearch[1].Text, p.texto) << p.tecla;
    if (p.tecla != 113) {
      EXPECT_EQ(w->foco(), "CmbSearch") << p.tecla;
    }
  }
  EXPECT_EQ(w->focoIndice(), 1);
  // Text typed through the list runs the same search, so the selected code starts with the typed
  // prefix.
  EXPECT_TRUE(w->ValorFila(w->ListView1.SelectedItem, 2).startsWith("2.")) << seleccionada(*w).toStdString();
  // Letters arrive as capitals; the search ignores case.
  w->setTextoBusqueda(1, "");
  w->SetFocus("CmbSearch", 0);
  for (int tecla : {'P', 'A', 'P', 'E', 'L', 'E', 'R', 'A'}) {
    w->SetFocus("ListView1");
    w->Pulsar(tecla);
  }
  EXPECT_EQ(w->CmbSearch[0].Text, "PAPELERA");
  EXPECT_EQ(seleccionada(*w), "Papelera del Norte SA");
}

// The first click on a header sorts that column descending and a second click sorts it ascending.
// The selected row stays on "Caja chica" through both sorts. codigos is sorted with QString's
// plain ordering for the comparison.
TEST_F(TeclasLista, ClicEnEncabezadoOrdenaYLaSeleccionSigueALaFila) {
  auto w = cuentas();
  w->Cargar();
  w->setTextoBusqueda(0, "Caja chica");
  QStringList codigos = columna(*w, 2);
  std::sort(codigos.begin(), codigos.end());
  w->ListView1_ColumnClick(2);
  EXPECT_TRUE(w->ListView1.Descendente);
  QStringList descendentes = codigos;
  std::reverse(descendentes.begin(), descendentes.end());
  EXPECT_EQ(columna(*w, 2), descendentes);
  EXPECT_EQ(seleccionada(*w), "Caja chica");
  w->ListView1_ColumnClick(2);
  EXPECT_FALSE(w->ListView1.Descendente);
  EXPECT_EQ(columna(*w, 2), codigos);
  EXPECT_EQ(seleccionada(*w), "Caja chica");
}

// With OrdenarPorLwv the list sorts its first column itself, ignoring case, and the query's ORDER
// BY CODIGO DESC does not decide the order. The selection starts on the first row.
TEST_F(TeclasLista, SinConsultaQueOrdeneLaListaOrdenaSola) {
  auto w = ventana();
  w->sql = "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY CODIGO DESC";
  w->OrdenarPorLwv = true;
  w->Cargar();
  QStringList esperadas = filas("SELECT DESCRIPCION FROM MA_CUENTAS");
  std::sort(esperadas.begin(), esperadas.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(columna(*w, 1), esperadas);
  EXPECT_TRUE(w->ListView1.Sorted);
  EXPECT_EQ(w->ListView1.SelectedItem, 0);
}

// ------------------------------------------------------------ quantities

class CantidadesLista : public test::ListaDemo {
protected:
  // The query gives each article a quantity column named [**Cantidad**] holding 1. CheckBoxes
  // marks the rows that carry a quantity.
  std::unique_ptr<Lib_FrmCons3> articulos(bool cantidades = true) {
    auto w = ventana();
    w->sql = "SELECT IDARTICULO, DESCRIPCION, 1 AS [**Cantidad**] FROM V_MA_ARTICULOS ORDER BY IDARTICULO";
    w->UsaCantidades = cantidades;
    w->CheckBoxes = true;
    w->Cargar();
    w->SetFocus("ListView1");
    return w;
  }
  // Column 3 is that quantity column, counted from 1 as in columna.
  static QString cantidad(const Lib_FrmCons3 &w) { return w.ValorFila(w.ListView1.SelectedItem, 3); }
  static bool marcada(const Lib_FrmCons3 &w) { return w.ListView1.ListItems[w.ListView1.SelectedItem].Checked; }
  static QString numero(const char *texto) {
    // Swaps the point for the local decimal separator so the expected quantities hold under any
    // locale.
    return QString::fromLatin1(texto).replace('.', kit::AyudaTeclado::SeparadorDecimal());
  }
};

// Insert adds one and checks the row, and Delete takes one off. Traced from "   1": Insert gives
// 2.0 and 3.0, Delete gives 2.0 and 1.0. The next Delete reaches 0.00 and unchecks the row, and a
// further Delete stays at 0.00. The focus never leaves the list.
TEST_F(CantidadesLista, InsertSumaYSuprSesta) {
  auto w = articulos();
  EXPECT_EQ(cantidad(*w), "   1");
  struct Paso {
    int tecla;
    const char *cantidad;
    bool marcada;
  } pasos[] = {
      {vb::KeyInsert, "2.0", true}, {vb::KeyInsert, "3.0", true}, {vb::KeyDelete, "2.0", true},
      {vb::KeyDelete, "1.0", true}, {vb::KeyDelete, "0.00", false}, {vb::KeyDelete, "0.00", false},
  };
  for (const Paso &p : pasos) {
    w->Pulsar(p.tecla);
    // The zero after Delete is always written with a point.
    EXPECT_EQ(cantidad(*w), p.marcada ? numero(p.cantidad) : QString(p.cantidad)) << p.tecla;
    EXPECT_EQ(marcada(*w), p.marcada) << p.tecla;
  }
  EXPECT_EQ(w->foco(), "ListView1");
}

// The second argument of Pulsar is the shift state, so this is Shift+Insert, which asks for the
// quantity. An empty answer, a cancel or text that is not a number give 0.00, and a comma is taken
// as the decimal mark. The row is checked in every case, even at 0.00.
TEST_F(CantidadesLista, ShiftInsertPideLaCantidad) {
  struct Caso {
    std::optional<QString> respuesta;
    const char *cantidad;
  } casos[] = {{QString(""), "0.00"}, {std::nullopt, "0.00"}, {QString("3.5"), "3.50"},
               {QString("2,25"), "2.25"}, {QString("abc"), "0.00"}};
  for (const Caso &c : casos) {
    auto w = articulos();
    e.ui.expectInput("Ingrese la Cantidad del Articulo...", "Carga de Datos", c.respuesta);
    w->Pulsar(vb::KeyInsert, 1);
    e.ui.verify();
    EXPECT_EQ(cantidad(*w), numero(c.cantidad)) << c.respuesta.value_or("<cancelado>").toStdString();
    EXPECT_TRUE(marcada(*w));
  }
}

// With UsaCantidades off, Insert, Shift+Insert and Delete leave the quantity, the check mark and
// the focus as they were.
TEST_F(CantidadesLista, SinUsaCantidadesInsertYSuprNoHacenNada) {
  auto w = articulos(false);
  for (auto [tecla, shift] : {std::pair{vb::KeyInsert, 0}, std::pair{vb::KeyInsert, 1}, std::pair{vb::KeyDelete, 0}}) {
    w->Pulsar(tecla, shift);
    EXPECT_EQ(cantidad(*w), "   1");
    EXPECT_FALSE(marcada(*w));
    EXPECT_EQ(w->foco(), "ListView1");
  }
}

// The query has no quantity column, so Insert fails. The error is shown to the operator as a
// message answered with Abort, and the first row stays unchecked.
TEST_F(CantidadesLista, SinColumnaDeCantidadSeAvisa) {
  auto w = ventana();
  w->sql = "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS";
  w->UsaCantidades = true;
  w->Cargar();
  w->SetFocus("ListView1");
  e.ui.expectMsg("Ha ocurrido el Siguiente Error (380) Invalid property value", 18,
                 "Lib_FrmCons3 - ListView1_KeyDown Aviso al operador!!! - 2 ", vb::Abort);
  w->Pulsar(vb::KeyInsert);
  e.ui.verify();
  EXPECT_FALSE(w->ListView1.ListItems[0].Checked);
}

// ---------------------------------------------------------------- F12

class FaltanteLista : public test::ListaDemo {
protected:
  void SetUp() override {
    test::ListaDemo::SetUp();
    // The apostrophe makes F12 double the quote when it writes the description, and the readback
    // must show it single.
    e.ejecutar("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'Cinta O''Neil 48 mm' WHERE IDARTICULO = 'A0002'");
  }
  // The rows of V_MV_FALTANTES, their fields joined by "|".
  QString faltantes() const {
    // A direct connection reads the table, apart from the window under test.
    auto cn = e.directa();
    auto r = cn->execute("SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES");
    QStringList lineas;
    for (const auto &fila : r->rows) {
      QStringList campos;
      for (const QVariant &v : fila)
        campos << v.toString();
      lineas << campos.join('|');
    }
    return lineas.join('\n');
  }
};

// F12 asks about the selected article. No writes nothing; Yes writes one row with the user and a
// FechaHora. The stored IdArticulo reads back with twenty leading spaces before the code.
TEST_F(FaltanteLista, F12InformaElArticuloElegido) {
  auto w = ventana();
  w->sql = "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS ORDER BY IDARTICULO";
  w->Cargar();
  ASSERT_TRUE(w->EsArticulo());
  w->setTextoBusqueda(1, "A0002");
  const QString pregunta = "Desea informar el articulo A0002 Cinta O'Neil 48 mm\r\ncomo un faltante de stock?";
  e.ui.expectMsg(pregunta, vb::YesNo + vb::Question, "Atención!", vb::No);
  w->Pulsar(vb::KeyF12);
  e.ui.verify();
  EXPECT_EQ(faltantes(), "");
  e.ui.expectMsg(pregunta, vb::YesNo + vb::Question, "Atención!", vb::Yes);
  w->Pulsar(vb::KeyF12);
  e.ui.verify();
  EXPECT_EQ(faltantes(), QString(20, ' ') + "A0002|Cinta O'Neil 48 mm|DEMO");
  EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_FALTANTES WHERE FechaHora IS NOT NULL").value(0), "1");
}

// On the accounts list F12 shows no question, types nothing into the box and writes no row,
// whether it is pressed in a box or in the list.
TEST_F(FaltanteLista, F12FueraDeArticulosNoHaceNada) {
  auto w = cuentas();
  w->Cargar();
  w->SetFocus("CmbSearch", 0);
  // No question is allowed: an unexpected message fails the test.
  w->Pulsar(vb::KeyF12);
  w->SetFocus("ListView1");
  w->Pulsar(vb::KeyF12);
  EXPECT_EQ(w->CmbSearch[0].Text, "");
  EXPECT_EQ(faltantes(), "");
}

// ----------------------------------------------------------------- Nuevo

TEST_F(TeclasLista, NuevoAbreElProgramaDeLaTabla) {
  // The table name chooses the program and its extra parameter. MA_CUENTAS and V_TA_Unidad open
  // V_TA_TABLAS with the table's name, clients open V_MA_CLIENTES with 1 and suppliers with 0.
  // Both spellings of the articles table open V_MA_ARTICULOS. The lowercase vt_proveedores shows
  // that case does not matter.
  struct Caso {
    const char *tabla;
    const char *programa;
    const char *parametro;
  } casos[] = {
      {"MA_CUENTAS", "V_TA_TABLAS", "MA_CUENTAS"},      {"V_TA_Unidad", "V_TA_TABLAS", "V_TA_Unidad"},
      {"VT_CLIENTES", "V_MA_CLIENTES", "1"},            {"vt_proveedores", "V_MA_CLIENTES", "0"},
      {"V_TA_TECNICOS", "V_TA_Tecnicos", ""},           {"V_TA_VENDEDORES", "V_TA_VENDEDORES", ""},
      {"V_MA_ARTICULOS", "V_MA_ARTICULOS", ""},         {"VT_MA_ARTICULOS", "V_MA_ARTICULOS", ""},
  };
  // ConBarra adds the folder's trailing separator, so the program's name can be joined to it
  // directly.
  const QString carpeta = kit::Utilidades::ConBarra(e.sistema.programFolder);
  for (const Caso &c : casos) {
    auto w = ventana();
    w->sql = QString("SELECT * FROM %1").arg(c.tabla);
    w->Cargar();
    // e.sistema.started records every command the window launches, so exactly one new entry must
    // appear.
    const int antes = int(e.sistema.started.size());
    w->CmdNuevo_Click();
    ASSERT_EQ(e.sistema.started.size(), antes + 1) << c.tabla;
    const QString comando = e.sistema.started.back();
    // The program's full path is quoted, and the connection's server and database follow it as
    // parameters.
    EXPECT_TRUE(comando.startsWith("\"" + carpeta + c.programa + "\" ; @server=SQLITE; @dbname=DEMO;"))
        << comando.toStdString();
    EXPECT_TRUE(comando.contains(QString("; @ParametroAdicional=%1; quma@ ;").arg(c.parametro)))
        << comando.toStdString();
    // The list is not reloaded.
    EXPECT_EQ(w->sql, QString(" SELECT * FROM %1").arg(c.tabla));
  }
}

} // namespace
