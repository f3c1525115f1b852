// The rows a run moved and the rows it did not recode, as text and as the
// witness report's closing section.
#include "app/InformeFilas.h"

namespace zv::app {

namespace {

// Both the text and the HTML use this heading, so a pair reads the same in each: act "1101", nvo
// "1102" without merge gives "Par 1101 → 1102", and a merge adds " (fusión)".
QString cabeceraPar(const ParRecodificado &p) {
  return QStringLiteral("Par %1 → %2%3")
      .arg(p.act, p.nvo, p.fusion ? QStringLiteral(" (fusión)") : QString());
}

// For instance, tabla "ASIENTOS", columna "CUENTA" and filas 3 give "ASIENTOS.CUENTA: 3 filas".
// The run's text indents this line and LineasReferencias does not.
QString lineaReferencia(const ReferenciaFuera &f) {
  return QStringLiteral("%1.%2: %3 filas").arg(f.tabla, f.columna, QString::number(f.filas));
}

QString cantidad(qint64 n) { return QString::number(n); }

// This stands in for the table of a pair whose filas holds no counts, in both forms.
QString sinConteo() {
  return QStringLiteral(
      "las filas no se pudieron contar: el servidor no informó cuántas cambió cada sentencia");
}

// %1 is filled on its own first. The three strings then fill %2 to %4 in a single pass, so a code
// or reason that itself holds "%1" is not substituted again.
QString noRecodificado(const ParNoRecodificado &p) {
  return QStringLiteral("Fila %1, %2 → %3: %4").arg(p.fila).arg(p.act, p.nvo, p.motivo);
}

} // namespace

// The order is the simulation notice, the references outside the recode, one block per recoded
// pair, and then the rows not recoded. Each heading appears only when there is something under it.
QStringList LineasFilasMovidas(const ResumenRecodificacion &r) {
  QStringList l;
  if (r.simulado) {
    l << QStringLiteral("Simulación: cada par se ejecutó y se deshizo; la base de datos no cambió.");
    // The restart notice is given only for a simulated run.
    if (r.simulacionReiniciada)
      l << QStringLiteral(
          "Un par falló: los pares que lo siguen se simularon sin los cambios de los anteriores.");
  }
  if (!r.referencias.isEmpty()) {
    l << QStringLiteral("Columnas que la recodificación no cambia y contienen códigos actuales:");
    for (const ReferenciaFuera &f : r.referencias)
      l << QStringLiteral("  ") + lineaReferencia(f);
  }
  for (const ParRecodificado &p : r.recodificados) {
    // A pair without counts gets one line and no total.
    if (!p.filas) {
      l << cabeceraPar(p) + QStringLiteral(": ") + sinConteo();
      continue;
    }
    l << cabeceraPar(p) + u':';
    // Entries with zero rows are left out of the listing. The total still comes from TotalFilas
    // over the whole list.
    for (const FilasMovidas &f : *p.filas)
      if (f.filas > 0)
        l << QStringLiteral("  %1.%2 %3: %4")
                 .arg(f.destino.tabla, f.destino.columna, f.destino.sentencia, cantidad(f.filas));
    l << QStringLiteral("  Total: %1 filas").arg(cantidad(TotalFilas(*p.filas)));
  }
  if (!r.noRecodificados.isEmpty()) {
    l << QStringLiteral("No recodificados:");
    for (const ParNoRecodificado &p : r.noRecodificados)
      l << QStringLiteral("  ") + noRecodificado(p);
  }
  return l;
}

// The references section of LineasFilasMovidas has no counterpart here. Codes, tables, columns and
// reasons come from the data, so they are escaped before they go into the markup.
QStringList HtmlFilasMovidas(const ResumenRecodificacion &r, const QString &archivoDeshacer) {
  const QString centro = QStringLiteral(" ALIGN = CENTER");
  QStringList l;
  l << QStringLiteral("<br>");
  l << QStringLiteral("<H2%1>Filas cambiadas por par</H2>").arg(centro);
  for (const ParRecodificado &p : r.recodificados) {
    l << QStringLiteral("<H3%1>%2</H3>").arg(centro, cabeceraPar(p).toHtmlEscaped());
    if (!p.filas) {
      l << QStringLiteral("<P%1>%2</P>").arg(centro, sinConteo().toHtmlEscaped());
      continue;
    }
    l << QStringLiteral("<TABLE Border=1%1>").arg(centro);
    l << QStringLiteral("<TR><TH>Tabla<TH>Columna<TH>Sentencia<TH>Filas");
    for (const FilasMovidas &f : *p.filas)
      if (f.filas > 0)
        l << QStringLiteral("<TR><TD>%1<TD>%2<TD>%3<TD ALIGN = RIGHT>%4")
                 .arg(f.destino.tabla.toHtmlEscaped(), f.destino.columna.toHtmlEscaped(), f.destino.sentencia,
                      cantidad(f.filas));
    // The label spans Tabla, Columna and Sentencia, so the sum lines up under Filas.
    l << QStringLiteral("<TR><TD COLSPAN=3>Total<TD ALIGN = RIGHT>%1").arg(cantidad(TotalFilas(*p.filas)));
    l << QStringLiteral("</TABLE>");
  }
  if (!r.noRecodificados.isEmpty()) {
    l << QStringLiteral("<H2%1>Filas no recodificadas</H2>").arg(centro);
    l << QStringLiteral("<TABLE Border=1%1>").arg(centro);
    l << QStringLiteral("<TR><TH>Fila<TH>Código actual<TH>Código nuevo<TH>Motivo");
    for (const ParNoRecodificado &p : r.noRecodificados)
      l << QStringLiteral("<TR><TD>%1<TD>%2<TD>%3<TD>%4")
               .arg(p.fila)
               .arg(p.act.toHtmlEscaped(), p.nvo.toHtmlEscaped(), p.motivo.toHtmlEscaped());
    l << QStringLiteral("</TABLE>");
  }
  // An empty name means no undo file was written, and then the paragraph is omitted.
  if (!archivoDeshacer.isEmpty())
    l << QStringLiteral("<P%1>Para deshacer los cambios de código (no las fusiones), cargue el archivo %2 y "
                        "grabe.</P>")
             .arg(centro, archivoDeshacer.toHtmlEscaped());
  return l;
}

// No heading and no indent; the list is empty when nothing was found.
QStringList LineasReferencias(const BusquedaReferencias &b) {
  QStringList l;
  for (const ReferenciaFuera &f : b.encontradas)
    l << lineaReferencia(f);
  return l;
}

} // namespace zv::app
