// The images that travel with the program: the window icon and the notice's
// frames come from the program's resources, and the witness page's
// background lies beside the built program.
#include "app/Lbf_CtrlDisplay.h"
#include "startup/ModuloGlobal.h"
#include "support/AplicacionQt.h"
#include "support/FakeSistema.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zv;
using zv::app::Lbf_CtrlDisplay;

namespace {

// Resource path for frame n, zero-padded to two digits; for example, 3 gives
// :/cuadros/cuadro03.png.
QString cuadro(int n) { return QStringLiteral(":/cuadros/cuadro%1.png").arg(n, 2, 10, QLatin1Char('0')); }

// Both images are converted to one pixel format so that images loaded in different formats compare
// pixel by pixel.
bool mismaImagen(const QImage &a, const QImage &b) {
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class Recursos : public ::testing::Test {
protected:
  // A QApplication must exist before icons and pixmaps can be built.
  void SetUp() override { test::aplicacionQt(); }
};

// The icon comes from the resources and must offer both the 16 and the 32 pixel sizes.
TEST_F(Recursos, ElIconoEstaEnElPrograma) {
  const QIcon icono(QStringLiteral(":/ICONTENKORA"));
  ASSERT_FALSE(icono.isNull());
  const QList<QSize> tamanos = icono.availableSizes();
  EXPECT_TRUE(tamanos.contains(QSize(16, 16)));
  EXPECT_TRUE(tamanos.contains(QSize(32, 32)));
  EXPECT_FALSE(icono.pixmap(32, 32).isNull());
}

TEST_F(Recursos, LaVentanaTomaElIconoDelPrograma) {
  test::ScriptedUi ui;
  test::FakeSistema sistema;
  db::EntornoDB entorno(ui, sistema, ado::ConnectionFactory{});
  startup::ModuloGlobal global(entorno);
  // The icon on disk would be looked for here: make sure there is none.
  const QString antes = QDir::currentPath();
  // With no icon file in the current folder, the icon that DecoraVentana sets can only have come
  // from the resources.
  ASSERT_FALSE(QFile::exists(QDir(antes).filePath("tenkora.ico")));

  QWidget ventana;
  ASSERT_TRUE(ventana.windowIcon().availableSizes().isEmpty()) << "no icon before the decoration";
  global.DecoraVentana(&ventana);
  const QIcon puesto = ventana.windowIcon();
  ASSERT_FALSE(puesto.availableSizes().isEmpty());
  EXPECT_TRUE(mismaImagen(puesto.pixmap(32, 32).toImage(),
                          QIcon(QStringLiteral(":/ICONTENKORA")).pixmap(32, 32).toImage()));
}

// The notice's frame list must match the twelve resource images, in order, each at the size of its
// image control.
TEST_F(Recursos, LosDoceCuadrosDelAvisoVienenDelPrograma) {
  Lbf_CtrlDisplay v;
  const QList<QImage> &cuadros = v.ImageList1();
  ASSERT_EQ(cuadros.size(), 12);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const QImage recurso(cuadro(n));
    ASSERT_FALSE(recurso.isNull());
    EXPECT_EQ(recurso.size(), v.Image1()->size()) << "made at the image control's size";
    // The list is zero-based and the frames one-based, so frame n sits at index n - 1.
    EXPECT_TRUE(mismaImagen(cuadros[n - 1], recurso));
  }
  // The notice starts on frame 1.
  EXPECT_TRUE(mismaImagen(v.Image1()->pixmap().toImage(), QImage(cuadro(1))));
  EXPECT_TRUE(QImage(cuadro(13)).isNull()) << "exactly twelve frames";
}

// Skipped unless the built program sits in the parent of the test binary's folder. When it does,
// the background beside it must have the same bytes as the copy under recursos and must decode as
// a JPEG.
TEST(FondoDelTestigo, EstaJuntoAlPrograma) {
  test::aplicacionQt(); // the program's folder is known through the application
  // The program's folder is taken as the parent of the folder holding the test binary.
  const QDir carpeta(QCoreApplication::applicationDirPath() + "/..");
  if (!QFile::exists(carpeta.filePath("recodificador")))
    GTEST_SKIP() << "the program is not built in " << carpeta.absolutePath().toStdString()
                 << "; the background is copied beside it when it is";
  QFile copia(carpeta.filePath("stone.jpg"));
  ASSERT_TRUE(copia.open(QIODevice::ReadOnly)) << "stone.jpg missing beside the program";
  QFile original(QDir(QStringLiteral(ZV_FUENTE)).filePath("recursos/stone.jpg"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray datos = copia.readAll();
  EXPECT_EQ(datos, original.readAll());
  EXPECT_FALSE(QImage::fromData(datos, "JPG").isNull());
}

} // namespace
