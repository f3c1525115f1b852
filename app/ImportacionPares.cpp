// The import of a pair file: each line split into its current and new code,
// which are typed into the sheet as the operator would type them.
#include "app/ImportacionPares.h"

#include "platform/ProtocoloError.h"
#include "platform/Texto1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace zv::app {

namespace {

const QString kPregunta = QStringLiteral("El archivo debe tener el Codigo actual coma Codigo nuevo (2 campos "
                                         "separado por coma (,) o punto y coma ( ; ) o tab)") +
                          QStringLiteral("\r\n") + QStringLiteral("¿Realmente desea cargar un archivo?");

// One code through the editor of column `col`, confirmed with Enter.
// Each statement is a step of the caller's trap.
template <typename Paso>
void entrarCodigo(HojaRecodificacion &hoja, int col, const QString &codigo, Paso &&paso) {
  Grilla &g = hoja.MSFlexGrid1;
  EditorCelda &e = hoja.txtedit;
  paso([&] { hoja.setCol(col); });
  paso([&] { hoja.MsflexGridEdt(g, e, vb::KeyReturn); });
  paso([&] { hoja.textpropiedades(e, col); });
  paso([&] { e.Text = codigo; });
  paso([&] { hoja.validar(); });
  paso([&] { hoja.EditKeyCode(g, e, vb::KeyReturn, 0); });
}

void cargar(HojaRecodificacion &hoja, const ParArchivo &par,
            const std::function<bool(const std::function<void()> &)> &paso) {
  entrarCodigo(hoja, 0, par.actual, paso);
  paso([&] { hoja.ceder(); });
  // A refused current code is overwritten by the next line in the same row.
  if (hoja.HayError)
    return;
  const int fila = hoja.MSFlexGrid1.Row();
  entrarCodigo(hoja, 2, par.nuevo, paso);
  // Enter wrote the refused text; it must not stay for the run.
  if (hoja.HayError)
    paso([&] { hoja.MSFlexGrid1.setTextMatrix(fila, 2, QString()); });
}

} // namespace

namespace {

const QChar kComilla = u'"';

// The fields of a line split at `separador`. A field that begins with a
// double quote runs to its closing quote, with each doubled quote inside
// standing for one, as spreadsheets write them; other fields are taken as
// they stand.
QStringList camposCsv(const QString &linea, QChar separador) {
  QStringList campos;
  const qsizetype n = linea.size();
  qsizetype i = 0;
  while (true) {
    QString campo;
    if (i < n && linea.at(i) == kComilla) {
      ++i;
      while (i < n) {
        if (linea.at(i) == kComilla) {
          if (i + 1 < n && linea.at(i + 1) == kComilla) {
            campo += kComilla;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo += linea.at(i++);
      }
      // What follows the closing quote up to the separator stays with it.
      const qsizetype fin = linea.indexOf(separador, i);
      campo += linea.mid(i, fin < 0 ? -1 : fin - i);
      i = fin;
    } else {
      const qsizetype fin = linea.indexOf(separador, i);
      campo = linea.mid(i, fin < 0 ? -1 : fin - i);
      i = fin;
    }
    campos << campo;
    if (i < 0)
      break;
    ++i;
  }
  return campos;
}

bool contieneDigito(const QString &texto) {
  return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

std::optional<ParArchivo> SepararPar(const QString &linea) {
  // A line with quoted fields is read as a spreadsheet writes it: the
  // separator is the first one outside the quotes, and columns past the
  // second (a description, say) are left out.
  if (linea.contains(kComilla)) {
    bool dentro = false;
    bool fuera[3] = {false, false, false};
    const QChar separadores[3] = {u',', u';', u'\t'};
    for (const QChar c : linea) {
      if (c == kComilla)
        dentro = !dentro; // a doubled quote turns it twice
      for (int k = 0; k < 3 && !dentro; ++k)
        fuera[k] = fuera[k] || c == separadores[k];
    }
    for (int k = 0; k < 3; ++k)
      if (fuera[k]) {
        const QStringList campos = camposCsv(linea, separadores[k]);
        return ParArchivo{campos.at(0), campos.at(1)};
      }
    return std::nullopt;
  }
  qsizetype i = linea.indexOf(u',');
  if (i < 0)
    i = linea.indexOf(u';');
  if (i < 0)
    i = linea.indexOf(u'\t');
  if (i < 0)
    return std::nullopt;
  return ParArchivo{linea.left(i), linea.mid(i + 1)};
}

void CargarPar(HojaRecodificacion &hoja, const ParArchivo &par) {
  cargar(hoja, par, [](const std::function<void()> &p) {
    p();
    return true;
  });
}

void CmdBuscar_Click(HojaRecodificacion &hoja, kit::DialogoArchivo &dialogo, const AvisoLinea &alCargar,
                     const AvisoEncabezado &alEncabezado) {
  Trampa t([&hoja](const AppError &e) {
    return hoja.InformarError ? hoja.InformarError(e, QStringLiteral("CmdBuscar_Click")) : vb::Abort;
  });
  // The button takes the focus: an open editor is left first.
  hoja.darFocoOtro();

  int respuesta = vb::No;
  t([&] {
    respuesta = hoja.ui().msgBox(kPregunta, vb::YesNo + vb::Question, QStringLiteral("Aviso al Operador"));
  });
  if (!t || respuesta == vb::No)
    return;
  t([&] { hoja.InicializaGrid2(); });
  t([&] { hoja.setRow(1); });
  t([&] {
    dialogo.Opcion = true;
    dialogo.Titulo = QStringLiteral("Importación de Archivos");
  });
  t([&] { dialogo.MostrarAbrir(); });
  if (!t || dialogo.Cancelado)
    return;
  const QString archivo = dialogo.NombreArchivo;

  QStringList lineas;
  if (!t([&] { lineas = texto1252::dividirLineas(TextoArchivoPares(texto1252::leerBytes(archivo))); }))
    return;
  auto paso = [&t](const std::function<void()> &p) { return t(p); };
  bool primero = true;
  for (int numero = 1; t && numero <= lineas.size(); ++numero) {
    const std::optional<ParArchivo> par = SepararPar(lineas.at(numero - 1));
    if (!par)
      continue;
    // A spreadsheet's first line names its columns: it is not a pair when
    // its first field is a name (no digit in it) and not an account. A
    // mistyped code keeps its digits, and is refused as any other line.
    if (std::exchange(primero, false) && !contieneDigito(par->actual)) {
      bool cuenta = true;
      if (!t([&] { cuenta = hoja.validador().EsCuenta(par->actual.trimmed()); }))
        break;
      if (!cuenta) {
        if (alEncabezado)
          alEncabezado(numero, lineas.at(numero - 1));
        continue;
      }
    }
    if (alCargar)
      alCargar(numero, *par, hoja.MSFlexGrid1.Row());
    cargar(hoja, *par, paso);
  }
}

QString TextoArchivoPares(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  // "Unicode text" of spreadsheet programs: UTF-16 with its byte-order mark.
  if (bytes.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
  // Without a mark, text that is valid UTF-8 and not plain ASCII is taken as
  // UTF-8: Windows-1252 text with accents is almost never valid UTF-8.
  const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
  if (!ascii) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (!utf8.hasError())
      return texto;
  }
  return texto1252::decodificar(bytes);
}

} // namespace zv::app
