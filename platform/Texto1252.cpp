// Windows-1252 text files read and written by lines, and the HTML character
// references for what the code page lacks.
#include "platform/Texto1252.h"

#include <QFileInfo>

namespace zv::texto1252 {

namespace {

// Characters of the bytes 0x80-0x9F. The five bytes the code page leaves
// undefined keep the control character of the same value, so that they come
// back unchanged when written.
constexpr char16_t kAltos[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF give the byte of the same value. Others are looked
// up in kAltos to give a byte from 0x80 to 0x9F, and anything not found becomes '?'.
char byteDe(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return char(c);
  for (int i = 0; i < 32; ++i)
    if (kAltos[i] == c)
      return char(0x80 + i);
  return '?';
}

[[noreturn]] void fallaArchivo(long numero, const QString &ruta, const QString &detalle) {
  // The not-found error names only the path; every other number also adds the system's detail
  // text.
  throw AppError(numero,
                 numero == ErrArchivoNoEncontrado
                     ? QStringLiteral("No se encontró el archivo: %1").arg(ruta)
                     : QStringLiteral("Error de acceso a la ruta o el archivo: %1 (%2)").arg(ruta, detalle),
                 QStringLiteral("Texto1252"));
}

} // namespace

// Each byte becomes exactly one character, with 0x80 to 0x9F going through kAltos. Decoding
// therefore never fails, and the text has as many characters as there are bytes.
QString decodificar(const QByteArray &bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    out.append(QChar(b >= 0x80 && b < 0xA0 ? kAltos[b - 0x80] : char16_t(b)));
  }
  return out;
}

// '?' is tested directly because byteDe also returns '?' for characters it cannot map.
bool enCodigo(char32_t caracter) { return caracter == U'?' || byteDe(caracter) != '?'; }

QByteArray codificar(const QString &textoOriginal) {
  // Composing the text first turns a letter plus a combining accent into one precomposed
  // character, which the code page may hold.
  const QString texto = textoOriginal.normalized(QString::NormalizationForm_C);
  QByteArray out;
  out.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    // A surrogate pair becomes a single '?' rather than two. A lone surrogate goes through byteDe
    // and also becomes '?'.
    if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
      ++i; // one character outside the code page
      out.append('?');
      continue;
    }
    out.append(byteDe(c.unicode()));
  }
  return out;
}

// Characters the code page holds are kept; others become decimal references to their code point,
// with a surrogate pair counted as one character. For example, U+4E2D gives "&#20013;", and a lone
// surrogate gives "&#65533;".
QString conReferenciasHtml(const QString &textoOriginal) {
  const QString texto = textoOriginal.normalized(QString::NormalizationForm_C);
  QString out;
  out.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    char32_t punto = c.unicode();
    if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
      punto = QChar::surrogateToUcs4(c, texto.at(++i));
    else if (c.isSurrogate())
      punto = QChar::ReplacementCharacter; // half a pair names no character
    if (enCodigo(punto))
      out.append(c);
    else
      out += QStringLiteral("&#%1;").arg(quint32(punto));
  }
  return out;
}

// CR, LF and CRLF each end a line. A final line without a terminator is kept, but a trailing
// terminator adds no empty line. So "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "" and
// "b".
QStringList dividirLineas(const QString &texto) {
  QStringList lineas;
  qsizetype inicio = 0;
  const qsizetype n = texto.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = texto.at(i);
    if (c != u'\r' && c != u'\n')
      continue;
    lineas.append(texto.mid(inicio, i - inicio));
    if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
      ++i;
    inicio = i + 1;
  }
  if (inicio < n)
    lineas.append(texto.mid(inicio));
  return lineas;
}

QByteArray leerBytes(const QString &ruta) {
  QFile f(ruta);
  // A missing path, or one that is not a regular file, gives the not-found error before any open.
  // Open and read failures give the access error.
  if (!QFileInfo(ruta).isFile())
    fallaArchivo(ErrArchivoNoEncontrado, ruta, {});
  if (!f.open(QIODevice::ReadOnly))
    fallaArchivo(ErrAccesoArchivo, ruta, f.errorString());
  QByteArray datos = f.readAll();
  if (f.error() != QFileDevice::NoError)
    fallaArchivo(ErrAccesoArchivo, ruta, f.errorString());
  return datos;
}

void escribirBytes(const QString &ruta, const QByteArray &datos) {
  QFile f(ruta);
  // Fails unless the file opens, every byte is written and the flush succeeds. An existing file is
  // truncated first.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size() || !f.flush())
    fallaArchivo(ErrAccesoArchivo, ruta, f.errorString());
}

QString leerTexto(const QString &ruta) { return decodificar(leerBytes(ruta)); }

QStringList leerLineas(const QString &ruta) { return dividirLineas(leerTexto(ruta)); }

void escribirLineas(const QString &ruta, const QStringList &lineas, const QString &finDeLinea, bool agregar) {
  // Goes through Escritor, so each line is encoded the same way and followed by finDeLinea.
  Escritor e;
  e.abrir(ruta, agregar, finDeLinea);
  for (const QString &l : lineas)
    e.escribirLinea(l);
  e.cerrar();
}

void escribirTexto(const QString &ruta, const QString &texto, bool agregar) {
  Escritor e;
  e.abrir(ruta, agregar);
  e.escribir(texto);
  e.cerrar();
}

void Lector::abrir(const QString &ruta) {
  // The whole file is read and split at open, so later changes to the file are not seen. Because
  // cerrar runs first, a failed read leaves the reader closed.
  cerrar();
  lineas_ = leerLineas(ruta);
  abierto_ = true;
}

QString Lector::leerLinea() {
  // Reading past the last line throws rather than returning empty text.
  if (fin())
    throw AppError(62, QStringLiteral("La entrada pasó del final del archivo"), QStringLiteral("Texto1252"));
  return lineas_.at(pos_++);
}

void Lector::cerrar() {
  lineas_.clear();
  pos_ = 0;
  abierto_ = false;
}

void Escritor::abrir(const QString &ruta, bool agregar, const QString &finDeLinea) {
  // Any previous file is closed first. The new one is kept only after it opens successfully.
  cerrar();
  auto f = std::make_unique<QFile>(ruta);
  const QIODevice::OpenMode modo = QIODevice::WriteOnly | (agregar ? QIODevice::Append : QIODevice::Truncate);
  if (!f->open(modo))
    fallaArchivo(ErrAccesoArchivo, ruta, f->errorString());
  archivo_ = std::move(f);
  fin_ = finDeLinea;
}

void Escritor::escribir(const QString &texto) {
  if (!archivo_)
    throw AppError(52, QStringLiteral("Nombre o número de archivo incorrecto"), QStringLiteral("Texto1252"));
  // Each call encodes its text separately, so a line written in pieces is composed piece by piece.
  const QByteArray datos = codificar(texto);
  if (archivo_->write(datos) != datos.size())
    fallaArchivo(ErrAccesoArchivo, archivo_->fileName(), archivo_->errorString());
}

void Escritor::escribirLinea(const QString &texto) { escribir(texto + fin_); }

void Escritor::cerrar() {
  if (!archivo_)
    return;
  // Ownership is moved out before flushing, so the writer is closed even when the flush fails, and
  // a second cerrar does nothing. The error is thrown only after the file is closed.
  auto f = std::move(archivo_);
  const bool ok = f->flush();
  f->close();
  if (!ok)
    fallaArchivo(ErrAccesoArchivo, f->fileName(), f->errorString());
}

} // namespace zv::texto1252
