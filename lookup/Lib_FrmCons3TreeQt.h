#pragma once
// The tree lookup window on screen: a QDialog whose child widgets carry the
// control names of the window's logic and pass the operator's events to it.
#include "lookup/Lib_FrmCons3Tree.h"

#include <memory>

namespace zv::lookup {

std::unique_ptr<VistaArbol> crearVistaArbolQt(Lib_FrmCons3Tree &logica);

} // namespace zv::lookup
