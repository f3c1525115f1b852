// The suite's other programs: they receive the connection and the user on
// their command line, as this program's own start-up reads them.
#include "startup/ModuloGlobal.h"

#include "platform/ProtocoloError.h"


namespace zv::startup {

void ModuloGlobal::MenuExes(const QString &Programa, QString &Parametro, qint32 &IdTarea) {
  IdTarea = 0;
  Trampa t([this](const AppError &e) { return AvisoError(e, std::nullopt, QStringLiteral("MenuExes")); });
  t([&] {
    const qsizetype blanco = Parametro.indexOf(u' ');
    if (blanco >= 0)
      Parametro = Parametro.mid(blanco + 1);
  });
  QString linea;
  t([&] {
    db::DB_Dll &db = principal();
    linea = QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
            QStringLiteral("; @usuario=") + gUsuarioLogeado() + QStringLiteral("; @Password=") + gClaveUsuario() +
            QStringLiteral("; @ParametroAdicional=") + Parametro + QStringLiteral("; quma@ ; @UsuarioLogeado = ") +
            gUsuarioLogeado() + QStringLiteral("; @Caja=") + gCaja + QLatin1Char(';');
  });
  QString programa;
  t([&] {
    // The program texts carry a six-character verb ("SHELL:"); a text with a
    // folder in it names the program itself.
    if (Programa.contains(u'\\') || Programa.contains(u'/'))
      programa = Programa.mid(6);
    else
      programa = kit::Utilidades::ConBarra(entorno.sistema.carpetaPrograma()) +
                 (Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive) ? Programa.mid(6) : Programa);
  });
  t([&] {
    // The program's path is quoted so that a folder with blanks stays one word.
    QString p = programa;
    p.remove(u'"');
    IdTarea = qint32(entorno.sistema.iniciarProceso(QLatin1Char('"') + p + QLatin1Char('"') + linea));
  });
  t([&] {
    if (IdTarea == 0)
      entorno.ui.msgBox(QStringLiteral("Opcion no Implementada!") + QLatin1Char('\r') +
                            QStringLiteral("Comuniquese con su proveedor de sistemas"),
                        vb::OKOnly + vb::Critical, QStringLiteral("Atención"));
  });
}

void ModuloGlobal::AbrirEnlace(const QString &Destino, bool Mostrar) { InfoSistema().AbrirEnlace(Destino, Mostrar); }

bool ModuloGlobal::ExisteArchivo(const QString &Ruta) { return kit::InfoSistema::ExisteArchivo(Ruta); }

} // namespace zv::startup
