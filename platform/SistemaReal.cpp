// The operating system of the running process: command line, executable and
// folder, environment, machine and user, starting programs and exiting.
#include "platform/SistemaReal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace zv {

// This object has no command line of its own, so it answers from QCoreApplication while an
// instance exists.
SistemaReal::SistemaReal() = default;

// Copies arguments until argc is reached or a null pointer is found, decoding them with the local
// 8-bit encoding. The first one is taken as the program.
SistemaReal::SistemaReal(int argc, char **argv) : propia_(true) {
  for (int i = 0; i < argc && argv && argv[i]; ++i)
    linea_ << QString::fromLocal8Bit(argv[i]);
}

SistemaReal::SistemaReal(const QStringList &lineaConPrograma) : propia_(true), linea_(lineaConPrograma) {}

QString SistemaReal::programa() const {
  // With a line of its own, the object ignores QCoreApplication. Without a line and without an
  // application, the line is empty, so the program path is empty.
  if (!propia_ && QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  return linea_.isEmpty() ? QString() : linea_.constFirst();
}

QStringList SistemaReal::argumentos() const {
  if (!propia_ && QCoreApplication::instance())
    return QCoreApplication::arguments().mid(1);
  return linea_.mid(1);
}

QString SistemaReal::nombreEjecutable() const {
  const QFileInfo f(programa());
  // "recodificador.exe" and "recodificador" alike give "recodificador".
  return f.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0 ? f.completeBaseName()
                                                                             : f.fileName();
}

QString SistemaReal::carpetaPrograma() const {
  if (!propia_ && QCoreApplication::instance())
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
  const QString p = programa();
  // An empty program path falls back to the current directory. Otherwise the program's absolute
  // folder is used, with separators and dots cleaned.
  if (p.isEmpty())
    return QDir::cleanPath(QDir::currentPath());
  return QDir::cleanPath(QFileInfo(p).absolutePath());
}

QString SistemaReal::variableEntorno(const QString &nombre) const {
  // An empty name gives empty text. An exact-name variable is preferred; otherwise the first
  // variable that matches in any letter case is used, so "path" can find "PATH".
  if (nombre.isEmpty())
    return {};
  if (qEnvironmentVariableIsSet(nombre.toLocal8Bit().constData()))
    return qEnvironmentVariable(nombre.toLocal8Bit().constData());
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString &k : env.keys())
    if (k.compare(nombre, Qt::CaseInsensitive) == 0)
      return env.value(k);
  return {};
}

QString SistemaReal::carpetaTemporal() const { return QDir::cleanPath(QDir::tempPath()); }

QString SistemaReal::nombreEquipo() const { return QSysInfo::machineHostName(); }

QString SistemaReal::usuarioSistema() const {
  // USER, LOGNAME and USERNAME are tried in that order. On Unix, the effective user's account name
  // is the fallback.
  for (const char *v : {"USER", "LOGNAME", "USERNAME"}) {
    const QString u = qEnvironmentVariable(v);
    if (!u.isEmpty())
      return u;
  }
#ifdef Q_OS_UNIX
  if (const passwd *pw = getpwuid(geteuid()))
    return QString::fromLocal8Bit(pw->pw_name);
#endif
  return {};
}

long SistemaReal::iniciarProceso(const QString &comando) {
  // The command is split with QProcess's quoting rules. An empty command or a failed start returns
  // 0; otherwise the result is the detached process's id.
  QStringList partes = QProcess::splitCommand(comando);
  if (partes.isEmpty())
    return 0;
  const QString prog = partes.takeFirst();
  qint64 pid = 0;
  if (!QProcess::startDetached(prog, partes, QString(), &pid))
    return 0;
  return long(pid);
}

void SistemaReal::terminar(int codigo) {
  // C streams are flushed, then the process ends with the code; objects on the stack are not
  // destroyed.
  std::fflush(nullptr);
  std::exit(codigo);
}

} // namespace zv
