#pragma once
// The real program run in batch mode on a temporary demo: a copy of the
// built program in a folder of its own, files written beside it, and each
// run's exit status, standard output and standard error.
#include "support/AplicacionQt.h"
#include "support/DemoTemporal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zv::test {

struct Salida {
  int estado = -1; // -1 when the program did not end normally
  QByteArray out;
  QString err;
};

class ProgramaLote : public ::testing::Test {
protected:
  explicit ProgramaLote(int renglones = 100) : demo(renglones) {}

  DemoTemporal demo;
  QTemporaryDir carpeta; // the program's folder
  QString programa;

  void SetUp() override {
    aplicacionQt();
    ASSERT_TRUE(demo.valida() && carpeta.isValid());
    const QString construido =
        QDir(QCoreApplication::applicationDirPath() + "/..").absoluteFilePath("recodificador");
    programa = carpeta.filePath("recodificador");
    ASSERT_TRUE(QFile::copy(construido, programa)) << construido.toStdString();
  }
  // Writes `contenido` to `nombre` in the program's folder; its path.
  QString archivo(const QString &nombre, const QByteArray &contenido) {
    const QString ruta = carpeta.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
    return ruta;
  }
  Salida correr(const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZV_DATOS", demo.carpeta());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    Salida s;
    s.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = p.readAllStandardOutput();
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
  }
};

} // namespace zv::test
