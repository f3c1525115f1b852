#pragma once
// The save dialog that answering Yes to the witness question opens.
#include "app/ProcesoPrincipal.h"
#include "platform/Ui.h"

namespace zv::test {

inline FileDialogRequest pedidoTestigo() {
  FileDialogRequest pedido;
  pedido.filter = app::Lib_ClsRecodificacion::FiltroTestigo();
  pedido.defaultExtension = ".htm";
  pedido.flag = true;
  pedido.save = true;
  return pedido;
}

} // namespace zv::test
