#pragma once
// The import of a code-pair file into the recode sheet: each line gives a
// current and a new code, fed through the same editor, validation and
// navigation as typing them.
#include "app/HojaRecodificacion.h"
#include "platform/Kit.h"

#include <QString>
#include <functional>
#include <optional>

namespace zv::app {

struct ParArchivo {
  QString actual;
  QString nuevo;
};

// Splits a line at its first comma, else its first semicolon, else its first
// tab; nothing when it has none of them. The fields are kept as they are.
// A line with double quotes is read as spreadsheets write it: fields between
// quotes (a doubled quote inside is one), split at the first separator
// outside them, and only the first two fields taken.
std::optional<ParArchivo> SepararPar(const QString &linea);

// The text of a pair file: UTF-8 or UTF-16 when a byte-order mark says so,
// UTF-8 when the bytes are valid UTF-8 with some letter past ASCII, and
// otherwise the ANSI code page (Windows-1252).
QString TextoArchivoPares(const QByteArray &bytes);

// Puts one pair into the sheet at its current row, as typed with Enter after
// each code. A refused current code leaves the row for the next pair; a
// refused new code is emptied again after its Enter, so that the row is not
// recoded. Failures are thrown to the caller.
void CargarPar(HojaRecodificacion &hoja, const ParArchivo &par);

// The click of "&Cargar Archivo": asks, empties the sheet, lets the operator
// choose the file on the window's dialog and loads every line (ended by CR,
// CR LF or LF; its text as TextoArchivoPares reads it). The first line that
// holds a pair is a header, and skipped, when its first field has no digit
// and is not an account. Failures go to the sheet's error report under "CmdBuscar_Click":
// 4 retries the step, 5 goes on, anything else ends the import.
// `alCargar`, when given, hears of every line that holds a pair before it
// goes into the sheet: its number in the file (from 1), the pair and the
// sheet row it goes into; `alEncabezado` of the header skipped.
using AvisoLinea = std::function<void(int linea, const ParArchivo &par, int fila)>;
using AvisoEncabezado = std::function<void(int linea, const QString &texto)>;
void CmdBuscar_Click(HojaRecodificacion &hoja, kit::DialogoArchivo &dialogo, const AvisoLinea &alCargar = {},
                     const AvisoEncabezado &alEncabezado = {});

} // namespace zv::app
