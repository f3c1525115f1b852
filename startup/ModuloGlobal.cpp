// The global module's shared pieces: date and time formats, quoting, closing
// the notice, the log folder and the central error report.
#include "startup/ModuloGlobal.h"

#include "platform/ProtocoloError.h"
#include "platform/Texto1252.h"
#include "startup/Parametros.h"

namespace zv::startup {

ModuloGlobal::ModuloGlobal(db::EntornoDB &e) : entorno(e) {}

ModuloGlobal::~ModuloGlobal() = default;

// Built on first call from the same entorno and kept until this object is destroyed, so every
// caller gets the same statistics database object.
db::DB_Dll &ModuloGlobal::Estadisticas() {
  if (!estadisticas_)
    estadisticas_ = std::make_unique<db::DB_Dll>(entorno);
  return *estadisticas_;
}

// Created once on first use, like the other library getters below; the returned reference stays
// valid while this ModuloGlobal lives.
kit::Utilidades &ModuloGlobal::Utilidades() {
  if (!utilidades_)
    utilidades_ = std::make_unique<kit::Utilidades>(&entorno.ui);
  return *utilidades_;
}

kit::InfoSistema &ModuloGlobal::InfoSistema() {
  if (!infoSistema_)
    infoSistema_ = std::make_unique<kit::InfoSistema>(entorno.sistema, entorno.ui);
  return *infoSistema_;
}

kit::LectorIni &ModuloGlobal::LectorIni() {
  if (!lectorIni_)
    lectorIni_ = std::make_unique<kit::LectorIni>(entorno.sistema.carpetaPrograma());
  return *lectorIni_;
}

kit::ReceptorRuta &ModuloGlobal::ReceptorRuta() {
  if (!receptorRuta_)
    receptorRuta_ = std::make_unique<kit::ReceptorRuta>();
  return *receptorRuta_;
}

QString ModuloGlobal::FormatoFechaHora(const QDateTime &d) {
  // Joins the two formats with one blank, e.g. 13 Dec 2026 09:30 gives "13/12/26 09:30".
  return FormatoFecha(d) + QLatin1Char(' ') + FormatoHora(d);
}

// Two-digit year and day before month: 13 Dec 2026 gives "13/12/26".
QString ModuloGlobal::FormatoFecha(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yy")); }

// 24-hour clock with no seconds: 21:05:40 gives "21:05".
QString ModuloGlobal::FormatoHora(const QDateTime &d) { return d.toString(QStringLiteral("HH:mm")); }

QString ModuloGlobal::Comillas(const QString &texto) { return ado::escapeApostrophes(texto); }

void ModuloGlobal::cerrarCartel() {
  // Without a notice there is nothing to close.
  if (cartel)
    ignorarFalla([&] { cartel->CartelCerrar(); });
}

// ------------------------------------------------------------------ AvisoError

QString ModuloGlobal::carpetaLog() {
  // Windows does not tell "temp" from "TEMP"; this platform does.
  const auto variable = [&](const QString &nombre) {
    QString v = entorno.sistema.variableEntorno(nombre);
    // Looks up the lower-case name first, then the upper-case one, so either spelling is found.
    if (v.isEmpty())
      v = entorno.sistema.variableEntorno(nombre.toUpper());
    return v;
  };
  QString carpeta;
  if (!variable(QStringLiteral("temp")).isEmpty())
    carpeta = RecortarBlancos(variable(QStringLiteral("tmp")));
  // Falls back to the system's temporary folder when the variables give nothing.
  if (carpeta.isEmpty())
    carpeta = InfoSistema().CarpetaTemporal();
  carpeta = kit::Utilidades::ConBarra(carpeta);
  // Guarantees a trailing separator, so a file name can be appended directly.
  if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\')))
    carpeta += QLatin1Char('/');
  return carpeta;
}

int ModuloGlobal::AvisoError(const AppError &Falla, std::optional<long> Botones,
                             const std::optional<QString> &Rutina) {
  texto1252::Escritor log;
  QString carpeta;
  // If carpetaLog fails, carpeta stays empty and the log is opened as a bare "ZVERR.LOG".
  ignorarFalla([&] { carpeta = carpetaLog(); });
  ignorarFalla([&] { log.abrir(carpeta + QStringLiteral("ZVERR.LOG"), true); });

  const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                          RecortarBlancos(QString::number(Falla.number())) + QStringLiteral(") ") +
                          RecortarBlancos(Falla.description());
  const QString parteRutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
  const QString titulo = Falla.source() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
  // With no Botones given, the fixed value 18 is passed to the dialog.
  const int botones = int(Botones.value_or(18));
  // Error number 0 shows nothing and logs nothing; the log opened above is only closed again.
  if (Falla.number() == 0) {
    ignorarFalla([&] { log.cerrar(); });
    return 0;
  }
  const int respuesta = entorno.ui.msgBox(mensaje, botones, titulo);
  QString textoRespuesta;
  // Answers other than the six listed leave textoRespuesta empty, so the log line ends after
  // "Respondió : ".
  switch (respuesta) {
  case 4:
    textoRespuesta = QStringLiteral("Reintentar");
    break;
  case 5:
    textoRespuesta = QStringLiteral("Ignorar");
    break;
  case 3:
    textoRespuesta = QStringLiteral("Abortar");
    break;
  case 2:
    textoRespuesta = QStringLiteral("Cancelar");
    break;
  case 6:
    textoRespuesta = QStringLiteral("Sí");
    break;
  case 7:
    textoRespuesta = QStringLiteral("No");
    break;
  default:
    break;
  }
  const QDateTime momento = ahora();
  // E.g. Rutina "Cargar" at 13 Dec 2026 09:30:00 gives "12-13-2026 09:30:00 Rutina: - Cargar
  // Mensaje Ha ocurrido el Siguiente Error (…"; the log uses month first and seconds, unlike
  // FormatoFecha.
  const QString linea = momento.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                        momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                        RecortarBlancos(parteRutina) + QStringLiteral(" Mensaje ") +
                        RecortarBlancos(mensaje) + QStringLiteral(" Respondió : ") + textoRespuesta;
  ignorarFalla([&] {
    // A log that failed to open is skipped, so the operator's answer is still returned.
    if (log.abierto())
      log.escribirLinea(linea);
  });
  ignorarFalla([&] { log.cerrar(); });
  return respuesta;
}

} // namespace zv::startup
