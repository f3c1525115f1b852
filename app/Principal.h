#pragma once
// The program's entry and the choice of its mode by the command line.
#include <QStringList>

class QCoreApplication;

namespace zv::app {

// What a command line asks the program to do.
enum class ModoArranque {
  Ventana,   // the main window; without connection data the access dialog asks for it
  Ayuda,     // --help: the usage on standard output
  CrearDemo, // --crear-demo
  Lote,      // --lote
  Incorrecto // an option the program does not know
};

// The mode of the arguments after the program's name: the first one names
// the program's own forms; any other line is the main window's, where a
// long option ("--...") is wrong.
ModoArranque ElegirModo(const QStringList &args);

// Loads Qt's own Spanish texts (standard buttons, file dialogs, context
// menus) into the application; false when they are not installed.
bool InstalarTraduccionQt(QCoreApplication &aplicacion);

// The program's entry: options first, then the main window.
int principal(int argc, char **argv);
} // namespace zv::app
