// The tree lookup window while it shows: the search box and its keys, the F5
// filter, the marks of a subtree, accept, cancel and "Nueva Busqueda".
#include "support/EntornoArbol.h"

using namespace zv;
using lookup::Lib_FrmCons3Tree;
namespace errarbol = lookup::errarbol;

namespace {

using Ventana = test::ArbolDemo;

// A small chart: two headings, their accounts and a sub-account.
const QList<QPair<QString, QString>> Plan = {
    {"1", "Activo"}, {"11", "Caja"}, {"111", "Caja chica"}, {"2", "Pasivo"}, {"21", "Proveedores"}};

// ---------------------------------------------------------------- search box

TEST_F(Ventana, LaCajaSeleccionaElPrimerNodoCuyoCodigoODescripcionEmpiezaConElTexto) {
  tabla(Plan);
  struct Paso {
    const char *texto;
    const char *clave;
  };
  // Each text is typed over the one before it.
  const Paso pasos[] = {
      {"2", "A2"},        // a code
      {"", "A"},          // an empty box selects the root
      {"c", "A"},         // so does a beginning of "Consulta..."
      {"ca", "A11"},      // the first description, in insertion order
      {"CAJA C", "A111"}, // letter case does not count
      {"21", "A21"},      // a longer code
      {"prov", "A21"},    // a description
      {"xyz", "A21"},     // nothing found: the selection stays
      {"11", "A11"},      // 111 begins so too; 11 came first
  };
  // accion runs while the window is shown, so each step starts from the selection the one before
  // it left. Keys are the code with an "A" in front, and the root's key is "A".
  accion = [&](Lib_FrmCons3Tree &w) {
    for (const Paso &p : pasos) {
      w.escribirBusqueda(QString::fromUtf8(p.texto));
      // The streamed text names the failing step, since one test walks all nine of them.
      EXPECT_EQ(seleccionado(w), p.clave) << "texto: " << p.texto;
    }
  };
  auto w = ventana(consultaTabla());
  // Before the window is shown, nothing is selected and SelectedItem gives -1.
  EXPECT_EQ(w->SelectedItem(), -1);
  w->MostrarModal();
}

TEST_F(Ventana, ElNodoHalladoQuedaALaVistaConSusAntecesoresDesplegados) {
  tabla(Plan);
  auto w = ventana(consultaTabla());
  accion = [&](Lib_FrmCons3Tree &v) {
    // A1 starts collapsed. Finding A111 by its description must open both of its ancestors, A1 and
    // A11, while the unrelated A2 stays closed.
    EXPECT_FALSE(v.Nodes()[std::size_t(nodo(v, "A1"))].Expanded);
    v.escribirBusqueda("caja ch");
    EXPECT_EQ(seleccionado(v), "A111");
    EXPECT_TRUE(v.Nodes()[std::size_t(nodo(v, "A1"))].Expanded);
    EXPECT_TRUE(v.Nodes()[std::size_t(nodo(v, "A11"))].Expanded);
    EXPECT_FALSE(v.Nodes()[std::size_t(nodo(v, "A2"))].Expanded);
  };
  w->MostrarModal();
}

TEST_F(Ventana, LasFlechasYLasTeclasDePaginaLlevanElFocoAlArbolSinPasarLaTecla) {
  tabla(Plan);
  auto w = ventana(consultaTabla());
  // Form_Load is called directly instead of MostrarModal, so the keys below reach a loaded window
  // outside any accion.
  w->Form_Load();
  // The two page keys are given by their codes beside the named arrows. For each key, the code
  // must come back as 0, so the box does not also handle it, and focus must move to TreeV exactly
  // once.
  for (int tecla : {vb::KeyDown, vb::KeyUp, 34, 33}) {
    focos.clear();
    int codigo = tecla;
    w->CmbSearch_KeyDown(codigo, 0);
    EXPECT_EQ(codigo, 0) << tecla;
    EXPECT_EQ(focos, QStringList{"TreeV"}) << tecla;
    EXPECT_EQ(w->foco(), "TreeV");
  }
  focos.clear();
  // A letter passes through unchanged and moves no focus, so ordinary typing stays in the box.
  int letra = 65;
  w->CmbSearch_KeyDown(letra, 0);
  EXPECT_EQ(letra, 65);
  EXPECT_TRUE(focos.isEmpty());
}

// ---------------------------------------------------------------- F5

TEST_F(Ventana, F5FiltraPorDescripcionAntesDelOrdenYLosFiltrosSeAcumulan) {
  tabla(Plan);
  const QString consulta = QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL ORDER BY CODIGO");
  auto w = ventana(consulta);
  accion = [&](Lib_FrmCons3Tree &v) {
    // "aj" matches both Caja and Caja chica.
    v.escribirBusqueda("aj");
    int f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    // The filter goes in just before ORDER BY, opened with " where". The box is then emptied, and
    // its Tag keeps the filtered column, Descripcion.
    EXPECT_EQ(v.sql,
              "SELECT CODIGO, Descripcion FROM T_ARBOL  where Descripcion like '%aj%' ORDER BY CODIGO");
    EXPECT_EQ(v.CmbSearch.Text, "");
    EXPECT_EQ(v.CmbSearch.Tag, "Descripcion");
    // Each entry reads child<parent. Only the matching rows remain under the root.
    EXPECT_EQ(forma(v), QStringList({"A11<A", "A111<A11"}));

    v.escribirBusqueda("chica");
    f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    // The second F5 joins its filter to the existing where with " and" instead of opening another,
    // so the filters pile up.
    EXPECT_EQ(v.sql,
              "SELECT CODIGO, Descripcion FROM T_ARBOL  where Descripcion like '%aj%'  and Descripcion "
              "like '%chica%' ORDER BY CODIGO");
    // With A11 filtered out, A111 hangs straight from the root.
    EXPECT_EQ(forma(v), QStringList({"A111<A"}));
  };
  w->MostrarModal();
}

TEST_F(Ventana, F5ConUnApostrofeHallaLasFilasQueLoTienen) {
  tabla({{"1", "D'Angelo hnos."}, {"2", "Dangelo SA"}, {"3", "O'Higgins"}});
  auto w = ventana(QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL WHERE Orden > 0 ORDER BY CODIGO"));
  accion = [&](Lib_FrmCons3Tree &v) {
    v.escribirBusqueda("d'a");
    int f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    // The query already has a WHERE, so the filter joins with " and". The apostrophe is doubled
    // inside the literal. Only D'Angelo matches: Dangelo has no apostrophe and O'Higgins has no
    // "d'a".
    EXPECT_EQ(v.sql, "SELECT CODIGO, Descripcion FROM T_ARBOL WHERE Orden > 0  and Descripcion like '%d''a%' "
                     "ORDER BY CODIGO");
    EXPECT_EQ(forma(v), QStringList({"A1<A"}));
  };
  w->MostrarModal();
}

TEST_F(Ventana, F5SobreUnaConsultaSinOrdenTomaLaConsultaEnteraComoBase) {
  tabla(Plan);
  auto w = ventana(QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL"));
  accion = [&](Lib_FrmCons3Tree &v) {
    v.escribirBusqueda("pro");
    int f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    // With no ORDER BY, the whole query is the base and the filter is added after it, leaving a
    // trailing blank.
    EXPECT_EQ(v.sql, "SELECT CODIGO, Descripcion FROM T_ARBOL where Descripcion like '%pro%' ");
    EXPECT_EQ(forma(v), QStringList({"A21<A"}));
    v.escribirBusqueda("veedor");
    f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    EXPECT_EQ(v.sql,
              "SELECT CODIGO, Descripcion FROM T_ARBOL where Descripcion like '%pro%'  and Descripcion "
              "like '%veedor%' ");
    // "veedor" narrows nothing further, because Proveedores matches both filters.
    EXPECT_EQ(forma(v), QStringList({"A21<A"}));
  };
  w->MostrarModal();
}

TEST_F(Ventana, F5SobreLasFamiliasSoloVuelveAArmarElArbolEntero) {
  // No tabla call here: the families come from the demo's own V_TA_FAMILIAS.
  auto w = ventana(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia"));
  accion = [&](Lib_FrmCons3Tree &v) {
    const QString familias = v.sql;
    const QStringList antes = forma(v);
    v.escribirBusqueda("pap");
    int f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    // For this query F5 leaves sql exactly as it was and rebuilds the same seven nodes, so "pap"
    // filters nothing.
    EXPECT_EQ(v.sql, familias);
    EXPECT_EQ(forma(v), antes);
    EXPECT_EQ(antes.size(), 7);
  };
  w->MostrarModal();
}

// ---------------------------------------------------------------- marks

TEST_F(Ventana, MarcarUnNodoMarcaSuSubarbolHastaSeisNivelesYDesmarcarloLoDesmarca) {
  // A chain of eight levels below "1", and a second branch.
  tabla({{"1", "n1"},
         {"12", "n2"},
         {"123", "n3"},
         {"1234", "n4"},
         {"12345", "n5"},
         {"123456", "n6"},
         {"1234567", "n7"},
         {"12345678", "n8"},
         {"13", "otra rama"},
         {"2", "otro"}});
  // The true argument gives the window check boxes, as in the accept tests below.
  auto w = ventana(consultaTabla(), true);
  accion = [&](Lib_FrmCons3Tree &v) {
    const auto marcados = [&] {
      QStringList r;
      for (const lookup::NodoArbol &n : v.Nodes())
        if (n.Checked)
          r << n.Key.mid(1);
      return r;
    };
    // The deepest node is marked first, on its own, so a later mark from above can be shown not to
    // reach it.
    v.marcar(nodo(v, "A12345678"), true);
    v.marcar(nodo(v, "A12"), true);
    // Six levels below "12": 123 to 12345678.
    EXPECT_EQ(marcados(), QStringList({"12", "123", "1234", "12345", "123456", "1234567", "12345678"}));
    // Counting below 1: 12, 123, 1234, 12345, 123456 and 1234567 are the six levels reached, plus
    // the branch 13. 12345678 is the seventh level.
    v.marcar(nodo(v, "A1"), true);
    // Six levels below "1" reach 1234567; 12345678 keeps its own mark.
    EXPECT_EQ(marcados(),
              QStringList({"1", "12", "123", "1234", "12345", "123456", "1234567", "12345678", "13"}));
    v.marcar(nodo(v, "A12345678"), false);
    // With its own mark removed, 12345678 stays unmarked when A1 is marked again, which proves the
    // six-level limit.
    v.marcar(nodo(v, "A1"), true);
    EXPECT_FALSE(v.Nodes()[std::size_t(nodo(v, "A12345678"))].Checked);
    // Unmarking A1 clears every mark it set, so nothing is left marked.
    v.marcar(nodo(v, "A1"), false);
    EXPECT_TRUE(marcados().isEmpty());
  };
  w->MostrarModal();
}

// ---------------------------------------------------------------- accept

TEST_F(Ventana, ConCasillasCodigoEIdFamiliaDevuelvenLosNodosMarcadosRecortadosYEnOrden) {
  // Codes found in no table: nothing is looked up.
  tabla({{"ZZ1", "Uno"}, {"ZZ2", "Dos"}, {"ZZ3 ", "Tres"}, {"ZZ4", "Cuatro"}});
  // Both columns return the marked codes trimmed ("ZZ3 " comes back as "ZZ3") and in tree order,
  // not marking order: ZZ3 was marked before ZZ1.
  for (const char *campo : {"CODIGO", "IdFamilia"}) {
    SCOPED_TRACE(campo);
    auto w = ventana(consultaTabla(), true, campo);
    accion = [&](Lib_FrmCons3Tree &v) {
      v.marcar(nodo(v, "AZZ3 "), true);
      v.marcar(nodo(v, "AZZ1"), true);
      v.CmdAceptar_Click();
    };
    w->MostrarModal();
    ASSERT_TRUE(w->Valores.has_value());
    EXPECT_EQ(*w->Valores, QVariantList({"ZZ1", "ZZ3"}));
    // With check boxes, the single value stays empty and the results go to Valores.
    EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  }
  // A marked root gives an empty value, first.
  auto w = ventana(consultaTabla(), true, "codigo");
  accion = [&](Lib_FrmCons3Tree &v) {
    // Marking the root (index 0) marks every node below it. After ZZ2 is unmarked, the root
    // contributes an empty value at the head of the list.
    v.marcar(0, true);
    v.marcar(nodo(v, "AZZ2"), false);
    v.CmdAceptar_Click();
  };
  w->MostrarModal();
  EXPECT_EQ(*w->Valores, QVariantList({"", "ZZ1", "ZZ3", "ZZ4"}));
}

TEST_F(Ventana, ConCasillasIdPosicionDevuelveSoloLasPosicionesHalladasComoEstanGuardadas) {
  // The stored value has leading blanks, so the result shows whether the stored form or the tree's
  // code comes back.
  e.ejecutar("INSERT INTO MA_POSICIONES (IDPOSICION, Descripcion) VALUES ('  77', 'Con blancos')");
  tabla({{"84", "Máquinas"}, {"8471", "Computadoras"}, {"77", "Guardada con blancos"}, {"99", "No está"}});
  auto w = ventana(consultaTabla(), true, "IDPOSICION");
  accion = [&](Lib_FrmCons3Tree &v) {
    for (const char *k : {"A84", "A77", "A99"})
      v.marcar(nodo(v, k), true);
    v.CmdAceptar_Click();
  };
  w->MostrarModal();
  // 84 marks its child 8471 as well.
  EXPECT_EQ(*w->Valores, QVariantList({"84", "8471", "  77"}));
}

TEST_F(Ventana, ConCasillasOtroCampoNoDevuelveNada) {
  tabla(Plan);
  auto w = ventana(consultaTabla(), true, "DESCRIPCION");
  accion = [&](Lib_FrmCons3Tree &v) {
    v.marcar(0, true);
    v.CmdAceptar_Click();
  };
  w->MostrarModal();
  // Any column other than the three handled ones yields an empty list even with everything marked.
  // The window still hides once, and ocultada counts the hides.
  EXPECT_EQ(*w->Valores, QVariantList());
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_EQ(ocultada, 1);
}

TEST_F(Ventana, SinCasillasElNodoElegidoSeBuscaEnSuTabla) {
  // 1.1 is an account and, with a blank before it, a cost centre too.
  e.ejecutar("INSERT INTO TA_CCOSTO (CODIGO, Descripcion) VALUES (' 1.1', 'Centro y cuenta')");
  e.ejecutar("INSERT INTO MA_POSICIONES (IDPOSICION, Descripcion) VALUES ('1.1', 'Posición y cuenta')");
  tabla({{"1.1", "Activo corriente"},
         {"1.1.01", "Caja y bancos"},
         {"01.02", "Recursos humanos"},
         {"8471", "Computadoras"},
         {"0101", "Papelería"},
         {"XX", "En ninguna"}});
  struct Caso {
    const char *campo;
    const char *clave;
    const char *devuelto;
  };
  // Each case selects one node and accepts. The expected value is what that column's table holds,
  // empty when the code is in none of them, and untouched for a column with no lookup.
  const Caso casos[] = {
      {"IDFAMILIA", "A0101", "0101"},
      {"idfamilia", "A0101", "0101"},
      {"IDFAMILIA", "AXX", ""},
      {"IDPOSICION", "A8471", "8471"},
      {"IdPosicion", "A1.1", "1.1"},
      {"IDPOSICION", "AXX", ""},
      {"CODIGO", "A1.1", " 1.1"}, // the cost centre comes before the account
      {"CODIGO", "A01.02", "01.02"},
      {"Codigo", "A1.1.01", "1.1.01"},
      {"CODIGO", "AXX", ""},
      {"DESCRIPCION", "A1.1", "sin cambio"}, // any other column leaves the value alone
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.clave);
    auto w = ventana(consultaTabla(), false, c.campo);
    // Preset so that a column with no lookup, which leaves it alone, can be told apart from one
    // that found nothing and emptied it.
    w->ValorDevuelto = QStringLiteral("sin cambio");
    // ocultada belongs to the fixture and spans the loop, so it is zeroed for each window.
    ocultada = 0;
    accion = [&](Lib_FrmCons3Tree &v) {
      v.seleccionar(nodo(v, c.clave));
      v.CmdAceptar_Click();
    };
    w->MostrarModal();
    EXPECT_EQ(w->ValorDevuelto, QVariant(QString::fromUtf8(c.devuelto)));
    EXPECT_EQ(*w->Valores, QVariantList());
    EXPECT_EQ(ocultada, 1);
    EXPECT_FALSE(w->visible());
  }
}

TEST_F(Ventana, SinNodoElegidoAceptarNoDevuelveNadaYCierra) {
  tabla(Plan);
  auto w = ventana(consultaTabla(), false, "CODIGO");
  // With nothing selected, accept empties ValorDevuelto, sets Valores to an empty list and still
  // hides the window.
  accion = [&](Lib_FrmCons3Tree &v) { v.CmdAceptar_Click(); };
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_EQ(*w->Valores, QVariantList());
  EXPECT_EQ(ocultada, 1);
}

TEST_F(Ventana, EnterYDobleClicAceptanEscCancela) {
  tabla({{"1.1.01", "Caja y bancos"}, {"1.1.02", "Inversiones"}});
  auto w = ventana(consultaTabla(), false, "CODIGO");
  accion = [&](Lib_FrmCons3Tree &v) {
    v.seleccionar(nodo(v, "A1.1.01"));
    // Enter on the form accepts, like the OK button.
    v.TeclaFormulario(vb::KeyReturn);
  };
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant("1.1.01"));

  w = ventana(consultaTabla(), false, "CODIGO");
  accion = [&](Lib_FrmCons3Tree &v) {
    v.seleccionar(nodo(v, "A1.1.02"));
    // A double click on the tree accepts as well.
    v.TreeV_DblClick();
  };
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant("1.1.02"));

  w = ventana(consultaTabla(), false, "CODIGO");
  accion = [&](Lib_FrmCons3Tree &v) {
    v.seleccionar(nodo(v, "A1.1.02"));
    // Esc cancels: the value is emptied and Valores is left unset, unlike accept, which sets an
    // empty list.
    v.TeclaFormulario(vb::KeyEscape);
  };
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
  // ocultada is not zeroed between these three windows, so their hides add up to 3.
  EXPECT_EQ(ocultada, 3);
}

TEST_F(Ventana, UnaFallaAlAceptarSeInformaBajoCmdAceptarClick) {
  tabla(Plan);
  for (int respuesta : {vb::Abort, vb::Ignore}) {
    SCOPED_TRACE(respuesta);
    ocultada = 0;
    auto w = ventana(consultaTabla(), true, "CODIGO");
    // Without a collection to add to, each marked node fails.
    esperarAviso(errarbol::ObjetoNoEstablecido, "Variable de objeto o bloque With no establecido",
                 "Lib_FrmCons3Tree", "CmdAceptar_Click", respuesta);
    // Ignore resumes, and the second marked node fails in the same way before the window closes.
    if (respuesta == vb::Ignore)
      esperarAviso(errarbol::ObjetoNoEstablecido, "Variable de objeto o bloque With no establecido",
                   "Lib_FrmCons3Tree", "CmdAceptar_Click", respuesta);
    accion = [&](Lib_FrmCons3Tree &v) {
      // Marking A2 also marks its child A21, which gives the two nodes that fail under Ignore.
      v.marcar(nodo(v, "A2"), true);
      // Emptying Valores leaves accept with no collection to add the codes to.
      v.Valores.reset();
      v.CmdAceptar_Click();
    };
    w->MostrarModal();
    // Leaving the routine leaves the window open; ignoring goes on to close it.
    EXPECT_EQ(ocultada, respuesta == vb::Ignore ? 1 : 0);
    // verify checks that every expected report was shown, no more and no fewer.
    e.ui.verify();
  }
}

// ---------------------------------------------------------------- cancel, new search, unload

TEST_F(Ventana, CancelarVaciaElValorYDesarmaLasColecciones) {
  tabla(Plan);
  auto w = ventana(consultaTabla(), true, "CODIGO");
  w->ValorDevuelto = QStringLiteral("previo");
  // Preset values, so the test shows that cancel clears them.
  w->CmpsDevueltos = QStringList{"CODIGO"};
  accion = [&](Lib_FrmCons3Tree &v) {
    v.marcar(nodo(v, "A1"), true);
    v.CmdCancelar_Click();
  };
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
  // Cancel leaves both collections unset, not merely empty.
  EXPECT_FALSE(w->CmpsDevueltos.has_value());
  EXPECT_EQ(ocultada, 1);
  EXPECT_FALSE(w->visible());
}

TEST_F(Ventana, NuevaBusquedaVuelveAArmarConLaConsultaFiltrada) {
  tabla(Plan);
  auto w = ventana(QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL ORDER BY CODIGO"), true);
  accion = [&](Lib_FrmCons3Tree &v) {
    v.escribirBusqueda("caja");
    int f5 = vb::KeyF5;
    v.CmbSearch_KeyDown(f5, 0);
    const QString filtrada = v.sql;
    ASSERT_EQ(forma(v), QStringList({"A11<A", "A111<A11"}));
    // Rows added after the filter: 112 matches "caja" and 22 does not.
    e.ejecutar("INSERT INTO T_ARBOL (Orden, CODIGO, Descripcion) VALUES (9, '112', 'Caja de ahorro'), "
               "(10, '22', 'Deudas')");
    // "Nueva Busqueda" rebuilds from the filtered sql kept in v.sql, not from the first query, so
    // Caja de ahorro appears under A11 and Deudas stays out.
    v.CmdNueva_Click();
    EXPECT_EQ(v.sql, filtrada);
    EXPECT_EQ(forma(v), QStringList({"A11<A", "A111<A11", "A112<A11"}));
  };
  w->MostrarModal();
}

TEST_F(Ventana, MostrarCargaAntesDeMostrarYDescargarQuitaLosNodos) {
  tabla(Plan);
  auto w = ventana(consultaTabla());
  int vistos = 0;
  accion = [&](Lib_FrmCons3Tree &v) {
    vistos = int(v.Nodes().size());
    EXPECT_TRUE(v.visible());
  };
  w->MostrarModal();
  // Six nodes: the root plus the five rows of Plan.
  EXPECT_EQ(vistos, 6);
  EXPECT_FALSE(w->visible());
  // Unloading removes every node and clears the selection, even though the window is already
  // hidden.
  w->Form_Unload();
  EXPECT_TRUE(w->Nodes().empty());
  EXPECT_EQ(w->SelectedItem(), -1);
}

} // namespace
