#pragma once
// The SQL batch that recodes one account: copy (or merge) the account under
// its new code, point every referencing column and configuration key to it,
// delete the old account; all in one transaction with the journal table's
// triggers switched off. Also the column list of a table read from the
// schema (VerificaCampos).
#include "platform/Ado.h"
#include "platform/AppError.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace zv::app {

// When a table step applies.
enum class CondicionPaso {
  Siempre,     // every pair
  NvoNoExiste, // only when the new code is not yet an account
  ConSucursal  // only when a branch is given
};

struct PasoTabla {
  QString tabla;
  QString columna;
  CondicionPaso condicion = CondicionPaso::Siempre;
};

// The referencing columns, in the order the batch updates them.
const QVector<PasoTabla> &PasosTablas();
// The TA_CONFIGURACION keys whose VALOR may hold an account code.
const QStringList &ClavesConfiguracion();

// Sent as two executions of their own when a pair's batch fails, so that no
// transaction stays open and the journal triggers fire again.
inline const QString kDeshacerTransaccion = QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
// Opens the transaction a simulation runs every pair in, and rolls back;
// with the servers' row counts on, which its report is made of.
inline const QString kIniciarSimulacion = QStringLiteral("SET NOCOUNT OFF\r\nBEGIN TRANSACTION");
inline const QString kHabilitarTriggers = QStringLiteral(" alter table mv_asientos enable trigger all ");

// The error the batch raises itself when the accounts changed between the
// existence check and the batch (native error 50000).
inline const QString kGuardaPar =
    QStringLiteral("Las cuentas cambiaron despues de verificarlas: el par no se proceso");
constexpr int kErrorGuarda = 50000;

// The query that tells whether the new code is already an account.
QString ConsultaExistencia(const QString &nvo);

// One pair's data. The codes are the sheet's values already trimmed; they go
// into the statements with their apostrophes doubled.
struct ParRecodificacion {
  QString act; // current code
  QString nvo; // new code
  QString suc; // branch, may be empty
  bool nvoExiste = false;
  QString columnas; // VerificaCampos("MA_CUENTAS", "CODIGO", "", "ID", false)
};

// The batch's first check: the pair goes on only when the current account
// still exists and the new code still exists (a merge) or still does not (a
// new account), as the batch was built for.
QString GuardaExistencia(const ParRecodificacion &par);
// The statements of the pair, in the order they are sent.
QStringList SentenciasPar(const ParRecodificacion &par);
// Where one INSERT, UPDATE or DELETE of a pair's batch changes rows.
struct DestinoFilas {
  QString tabla;
  QString columna;
  QString sentencia; // "INSERT", "UPDATE" or "DELETE"
  bool operator==(const DestinoFilas &) const = default;
};

// The rows a statement of a pair's batch changed.
struct FilasMovidas {
  DestinoFilas destino;
  qint64 filas = 0;
  bool operator==(const FilasMovidas &) const = default;
};

// The rows the pair's batch changed per table, column and statement, in the
// order the batch first names them, from the counts its server gave for each
// statement that ran (ado::Connection::rowCounts). Empty when the counts
// cannot be matched one to one with the statements: a server that does not
// count them (NOCOUNT), triggers of other tables that add counts of their
// own, or a branch copy that may or may not have run twice.
std::optional<QVector<FilasMovidas>> FilasPorDestino(const ParRecodificacion &par,
                                                     const QVector<qint64> &conteos);
// The total of the rows.
qint64 TotalFilas(const QVector<FilasMovidas> &filas);

// Each statement preceded by CR LF: the batch starts with a line break and
// has none at its end.
QString UnirLote(const QStringList &sentencias);
// SentenciasPar joined.
QString LotePar(const ParRecodificacion &par);

// Error report of the calling module: receives the error and the routine
// name and returns the answer (4 retry, 5 ignore, anything else leave).
using InformeRutina = std::function<int(const AppError &, const QString &rutina)>;

// The comma-separated list of the columns of `tabla` in catalogue order,
// leaving out x1, x2 and x3 (compared without regard to case); with
// `corchetes` each name is written between brackets. `tipos` receives the
// columns' ADO type codes, comma-separated. Failures go to `informe` with
// the routine name "VerificaCampos"; when the routine is left, the list built
// so far is returned.
QString VerificaCampos(ado::Connection &cnn, const QString &gDBName, const QString &tabla, const QString &x1,
                       const QString &x2, const QString &x3, bool corchetes, QString &tipos,
                       const InformeRutina &informe);

} // namespace zv::app
