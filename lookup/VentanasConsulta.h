#pragma once
// What the lookup engine asks of its two windows, and how it gets them: a
// list window and a tree window are created for one lookup and discarded at
// its end. The windows are logic without a display; each shows itself
// through a view that the factory gives it (the Qt one in the program, a
// scripted one in tests).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace zv::lookup {

class Lib_FrmCons3;
class Lib_FrmCons3Tree;

using FabricaLista = std::function<std::unique_ptr<Lib_FrmCons3>()>;
using FabricaArbol = std::function<std::unique_ptr<Lib_FrmCons3Tree>()>;

} // namespace zv::lookup
