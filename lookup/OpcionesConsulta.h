#pragma once
// The lookup engine's option dialogs, on a fresh list window each: marking
// any number of given options, picking one of them, or picking one line of a
// text file. They run with failures skipped step by step; the only message is
// the one for a missing file.
#include "lookup/VentanasConsulta.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace zv::startup {
class ModuloGlobal;
}

namespace zv::lookup {

// Opc: the options; when its first element is itself a list (QVariantList or
// QStringList), that list is the options.

// Each option's first character is its mark ("1": starts marked) and the rest
// is shown. Valores receives the marked options' texts after accept, and is
// unset after cancel. Returns empty text.
QString CheckOpciones(const FabricaLista &fabrica, const QString &Titulo, const QVariantList &Opc,
                      std::optional<QVariantList> &Valores);

// The chosen option's text; empty after cancel.
QString MenuOpciones(const FabricaLista &fabrica, const QString &Titulo, const QVariantList &Opc);

// The chosen line of a Windows-1252 text file (CR LF or CR ends a line; a
// lone LF stays in it); empty after cancel. A file that cannot be read is
// reported and gives empty text.
QString ConsultaDesdeArchivo(const FabricaLista &fabrica, startup::ModuloGlobal &global, const QString &Titulo,
                             const QString &QueArchivo);

// The lines of a text as ConsultaDesdeArchivo reads them.
QStringList LineasArchivoConsulta(const QString &texto);

} // namespace zv::lookup
