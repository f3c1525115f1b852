// The pair file that undoes a run.
#include "app/ArchivoDeshacer.h"

#include "platform/Texto1252.h"

namespace zv::app {

namespace {

bool tieneSeparador(const QString &codigo) {
  return codigo.contains(u',') || codigo.contains(u';') || codigo.contains(u'\t');
}

// A code as a field of the file: between double quotes when it holds a
// separator, a quote or blanks at its ends, which the import would otherwise
// split or that a spreadsheet would trim.
QString campo(const QString &codigo) {
  if (!tieneSeparador(codigo) && !codigo.contains(u'"') && codigo.trimmed() == codigo)
    return codigo;
  return u'"' + QString(codigo).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A comment line must hold no separator, or the import would read a pair.
QString comentario(QString texto) {
  for (const QChar c : {QChar(u','), QChar(u';'), QChar(u'\t')})
    texto.replace(c, u' ');
  return QStringLiteral("# ") + texto;
}

} // namespace

QStringList LineasDeshacer(const QVector<ParRecodificado> &recodificados, const QDateTime &cuando) {
  QStringList l;
  l << comentario(QStringLiteral("Deshace la recodificación del %1: cada línea devuelve una cuenta a su "
                                 "código anterior.")
                      .arg(cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
  for (const ParRecodificado &p : recodificados)
    if (p.fusion)
      l << comentario(
          QStringLiteral("La cuenta %1 se fusionó en la %2: una fusión no se deshace con un archivo "
                         "de pares.")
              .arg(p.act.trimmed(), p.nvo.trimmed()));
  for (auto it = recodificados.crbegin(); it != recodificados.crend(); ++it)
    if (!it->fusion)
      l << campo(it->nvo.trimmed()) + u',' + campo(it->act.trimmed());
  return l;
}

void EscribirArchivoDeshacer(const QString &ruta, const QStringList &lineas) {
  QByteArray datos = QByteArrayLiteral("\xEF\xBB\xBF");
  for (const QString &l : lineas)
    datos += l.toUtf8() + QByteArrayLiteral("\r\n");
  texto1252::escribirBytes(ruta, datos);
}

} // namespace zv::app
