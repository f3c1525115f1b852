// The witness report: the sheet as an HTML page in the ANSI code page, opened
// with the application associated with the file.
#include "app/Testigo.h"

#include "db/TextoSql.h"
#include "platform/Texto1252.h"

namespace zv::app {

QString EspaciosHTML(int cantidad) {
  if (cantidad == 1)
    return QStringLiteral("&nbsp");
  QString s;
  for (int i = 0; i < cantidad; ++i)
    s += QStringLiteral("&nbsp;");
  return s;
}

void GeneraTestigo(HojaRecodificacion &hoja, const QString &archivo, const QString &carpetaPrograma,
                   const QString &tituloVentana, const QStringList &anexo) {
  const QChar q = u'"';
  texto1252::Escritor f;
  f.abrir(archivo, false, QStringLiteral("\r\n"));
  // Descriptions may come with combining accents or characters the code page
  // lacks; the browser should show them, not "?".
  auto escribirLinea = [&f](const QString &linea) { f.escribirLinea(texto1252::conReferenciasHtml(linea)); };
  escribirLinea("<html>");
  escribirLinea("");
  escribirLinea("</head>");
  escribirLinea("");
  escribirLinea("<body background=" + QString(q) + carpetaPrograma + "/" + "stone.jpg" + q + " text=" + q +
                "navy" + q + ">");
  escribirLinea("<br>");
  escribirLinea("<H1 ALIGN = CENTER>" + tituloVentana + "</H1>");
  escribirLinea("<HR>");
  escribirLinea("<br>");
  escribirLinea("<br>");
  escribirLinea("<TABLE Border=2 ALIGN = CENTER>");
  escribirLinea("<TR>");

  Grilla &g = hoja.MSFlexGrid1;
  const QString espacios = EspaciosHTML(6);
  for (int c = 0; c < g.Cols(); ++c)
    escribirLinea("<TH bgcolor = " + QString(q) + "yellow" + q + ">" + espacios +
                  db::texto::recortarBlancos(g.TextMatrix(0, c)) + espacios);

  for (int r = 1; r < g.Rows(); ++r) {
    hoja.setRow(r);
    QString linea = QStringLiteral("<TR> ");
    for (int c = 0; c < g.Cols(); ++c) {
      hoja.setCol(c);
      const QString texto = db::texto::recortarBlancos(g.Text());
      linea += "<TD>" + (texto.isEmpty() ? QStringLiteral("&nbsp") : texto);
    }
    escribirLinea(linea);
  }

  escribirLinea("</TABLE>");
  for (const QString &linea : anexo)
    escribirLinea(linea);
  escribirLinea("</BODY>");
  escribirLinea("</HTML>");
  f.cerrar();
}

void AbreDocumento(UiServices &ui, const QString &archivo, bool oculto) {
  QString nombre = archivo;
  if (!nombre.contains(u'"') && nombre.contains(u' '))
    nombre = u'"' + nombre + u'"';
  if (ui.openDocument(nombre, oculto ? 0 : 6))
    return;
  // Without an application for the page the operator would not know that the
  // witness exists at all.
  ui.msgBox(
      QStringLiteral("No se pudo abrir el testigo: el escritorio no tiene una aplicación para este tipo de "
                     "archivo.\r\nEl testigo quedó guardado en:\r\n%1")
          .arg(archivo),
      vb::OKOnly | vb::Information, QStringLiteral("Aviso al operador"));
}

} // namespace zv::app
