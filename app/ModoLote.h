#pragma once
// The batch mode: the program's own import and save commands run without a
// window, for administrators and scripts. Every notice and message goes to
// standard error as "title: text" and is answered by the options; each batch
// is also written to standard output, and the rows each pair moved (or would
// move, simulated) to standard error.
//
//   recodificador --lote ARCHIVO [--solo-sql | --simular] [--fusionar] [--renumerar] [--referencias]
//                 [--testigo SALIDA.htm] [--deshacer PARES.txt] "<connection pairs>"
//
// A message about one pair starts with the line of the file it came from
// and its codes. Exit status: 0 when every row with something in it was
// recoded (or generated), 1 when any was refused or failed (or the sheet was
// refused as a whole), 2 for usage, connection or login failures.
#include "app/LineaComandos.h"

#include <QString>

namespace zv::app {

namespace salidaLote {
constexpr int Completo = 0;
constexpr int ConRechazos = 1;
constexpr int SinInicio = 2;
} // namespace salidaLote

// The summary line of a run.
QString ResumenLote(int procesados, int rechazados, int conError);

// The batch run with the options read from the program's command line;
// returns the exit status.
int ModoLote(int argc, char **argv, const OpcionesLote &op);

} // namespace zv::app
