// One "consultas.zvq" record to and from its fixed 1202 bytes in the ANSI
// code page.
#include "lookup/RegistroConsulta.h"

#include "platform/Texto1252.h"
#include "startup/Parametros.h"

namespace zv::lookup {

namespace {

// The text is encoded to code page 1252, cut to largo bytes and padded with blanks, so each field
// fills exactly largo bytes. For example, "AB" with largo 4 gives "AB  ". The cut counts bytes,
// not characters.
QByteArray campoFijo(const QString &texto, int largo) {
  QByteArray bytes = texto1252::codificar(texto).left(largo);
  if (bytes.size() < largo)
    bytes.append(QByteArray(largo - bytes.size(), ' '));
  return bytes;
}

// A short record is padded with blanks, so a field past its end reads as spaces instead of
// failing.
QString leerCampo(const QByteArray &bytes, int pos, int largo) {
  QByteArray campo = bytes.mid(pos, largo);
  if (campo.size() < largo)
    campo.append(QByteArray(largo - campo.size(), ' '));
  return texto1252::decodificar(campo);
}

} // namespace

QByteArray RegistroConsulta::aBytes() const {
  QByteArray r;
  r.reserve(Largo);
  r += campoFijo(Nombre, LargoNombre);
  r += campoFijo(Tabla, LargoTabla);
  r += campoFijo(Campos, LargoCampos);
  r += campoFijo(Condicion, LargoCondicion);
  // Each record ends with CR LF after its four fields.
  r += "\r\n";
  return r;
}

RegistroConsulta RegistroConsulta::desdeBytes(const QByteArray &bytes) {
  RegistroConsulta r;
  r.Nombre = leerCampo(bytes, PosNombre, LargoNombre);
  r.Tabla = leerCampo(bytes, PosTabla, LargoTabla);
  r.Campos = leerCampo(bytes, PosCampos, LargoCampos);
  r.Condicion = leerCampo(bytes, PosCondicion, LargoCondicion);
  return r;
}

// NUL and 0xFF characters are removed before the blanks are trimmed.
QString RegistroConsulta::Limpiar(const QString &campo) {
  QString s = campo;
  s.remove(QChar(0));
  s.remove(QChar(0xFF));
  return startup::RecortarBlancos(s);
}

} // namespace zv::lookup
