#pragma once
// One QApplication for a test program, made on first use. It is destroyed by
// a test environment once all tests have run, before static destruction, so
// that Qt's own globals are still alive when it goes.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zv::test {

inline QApplication &aplicacionQt() {
  static QApplication *app = nullptr;
  if (!app) {
    static int argc = 1;
    static char nombre[] = "prueba";
    static char *argv[] = {nombre, nullptr};
    app = new QApplication(argc, argv);
    struct Fin : ::testing::Environment {
      QApplication **app;
      explicit Fin(QApplication **a) : app(a) {}
      void TearDown() override {
        delete *app;
        *app = nullptr;
      }
    };
    ::testing::AddGlobalTestEnvironment(new Fin(&app));
  }
  return *app;
}

// Acts on the next modal window once it is shown; a window the action leaves
// open is rejected and the test fails.
inline void cuandoSeMuestre(std::function<void(QWidget *)> accion) {
  auto intento = std::make_shared<std::function<void(int)>>();
  *intento = [accion, intento](int quedan) {
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
      // Focus moves only inside the active window.
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(w));
      accion(w);
      if (w->isVisible()) {
        ADD_FAILURE() << "la ventana quedo abierta";
        if (auto *d = qobject_cast<QDialog *>(w))
          d->reject();
      }
    } else if (quedan > 0) {
      QTimer::singleShot(10, [intento, quedan] { (*intento)(quedan - 1); });
    } else {
      ADD_FAILURE() << "no aparecio ninguna ventana modal";
    }
  };
  QTimer::singleShot(0, [intento] { (*intento)(300); });
}

// The search box over column `indice` of a lookup window: every box is a
// "CmbSearch" whose element number is its property "Index".
inline QComboBox *cajaBusqueda(QWidget *ventana, int indice) {
  for (QComboBox *c : ventana->findChildren<QComboBox *>(QStringLiteral("CmbSearch")))
    if (c->property("Index").toInt() == indice)
      return c;
  return nullptr;
}

} // namespace zv::test
