// The sheet looked at as a whole: which sheets are refused, which are chains
// or cycles, and the order a renumbering runs them in, checked by replaying
// the order on a set of account codes.
#include "app/RevisionHoja.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace zv::app;

namespace {

// Turns "ACT>NVO" strings into sheet rows numbered from 1, as the findings name them ("Fila 1"),
// with the current code before '>' and the new code after it; each string must contain '>'.
QVector<FilaPar> hoja(const QStringList &pares) {
  QVector<FilaPar> h;
  for (int i = 0; i < pares.size(); ++i) {
    const QStringList p = pares[i].split(u'>');
    h.push_back({i + 1, p[0], p[1], {}});
  }
  return h;
}

struct Caso {
  const char *nombre;
  QStringList pares;   // "ACT>NVO", row 1 first
  QStringList fusion;  // confirmed merge targets
  bool rechazada;
  bool cadenas;
  QStringList textos;  // the findings, as the operator reads them
};

class Revision : public ::testing::TestWithParam<Caso> {};

TEST_P(Revision, Hallazgos) {
  const Caso &c = GetParam();
  // The merge check trims the code and ignores case, so the new code "x " in
  // DosFilasAUnaCuentaConfirmada counts as the confirmed "X".
  const RevisionHoja r = RevisarHoja(hoja(c.pares), [&](const QString &k) {
    return c.fusion.contains(k.trimmed(), Qt::CaseInsensitive);
  });
  EXPECT_EQ(r.Rechazada(), c.rechazada);
  EXPECT_EQ(r.HayCadenas(), c.cadenas);
  QStringList textos;
  // The findings are compared as an ordered list, so their order is part of what each case
  // expects.
  for (const Hallazgo &h : r.hallazgos)
    textos << h.Texto();
  EXPECT_EQ(textos, c.textos);
}

// Codes match without regard to case, but the texts keep each row's own spelling: in Intercambio,
// "A>B" and "b>a" form the cycle "A → b → A". In CicloDeTresConUnaCadenaAparte, Q>P stays outside
// the cycle of rows 2, 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Hojas, Revision,
    ::testing::Values(
        Caso{"Independientes", {"A>X", "B>Y"}, {}, false, false, {}},
        Caso{"DosFilasAUnCodigoQueNoExiste",
             {"1.1.01.001>9.9.01", "1.1.01.002>9.9.01"},
             {},
             true,
             false,
             {"Filas 1, 2: el código nuevo 9.9.01 se repite y no es una fusión confirmada en una cuenta existente."}},
        Caso{"DosFilasAUnaCuentaConfirmada", {"A>X", "B>x "}, {"X"}, false, false, {}},
        Caso{"LaCuentaConfirmadaLaLiberaOtraFila",
             {"A>X", "B>X", "X>Z"},
             {"X"},
             true,
             true,
             {"Filas 1, 2: el código nuevo X se repite y no es una fusión confirmada en una cuenta existente.",
              "Fila 1: el código nuevo X es el código actual de la fila 3.",
              "Fila 2: el código nuevo X es el código actual de la fila 3."}},
        Caso{"ActualRepetidoSinImportarMayusculas",
             {"abc>X", "B>Y", " ABC>Z"},
             {},
             true,
             false,
             {"Filas 1, 3: el código actual abc está repetido."}},
        Caso{"Cadena", {"A>B", "B>C"}, {}, false, true, {"Fila 1: el código nuevo B es el código actual de la fila 2."}},
        Caso{"Intercambio", {"A>B", "b>a"}, {}, false, true, {"Filas 1, 2: los códigos forman un ciclo (A → b → A)."}},
        Caso{"CicloDeTresConUnaCadenaAparte",
             {"Q>P", "C>A", "A>B", "B>C"},
             {},
             false,
             true,
             {"Filas 2, 3, 4: los códigos forman un ciclo (C → A → B → C)."}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Replays an order on a chart of accounts: every step must find its current
// account and a free new code; returns the chart's accounts by their first
// code, each with the code it ends with.
QMap<QString, QString> reproducir(const QVector<FilaPar> &pares, const QVector<GrupoRenumeracion> &orden) {
  // Starts with each row's current code, in upper case so that codes compare as the review
  // compares them.
  QMap<QString, QString> cuenta; // code now -> the account's original code
  for (const FilaPar &p : pares)
    cuenta[p.act.toUpper()] = p.act.toUpper();
  // The code a cycle passes through; it must not clash with any code in the sheets replayed here.
  const QString temporal = "~T";
  for (const GrupoRenumeracion &g : orden) {
    // A group is a cycle exactly when it has more than one step, so a chain link comes as a
    // one-step group.
    EXPECT_EQ(g.ciclo, g.pasos.size() > 1);
    for (const PasoRenumeracion &paso : g.pasos) {
      const FilaPar &p = pares[paso.indice];
      QString de = p.act.toUpper(), a = p.nvo.toUpper();
      // HaciaTemporal parks the current account on the temporary code, and DesdeTemporal takes it
      // from there to the row's new code.
      if (paso.lado == PasoRenumeracion::Lado::HaciaTemporal)
        a = temporal;
      else if (paso.lado == PasoRenumeracion::Lado::DesdeTemporal)
        de = temporal;
      EXPECT_TRUE(cuenta.contains(de)) << de.toStdString();
      // A chain run out of order fails here: running A>B before B>C finds B still taken.
      EXPECT_FALSE(cuenta.contains(a)) << a.toStdString() << " is taken";
      // take removes the old code, which frees it for a later step.
      cuenta[a] = cuenta.take(de);
    }
  }
  // Inverts the map so that it goes from each account's original code to its final code.
  QMap<QString, QString> fin;
  for (auto it = cuenta.begin(); it != cuenta.end(); ++it)
    fin[it.value()] = it.key();
  return fin;
}

TEST(Renumeracion, CadaCodigoSeLiberaAntesDeTomarse) {
  // The third sheet lists its chain backwards; the last one mixes a lone pair, a cycle of three
  // and a swap.
  const QList<QStringList> hojas = {
      {"A>B", "B>C"},
      {"A>B", "B>C", "C>D", "X>Y"},
      {"C>D", "B>C", "A>B"},
      {"A>B", "B>A"},
      {"A>B", "B>C", "C>A"},
      {"Q>P", "C>A", "A>B", "B>C", "M>N", "N>M"},
  };
  for (const QStringList &h : hojas) {
    SCOPED_TRACE(h.join(' ').toStdString());
    const QVector<FilaPar> pares = hoja(h);
    const QVector<GrupoRenumeracion> orden = OrdenRenumeracion(pares);
    // Every row's pair runs once (a cycle's first row in two halves).
    QMap<int, int> veces;
    // Only steps that end on a row's new code are counted, so a cycle's first row, split into two
    // halves, still counts once.
    for (const GrupoRenumeracion &g : orden)
      for (const PasoRenumeracion &p : g.pasos)
        if (p.lado != PasoRenumeracion::Lado::HaciaTemporal)
          ++veces[p.indice];
    EXPECT_EQ(veces.size(), pares.size());
    for (int v : veces)
      EXPECT_EQ(v, 1);
    // Each account ends with the code its row gave it, all at once.
    const QMap<QString, QString> fin = reproducir(pares, orden);
    for (const FilaPar &p : pares)
      EXPECT_EQ(fin.value(p.act.toUpper()), p.nvo.toUpper()) << p.act.toStdString();
  }
}

TEST(Renumeracion, UnCicloEsUnGrupoQuePasaPorElTemporal) {
  // X>Y forms group 0. The swap A>B, B>A forms group 1: index 1 (A) goes to the temporary code,
  // index 2 runs B>A, and then index 1 goes from the temporary code to B. These indices are
  // 0-based positions in the vector, unlike the 1-based row numbers.
  const QVector<GrupoRenumeracion> orden = OrdenRenumeracion(hoja({"X>Y", "A>B", "B>A"}));
  ASSERT_EQ(orden.size(), 2);
  EXPECT_FALSE(orden[0].ciclo);
  ASSERT_TRUE(orden[1].ciclo);
  using L = PasoRenumeracion::Lado;
  ASSERT_EQ(orden[1].pasos.size(), 3);
  EXPECT_EQ(orden[1].pasos[0].indice, 1);
  EXPECT_EQ(orden[1].pasos[0].lado, L::HaciaTemporal);
  EXPECT_EQ(orden[1].pasos[1].indice, 2);
  EXPECT_EQ(orden[1].pasos[1].lado, L::Par);
  EXPECT_EQ(orden[1].pasos[2].indice, 1);
  EXPECT_EQ(orden[1].pasos[2].lado, L::DesdeTemporal);
}

TEST(Revision, TextosParaElOperador) {
  // A swap is not refused, only flagged as a cycle, so it is the sheet for the renumbering
  // question; the merge check is left empty.
  const RevisionHoja r = RevisarHoja(hoja({"A>B", "B>A"}), {});
  // The message's lines are joined with CRLF, and the refused sheet's findings sit between a fixed
  // opening line and a fixed closing line.
  EXPECT_EQ(TextoHojaRechazada(RevisarHoja(hoja({"A>X", "B>X"}), {})).toStdString(),
            "La planilla no se puede procesar y no se ejecutó ningún par:\r\n"
            "Filas 1, 2: el código nuevo X se repite y no es una fusión confirmada en una cuenta existente.\r\n"
            "Corrija esas filas y vuelva a grabar.");
  EXPECT_TRUE(PreguntaRenumeracion(r).startsWith(
      "Hay códigos nuevos que son códigos actuales de otras filas:\r\nFilas 1, 2: los códigos forman un ciclo "
      "(A → B → A).\r\n¿Desea procesar la planilla como una renumeración simultánea?"));
}

} // namespace
