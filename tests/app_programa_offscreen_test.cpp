// The windowed program's own run on the offscreen platform: EjecutarPrograma
// starts on a demo database with the administrator's command line, its main
// window comes up with the access recorded, and closing the window ends the
// program with code 0 after recording the exit.
#include "app/FrmDIZavadodare.h"
#include "support/DemoTemporal.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace zv;

namespace {

const test::DemoTemporal *demoEnUso = nullptr;

int contar(const QString &sql) {
  auto cn = demoEnUso->abrir();
  auto r = cn->execute(sql);
  return r && !r->rows.isEmpty() ? r->rows[0][0].toInt() : -1;
}

// Called as the program makes its application: from then on the main window
// is looked for; once it shows, what it shows and the access record are
// written to stderr, and the window is closed as the operator closes it.
void cerrarLaVentanaAlMostrarse() {
  auto *espera = new QTimer(QCoreApplication::instance());
  auto vueltas = std::make_shared<int>(0);
  QObject::connect(espera, &QTimer::timeout, [espera, vueltas] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *frm = qobject_cast<app::FrmDIZavadodare *>(w);
      if (!frm || !frm->isVisible())
        continue;
      espera->stop();
      std::fprintf(stderr, "ventana: %s\nfilas de la hoja: %d\naccesos abiertos: %d\n",
                   qPrintable(frm->windowTitle()), frm->MSFlexGrid1->rowCount(),
                   contar("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"));
      std::fflush(stderr);
      frm->close();
      // Closing ends the process: getting here is the fault.
      std::fprintf(stderr, "la ventana se cerro y el programa siguio\n");
      std::exit(4);
    }
    if (++*vueltas > 600) {
      std::fprintf(stderr, "la ventana no se mostro\n");
      std::exit(3);
    }
  });
  espera->start(50);
}

// The program's run as its executable runs it, in the death test's child;
// coming back from it (instead of ending on the window's close) fails.
void correr(const QByteArray &programa, const QByteArray &datos) {
  ::setenv("ZV_DATOS", datos.constData(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qAddPreRoutine(cerrarLaVentanaAlMostrarse);
  QByteArray a0 = programa;
  QByteArray a1 = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";
  char *argv[] = {a0.data(), a1.data(), nullptr};
  int argc = 2;
  std::exit(10 + app::EjecutarPrograma(argc, argv));
}

TEST(ProgramaOffscreen, ArrancaMuestraLaVentanaYAlCerrarlaTerminaRegistrandoElEgreso) {
  // Forked, so that the child runs on this demo.
  GTEST_FLAG_SET(death_test_style, "fast");
  test::DemoTemporal demo(20);
  ASSERT_TRUE(demo.valida());
  demoEnUso = &demo;
  ASSERT_EQ(contar("SELECT COUNT(*) FROM Control_Acceso"), 0);

  const QByteArray programa = (demo.carpeta() + "/recodificador").toLocal8Bit();
  const QByteArray datos = demo.carpeta().toLocal8Bit();
  EXPECT_EXIT(correr(programa, datos), ::testing::ExitedWithCode(0),
              "ventana: Recodificaci.+n de Cuentas Contables\nfilas de la hoja: 2\naccesos abiertos: 1\n");

  EXPECT_EQ(contar("SELECT COUNT(*) FROM Control_Acceso"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL"), 1);
  demoEnUso = nullptr;
}

} // namespace
