// The main window, offscreen, at its default size and resized: the sheet's
// columns fit and none is cut, the sheet and the SQL text grow with the
// window, and the other controls keep to their edges.
#include "app/HojaQt.h"
#include "support/VentanaDemo.h"
#include "platform/UiQt.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

using namespace zv;

namespace {

// The window as designed, in pixels.
const QSize kDiseno(app::FrmDIZavadodare::AnchoClienteTwips / 15,
                    app::FrmDIZavadodare::AltoClienteTwips / 15);

// Distance from a control's right edge to the window's, as designed.
int margenDerecho(const QRect &diseno) { return kDiseno.width() - (diseno.x() + diseno.width()); }

class VentanaTamano : public test::VentanaDemo {
protected:
  QTableWidget *tabla() { return frm->MSFlexGrid1; }
  // Width a title needs to be drawn whole: what Qt asks for its cell, and
  // the grid line the cell gives up.
  int anchoTitulo(int c) {
    return tabla()->sizeHintForIndex(tabla()->model()->index(0, c)).width() + (tabla()->showGrid() ? 1 : 0);
  }
  void mostrar() {
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  }
  // Space the columns take beyond the viewport (0 when they fit).
  int desborde() {
    int total = 0;
    for (int c = 0; c < tabla()->columnCount(); ++c)
      total += tabla()->columnWidth(c);
    return std::max(0, total - tabla()->viewport()->width());
  }
};

TEST_F(VentanaTamano, AlTamanoInicialLasCuatroColumnasCabenEnterasYSinDesplazar) {
  mostrar();
  const QFontMetrics fm(frm->font());
  const int letras[] = {20, 30, 15, 4};
  const char *titulos[] = {"Codigo", "Descripcion", "Codigo Nuevo", "Sucursal"};
  ASSERT_EQ(tabla()->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(tabla()->item(0, c)->text(), titulos[c]);
    EXPECT_GE(tabla()->columnWidth(c), fm.horizontalAdvance(QString(letras[c], 'X'))) << titulos[c];
    EXPECT_GE(tabla()->columnWidth(c), anchoTitulo(c)) << titulos[c] << " is cut";
  }
  EXPECT_EQ(desborde(), 0);
  EXPECT_EQ(tabla()->horizontalScrollBar()->maximum(), 0);
  // Many rows bring the vertical scroll bar: the columns still fit.
  for (int i = 0; i < 40; ++i)
    grilla().AddRow();
  frm->vistaHoja()->refrescar();
  QCoreApplication::processEvents();
  ASSERT_TRUE(tabla()->verticalScrollBar()->isVisible());
  EXPECT_EQ(desborde(), 0);
  for (int c = 0; c < 4; ++c)
    EXPECT_GE(tabla()->columnWidth(c), anchoTitulo(c)) << titulos[c] << " is cut";
}

TEST_F(VentanaTamano, SePuedeAgrandarYMaximizar) {
  EXPECT_EQ(frm->minimumSize(), kDiseno) << "smaller, the controls would overlap";
  EXPECT_EQ(frm->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  mostrar();
  const QRect hoja = frm->MSFlexGrid1->geometry(), sql = frm->TxtSQL->geometry();
  frm->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(frm->windowState().testFlag(Qt::WindowMaximized));
  ASSERT_GT(frm->width(), hoja.width() + 100);
  EXPECT_GT(frm->MSFlexGrid1->width(), hoja.width());
  EXPECT_GT(frm->MSFlexGrid1->height(), hoja.height());
  EXPECT_GT(frm->TxtSQL->width(), sql.width());
  EXPECT_GT(frm->TxtSQL->height(), sql.height());
  EXPECT_EQ(frm->width() - (frm->MSFlexGrid1->x() + frm->MSFlexGrid1->width()),
            margenDerecho(aPixeles(15, 1695, 7920, 3600)));
  EXPECT_EQ(desborde(), 0);
}

TEST_F(VentanaTamano, LaHojaYElSqlCrecenLoDemasGuardaSusBordes) {
  mostrar();
  const QSize inicial = frm->size();
  struct Caso {
    int masAncho, masAlto;
  };
  for (const Caso k : {Caso{0, 0}, Caso{200, 0}, Caso{0, 150}, Caso{300, 241}}) {
    frm->resize(inicial + QSize(k.masAncho, k.masAlto));
    QCoreApplication::processEvents();
    const QSize s = frm->size();
    const std::string caso = QStringLiteral("+%1 +%2").arg(k.masAncho).arg(k.masAlto).toStdString();
    ASSERT_EQ(s, inicial + QSize(k.masAncho, k.masAlto)) << caso;
    const QRect hoja = frm->MSFlexGrid1->geometry(), sql = frm->TxtSQL->geometry();
    const QRect barra = frm->UtilKit1->geometry(), aviso = frm->Label1->geometry();
    // The right edges keep their distance to the window's, as designed.
    EXPECT_EQ(s.width() - (hoja.x() + hoja.width()), margenDerecho(aPixeles(15, 1695, 7920, 3600))) << caso;
    EXPECT_EQ(s.width() - (sql.x() + sql.width()), margenDerecho(aPixeles(120, 5760, 7815, 1455))) << caso;
    EXPECT_EQ(s.width() - (barra.x() + barra.width()), margenDerecho(aPixeles(-120, 0, 8055, 975))) << caso;
    EXPECT_EQ(s.width() - (aviso.x() + aviso.width()), margenDerecho(aPixeles(75, 1035, 7785, 585))) << caso;
    // The toolbar and the warning stay at the top, the sheet starts below
    // them; the height gained goes to the sheet and the SQL text.
    EXPECT_EQ(barra.y(), 0) << caso;
    EXPECT_EQ(aviso.y(), 1035 / 15) << caso;
    EXPECT_EQ(hoja.y(), 1695 / 15) << caso;
    EXPECT_EQ(hoja.height() + sql.height(), (3600 + 1455) / 15 + (s.height() - kDiseno.height())) << caso;
    EXPECT_GE(hoja.height() - 3600 / 15, sql.height() - 1455 / 15) << "the sheet takes the larger share";
    // The button and the status line keep their distance to the sheet and
    // the SQL text; the button keeps its size and left edge.
    EXPECT_EQ(frm->CmdBuscar->y() - (hoja.y() + hoja.height()), 5400 / 15 - (1695 / 15 + 3600 / 15)) << caso;
    EXPECT_EQ(frm->LblMuestra->y(), frm->CmdBuscar->y()) << caso;
    EXPECT_EQ(sql.y() - frm->CmdBuscar->y(), 5760 / 15 - 5400 / 15) << caso;
    EXPECT_EQ(frm->CmdBuscar->geometry(),
              aPixeles(120, 5400, 1935, 255).translated(0, frm->CmdBuscar->y() - 360))
        << caso;
    // The check box stays at the bottom edge.
    EXPECT_EQ(s.height() - frm->ChkGeneraSentencia->y(), kDiseno.height() - 7200 / 15) << caso;
    EXPECT_EQ(frm->ChkGeneraSentencia->x(), 120 / 15) << caso;
    EXPECT_EQ(desborde(), 0) << caso;
  }
}

TEST_F(VentanaTamano, ElEditorSigueASuCeldaAlCambiarElTamano) {
  mostrar();
  frm->activateWindow();
  // "Codigo Nuevo" moves right when the descriptions before it widen.
  const QRect celda = tabla()->visualRect(tabla()->model()->index(1, 2));
  QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, celda.center());
  QTest::keyClicks(tabla(), "1");
  ASSERT_TRUE(frm->txtedit->isVisible());
  const QRect antes = frm->txtedit->geometry();
  frm->resize(frm->size() + QSize(250, 100));
  QCoreApplication::processEvents();
  ASSERT_TRUE(frm->txtedit->isVisible());
  QRect ahora = tabla()->visualRect(tabla()->model()->index(1, 2));
  ahora.moveTopLeft(tabla()->viewport()->mapTo(frm.get(), ahora.topLeft()));
  EXPECT_EQ(frm->txtedit->geometry(), ahora);
  EXPECT_GT(ahora.x(), antes.x()) << "the descriptions take the width gained";
}

} // namespace
