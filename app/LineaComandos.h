#pragma once
// The program's own command line: the options of each of its forms read with
// QCommandLineParser, the usage they make, and the one writer to standard
// output and standard error.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace zv::app {

// --crear-demo CARPETA [--asientos N]
struct OpcionesDemo {
  QString carpeta;
  int asientos = 0; // journal lines of the demo
};

// --lote ARCHIVO [--solo-sql | --simular] [--fusionar] [--renumerar] [--referencias] [--testigo SALIDA.htm]
//        [--deshacer PARES.txt] "<connection pairs>"
struct OpcionesLote {
  QString archivo;          // the pair file
  bool soloSql = false;     // only generate the batches
  bool fusionar = false;    // an existing new code is merged into
  bool renumerar = false;   // chains and cycles of codes run as a simultaneous renaming
  QString testigo;          // where the witness report goes; empty: none
  QString deshacer;         // where the pair file that undoes the run goes; empty: none
  bool simular = false;     // every pair run and rolled back, its rows counted
  bool referencias = false; // the current codes looked for outside the recode first
  QStringList conexion;     // the connection pairs of the normal command line
};

// Each reads the arguments that follow the program's name, the first of them
// being the form's own option; without a result, `motivo` says what is wrong.
// An argument with a single dash is none of the program's options (Qt's own
// ones, such as -platform, are single-dash): it counts as a plain argument.
std::optional<OpcionesDemo> LeerOpcionesDemo(const QStringList &args, QString &motivo);
std::optional<OpcionesLote> LeerOpcionesLote(const QStringList &args, QString &motivo);
// The main window's line: connection pairs and Qt's own arguments, none of
// the program's options.
bool LeerLineaVentana(const QStringList &args, QString &motivo);

// The command-line forms, each line starting with "uso:" or its indent.
QString Uso();
// The forms and what each option does, for --help.
QString Ayuda();

// Writes UTF-8 to standard output or error at once, so that the program's
// messages and batches keep their order with everything else written there.
void Escribir(std::FILE *f, const QString &texto);

} // namespace zv::app
