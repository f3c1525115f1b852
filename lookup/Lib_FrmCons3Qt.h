#pragma once
// The list lookup window on screen: a QDialog whose child widgets carry the
// control names of the window's logic ("ListView1", "CmbSearch" with its
// element number in the property "Index", "CmdAceptar" ...) and pass the
// operator's events to it. Positions come from the logic in twips, 15 to a
// pixel.
#include "lookup/Lib_FrmCons3.h"

#include <memory>

namespace zv::lookup {

std::unique_ptr<VistaLista> crearVistaListaQt(Lib_FrmCons3 &logica);

} // namespace zv::lookup
