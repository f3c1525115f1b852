#pragma once
// The recode engine of the main window: walks the sheet row by row and, for
// every pair of a current and a new code, builds the batch that gives the
// account its new code everywhere, shows it and (unless only the SQL is
// wanted) runs it on the company connection; at the end it offers the
// witness report.
#include "app/HojaRecodificacion.h"
#include "app/LoteRecodificacion.h"
#include "app/ReferenciasFuera.h"
#include "db/DB_Dll.h"
#include "platform/Kit.h"
#include "startup/Cartel.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace zv::app {

// What one run did with the sheet's rows.
// A pair a real run recoded, as typed; `fusion` when its old account went
// into an account that already existed.
struct ParRecodificado {
  QString act;
  QString nvo;
  bool fusion = false;
  // The rows its batch changed per table and column; none when the server's
  // counts could not be matched with the batch's statements.
  std::optional<QVector<FilasMovidas>> filas = std::nullopt;
  bool operator==(const ParRecodificado &) const = default;
};

// A row of the sheet that was not recoded, and why.
struct ParNoRecodificado {
  int fila = 0;
  QString act;
  QString nvo;
  QString motivo;
  bool operator==(const ParNoRecodificado &) const = default;
};

struct ResumenRecodificacion {
  int procesados = 0;       // pairs recoded, or generated when only the SQL is wanted
  int rechazados = 0;       // rows with something typed that were not recoded
  int conError = 0;         // pairs whose batch failed or drew errors from the server
  bool abandonado = false;  // an error answer ended the run before its end
  bool sinEjecutar = false; // the sheet check stopped the run before anything ran
  bool cancelado = false;   // the operator stopped the run between two pairs
  int sinProcesar = 0;      // pairs the cancel left untouched
  // What a real run changed, in the order it ran (none when only the SQL was
  // generated); with a simulation, what it would have changed.
  QVector<ParRecodificado> recodificados;
  // The rows refused or failed, in the order the run met them.
  QVector<ParNoRecodificado> noRecodificados;
  bool simulado = false; // every pair ran and was rolled back
  // A pair of the simulation failed: the pairs after it were simulated
  // without the changes of the ones before it.
  bool simulacionReiniciada = false;
  // The run was stopped at the search for references outside the recode.
  bool referenciasFuera = false;
  // What that search found (a simulation lists them and goes on).
  QVector<ReferenciaFuera> referencias;
};

class Lib_ClsRecodificacion {
public:
  Lib_ClsRecodificacion(HojaRecodificacion &hoja, db::DB_Dll &db, kit::DialogoArchivo &dialogo);

  // ---- the window's parts the run uses -------------------------------------
  std::function<void(const QString &)> CartelMostrar; // the status line
  std::function<void(const QString &)> MostrarSQL;    // replaces TxtSQL's text
  std::function<bool()> SoloGenerar;                  // ChkGeneraSentencia ticked
  // Every pair runs and is rolled back, its rows counted; nothing changes
  // and no witness is offered. Only generating the SQL wins over it.
  std::function<bool()> Simular;
  // Before a real run, the sheet's current codes are looked for in text
  // columns that the recode does not change; when some hold them the
  // operator decides whether to go on.
  bool buscarReferencias = false;
  // Where the undo file of a run goes, written by the caller; empty: beside
  // the witness report, with it. Either way the report names it.
  QString archivoDeshacer;
  startup::Cartel *cartel = nullptr; // the progress notice, closed on a failure
  // The library's error report (the kit's by default).
  HojaRecodificacion::Informe InformarError;
  // The global module's report, for the column list.
  InformeRutina InformeVerificaCampos;
  QString carpetaPrograma; // where the report's background image lives
  QString tituloVentana;   // the report's heading
  // Told the sheet row of the pair about to be processed (0 once the pairs
  // are done), so that a caller can say which pair its messages are about.
  std::function<void(int fila)> ParEnCurso;
  // Where the run shows how far it is ("Par 3 de 40", the code, the time
  // since it began) and where the operator may cancel it; none: no progress.
  startup::Cartel *progreso = nullptr;

  // Stops the run before its next pair; the pair in progress ends as it
  // would have.
  void PedirCancelacion() { cancelacion_ = true; }
  bool Corriendo() const { return corriendo_; }

  void ProcesoPrincipal();
  // Looks for the sheet's current codes in the text columns the recode does
  // not change, shows what it found in the SQL text and tells the operator.
  void BuscarReferencias();
  const ResumenRecodificacion &Resumen() const { return resumen_; }

