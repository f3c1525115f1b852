// The batch mode: the recode run without a window, its messages answered by
// the command line's options and written to standard error.
#include "app/ModoLote.h"

#include "app/ArchivoDeshacer.h"
#include "app/AvisoHeadless.h"
#include "app/CampoValida.h"
#include "app/FrmDIZavadodare.h"
#include "app/ImportacionPares.h"
#include "app/InformeFilas.h"
#include "app/ProcesoPrincipal.h"
#include "db/frmAcceso.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ProtocoloError.h"
#include "platform/Proveedores.h"
#include "platform/SistemaReal.h"
#include "platform/UiHeadless.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdio>
#include <unistd.h>

namespace zv::app {

namespace {

void error(const QString &linea) { Escribir(stderr, linea + QLatin1Char('\n')); }

// The process as the start-up sees it in a batch run: only the connection
// pairs on its command line, and an end that comes back here so that the
// run can say how it ended.
class SistemaLote : public Sistema {
public:
  SistemaLote(Sistema &real, QStringList conexion) : real_(real), conexion_(std::move(conexion)) {}
  QStringList argumentos() const override { return conexion_; }
  QString nombreEjecutable() const override { return real_.nombreEjecutable(); }
  QString carpetaPrograma() const override { return real_.carpetaPrograma(); }
  QString variableEntorno(const QString &n) const override { return real_.variableEntorno(n); }
  QString carpetaTemporal() const override { return real_.carpetaTemporal(); }
  QString nombreEquipo() const override { return real_.nombreEquipo(); }
  QString usuarioSistema() const override { return real_.usuarioSistema(); }
  long iniciarProceso(const QString &c) override { return real_.iniciarProceso(c); }
  [[noreturn]] void terminar(int codigo) override { throw ProcessExit(codigo); }

private:
  Sistema &real_;
  QStringList conexion_;
};

// How far the run is, one line a pair on a terminal, among the run's
// messages.
class AvanceTerminal : public startup::Cartel {
public:
  void CartelInicio(const QString &, bool) override {}
  void CartelMostrar(bool &Cancelado, const std::optional<QVariant> &L1, const std::optional<QVariant> &l2,
                     const std::optional<QVariant> &l3) override {
    Cancelado = false;
    QStringList partes;
    for (const auto *l : {&L1, &l2, &l3})
      if (*l)
        partes << (*l)->toString().trimmed();
    error(partes.join(QStringLiteral(" · ")));
  }
  void CartelCerrar() override {}
};

// The access dialog cannot be answered here: the run ends instead.
class VistaAccesoLote : public db::VistaAcceso {
public:
  explicit VistaAccesoLote(std::function<QString()> motivo) : motivo_(std::move(motivo)) {}
  void mostrarModal() override {
    error(QStringLiteral("recodificador: el modo por lotes no puede pedir los datos de acceso: ") +
          motivo_());
    throw ProcessExit(salidaLote::SinInicio);
  }
  void ocultar() override {}
  void centrar() override {}
  void actualizar() override {}
  void enfocar(const QString &) override {}

private:
  std::function<QString()> motivo_;
};

// The check of the codes, counting the current codes it refuses: such a
// line leaves no pair in the sheet.
class ValidacionContada : public Validador {
public:
  explicit ValidacionContada(Validador &interna) : interna_(interna) {}
  bool CampoValida(HojaRecodificacion &hoja, EditorCelda &e) override {
    const bool rechazo = interna_.CampoValida(hoja, e);
    ultimoFueCodigoActual = e.DataField.trimmed().compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0;
    if (rechazo && ultimoFueCodigoActual)
      ++rechazados;
    return rechazo;
  }
  bool EsCuenta(const QString &codigo) override { return interna_.EsCuenta(codigo); }
  int rechazados = 0;
  bool ultimoFueCodigoActual = false;

private:
  Validador &interna_;
};

// The pair file that undoes what the run recoded; false, said on standard
// error, when it could not be written.
bool escribirDeshacer(const QString &ruta, const QVector<ParRecodificado> &recodificados) {
  int fusiones = 0;
  for (const ParRecodificado &p : recodificados)
    fusiones += p.fusion ? 1 : 0;
  try {
    EscribirArchivoDeshacer(ruta, LineasDeshacer(recodificados, QDateTime::currentDateTime()));
  } catch (const AppError &e) {
    error(QStringLiteral("recodificador: no se pudo escribir el archivo para deshacer: ") + e.description());
    return false;
  }
  error(QStringLiteral("Archivo para deshacer: %1 (%2 pares; %3 fusiones no se deshacen)")
            .arg(ruta)
            .arg(recodificados.size() - fusiones)
            .arg(fusiones));
  return true;
}

bool empieza(const QString &texto, const QString &inicio) {
  return texto.trimmed().startsWith(inicio, Qt::CaseInsensitive);
}

} // namespace

QString ResumenLote(int procesados, int rechazados, int conError) {
  return QStringLiteral("Pares procesados: %1, rechazados: %2, con error: %3")
      .arg(procesados)
      .arg(rechazados)
      .arg(conError);
}

int ModoLote(int argc, char **argv, const OpcionesLote &op) {
  QCoreApplication aplicacion(argc, argv);
  if (!kit::InfoSistema::ExisteArchivo(op.archivo)) {
    error(QStringLiteral("recodificador: no se puede leer el archivo de pares \"%1\".").arg(op.archivo));
    return salidaLote::SinInicio;
  }

  // The messages' answers.
  QString ultimoMensaje;
  bool huboInforme = false;
  bool loginFallido = false;
  UiHeadless ui([&](const QString &texto, int botones, const QString &titulo) {
    ultimoMensaje = UiHeadless::line(titulo, texto);
    if ((botones & 7) == vb::AbortRetryIgnore) {
      huboInforme = true;
      return vb::Abort;
    }
    if (empieza(texto, QStringLiteral("El usuario o clave en la base de datos es incorrecto")))
      loginFallido = true;
    if (texto == ValidacionCuentas::PreguntaExistente())
      return op.fusionar ? vb::Yes : vb::No;
    if (empieza(texto, QStringLiteral("Hay códigos nuevos que son códigos actuales"))) {
      if (op.renumerar)
        return vb::Yes;
      error(QStringLiteral("recodificador: la planilla no se procesó; con --renumerar se procesa como una "
                           "renumeración simultánea."));
      return vb::Cancel;
    }
    if (texto == Lib_ClsRecodificacion::PreguntaTriggers()) {
      error(QStringLiteral("recodificador: se habilitan los disparadores de MV_ASIENTOS antes de procesar."));
      return vb::Yes;
    }
    // Nobody is there to decide: columns outside the recode that hold a
    // current code stop the run, and so does a search that did not end.
    if (texto == Lib_ClsRecodificacion::PreguntaBusquedaCancelada() ||
        empieza(texto, Lib_ClsRecodificacion::EncabezadoReferencias() + QLatin1Char(':')))
      return vb::No;
    if (texto == Lib_ClsRecodificacion::PreguntaTestigo())
      return op.testigo.isEmpty() ? vb::No : vb::Yes;
    if (empieza(texto, QStringLiteral("El archivo debe tener el Codigo actual")))
      return vb::Yes;
    if (texto.contains(QStringLiteral("Se perdio la conexion con la base de datos")))
      return vb::No;
    return UiHeadless::defaultAnswer(botones);
  });
  ui.setFilePolicy([&](const FileDialogRequest &pedido) {
    const QString archivo = pedido.save ? op.testigo : op.archivo;
    return FileDialogResult{archivo.isEmpty(), archivo};
  });
  // The report is written, not shown.
  ui.setDocumentPolicy([](const QString &, int) { return true; });

  SistemaReal real(argc, argv);
  SistemaLote sistema(real, op.conexion);
  db::EntornoDB entorno(ui, sistema,
                        connectionFactory(providerConfigFromEnvironment(real.carpetaPrograma())));
  entorno.fabricaVistaAcceso = [&](db::frmAcceso &) -> std::unique_ptr<db::VistaAcceso> {
    return std::make_unique<VistaAccesoLote>([&]() -> QString {
      if (!ultimoMensaje.isEmpty())
        return ultimoMensaje;
      return QStringLiteral(
          "la línea de comandos no trae el servidor y el usuario (\"@Server=...;@DbName=...;"
          "@Usuario=...;\").");
    });
  };
  startup::ModuloGlobal global(entorno);
  entorno.reporteCentral = [&](const AppError &e, const QString &rutina) {
    return global.AvisoError(e, std::nullopt, rutina);
  };
  CartelDisplay cartel([]() -> std::unique_ptr<VistaAviso> { return std::make_unique<AvisoHeadless>(); });
  global.cartel = &cartel;
  std::unique_ptr<lookup::Lib_ClsCons3> motorConsultas;
  global.motorConsultas = [&]() -> startup::MotorConsultas & {
    if (!motorConsultas)
      motorConsultas = std::make_unique<lookup::Lib_ClsCons3>(global);
    return *motorConsultas;
  };

  try {
    global.IniciarAplicacion();
  } catch (const ProcessExit &) {
    // As the access dialog does after a refused login, the attempt is
    // recorded on the company database.
    if (loginFallido)
      ignorarFalla([&] {
        global.RegistraAccion(QString(), QString(), QStringLiteral("0"), true, false,
                              QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
      });
    if (!ultimoMensaje.isEmpty())
      error(QStringLiteral("recodificador: no se pudo iniciar: ") + ultimoMensaje);
    error(QStringLiteral("recodificador: la conexión o el inicio de sesión fallaron."));
    return salidaLote::SinInicio;
  }

  db::DB_Dll &db = global.principal();
  ValidacionCuentas validacion(db, ui);
  ValidacionContada contada(validacion);
  HojaRecodificacion hoja(ui, contada);
  // Without --fusionar nothing merges, but an existing new code is kept in
  // the sheet: another line of the file may free it (a renumbering, which the
  // sheet's check then names), and otherwise the run refuses the pair.
  hoja.AceptaExistentesSinFusion = !op.fusionar;
  hoja.gColorFondo = long(global.gColorFondo);
  hoja.gColorLetra = long(global.gColorLetra);
  kit::DialogoArchivo dialogo(ui);
  Lib_ClsRecodificacion motor(hoja, db, dialogo);
  motor.MostrarSQL = [](const QString &lote) { Escribir(stdout, lote + QStringLiteral("\r\nGO\r\n")); };
  motor.SoloGenerar = [&] { return op.soloSql; };
  motor.Simular = [&] { return op.simular; };
  motor.buscarReferencias = op.referencias;
  motor.archivoDeshacer = op.deshacer;
  motor.cartel = &cartel;
  // Progress only where somebody watches it.
  AvanceTerminal avance;
  if (isatty(fileno(stderr)))
    motor.progreso = &avance;
  motor.InformeVerificaCampos = [&](const AppError &e, const QString &rutina) {
    return global.AvisoError(e, std::nullopt, rutina);
  };
  motor.carpetaPrograma = real.carpetaPrograma();
  motor.tituloVentana = FrmDIZavadodare::Titulo();

  // Which line of the file each row of the sheet came from, so that every
  // message about a pair names it.
  QHash<int, QString> origen;
  auto contexto = [](int linea, const QString &act, const QString &nvo) {
    return QStringLiteral("línea %1 (%2 → %3): ").arg(linea).arg(act.trimmed(), nvo.trimmed());
  };
  motor.ParEnCurso = [&](int fila) { ui.setContext(origen.value(fila)); };

  bool archivoDeshacerEscrito = true;
  int rechazadosImportacion = 0;
  int estado = salidaLote::Completo;
  try {
    hoja.InicializaGrid2();
    CmdBuscar_Click(
        hoja, dialogo,
        [&](int linea, const ParArchivo &par, int fila) {
          origen.insert(fila, contexto(linea, par.actual, par.nuevo));
          ui.setContext(origen.value(fila));
        },
        [&](int linea, const QString &texto) {
          error(QStringLiteral("línea %1: no es un par (su primer campo no es una cuenta), se tomó como "
                               "encabezado: %2")
                    .arg(linea)
                    .arg(texto));
        });
    ui.setContext(QString());
    rechazadosImportacion = contada.rechazados;
    // A refused current code on the file's last line stays in its cell,
    // where a next line would have overwritten it; the run counts that row
    // as refused already.
    if (hoja.HayError && contada.ultimoFueCodigoActual && rechazadosImportacion > 0)
      --rechazadosImportacion;
    motor.ProcesoPrincipal();
    if (!op.deshacer.isEmpty())
      archivoDeshacerEscrito = escribirDeshacer(op.deshacer, motor.Resumen().recodificados);
    hoja.InicializaGrid2();
    global.FinAplicacion();
  } catch (const ProcessExit &) {
    // The connection was lost and not recovered.
    estado = salidaLote::SinInicio;
  }

  const ResumenRecodificacion &r = motor.Resumen();
  if (!op.soloSql)
    for (const QString &linea : LineasFilasMovidas(r))
      error(linea);
  const int rechazados = r.rechazados + rechazadosImportacion;
  error(ResumenLote(r.procesados, rechazados, r.conError));
  if (estado != salidaLote::Completo)
    return estado;
  return rechazados == 0 && r.conError == 0 && !r.abandonado && !r.sinEjecutar && !huboInforme &&
                 archivoDeshacerEscrito
             ? salidaLote::Completo
             : salidaLote::ConRechazos;
}

} // namespace zv::app
