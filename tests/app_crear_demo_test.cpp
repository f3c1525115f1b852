// The program's --crear-demo option, run as the operator runs it: exit
// statuses, messages, and no file overwritten.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Result of one run of the program. estado stays -1 when the process did not start, did not finish
// in time, or ended abnormally, so it can never match the 0 or 2 the tests expect.
struct Corrida {
  int estado = -1;
  QString out, err;
};

// The program sits in the build folder, one level above the tests.
QString programa() {
  static int argc = 1;
  static char nombre[] = "app_crear_demo_test";
  static char *argv[] = {nombre, nullptr};
  // applicationDirPath needs a QCoreApplication, so one is made only if none exists yet. The
  // statics create it once for every call and keep argc and argv alive as long as the application.
  static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  // The test binary's folder plus "/.." gives the build folder where the program is expected.
  return QDir(QCoreApplication::applicationDirPath() + "/..").absoluteFilePath("recodificador");
}

Corrida correr(const QStringList &args) {
  Corrida c;
  QProcess p;
  // The program gets 10 seconds to start and 120 to finish. On a timeout it is killed, so it does
  // not outlive the test.
  p.start(programa(), args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "no arrancó " << programa().toStdString();
    return c;
  }
  if (!p.waitForFinished(120000)) {
    p.kill();
    ADD_FAILURE() << "no terminó";
    return c;
  }
  // The exit code counts only on a normal exit. A crash gives -1.
  c.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  c.out = QString::fromUtf8(p.readAllStandardOutput());
  c.err = QString::fromUtf8(p.readAllStandardError());
  return c;
}

// SHA-256 of the whole file. An unopenable file gives an empty array, so a file that vanishes no
// longer matches its earlier hash.
QByteArray huella(const QString &archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CrearDemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every test stops here with the expected path when the program is not built.
    ASSERT_TRUE(QFileInfo(programa()).isExecutable()) << programa().toStdString();
    ASSERT_TRUE(dir_.isValid());
  }
  // Folder names under the temporary folder, "datos" by default. The folder is deleted with the
  // fixture.
  QString carpeta(const QString &nombre = "datos") const { return dir_.filePath(nombre); }
  QString demo(const QString &c) const { return QDir(c).filePath("DEMO.sqlite"); }
  QString estadisticas(const QString &c) const { return QDir(c).filePath("ZI_RODUVARUDUVU.sqlite"); }
  QTemporaryDir dir_;
};

TEST_F(CrearDemoTest, CreaAmbasBasesYLoDice) {
  // The nested folder does not exist beforehand, so the program must create it.
  const Corrida c = correr({"--crear-demo", carpeta("nueva/datos"), "--asientos", "60"});
  EXPECT_EQ(c.estado, 0) << c.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(demo(carpeta("nueva/datos"))));
  EXPECT_TRUE(QFileInfo::exists(estadisticas(carpeta("nueva/datos"))));
  EXPECT_TRUE(c.out.contains("DEMO.sqlite")) << c.out.toStdString();
  EXPECT_TRUE(c.out.contains("ZI_RODUVARUDUVU.sqlite")) << c.out.toStdString();
  // The output reports the count given with --asientos.
  EXPECT_TRUE(c.out.contains("60 renglones")) << c.out.toStdString();
  EXPECT_TRUE(c.err.isEmpty()) << c.err.toStdString();

  // The sqlite3 shell sees the lines asked for.
  QProcess s;
  // Needs the sqlite3 shell on the PATH. It counts the rows written to MV_ASIENTOS.
  s.start("sqlite3", {demo(carpeta("nueva/datos")), "SELECT COUNT(*) FROM MV_ASIENTOS"});
  ASSERT_TRUE(s.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(s.readAllStandardOutput()).trimmed(), "60");
}

TEST_F(CrearDemoTest, SegundaVezRechazaSinTocarLosArchivos) {
  ASSERT_EQ(correr({"--crear-demo", carpeta(), "--asientos", "20"}).estado, 0);
  const QByteArray a = huella(demo(carpeta())), b = huella(estadisticas(carpeta()));
  // The second run omits --asientos. The existing files must still make it fail with exit 2 before
  // any write, as the unchanged hashes show.
  const Corrida c = correr({"--crear-demo", carpeta()});
  EXPECT_EQ(c.estado, 2);
  EXPECT_TRUE(c.err.contains("Ya existe")) << c.err.toStdString();
  EXPECT_TRUE(c.err.contains("no se sobrescribe")) << c.err.toStdString();
  EXPECT_TRUE(c.err.contains(demo(carpeta()))) << c.err.toStdString();
  EXPECT_EQ(huella(demo(carpeta())), a);
  EXPECT_EQ(huella(estadisticas(carpeta())), b);
}

TEST_F(CrearDemoTest, EstadisticasPresenteImpideCrearLaEmpresa) {
  QDir().mkpath(carpeta());
  {
    // A one-byte file is enough. The presence of the statistics file alone must stop the run
    // before the demo base is made.
    QFile f(estadisticas(carpeta()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  const Corrida c = correr({"--crear-demo", carpeta()});
  EXPECT_EQ(c.estado, 2);
  EXPECT_TRUE(c.err.contains(estadisticas(carpeta()))) << c.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(demo(carpeta())));
}

TEST_F(CrearDemoTest, UsoIncorrecto) {
  struct Caso {
    QStringList args;
    const char *enElMensaje;
  };
  // Each case pairs arguments with a fragment its error message must contain. Every one must exit
  // with 2 and print the usage.
  const Caso casos[] = {
      {{"--crear-demo"}, "falta la carpeta"},
      {{"--crear-demo", "X", "--asientos"}, "falta la cantidad"},
      {{"--crear-demo", "X", "--asientos", "abc"}, "abc"},
      {{"--crear-demo", "X", "--asientos", "12x"}, "12x"},
      {{"--crear-demo", "X", "--asientos", "-5"}, "-5"},
      {{"--crear-demo", "X", "Y"}, "sobra"},
      {{"--crear-demo", "X", "--otra"}, "--otra"},
      {{"--desconocida"}, "--desconocida"},
      {{"@Server=X;", "--otra"}, "--otra"},
  };
  for (const Caso &k : casos) {
    QStringList args = k.args;
    // Folder names inside the temporary folder, so nothing lands elsewhere.
    for (QString &a : args)
      if (a == "X" || a == "Y")
        a = carpeta(a);
    const Corrida c = correr(args);
    EXPECT_EQ(c.estado, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(c.err.contains(k.enElMensaje)) << args.join(' ').toStdString() << ": " << c.err.toStdString();
    EXPECT_TRUE(c.err.contains("uso:")) << c.err.toStdString();
    // A usage error must be found before any folder is created, so X never appears.
    EXPECT_FALSE(QFileInfo::exists(carpeta("X"))) << args.join(' ').toStdString();
  }
}

// The usage asked for is an answer, not a mistake: on standard output, exit 0.
TEST_F(CrearDemoTest, AyudaMuestraElUsoYTerminaBien) {
  const Corrida c = correr({"--help"});
  EXPECT_EQ(c.estado, 0);
  EXPECT_TRUE(c.out.startsWith("uso:")) << c.out.toStdString();
  EXPECT_TRUE(c.out.contains("--crear-demo")) << c.out.toStdString();
  EXPECT_TRUE(c.err.isEmpty()) << c.err.toStdString();
}

} // namespace
