// How the command line chooses what the program does, and Qt's own texts in
// Spanish.
#include "app/Principal.h"
#include "support/AplicacionQt.h"

#include <QLibraryInfo>
#include <gtest/gtest.h>

using zv::app::ElegirModo;
using zv::app::ModoArranque;

namespace {

TEST(ElegirModo, CadaLineaSuModo) {
  const QString conexion = "@Server=SQLITE;@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=ADMIN;@Password=admin;";
  struct Caso {
    QStringList args;
    ModoArranque modo;
  };
  const Caso casos[] = {
      // Without connection data the window starts and the access dialog asks.
      {{}, ModoArranque::Ventana},
      {{""}, ModoArranque::Ventana},
      {{"  "}, ModoArranque::Ventana},
      {{conexion}, ModoArranque::Ventana},
      {{"--help"}, ModoArranque::Ayuda},
      {{"--crear-demo", "/tmp/x"}, ModoArranque::CrearDemo},
      {{"--crear-demo"}, ModoArranque::CrearDemo}, // its own checks name what is missing
      {{"--lote", "pares.txt", conexion}, ModoArranque::Lote},
      {{"--desconocida"}, ModoArranque::Incorrecto},
      {{conexion, "--help"}, ModoArranque::Incorrecto}, // options go first
      {{"-h"}, ModoArranque::Ventana},                  // a single dash is no option of the program
  };
  for (const Caso &k : casos)
    EXPECT_EQ(ElegirModo(k.args), k.modo) << k.args.join(' ').toStdString();
}

TEST(TraduccionQt, LosTextosPropiosDeQtSalenEnCastellano) {
  QApplication &app = zv::test::aplicacionQt();
  ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  ASSERT_TRUE(zv::app::InstalarTraduccionQt(app))
      << "falta qtbase_es en " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Abrir");
}

} // namespace
