// Message boxes and dialogs show exactly the title they are given: the
// program's title is kept apart from Qt's application display name, which Qt
// would append to every window title ("Aviso al operador — ...").
#include "platform/UiQt.h"

#include "support/AplicacionQt.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWindow>

using zv::UiQt;

namespace {

const QString kPrograma = QString::fromUtf8("Recodificación de Cuentas Contables");

class Titulos : public ::testing::Test {
protected:
  void SetUp() override {
    zv::test::aplicacionQt();
    UiQt::ponerTituloPrograma(kPrograma);
  }
  // The title of the next modal window, as the widget and its window have it.
  static void alMostrarse(QStringList *vistos) {
    zv::test::cuandoSeMuestre([vistos](QWidget *w) {
      *vistos << w->windowTitle();
      *vistos << (w->windowHandle() ? w->windowHandle()->title() : QStringLiteral("<sin ventana>"));
      qobject_cast<QDialog *>(w)->reject();
    });
  }
};

TEST_F(Titulos, ElTituloDelProgramaNoEsElNombreParaMostrarDeQt) {
  EXPECT_NE(QGuiApplication::applicationDisplayName(), kPrograma);
  EXPECT_FALSE(QGuiApplication::applicationDisplayName().isEmpty());
}

TEST_F(Titulos, CadaVentanaLlevaExactamenteSuTitulo) {
  struct Caso {
    const char *cual;
    QString dado, esperado;
  };
  const Caso casos[] = {
      {"aviso", "Aviso al operador", "Aviso al operador"},
      {"aviso", "Atencion!", "Atencion!"},
      {"aviso", "", kPrograma},
      {"entrada", "Password Access", "Password Access"},
      {"entrada", "", kPrograma},
      {"archivo", "Guardar testigo", "Guardar testigo"},
      {"archivo", "", kPrograma},
  };
  UiQt ui;
  for (const Caso &k : casos) {
    QStringList vistos;
    alMostrarse(&vistos);
    const QString cual = QString::fromLatin1(k.cual);
    if (cual == "aviso") {
      ui.msgBox("texto", zv::vb::OKCancel, k.dado);
    } else if (cual == "entrada") {
      ui.inputBox("texto", k.dado, "");
    } else {
      zv::FileDialogRequest r;
      r.title = k.dado;
      ui.fileDialog(r);
    }
    EXPECT_EQ(vistos, QStringList({k.esperado, k.esperado}))
        << k.cual << " \"" << k.dado.toStdString() << "\"";
  }
}

} // namespace
