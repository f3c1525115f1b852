// La zona horaria del proceso, leída una sola vez.
#include "platform/ZonaHoraria.h"

#include <QFileInfo>
#include <QtGlobal>

namespace zv {

void fijarZonaHoraria() {
  const QString local = QStringLiteral("/etc/localtime");
  if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(local))
    return;
  // El ":" pide a la biblioteca de C que lea el archivo nombrado.
  qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

} // namespace zv