  static QString TituloAviso() { return QStringLiteral("Aviso al operador"); }
  static QString CodigosIguales() {
    return QStringLiteral("El Codigo Nuevo no puede ser igual al Codigo actual");
  }
  static QString PreguntaTestigo() {
    return QStringLiteral("Proceso FINALIZADO. Es altamente recomendable imprimir un testigo de la "
                          "recodificación realizada, ¿Desea Imprimirlo?");
  }
  static QString FiltroTestigo() { return QStringLiteral("Páginas Web (*.htm)|*.htm|"); }
  static QString FusionNoConfirmada(const QString &act, const QString &nvo) {
    return QStringLiteral("El código nuevo %2 ya existe y no se confirmó la fusión de la cuenta %1 en él: "
                          "el par no se procesó.")
        .arg(act, nvo);
  }
  static QString ActualNoExiste(const QString &act, const QString &nvo) {
    return QStringLiteral(
               "El código actual %1 no existe en el plan de cuentas: el par %1 → %2 no se procesó.")
        .arg(act, nvo);
  }
  static QString CuentasCambiaron(const QString &act, const QString &nvo) {
    return QStringLiteral("Otro programa creó o borró la cuenta %1 o la %2 después de verificarlas: el par "
                          "%1 → %2 no se procesó.")
        .arg(act, nvo);
  }
  static QString CicloNoProcesado(const QString &filas) {
    return QStringLiteral("El ciclo de las filas %1 no se procesó: ninguno de sus pares cambió.").arg(filas);
  }
  static QString PreguntaTriggers() {
    return QStringLiteral(
        "Los disparadores de la tabla MV_ASIENTOS están deshabilitados (los dejó así otro "
        "programa o una ejecución interrumpida) y mientras lo estén los asientos no "
        "actualizan los saldos.\r\n¿Desea habilitarlos y continuar? Con No no se procesa nada.");
  }
  static QString SimulacionTerminada(int pares, qint64 filas) {
    return QStringLiteral(
               "Simulación terminada. Pares simulados: %1; filas que cambiarían: %2. La base de datos no "
               "cambió; el detalle por par está en el texto de la sentencia SQL.")
        .arg(pares)
        .arg(filas);
  }
  // How both the question before a run and the report's answer begin.
  static QString EncabezadoReferencias() {
    return QStringLiteral("Estas columnas, que la recodificación no cambia, contienen alguno de los códigos "
                          "actuales de la hoja");
  }
  static QString PreguntaReferencias(const QString &lista) {
    return EncabezadoReferencias() + QStringLiteral(":\r\n%1\r\n¿Desea grabar igualmente?").arg(lista);
  }
  static QString PreguntaBusquedaCancelada() {
    return QStringLiteral("Se canceló la búsqueda de los códigos actuales en las columnas que la "
                          "recodificación no cambia. ¿Desea grabar sin terminarla?");
  }
  // The undo file written beside a witness report: its name without the
  // extension, and "-deshacer.txt".
  static QString ArchivoDeshacerDeTestigo(const QString &testigo);
  static QString FilaIncompleta() {
    return QStringLiteral("La fila no tiene el código actual y el código nuevo.");
  }
  static QString TextoColumna(int numero, int total) {
    return QStringLiteral("Columna %1 de %2").arg(numero).arg(total);
  }
  static QString HojaSinCodigos() { return QStringLiteral("La hoja no tiene códigos actuales para buscar."); }
  static QString SinReferencias() {
    return QStringLiteral(
        "Ninguna columna que la recodificación no cambia contiene los códigos actuales de la "
        "hoja.");
  }
  static QString ConReferencias(const QString &lista) {
    return EncabezadoReferencias() + QStringLiteral(" (no se cambiarán):\r\n%1").arg(lista);
  }
  static QString BusquedaIncompleta(int leidas, int total) {
    return QStringLiteral("Búsqueda cancelada: se leyeron %1 de %2 columnas.").arg(leidas).arg(total);
  }
  static QString TituloReferencias() { return QStringLiteral("Buscando referencias fuera del catálogo"); }
  static QString TituloProgreso() { return QStringLiteral("Recodificando cuentas"); }
  static QString TextoPar(int numero, int total) {
    return QStringLiteral("Par %1 de %2").arg(numero).arg(total);
  }
  static QString TextoTiempo(qint64 ms);
  // The prefix of the temporary codes a cycle goes through.
  static QString PrefijoTemporal() { return QStringLiteral("~RENUM"); }

private:
  struct Paso; // one pair to run, with its row
  // The batch of one row's pair; false when the run was left during it.
  bool procesarPar(Trampa &t, const Paso &paso);
  // The pairs of a cycle in one transaction; false when the run was left.
  bool procesarCiclo(Trampa &t, const QVector<Paso> &pasos, const QVector<int> &filas);
  // Whether the journal's triggers may be left as the run finds them: asks
  // to switch them on when something left them off.
  bool revisarTriggers(Trampa &t);
  bool existe(const QString &codigo);
  // MA_CUENTAS' columns as the new account's copy lists them. Read once a
  // run: no pair changes the table's columns, and reading the catalogue
  // again for every pair cost more than the rest of building its batch.
  QString columnasCuentas(ado::Connection &cn);
  // After a failed batch: no transaction stays open and the journal's
  // triggers are on again.
  void deshacer();
  // The first line of a pair's existence guard fired (no error report).
  static bool esGuarda(const ado::ErrorList &errores);

  HojaRecodificacion &hoja_;
  db::DB_Dll &db_;
  kit::DialogoArchivo &dialogo_;
  // Shows the progress before pair `numero`; false once the run is to stop.
  bool avanzar(int numero, int total, const QString &codigo, const QString &descripcion);

  ResumenRecodificacion resumen_;
  bool ignorada_ = false; // a failure of the current pair was ignored
  bool cancelacion_ = false;
  bool corriendo_ = false;
  qint64 inicio_ = 0; // when the pairs began, in ms since the epoch
  bool soloGenerar_ = false;
  bool simular_ = false;
  bool simulacionAbierta_ = false; // the simulation's own transaction is open
  QString errorIgnorado_;          // the last error the operator ignored
  void anotarNoRecodificado(int fila, const QString &act, const QString &nvo, const QString &motivo);
  // Looks for the sheet's current codes outside the recode; false when the
  // run is not to go on.
  bool revisarReferencias(Trampa &t, const QStringList &codigos);
  // The search itself, with its progress shown; failures go to `t`.
  BusquedaReferencias buscar(Trampa &t, const QStringList &codigos);
  // The sheet's current codes, each once.
  QStringList codigosActuales();
  // With only the SQL generated, what the earlier pairs of the run would
  // have done to the chart: code (upper case) -> exists.
  QHash<QString, bool> generados_;
  QString columnasCuentas_; // empty until read without failure in this run
};

} // namespace zv::app
