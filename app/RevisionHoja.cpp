// The look at the whole sheet before a run: repeated codes, chains and
// cycles of codes, and the order in which a renumbering runs them.
#include "app/RevisionHoja.h"

#include <QHash>
#include <algorithm>

namespace zv::app {

namespace {

QString clave(const QString &codigo) { return codigo.trimmed().toUpper(); }

QString listaFilas(const QVector<int> &filas) {
  QStringList l;
  for (int f : filas)
    l << QString::number(f);
  return (filas.size() == 1 ? QStringLiteral("Fila ") : QStringLiteral("Filas ")) + l.join(QStringLiteral(", "));
}

// Row indexes grouped by a code, in the order the codes first appear.
QVector<QVector<int>> agrupar(const QVector<FilaPar> &pares, QString FilaPar::*campo) {
  QHash<QString, int> posicion;
  QVector<QVector<int>> grupos;
  for (int i = 0; i < pares.size(); ++i) {
    const QString k = clave(pares[i].*campo);
    auto it = posicion.constFind(k);
    if (it == posicion.constEnd()) {
      posicion.insert(k, int(grupos.size()));
      grupos.push_back({i});
    } else {
      grupos[*it].push_back(i);
    }
  }
  return grupos;
}

// For every pair, the pair whose current code is its new code (-1: none).
QVector<int> siguientes(const QVector<FilaPar> &pares) {
  QHash<QString, int> actual;
  for (int i = 0; i < pares.size(); ++i)
    if (!actual.contains(clave(pares[i].act)))
      actual.insert(clave(pares[i].act), i);
  QVector<int> sig(pares.size(), -1);
  for (int i = 0; i < pares.size(); ++i) {
    const int j = actual.value(clave(pares[i].nvo), -1);
    sig[i] = j == i ? -1 : j;
  }
  return sig;
}

// The cycles among the pairs, each as the indexes in the order the codes go
// round, starting from its first row in the sheet.
QVector<QVector<int>> ciclos(const QVector<int> &sig) {
  QVector<QVector<int>> resultado;
  QVector<int> estado(sig.size(), 0); // 0 unseen, 1 on the current walk, 2 done
  for (int i = 0; i < sig.size(); ++i) {
    QVector<int> camino;
    int x = i;
    while (x >= 0 && estado[x] == 0) {
      estado[x] = 1;
      camino.push_back(x);
      x = sig[x];
    }
    if (x >= 0 && estado[x] == 1) {
      QVector<int> ciclo(camino.begin() + camino.indexOf(x), camino.end());
      std::rotate(ciclo.begin(), std::min_element(ciclo.begin(), ciclo.end()), ciclo.end());
      resultado.push_back(ciclo);
    }
    for (int y : camino)
      estado[y] = 2;
  }
  return resultado;
}

} // namespace

QString Hallazgo::Texto() const {
  const QString filasTexto = listaFilas(filas);
  switch (tipo) {
  case TipoHallazgo::ActualRepetido:
    return QStringLiteral("%1: el código actual %2 está repetido.").arg(filasTexto, codigos.value(0));
  case TipoHallazgo::NuevoRepetido:
    return QStringLiteral("%1: el código nuevo %2 se repite y no es una fusión confirmada en una cuenta "
                          "existente.")
        .arg(filasTexto, codigos.value(0));
  case TipoHallazgo::Cadena:
    return QStringLiteral("Fila %1: el código nuevo %2 es el código actual de la fila %3.")
        .arg(filas.value(0))
        .arg(codigos.value(0))
        .arg(filas.value(1));
  case TipoHallazgo::Ciclo:
    return QStringLiteral("%1: los códigos forman un ciclo (%2).")
        .arg(filasTexto, codigos.join(QStringLiteral(" → ")));
  }
  return {};
}

bool RevisionHoja::Rechazada() const {
  return std::any_of(hallazgos.begin(), hallazgos.end(), [](const Hallazgo &h) {
    return h.tipo == TipoHallazgo::ActualRepetido || h.tipo == TipoHallazgo::NuevoRepetido;
  });
}

bool RevisionHoja::HayCadenas() const {
  return std::any_of(hallazgos.begin(), hallazgos.end(), [](const Hallazgo &h) {
    return h.tipo == TipoHallazgo::Cadena || h.tipo == TipoHallazgo::Ciclo;
  });
}

QString RevisionHoja::Texto() const {
  QStringList l;
  for (const Hallazgo &h : hallazgos)
    l << h.Texto();
  return l.join(QStringLiteral("\r\n"));
}

RevisionHoja RevisarHoja(const QVector<FilaPar> &pares,
                         const std::function<bool(const QString &)> &fusionConfirmada) {
  RevisionHoja r;
  auto filas = [&](const QVector<int> &indices) {
    QVector<int> f;
    for (int i : indices)
      f << pares[i].fila;
    return f;
  };

  QHash<QString, int> actuales;
  for (const QVector<int> &g : agrupar(pares, &FilaPar::act)) {
    actuales.insert(clave(pares[g.first()].act), g.first());
    if (g.size() > 1)
      r.hallazgos.push_back({TipoHallazgo::ActualRepetido, filas(g), {pares[g.first()].act}});
  }
  for (const QVector<int> &g : agrupar(pares, &FilaPar::nvo)) {
    if (g.size() < 2)
      continue;
    const QString &nvo = pares[g.first()].nvo;
    // Several old accounts may go into one existing account the operator
    // confirmed, unless another row takes that account's code away first.
    const bool fusion = fusionConfirmada && fusionConfirmada(nvo) && !actuales.contains(clave(nvo));
    if (!fusion)
      r.hallazgos.push_back({TipoHallazgo::NuevoRepetido, filas(g), {nvo}});
  }

  const QVector<int> sig = siguientes(pares);
  const QVector<QVector<int>> enCiclo = ciclos(sig);
  QVector<bool> esCiclo(pares.size(), false);
  for (const QVector<int> &c : enCiclo)
    for (int i : c)
      esCiclo[i] = true;
  for (int i = 0; i < pares.size(); ++i)
    if (sig[i] >= 0 && !esCiclo[i])
      r.hallazgos.push_back({TipoHallazgo::Cadena, {pares[i].fila, pares[sig[i]].fila}, {pares[i].nvo}});
  for (const QVector<int> &c : enCiclo) {
    QStringList codigos;
    for (int i : c)
      codigos << pares[i].act;
    codigos << pares[c.first()].act;
    r.hallazgos.push_back({TipoHallazgo::Ciclo, filas(c), codigos});
  }
  return r;
}

QVector<GrupoRenumeracion> OrdenRenumeracion(const QVector<FilaPar> &pares) {
  using Lado = PasoRenumeracion::Lado;
  const QVector<int> sig = siguientes(pares);
  QVector<int> previo(pares.size(), -1);
  for (int i = 0; i < pares.size(); ++i)
    if (sig[i] >= 0 && previo[sig[i]] < 0)
      previo[sig[i]] = i;

  // Each chain or cycle keeps its own order; they come by their first row.
  struct Tramo {
    int primera;
    QVector<GrupoRenumeracion> grupos;
  };
  QVector<Tramo> tramos;
  QVector<bool> hecho(pares.size(), false);
  for (int i = 0; i < pares.size(); ++i) {
    if (sig[i] >= 0)
      continue;
    // The end of a chain takes a free code (or merges); each row before it
    // takes the code the row after it gave up.
    Tramo t{i, {}};
    for (int x = i; x >= 0 && !hecho[x]; x = previo[x]) {
      hecho[x] = true;
      t.primera = std::min(t.primera, x);
      t.grupos.push_back({{{x, Lado::Par}}, false});
    }
    tramos.push_back(t);
  }
  for (const QVector<int> &c : ciclos(sig)) {
    // X1->X2, X2->X3 ... Xk->X1: X1 steps aside to the temporary code, Xk
    // takes X1, each earlier row takes the code the next one freed, and the
    // temporary code finally takes X2.
    GrupoRenumeracion g;
    g.ciclo = true;
    g.pasos.push_back({c.first(), Lado::HaciaTemporal});
    for (int k = int(c.size()) - 1; k >= 1; --k)
      g.pasos.push_back({c[k], Lado::Par});
    g.pasos.push_back({c.first(), Lado::DesdeTemporal});
    for (int x : c)
      hecho[x] = true;
    tramos.push_back({c.first(), {g}});
  }
  // Only a sheet that RevisarHoja refused leaves rows out; they keep their own step.
  for (int i = 0; i < pares.size(); ++i)
    if (!hecho[i])
      tramos.push_back({i, {{{{i, Lado::Par}}, false}}});
  std::stable_sort(tramos.begin(), tramos.end(), [](const Tramo &a, const Tramo &b) { return a.primera < b.primera; });
  QVector<GrupoRenumeracion> orden;
  for (const Tramo &t : tramos)
    orden += t.grupos;
  return orden;
}

QString TextoHojaRechazada(const RevisionHoja &r) {
  return QStringLiteral("La planilla no se puede procesar y no se ejecutó ningún par:\r\n") + r.Texto() +
         QStringLiteral("\r\nCorrija esas filas y vuelva a grabar.");
}

QString PreguntaRenumeracion(const RevisionHoja &r) {
  return QStringLiteral("Hay códigos nuevos que son códigos actuales de otras filas:\r\n") + r.Texto() +
         QStringLiteral("\r\n¿Desea procesar la planilla como una renumeración simultánea?\r\n"
                        "Sí: cada código se libera antes de tomarse y un ciclo pasa por un código temporal, "
                        "en una sola transacción.\r\n"
                        "No: las filas se procesan en el orden escrito.\r\n"
                        "Cancelar: no se procesa nada.");
}

} // namespace zv::app
