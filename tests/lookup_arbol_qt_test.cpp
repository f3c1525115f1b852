// The tree lookup window on the real widgets, offscreen: the tree shows the
// nodes, typing into the search box selects one, Enter accepts it, Esc
// cancels, and marks and keys reach the window's logic.
#include "lookup/Lib_FrmCons3TreeQt.h"
#include "support/EntornoArbol.h"
#include "support/AplicacionQt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace zv;
using lookup::Lib_FrmCons3Tree;

namespace {

// Runs the tree window's tests on real widgets. SetUp makes the Qt application exist before the
// base fixture prepares the demo, since widgets cannot be built without one.
class ArbolQt : public test::ArbolDemo {
protected:
  void SetUp() override {
    test::aplicacionQt();
    test::ArbolDemo::SetUp();
  }

  // The window on its Qt view.
  std::unique_ptr<Lib_FrmCons3Tree> ventanaQt(const QString &sql, bool casillas = false,
                                              const QString &campo = QString()) {
    // The query, the check-box choice and the field whose value is handed back on accepting must
    // all be set before the window is shown.
    auto w = std::make_unique<Lib_FrmCons3Tree>(*e.g);
    w->sql = sql;
    w->CheckBoxes = casillas;
    w->CampoDevuelto = campo;
    return w;
  }

  // Acts on the window once it shows modally.
  static void alMostrarse(std::function<void(QDialog *)> actuar) {
    // MostrarModal blocks until the dialog closes, so each test's checks run from this callback
    // while the dialog shows. qobject_cast hands over null if the shown widget is not a QDialog.
    test::cuandoSeMuestre([actuar](QWidget *w) { actuar(qobject_cast<QDialog *>(w)); });
  }

