#pragma once
// The configurable lookup engine: callers set its request properties, run a
// lookup and read what the operator chose. This part holds its properties,
// its creation and the hand-over of the definition file from the start-up.
#include "lookup/VentanasConsulta.h"
#include "startup/MotorConsultas.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace zv::startup {
class ModuloGlobal;
}

namespace zv::lookup {

class Lib_ClsCons3 : public startup::MotorConsultas {
public:
  // Reads a configuration key of the company database (the global module's Cfg).
  using LectorConfiguracion = std::function<QString(const QString &clave)>;

  explicit Lib_ClsCons3(LectorConfiguracion cfg);
  // The program's engine: configuration, database and messages of the
  // global module, and the Qt windows.
  explicit Lib_ClsCons3(startup::ModuloGlobal &global);
  ~Lib_ClsCons3() override;
  Lib_ClsCons3(const Lib_ClsCons3 &) = delete;
  Lib_ClsCons3 &operator=(const Lib_ClsCons3 &) = delete;

  // Stock-level colours of article lookups; the number 0 when not configured.
  QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
  QString MuestraStock; // "SI" turns on stock colouring in the list window
  // Collections; std::nullopt is an unset reference.
  std::optional<QStringList> CmpsDevueltos;
  std::optional<QVariantList> Valores;
  std::optional<QVariantList> Cantidades;
  bool Checks = false;
  QVariant ValorDevuelto{QString()}; // empty until a lookup returns
  QString gConnString;
  QString gRutaMascaraConsultas;
  bool gUsarMascarasConsultas = false;
  bool UsaCantidades = false;
  QString CampoDevuelto;

  // The LIKE search setting handed to the list window.
  bool UsaConsultaLike() const { return usaConsultaLike_; }

  void GrabaConsultaDefault() {}

  // ---- the lookup ------------------------------------------------------------------------
  // The services a lookup needs; without them (an engine made from a
  // configuration reader only) a lookup does nothing.
  startup::ModuloGlobal *global = nullptr;
  // The windows of one lookup; empty: the Qt ones.
  FabricaLista fabricaLista;
  FabricaArbol fabricaArbol;

  // One lookup: `sql` is a table or view, or a whole query. The results are
  // left in ValorDevuelto, Valores and Cantidades; the caller's CmpsDevueltos
  // comes back unset whenever a window was shown.
  void ConsultaSearch(const QString &sql, std::optional<QStringList> &CmpsDevueltos, QString &Clave,
                      QString &CampoBusqueda, QString &Where, QString &SentenciaOpcional, bool &TreeView,
                      QString &ValoresDefault);
  // The query ConsultaSearch handed to its last window ("" when none).
  const QString &UltimaConsulta() const { return ultimaConsulta_; }

  // ---- option dialogs on the list window --------------------------------------------------
  // Opc: the options, or one list holding them as its first element.
  QString CheckOpciones(const QString &Titulo, std::optional<QStringList> &CmpsDevueltos, const QVariantList &Opc);
  QString MenuOpciones(const QString &Titulo, const QVariantList &Opc);
  QString ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QString &Separador);

  // startup::MotorConsultas
  void FijarMascaras(const QString &connString, bool usarMascaras, const QString &ruta) override;
  void GrabarCatalogo() override;

private:
  void Class_Initialize();
  void Class_Terminate();

  // The definition-file path of a lookup; false when the lookup ends there
  // (a definition that names a single column and no search column).
  bool consultaDeArchivo(const QString &sql, QString &CampoBusqueda, const QString &Where, const QString &top,
                         bool &hallada, QString &consulta);
  QString consultaDerivada(const QString &sql, QString &CampoBusqueda, const QString &Where,
                           const QString &SentenciaOpcional, const QString &top);
  FabricaLista lista();
  FabricaArbol arbol();

  LectorConfiguracion cfg_;
  bool usaConsultaLike_ = false;
  QString ultimaConsulta_;
};

} // namespace zv::lookup
