// The consult command in the main window on the demo, offscreen on the real
// widgets: F4 opens the account lookup ordered by description, typing moves
// the list, Enter puts the chosen code into the current cell with its
// description beside it, and Esc puts nothing.
#include "support/VentanaDemo.h"
#include "lookup/Lib_ClsCons3.h"

#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace zv;

namespace {

QComboBox *caja(QWidget *ventana, int indice) { return test::cajaBusqueda(ventana, indice); }

class Consultar : public test::VentanaDemo {
protected:
  std::unique_ptr<lookup::Lib_ClsCons3> motor;

  void SetUp() override {
    test::VentanaDemo::SetUp();
    // The engine as the program makes it, with the definition file the
    // start-up writes.
    global->motorConsultas = [this]() -> startup::MotorConsultas & {
      if (!motor)
        motor = std::make_unique<lookup::Lib_ClsCons3>(*global);
      return *motor;
    };
    startup::MotorConsultas &m = global->motorConsultas();
    m.FijarMascaras(global->principal().gConnString, true, QDir(demo.carpeta()).filePath("consultas.zvq"));
    m.GrabarCatalogo();
    frm->show();
  }
  void TearDown() override {
    frm.reset();
    motor.reset();
  }
  void f4() {
    int tecla = vb::KeyF4;
    frm->Form_KeyDown(tecla, 0);
  }
};

TEST_F(Consultar, F4EligeLaCuentaPorSuDescripcion) {
  QStringList vistas;
  test::cuandoSeMuestre([&](QWidget *v) {
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    ASSERT_NE(lista, nullptr);
    // Ordered by description, the description first.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
      vistas << lista->topLevelItem(i)->text(0);
    QComboBox *c0 = caja(v, 0);
    ASSERT_NE(c0, nullptr);
    QTest::keyClicks(c0, "Caja");
    ASSERT_NE(lista->currentItem(), nullptr);
    EXPECT_EQ(lista->currentItem()->text(0), "Caja");
    QTest::keyClick(c0, Qt::Key_Return);
  });
  f4();
  ASSERT_GT(vistas.size(), 100);
  QStringList ordenadas = vistas;
  std::sort(ordenadas.begin(), ordenadas.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(vistas, ordenadas);
  EXPECT_EQ(grilla().TextMatrix(1, 0), "1.1.01.001");
  EXPECT_EQ(grilla().TextMatrix(1, 1), "Caja");
  // The Qt grid shows it too, and the cursor went on to the new code.
  EXPECT_EQ(frm->MSFlexGrid1->item(1, 0)->text(), "1.1.01.001");
  EXPECT_EQ(frm->MSFlexGrid1->item(1, 1)->text(), "Caja");
  EXPECT_EQ(grilla().Col(), 2);
}

TEST_F(Consultar, EscNoPoneNada) {
  test::cuandoSeMuestre([](QWidget *v) {
    QTest::keyClicks(caja(v, 0), "Caja");
    QTest::keyClick(caja(v, 0), Qt::Key_Escape);
  });
  f4();
  // Nothing chosen in the current-code column: the row stays empty, without a message.
  EXPECT_EQ(grilla().TextMatrix(1, 0), "");
  EXPECT_EQ(grilla().TextMatrix(1, 1), "");
  ui.verify();
}

} // namespace
