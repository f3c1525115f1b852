// A whole lookup through the engine with its real windows on scripted views:
// what the window is handed, what comes back after accept and cancel, the
// returned columns, the marked rows, and the engine's resets at the end.
#include "lookup/CatalogoConsultas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "support/EntornoLista.h"

#include <QDir>

using namespace zv;
using lookup::Lib_ClsCons3;
using lookup::Lib_FrmCons3;

namespace {

class ConsultaConVentana : public test::ListaDemo {
protected:
  std::unique_ptr<Lib_ClsCons3> motor;

  // The acciones queued by each test script the list windows that fabrica() builds.
  void SetUp() override {
    ListaDemo::SetUp();
    motor = std::make_unique<Lib_ClsCons3>(*e.g);
    motor->fabricaLista = fabrica();
    motor->FijarMascaras(QString(), true, QDir(e.sistema.programFolder).filePath("consultas.zvq"));
    // The catalogue's definitions are written so that MA_CUENTAS resolves to its own query.
    lookup::GrabaMascarasConsultas(*motor);
  }
  // The account lookup as the main window asks for it.
  void cuentas(std::optional<QStringList> devueltos = std::nullopt, QString valores = {}) {
    QString clave, campo, donde, opcional;
    bool arbol = false;
    motor->ConsultaSearch("MA_CUENTAS", devueltos, clave, campo, donde, opcional, arbol, valores);
    EXPECT_FALSE(devueltos.has_value()); // the caller's collection always comes back unset
  }
};

TEST_F(ConsultaConVentana, ElijeUnaCuentaPorSuDescripcion) {
  acciones.push_back([](Lib_FrmCons3 &w) {
    // The window was handed the engine's query and options.
    EXPECT_EQ(w.sql.trimmed().toStdString(),
              "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION");
    EXPECT_FALSE(w.OrdenarPorLwv);
    EXPECT_EQ(w.CampoBusqueda.toStdString(), "DESCRIPCION");
    EXPECT_EQ(w.CampoDevuelto.toStdString(), "CODIGO");
    w.setTextoBusqueda(0, "Caja");
    // "Caja" selects the row whose second column reads Caja.
    EXPECT_EQ(w.ValorFila(w.ListView1.SelectedItem, 1).toStdString(), "Caja");
    w.Pulsar(vb::KeyReturn);
  });
  motor->CampoDevuelto = "CODIGO";
  cuentas();
  EXPECT_EQ(motor->ValorDevuelto.toString().toStdString(), "1.1.01.001");
  EXPECT_TRUE(motor->CampoDevuelto.isEmpty());
  EXPECT_TRUE(motor->Valores.has_value());
  EXPECT_TRUE(motor->Valores->isEmpty());
}

TEST_F(ConsultaConVentana, CancelarNoDevuelveNada) {
  motor->ValorDevuelto = "antes";
  acciones.push_back([](Lib_FrmCons3 &w) { w.Pulsar(vb::KeyEscape); });
  motor->CampoDevuelto = "CODIGO";
  cuentas(QStringList{"CODIGO"});
  // Cancel empties the value the engine held before and leaves Valores unset.
  EXPECT_EQ(motor->ValorDevuelto.toString().toStdString(), "");
  EXPECT_FALSE(motor->Valores.has_value());
  EXPECT_TRUE(motor->CampoDevuelto.isEmpty());
}

TEST_F(ConsultaConVentana, LasColumnasPedidasDeLaFilaElegida) {
  acciones.push_back([](Lib_FrmCons3 &w) {
    w.setTextoBusqueda(0, "Caja chica");
    w.CmdAceptar_Click();
  });
  cuentas(QStringList{"CODIGO", "DESCRIPCION"});
  ASSERT_TRUE(motor->Valores.has_value());
  // The requested columns come back in the order they were asked for.
  EXPECT_EQ(*motor->Valores, (QVariantList{"1.1.01.002", "Caja chica"}));
  // Without CampoDevuelto the last value collected comes back.
  EXPECT_EQ(motor->ValorDevuelto.toString().toStdString(), "Caja chica");
}

TEST_F(ConsultaConVentana, ConCasillasLasMarcasEmpiezanVaciasYVuelvenLasMarcadas) {
  acciones.push_back([](Lib_FrmCons3 &w) {
    EXPECT_TRUE(w.CheckBoxes);
    for (const auto &f : w.ListView1.ListItems)
      EXPECT_FALSE(f.Checked) << f.Text.toStdString(); // the defaults were cleared before showing
    w.setTextoBusqueda(0, "Caja");
    w.ListView1_ItemCheck(w.ListView1.SelectedItem, true);
    w.setTextoBusqueda(0, "Caja chica");
    w.ListView1_ItemCheck(w.ListView1.SelectedItem, true);
    w.CmdAceptar_Click();
  });
  motor->Checks = true;
  motor->CampoDevuelto = "CODIGO";
  // The last argument passes a code as a default mark, yet the window starts with no row checked.
  cuentas(std::nullopt, "1.1.01.005");
  EXPECT_FALSE(motor->Checks); // one lookup only
  ASSERT_TRUE(motor->Valores.has_value());
  QStringList marcadas;
  for (const QVariant &v : *motor->Valores)
    marcadas << v.toString();
  // Sorted, because only which rows were marked is being tested, not their order.
  marcadas.sort();
  EXPECT_EQ(marcadas, (QStringList{"1.1.01.001", "1.1.01.002"}));
}

TEST_F(ConsultaConVentana, ElArbolRecibeLaConsultaYDevuelveElCodigo) {
  std::optional<QString> recibida;
  // A real tree window, whose view records the query it was handed and then accepts Caja chica
  // with Enter.
  motor->fabricaArbol = [&]() -> std::unique_ptr<lookup::Lib_FrmCons3Tree> {
    auto w = std::make_unique<lookup::Lib_FrmCons3Tree>(*e.g, [&](lookup::Lib_FrmCons3Tree &t) {
      struct Vista : lookup::VistaArbol {
        lookup::Lib_FrmCons3Tree &t;
        std::optional<QString> &recibida;
        Vista(lookup::Lib_FrmCons3Tree &a, std::optional<QString> &r) : t(a), recibida(r) {}
        void mostrarModal() override {
          recibida = t.sql;
          t.escribirBusqueda("Caja chica");
          t.TeclaFormulario(vb::KeyReturn);
        }
        void ocultar() override {}
        void actualizar() override {}
        void enfocar(const QString &) override {}
      };
      return std::make_unique<Vista>(t, recibida);
    });
    return w;
  };
  std::optional<QStringList> devueltos;
  QString clave, campo, donde, opcional, valores;
  // arbol set to true sends the lookup to the tree window instead of the list.
  bool arbol = true;
  motor->CampoDevuelto = "CODIGO";
  motor->ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", devueltos, clave, campo, donde,
                        opcional, arbol, valores);
  ASSERT_TRUE(recibida.has_value());
  // The tree gets the caller's whole query unchanged, with no TOP added.
  EXPECT_EQ(recibida->toStdString(), "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
  EXPECT_EQ(motor->ValorDevuelto.toString().toStdString(), "1.1.01.002");
  EXPECT_TRUE(motor->CampoDevuelto.isEmpty());
}

TEST_F(ConsultaConVentana, LasOpcionesSobreLaVentanaDeLista) {
  acciones.push_back([](Lib_FrmCons3 &w) {
    EXPECT_EQ(w.Caption.toStdString(), "Zona");
    w.setTextoBusqueda(0, "Sur");
    w.CmdAceptar_Click();
  });
  // MenuOpciones returns the text of the option chosen.
  EXPECT_EQ(motor->MenuOpciones("Zona", {"Norte", "Sur", "Este"}).toStdString(), "Sur");
  acciones.push_back([](Lib_FrmCons3 &w) { w.CmdAceptar_Click(); });
  std::optional<QStringList> nada;
  // A leading 1 or 0 pre-marks an option. Accepting returns an empty string and puts the marked
  // names, without their digit, in Valores.
  EXPECT_EQ(motor->CheckOpciones("Zona", nada, {QStringList{"1Norte", "0Sur", "1Este"}}).toStdString(), "");
  ASSERT_TRUE(motor->Valores.has_value());
  EXPECT_EQ(*motor->Valores, (QVariantList{"Norte", "Este"}));
}

} // namespace
