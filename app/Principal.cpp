// The program's entry: the command line picks the mode (help, demo databases,
// batch or the main window) and Qt's own texts are put in Spanish.
#include "app/Principal.h"

#include "app/FrmDIZavadodare.h"
#include "app/LineaComandos.h"
#include "app/ModoLote.h"

#include "db/demo/CrearDemo.h"
#include "platform/ZonaHoraria.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace zv::app {

namespace {

int usoIncorrecto(const QString &motivo) {
  if (!motivo.isEmpty())
    Escribir(stderr, QStringLiteral("recodificador: %1\n").arg(motivo));
  Escribir(stderr, Uso());
  return 2;
}

int crearDemo(const OpcionesDemo &op) {
  try {
    const demo::ResumenDemo r = demo::CrearDemo(op.carpeta, op.asientos).crear();
    Escribir(stdout,
             QStringLiteral("Bases de demostración creadas en %1: DEMO.sqlite (%2 cuentas, %3 renglones "
                            "de asientos) y ZI_RODUVARUDUVU.sqlite.\n")
                 .arg(r.carpeta)
                 .arg(r.cuentas)
                 .arg(r.renglones));
    return 0;
  } catch (const AppError &e) {
    Escribir(stderr, QStringLiteral("recodificador: %1\n").arg(e.description()));
    // A refusal or an unusable folder is the caller's to mend; anything else
    // is a failure of the creation itself.
    const bool delOperador = e.number() == demo::errdemo::ArchivoExistente ||
                             e.number() == demo::errdemo::CarpetaInvalida ||
                             e.number() == demo::errdemo::CantidadInvalida;
    return delOperador ? 2 : 1;
  } catch (const std::exception &e) {
    Escribir(stderr, QStringLiteral("recodificador: %1\n").arg(QString::fromLocal8Bit(e.what())));
    return 1;
  }
}

} // namespace

ModoArranque ElegirModo(const QStringList &args) {
  if (args.isEmpty())
    return ModoArranque::Ventana;
  const QString &primero = args.first();
  if (primero == QLatin1String("--help"))
    return ModoArranque::Ayuda;
  if (primero == QLatin1String("--crear-demo"))
    return ModoArranque::CrearDemo;
  if (primero == QLatin1String("--lote"))
    return ModoArranque::Lote;
  QString motivo;
  return LeerLineaVentana(args, motivo) ? ModoArranque::Ventana : ModoArranque::Incorrecto;
}

bool InstalarTraduccionQt(QCoreApplication &aplicacion) {
  // Owned by the application, so that it lives as long as the texts it gives.
  auto *traductor = new QTranslator(&aplicacion);
  if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traductor;
    return false;
  }
  return QCoreApplication::installTranslator(traductor);
}

int principal(int argc, char **argv) {
  // Before any thread: every date the engine reads is a local-time conversion.
  fijarZonaHoraria();
  QCoreApplication::setApplicationName(QStringLiteral("recodificador"));
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);

  QString motivo;
  switch (ElegirModo(args)) {
  case ModoArranque::Ayuda:
    Escribir(stdout, Ayuda());
    return 0;
  case ModoArranque::CrearDemo: {
    QCoreApplication app(argc, argv);
    const std::optional<OpcionesDemo> op = LeerOpcionesDemo(args, motivo);
    return op ? crearDemo(*op) : usoIncorrecto(motivo);
  }
  case ModoArranque::Lote: {
    const std::optional<OpcionesLote> op = LeerOpcionesLote(args, motivo);
    return op ? ModoLote(argc, argv, *op) : usoIncorrecto(motivo);
  }
  case ModoArranque::Incorrecto:
    LeerLineaVentana(args, motivo);
    return usoIncorrecto(motivo);
  case ModoArranque::Ventana:
    break;
  }
  // The main window on the connection the command line names (without one,
  // the start-up asks for it in the access dialog).
  return EjecutarPrograma(argc, argv);
}

} // namespace zv::app
