#pragma once
// The witness report of a recode run: the sheet as an HTML table, written in
// the ANSI code page with CR LF line ends, and opened with the application
// associated with the file.
#include "app/HojaRecodificacion.h"
#include "platform/Ui.h"

#include <QString>
#include <QStringList>

namespace zv::app {

// "&nbsp" for one, otherwise "&nbsp;" repeated (nothing for zero or less).
QString EspaciosHTML(int cantidad);

// Writes the page for the sheet's current content, replacing the file. The
// background image is "stone.jpg" in the program folder; the title is the
// main window's caption. Walks the current cell through every data cell.
// Texts are composed (NFC); characters the code page lacks go as "&#N;".
// Failures of the file are thrown (AppError 75).
// `anexo`: HTML lines written after the table, before the page ends.
void GeneraTestigo(HojaRecodificacion &hoja, const QString &archivo, const QString &carpetaPrograma,
                   const QString &tituloVentana, const QStringList &anexo = {});

// Opens the file with its associated application: a name with blanks and no
// double quote goes enclosed in double quotes; shown hidden (0) with the
// flag, normally (6) without. When nothing can open it, a message tells the
// operator where the page was written.
void AbreDocumento(UiServices &ui, const QString &archivo, bool oculto = false);

} // namespace zv::app
