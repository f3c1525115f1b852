#pragma once
// Small text rules shared from the data-access layer up: searches and
// replacements that ignore letter case, 1-based positions, blank trimming and
// the leading-number reading (Val).
#include <QString>

namespace zv::db::texto {

bool contiene(const QString &texto, const QString &buscado);
// 1-based position of buscado at or after desde (1-based), 0 when absent.
int posicion(const QString &texto, const QString &buscado, int desde = 1);
// Every occurrence replaced, ignoring case.
QString reemplazar(const QString &texto, const QString &viejo, const QString &nuevo);
// Blanks only (not tabs or line breaks), as the system's texts expect.
QString recortarBlancos(const QString &texto);
// The number a text starts with, read as Visual Basic's Val reads it: blanks,
// tabs and line feeds are skipped wherever they stand; then an optional sign,
// digits with at most one "." and an optional exponent (E or D, with its own
// sign), or "&H"/"&O" and hexadecimal/octal digits (a value up to &HFFFF is a
// 16-bit and one up to &HFFFFFFFF a 32-bit signed number, so "&HFFFF" is -1).
// Reading stops at the first other character; 0 when nothing can be read.
// The digits read are converted with correct rounding ("0.3" is 0.3). A value
// beyond the range of a double, or a radix number beyond 32 bits, throws the
// overflow error 6.
double valorNumerico(const QString &texto);
// A number as the shortest text that reads back alike.
QString numeroTexto(double valor);

} // namespace zv::db::texto