  static QTreeWidgetItem *item(QTreeWidget *arbol, const QString &texto) {
    // The search covers every level and needs an exact text. A miss fails the expectation, and
    // value(0) then returns null, which callers check before use.
    const auto hallados = arbol->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(hallados.size(), 1) << texto.toStdString();
    return hallados.value(0);
  }
};

TEST_F(ArbolQt, ElArbolMuestraLosNodosYLaCajaEscritaEligeUnoQueEnterAcepta) {
  auto w = ventanaQt(QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS ORDER BY CODIGO"), false,
                     "CODIGO");
  alMostrarse([&](QDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Consulta...");
    auto *arbol = d->findChild<QTreeWidget *>("TreeV");
    auto *caja = d->findChild<QComboBox *>("CmbSearch");
    ASSERT_NE(arbol, nullptr);
    ASSERT_NE(caja, nullptr);
    for (const char *boton : {"CmdAceptar", "CmdCancelar", "CmdNueva"})
      EXPECT_NE(d->findChild<QPushButton *>(boton), nullptr) << boton;
    EXPECT_EQ(caja->toolTip(), "F5 realiza nueva busqueda");
    EXPECT_EQ(caja->width(), 5895 / 15);

    ASSERT_EQ(arbol->topLevelItemCount(), 1);
    QTreeWidgetItem *raiz = arbol->topLevelItem(0);
    EXPECT_EQ(raiz->text(0), "Consulta...");
    EXPECT_TRUE(raiz->isExpanded());
    QTreeWidgetItem *caja_y_bancos = item(arbol, "1.1.01 - Caja y bancos");
    ASSERT_NE(caja_y_bancos, nullptr);
    EXPECT_EQ(caja_y_bancos->parent()->text(0), "1.1 - ACTIVO CORRIENTE");
    EXPECT_EQ(caja_y_bancos->childCount(), 8);

    // Typing into the box selects the item whose text matches, here the Fondo fijo account, and
    // the window's SelectedItem follows. Return then accepts and closes, and ValorDevuelto gets
    // that node's CODIGO.
    caja->lineEdit()->setFocus();
    QTest::keyClicks(caja->lineEdit(), "fondo f");
    ASSERT_NE(arbol->currentItem(), nullptr);
    EXPECT_EQ(arbol->currentItem()->text(0), "1.1.01.003 - Fondo fijo");
    EXPECT_EQ(w->SelectedItem(), w->indiceNodo("A1.1.01.003"));
    QTest::keyClick(caja->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant("1.1.01.003"));
}

// Esc discards both the earlier ValorDevuelto and the selection made just before: the value
// becomes an empty string and Valores stays unset.
TEST_F(ArbolQt, EscCancela) {
  auto w = ventanaQt(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), false, "IDFAMILIA");
  w->ValorDevuelto = QStringLiteral("previo");
  alMostrarse([&](QDialog *d) {
    auto *arbol = d->findChild<QTreeWidget *>("TreeV");
    arbol->setCurrentItem(item(arbol, "0201 - Bulonería"));
    EXPECT_EQ(w->SelectedItem(), w->indiceNodo("A0201"));
    arbol->setFocus();
    QTest::keyClick(arbol, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
}

TEST_F(ArbolQt, MarcarUnaCasillaMarcaElSubarbolYAceptarDevuelveLasMarcas) {
  auto w = ventanaQt(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), true, "IDFAMILIA");
  alMostrarse([&](QDialog *d) {
    auto *arbol = d->findChild<QTreeWidget *>("TreeV");
    QTreeWidgetItem *ferreteria = item(arbol, "02 - Ferretería");
    ASSERT_NE(ferreteria, nullptr);
    EXPECT_EQ(ferreteria->checkState(0), Qt::Unchecked);
    arbol->expandAll();
    // expandAll makes the item and its children visible, so visualItemRect gives a real place. The
    // click lands half an indicator width plus two pixels from the item's left edge, at its
    // vertical centre.
    const QRect r = arbol->visualItemRect(ferreteria);
    // The check box sits at the left of the item's text.
    QTest::mouseClick(
        arbol->viewport(), Qt::LeftButton, {},
        QPoint(r.left() + arbol->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 2, r.center().y()));
    EXPECT_EQ(ferreteria->checkState(0), Qt::Checked);
    EXPECT_EQ(item(arbol, "0201 - Bulonería")->checkState(0), Qt::Checked);
    EXPECT_EQ(item(arbol, "0202 - Servicios")->checkState(0), Qt::Checked);
    EXPECT_EQ(item(arbol, "01 - Librería")->checkState(0), Qt::Unchecked);
    // Checking 02 checks its subtree but not its sibling 01. Accepting returns the checked codes
    // from the IDFAMILIA field, in tree order.
    QTest::mouseClick(d->findChild<QPushButton *>("CmdAceptar"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
  });
  w->MostrarModal();
  ASSERT_TRUE(w->Valores.has_value());
  EXPECT_EQ(*w->Valores, QVariantList({"02", "0201", "0202"}));
}

TEST_F(ArbolQt, LaFlechaLlevaAlArbolYF5Filtra) {
  tabla({{"1", "Activo"}, {"11", "Caja"}, {"111", "Caja chica"}, {"2", "Pasivo"}});
  auto w = ventanaQt(QStringLiteral("SELECT CODIGO, Descripcion FROM T_ARBOL ORDER BY CODIGO"));
  alMostrarse([&](QDialog *d) {
    auto *arbol = d->findChild<QTreeWidget *>("TreeV");
    auto *caja = d->findChild<QComboBox *>("CmbSearch");
    caja->lineEdit()->setFocus();
    QTest::keyClicks(caja->lineEdit(), "chica");
    // F5 empties the box and inserts a LIKE filter on the description before ORDER BY, leaving two
    // spaces after the table name. The tree is rebuilt with only 111, straight under the root,
    // since its prefix codes are filtered out.
    QTest::keyClick(caja->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(caja->lineEdit()->text(), "");
    EXPECT_EQ(w->sql,
              "SELECT CODIGO, Descripcion FROM T_ARBOL  where Descripcion like '%chica%' ORDER BY CODIGO");
    ASSERT_EQ(arbol->topLevelItemCount(), 1);
    ASSERT_EQ(arbol->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(arbol->topLevelItem(0)->child(0)->text(0), "111 - Caja chica");

    // Down in the box hands focus to the tree, and foco reports it. Cancel then closes the dialog
    // so that MostrarModal returns.
    QTest::keyClick(caja->lineEdit(), Qt::Key_Down);
    EXPECT_TRUE(arbol->hasFocus());
    EXPECT_EQ(w->foco(), "TreeV");
    d->findChild<QPushButton *>("CmdCancelar")->click();
  });
  w->MostrarModal();
}

} // namespace
