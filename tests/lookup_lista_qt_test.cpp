// The list lookup window on its real widgets, offscreen: the rows shown,
// typing into a search box, the keys that accept and cancel, check boxes and
// header sorting, driven by the control names.
#include "lookup/Lib_FrmCons3Qt.h"
#include "lookup/OpcionesConsulta.h"
#include "support/EntornoLista.h"
#include "platform/UiQt.h"
#include "support/AplicacionQt.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace zv;
using lookup::Lib_FrmCons3;

namespace {

using test::cuandoSeMuestre;

// This is a short name for the helper that finds the search box with the given index in a shown
// window.
QComboBox *caja(QWidget *ventana, int indice) { return test::cajaBusqueda(ventana, indice); }

class ListaQt : public test::ListaDemo {
protected:
  // The Qt application must exist before the fixture builds anything that uses widgets.
  void SetUp() override {
    test::aplicacionQt();
    test::ListaDemo::SetUp();
  }
  // A window with the program's own view.
  std::unique_ptr<Lib_FrmCons3> cuentasQt() {
    // With no view factory given, the window uses the program's own Qt view.
    auto w = std::make_unique<Lib_FrmCons3>(*e.g);
    w->sql = consultaCuentas();
    w->CampoDevuelto = "CODIGO";
    return w;
  }
};

TEST_F(ListaQt, MuestraLasFilasYEscribirEnLaCajaMueveLaSeleccion) {
  auto w = cuentasQt();
  const QStringList descripciones = filas("SELECT DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION");
  // The callback runs once the dialog is shown, and it must close the dialog itself so that
  // MostrarModal returns.
  cuandoSeMuestre([&](QWidget *v) {
    EXPECT_EQ(v->objectName(), "Lib_FrmCons3");
    EXPECT_EQ(v->windowTitle(), "Consulta...");
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->topLevelItemCount(), descripciones.size());
    EXPECT_EQ(lista->topLevelItem(0)->text(0), descripciones.first());
    EXPECT_EQ(lista->headerItem()->text(1).toUpper(), "CODIGO");
    for (const char *nombre : {"CmdAceptar", "CmdCancelar", "CmdNueva", "CmdNuevo", "CmdTodos"})
      EXPECT_NE(v->findChild<QPushButton *>(nombre), nullptr) << nombre;
    for (const char *nombre : {"Label1", "picFields", "HScroll1", "Frame1"})
      EXPECT_NE(v->findChild<QWidget *>(nombre), nullptr) << nombre;
    EXPECT_EQ(v->findChild<QPushButton *>("CmdAceptar")->text(), "&Aceptar");
    QComboBox *c0 = caja(v, 0);
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(caja(v, 1), nullptr);
    EXPECT_EQ(c0->toolTip(), "F5 realiza nueva busqueda");
    // Each typed letter moves the current row to the first match, and the box is recoloured while
    // it matches. Deleting back to "Caja" moves the selection back.
    QTest::keyClicks(c0, "Caja ch");
    EXPECT_EQ(c0->currentText(), "Caja ch");
    ASSERT_NE(lista->currentItem(), nullptr);
    EXPECT_EQ(lista->currentItem()->text(0), "Caja chica");
    EXPECT_EQ(c0->lineEdit()->palette().color(QPalette::Base), QColor(0, 255, 255));
    QTest::keyClick(c0, Qt::Key_Backspace);
    QTest::keyClick(c0, Qt::Key_Backspace);
    QTest::keyClick(c0, Qt::Key_Backspace);
    EXPECT_EQ(lista->currentItem()->text(0), "Caja");
    QTest::keyClick(c0, Qt::Key_Return);
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("1.1.01.001")));
  EXPECT_FALSE(w->visible());
}

TEST_F(ListaQt, EscCancela) {
  auto w = cuentasQt();
  w->ValorDevuelto = QString("previo");
  cuandoSeMuestre([](QWidget *v) {
    QTest::keyClicks(caja(v, 0), "Caja");
    QTest::keyClick(caja(v, 0), Qt::Key_Escape);
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString()));
  EXPECT_FALSE(w->Valores.has_value());
}

TEST_F(ListaQt, FlechaPasaALaListaYEnterAceptaLaFila) {
  auto w = cuentasQt();
  cuandoSeMuestre([](QWidget *v) {
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    QTest::keyClicks(caja(v, 1), "1.1.01.001");
    EXPECT_EQ(lista->currentItem()->text(0), "Caja");
    // Down in a search box does not move the row. Only Down inside the list moves it to the next
    // one.
    QTest::keyClick(caja(v, 1), Qt::Key_Down);
    EXPECT_EQ(lista->currentItem()->text(0), "Caja");
    QTest::keyClick(lista, Qt::Key_Down);
    EXPECT_EQ(lista->currentItem()->text(0), "Caja chica");
    QTest::keyClick(lista, Qt::Key_Return);
  });
  w->MostrarModal();
  EXPECT_EQ(w->ValorDevuelto, QVariant(QString("1.1.01.002")));
}

