#pragma once
// The sheet looked at as a whole before a run executes anything: the same
// current code twice, two rows taking the same new code, and new codes that
// are other rows' current codes (chains such as A->B, B->C and cycles such as
// the swap A->B, B->A). A sheet whose only such findings are chains and
// cycles can run as a simultaneous renaming: the pairs are ordered so that
// every code is freed before it is taken, and a cycle goes through a
// temporary code.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace zv::app {

// One row of the sheet with both codes, trimmed.
struct FilaPar {
  int fila = 0; // the sheet's row
  QString act;
  QString nvo;
  QString suc;
};

enum class TipoHallazgo {
  ActualRepetido, // the same current code in several rows
  NuevoRepetido,  // several rows to one new code that is not a confirmed merge
  Cadena,         // a new code that is another row's current code
  Ciclo           // rows whose codes go round
};

struct Hallazgo {
  TipoHallazgo tipo;
  QVector<int> filas;  // sheet rows
  QStringList codigos; // the codes involved, in the text's order
  QString Texto() const;
};

struct RevisionHoja {
  QVector<Hallazgo> hallazgos;
  // Findings that no order of the rows can run.
  bool Rechazada() const;
  // Chains or cycles: the operator chooses between the typed order and a
  // renumbering.
  bool HayCadenas() const;
  // Every finding, one line each.
  QString Texto() const;
};

// `fusionConfirmada` tells whether the operator agreed to merge into an
// existing account of that code. Rows are compared ignoring case and the
// surrounding blanks, as the database compares codes.
RevisionHoja RevisarHoja(const QVector<FilaPar> &pares,
                         const std::function<bool(const QString &)> &fusionConfirmada);

// One step of a renumbering.
struct PasoRenumeracion {
  enum class Lado {
    Par,           // the row's own pair
    HaciaTemporal, // the row's current account moves to the temporary code
    DesdeTemporal  // the temporary code takes the row's new code
  };
  int indice = 0; // into the pairs given
  Lado lado = Lado::Par;
};

// Steps that run together: a cycle is one transaction, anything else is
// one pair.
struct GrupoRenumeracion {
  QVector<PasoRenumeracion> pasos;
  bool ciclo = false;
};

// The order of a renumbering of pairs that RevisarHoja did not refuse:
// each chain from its end backwards, each cycle through a temporary code.
// Groups come in the order of their first row in the sheet.
QVector<GrupoRenumeracion> OrdenRenumeracion(const QVector<FilaPar> &pares);

// The texts the operator sees.
QString TextoHojaRechazada(const RevisionHoja &r);
QString PreguntaRenumeracion(const RevisionHoja &r);

} // namespace zv::app
