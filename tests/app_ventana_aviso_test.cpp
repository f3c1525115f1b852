// The progress notice and the program's modal windows, offscreen: the notice
// is topmost only when asked, and it never covers a modal window (the access
// dialog, a message box): it hides while one is up and comes back after.
#include "app/Dll_Display.h"
#include "app/Lbf_CtrlDisplay.h"
#include "platform/UiQt.h"
#include "support/AplicacionQt.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

using zv::app::Dll_Display;
using zv::app::Lbf_CtrlDisplay;
using zv::app::PresenciaAviso;

namespace {

// In every row, the notice is visible only when it is open and no modal window is up, and it is on
// top exactly when always-on-top is asked for, even while closed or hidden.
TEST(PresenciaAviso, VisibleYEncima) {
  struct Caso {
    bool abierto, siempre, modal;
    bool visible, encima;
  };
  const Caso casos[] = {
      {false, false, false, false, false}, {true, false, false, true, false},
      {true, true, false, true, true},     {true, false, true, false, false},
      {true, true, true, false, true},     {false, true, false, false, true},
  };
  for (const Caso &k : casos) {
    const PresenciaAviso p{k.abierto, k.siempre, k.modal};
    EXPECT_EQ(p.visible(), k.visible) << k.abierto << k.siempre << k.modal;
    EXPECT_EQ(p.encima(), k.encima) << k.abierto << k.siempre << k.modal;
  }
}

// Each test opens the notice in its own Dll_Display and closes it on teardown.
class AvisoYModales : public ::testing::Test {
protected:
  Dll_Display aviso;
  void SetUp() override { zv::test::aplicacionQt(); }
  void TearDown() override { aviso.CartelCerrar(); }
  // The view behind the notice, on which visibility and window flags are checked.
  Lbf_CtrlDisplay &ventana() { return *dynamic_cast<Lbf_CtrlDisplay *>(aviso.vista()); }
  // On top means the window carries the stays-on-top flag.
  static bool encima(const QWidget &w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
};

// Toggling always-on-top changes only the flag and never hides the notice.
TEST_F(AvisoYModales, EncimaSoloCuandoSeLoPide) {
  aviso.CartelInicio("Conectando Base de Datos", false);
  Lbf_CtrlDisplay &v = ventana();
  EXPECT_TRUE(v.isVisible());
  EXPECT_FALSE(encima(v));
  aviso.Siempre_Visible(true);
  EXPECT_TRUE(encima(v));
  EXPECT_TRUE(v.isVisible());
  aviso.Siempre_Visible(false);
  EXPECT_FALSE(encima(v));
  EXPECT_TRUE(v.isVisible());
}

// The notice stays hidden until the last modal window closes. It then returns with its on-top flag
// and its geometry unchanged.
TEST_F(AvisoYModales, SeOcultaMientrasHayUnDialogoModalYVuelveDespues) {
  aviso.CartelInicio("Conectando Base de Datos", false);
  aviso.Siempre_Visible(true);
  Lbf_CtrlDisplay &v = ventana();
  const QRect lugar = v.geometry();

  QDialog acceso, otro;
  acceso.setWindowModality(Qt::ApplicationModal);
  otro.setWindowModality(Qt::ApplicationModal);
  acceso.show();
  EXPECT_FALSE(v.isVisible()) << "the notice covered the access dialog";
  otro.show(); // a box over the dialog
  // The first dialog is still modal, so closing the second box must not bring the notice back.
  otro.hide();
  EXPECT_FALSE(v.isVisible()) << "back while a modal window is still up";
  acceso.hide();
  EXPECT_TRUE(v.isVisible());
  EXPECT_TRUE(encima(v)) << "the order asked for is kept";
  EXPECT_EQ(v.geometry(), lugar);

  // A window that is not modal leaves the notice where it is.
  QDialog suelto;
  suelto.show();
  EXPECT_TRUE(v.isVisible());
  suelto.hide();
}

// A notice opened while a modal dialog is up starts hidden and appears only when that dialog
// closes.
TEST_F(AvisoYModales, UnAvisoAbiertoDuranteElDialogoApareceAlCerrarse) {
  QDialog acceso;
  acceso.setWindowModality(Qt::ApplicationModal);
  acceso.show();
  aviso.CartelInicio("Conectando Base de Datos", false);
  Lbf_CtrlDisplay &v = ventana();
  EXPECT_FALSE(v.isVisible());
  aviso.Siempre_Visible(true); // changing the order does not bring it out
  EXPECT_FALSE(v.isVisible());
  acceso.hide();
  EXPECT_TRUE(v.isVisible());
  EXPECT_TRUE(encima(v));
}

// A notice its owner hid while a modal dialog was up stays hidden after the dialog closes.
TEST_F(AvisoYModales, CerradoDuranteElDialogoNoVuelve) {
  aviso.CartelInicio("Conectando Base de Datos", false);
  Lbf_CtrlDisplay &v = ventana();
  QDialog acceso;
  acceso.setWindowModality(Qt::ApplicationModal);
  acceso.show();
  v.ocultar(); // its owner hides it meanwhile
  acceso.hide();
  EXPECT_FALSE(v.isVisible());
}

TEST_F(AvisoYModales, UnMensajeDelProgramaNoQuedaDebajo) {
  aviso.CartelInicio("Conectando Base de Datos", false);
  aviso.Siempre_Visible(true);
  Lbf_CtrlDisplay &v = ventana();
  zv::UiQt ui;
  bool visibleDurante = true;
  // The hook runs while the message box is showing, records whether the notice was visible at that
  // moment, and clicks OK so that msgBox returns.
  zv::test::cuandoSeMuestre([&](QWidget *w) {
    visibleDurante = v.isVisible();
    qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ui.msgBox("Usuario o Clave incorrecta", zv::vb::OKOnly + zv::vb::Information, "Atencion"),
            zv::vb::OK);
  EXPECT_FALSE(visibleDurante);
  EXPECT_TRUE(v.isVisible());
}

} // namespace