TEST_F(ListaQt, ClicEnElEncabezadoOrdena) {
  auto w = cuentasQt();
  QStringList codigos = filas("SELECT CODIGO FROM MA_CUENTAS");
  std::sort(codigos.begin(), codigos.end());
  cuandoSeMuestre([&](QWidget *v) {
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    QHeaderView *encabezado = lista->header();
    // The click lands 5 pixels inside the code column's header. The first click sorts descending
    // and the second ascending.
    const QPoint punto(encabezado->sectionViewportPosition(1) + 5, encabezado->height() / 2);
    QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(lista->topLevelItem(0)->text(1), codigos.last());
    EXPECT_EQ(encabezado->sortIndicatorSection(), 1);
    EXPECT_EQ(encabezado->sortIndicatorOrder(), Qt::DescendingOrder);
    QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {}, punto);
    // Short codes are shown right-aligned: their blanks sort them first.
    EXPECT_EQ(lista->topLevelItem(0)->text(1), "   1");
    EXPECT_EQ(encabezado->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(v->findChild<QPushButton *>("CmdCancelar"), Qt::LeftButton);
  });
  w->MostrarModal();
}

TEST_F(ListaQt, ColumnasYCajasEnPixelesDeLaVentana) {
  auto w = cuentasQt();
  cuandoSeMuestre([&](QWidget *v) {
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    // Twips are turned into pixels at 15 twips per pixel for the window, the columns and the box
    // positions.
    EXPECT_EQ(v->width(), w->Width() / 15);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(lista->header()->sectionSize(i), w->ListView1.ColumnHeaders[i].Width / 15) << i;
      EXPECT_EQ(caja(v, i)->x(), w->CmbSearch[i].Left / 15) << i;
    }
    // The widths are those of 60 and 15 letters X in the window's font.
    const QFontMetrics fm(v->font());
    EXPECT_EQ(w->ListView1.ColumnHeaders[0].Width, fm.horizontalAdvance(QString(60, 'X')) * 15);
    EXPECT_EQ(w->ListView1.ColumnHeaders[1].Width, fm.horizontalAdvance(QString(15, 'X')) * 15);
    QTest::keyClick(caja(v, 0), Qt::Key_Escape);
  });
  w->MostrarModal();
}

TEST_F(ListaQt, CasillasDeCheckOpciones) {
  // The factory builds windows with the real view, so the check boxes are real widget states.
  lookup::FabricaLista fabrica = [this] { return std::make_unique<Lib_FrmCons3>(*e.g); };
  cuandoSeMuestre([](QWidget *v) {
    auto *lista = v->findChild<QTreeWidget *>("ListView1");
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    EXPECT_EQ(v->windowTitle(), "Puntos");
    EXPECT_FALSE(v->findChild<QPushButton *>("CmdNueva")->isVisible());
    EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(lista->topLevelItem(2)->text(0), "ste");
    // "s" selects Sur, Down leaves it current, and Space checks it. CmdTodos then inverts every
    // mark, leaving only "ste" checked.
    QTest::keyClicks(caja(v, 0), "s");
    QTest::keyClick(caja(v, 0), Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Space);
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    QTest::mouseClick(v->findChild<QPushButton *>("CmdTodos"), Qt::LeftButton);
    EXPECT_EQ(lista->topLevelItem(2)->checkState(0), Qt::Checked);
    QTest::mouseClick(v->findChild<QPushButton *>("CmdAceptar"), Qt::LeftButton);
  });
  std::optional<QVariantList> valores;
  lookup::CheckOpciones(fabrica, "Puntos", {"1Norte", "0Sur", "Este"}, valores);
  ASSERT_TRUE(valores.has_value());
  EXPECT_EQ(*valores, (QVariantList{"ste"}));
}

TEST(TeclasQt, CodigosVB) {
  struct Caso {
    int tecla;
    Qt::KeyboardModifiers mod;
    int codigo;
  } casos[] = {{Qt::Key_A, {}, 65},         {Qt::Key_Z, Qt::ShiftModifier, 90}, {Qt::Key_5, {}, 53},
               {Qt::Key_5, Qt::KeypadModifier, 101}, {Qt::Key_F5, {}, 116},  {Qt::Key_F12, {}, 123},
               {Qt::Key_Return, {}, 13},    {Qt::Key_Enter, Qt::KeypadModifier, 13},
               {Qt::Key_Escape, {}, 27},    {Qt::Key_Insert, {}, 45},           {Qt::Key_Delete, {}, 46},
               {Qt::Key_PageDown, {}, 34},  {Qt::Key_Period, {}, 0},            {Qt::Key_Period, Qt::KeypadModifier, 110}};
  // Letters keep their codes with or without Shift, keypad digits and the keypad period get their
  // own codes, and the main-keyboard period maps to 0.
  for (const Caso &c : casos)
    EXPECT_EQ(zv::CodigoTeclaVb(c.tecla, c.mod), c.codigo) << c.tecla;
  // EstadoShiftVb gives 1 for Shift and 3 for Shift with Control.
  EXPECT_EQ(zv::EstadoShiftVb(Qt::ShiftModifier), 1);
  EXPECT_EQ(zv::EstadoShiftVb(Qt::ShiftModifier | Qt::ControlModifier), 3);
}

} // namespace
