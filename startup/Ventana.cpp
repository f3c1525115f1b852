// Decoration of the program's windows.
#include "platform/ProtocoloError.h"
#include "startup/ModuloGlobal.h"

#include <QDir>
#include <QIcon>
#include <QWidget>

namespace zv::startup {

void ModuloGlobal::DecoraVentana(QWidget *Formulario) {
  if (!Formulario)
    return;
  ignorarFalla([&] {
    // The resource icon is applied only when it has sizes, i.e. when it could be loaded.
    const QIcon icono(QStringLiteral(":/ICONTENKORA"));
    if (!icono.availableSizes().isEmpty())
      Formulario->setWindowIcon(icono);
  });
  ignorarFalla([&] {
    // The file fallback is tried only when the window still has no usable icon.
    if (!Formulario->windowIcon().availableSizes().isEmpty())
      return;
    const QString archivo = QDir::current().filePath(QStringLiteral("tenkora.ico"));
    if (ExisteArchivo(archivo))
      Formulario->setWindowIcon(QIcon(archivo));
  });
  // A window whose class name, namespace dropped and case ignored, is FRMMDI gets only the icon:
  // no library preparation and no toolbar style.
  if (QString::fromLatin1(Formulario->metaObject()->className()).section(QLatin1String("::"), -1).toUpper() ==
      QLatin1String("FRMMDI"))
    return;
  ignorarFalla([&] { kit::InfoSistema::PrepararFormulario(Formulario); });
  for (const char *nombre : {"UtilKit1", "TBarRep1", "Util0011"}) {
    ignorarFalla([&] {
      // Members not found are skipped; each one found gets StyleBar set to gBarrasPlanas.
      if (QObject *miembro = Formulario->findChild<QObject *>(QString::fromLatin1(nombre)))
        miembro->setProperty("StyleBar", gBarrasPlanas);
    });
  }
  ignorarFalla([&] { entorno.ui.doEvents(); });
}

} // namespace zv::startup
