// One lookup of the engine: the query is made from the caller's whole query,
// from the table's definition in "consultas.zvq", or from the table's own
// columns; the list or the tree window shows it, and what the operator chose
// is left in the engine's properties.
#include "lookup/Lib_ClsCons3.h"

#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/OpcionesConsulta.h"
#include "lookup/RegistroConsulta.h"
#include "platform/Kit.h"
#include "platform/ProtocoloError.h"
#include "startup/ModuloGlobal.h"
#include "startup/Parametros.h"

#include <QFile>

namespace zv::lookup {

namespace {

// Table names are compared without regard to case, so "vt_clientes" matches "VT_CLIENTES".
bool igual(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// " WHERE " before a condition that says something.
QString donde(const QString &condicion) {
  // Callers append the condition right after this, so a blank condition adds neither the keyword
  // nor any text.
  return condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
}

} // namespace

// The default factory captures this engine and dereferences global when it is called, so it is
// only called while global is set.
FabricaLista Lib_ClsCons3::lista() {
  if (fabricaLista)
    return fabricaLista;
  return [this] { return std::make_unique<Lib_FrmCons3>(*global); };
}

FabricaArbol Lib_ClsCons3::arbol() {
  if (fabricaArbol)
    return fabricaArbol;
  return [this] { return std::make_unique<Lib_FrmCons3Tree>(*global); };
}

// The whole definition file is read and split into fixed records of Largo bytes. The first record
// whose cleaned table equals the trimmed sql is used. When none matches, the result is true with
// hallada false and consulta untouched, and the caller falls back to the derived query.
bool Lib_ClsCons3::consultaDeArchivo(const QString &sql, QString &CampoBusqueda, const QString &Where,
                                     const QString &top, bool &hallada, QString &consulta) {
  hallada = false;
  QByteArray bytes;
  ignorarFalla([&] {
    QFile f(gRutaMascaraConsultas);
    // A file that cannot be read holds no definition for the table.
    if (f.open(QIODevice::ReadOnly))
      bytes = f.readAll();
  });
  RegistroConsulta registro;
  const QString buscada = sql.trimmed();
  for (qint64 pos = 0; pos < bytes.size() && !hallada; pos += RegistroConsulta::Largo) {
    registro = RegistroConsulta::desdeBytes(bytes.mid(pos, RegistroConsulta::Largo));
    hallada = igual(RegistroConsulta::Limpiar(registro.Tabla), buscada);
  }
  if (!hallada)
    return true;

  QString tabla = RegistroConsulta::Limpiar(registro.Tabla);
  // The bars become commas and one comma is dropped at each end: "|DESCRIPCION|IDARTICULO|" gives
  // "DESCRIPCION,IDARTICULO". A definition with no fields selects "*".
  QString campos = kit::Utilidades::Reemplazar(registro.Campos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
  if (campos.startsWith(u','))
    campos.remove(0, 1);
  if (campos.endsWith(u','))
    campos.chop(1);
  if (campos.trimmed().isEmpty())
    campos = QStringLiteral("*");

  // Without a search column from the caller, the first listed field becomes the search column,
  // such as DESCRIPCION. A single field or "*" has no comma, so the operator is warned and the
  // whole lookup ends.
  if (CampoBusqueda.isEmpty()) {
    if (!campos.contains(u',')) {
      ignorarFalla([&] {
        global->entorno.ui.msgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                  vb::OKOnly + vb::Information, QStringLiteral("Aviso al operador"));
      });
      return false;
    }
    CampoBusqueda = campos.left(campos.indexOf(u','));
  }

  // The record's own condition wins, and the caller's Where is used only when the record has none.
  QString condicion = RegistroConsulta::Limpiar(registro.Condicion);
  if (condicion.isEmpty() && !Where.trimmed().isEmpty())
    condicion = Where;
  // Clients and suppliers that left, and suspended articles, are not offered
  // unless the definition says otherwise.
  QString porDefecto;
  // These defaults only fill a condition that is still blank. Article lookups also read
  // VT_MA_ARTICULOS instead of the view named in the record.
  if (igual(tabla, QStringLiteral("VT_PROVEEDORES")) || igual(tabla, QStringLiteral("VT_CLIENTES"))) {
    porDefecto = QStringLiteral("Dada_De_Baja = 0");
  } else if (igual(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
    tabla = QStringLiteral("VT_MA_ARTICULOS");
    porDefecto = QStringLiteral("SUSPENDIDO = 0");
  }
  if (condicion.trimmed().isEmpty() && !porDefecto.isEmpty())
    condicion = porDefecto;

  const QString inicio = QStringLiteral("SELECT TOP ") + top + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") + tabla;
  // For CLIENTES with top 1000 and no condition, this gives "SELECT TOP 1000
  // RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY
  // RAZON_SOCIAL".
  if (!CampoBusqueda.isEmpty())
    consulta = inicio + QStringLiteral("  with(nolock) ") + donde(condicion) + condicion + QStringLiteral(" ORDER BY ") +
               CampoBusqueda;
  else
    consulta = inicio + QStringLiteral(" with(nolock) ") + donde(condicion) + condicion;
  return true;
}

// A non-empty SentenciaOpcional is returned as the query. Three tables have fixed columns and a
// fixed search column, and any other table is probed for its columns.
QString Lib_ClsCons3::consultaDerivada(const QString &sql, QString &CampoBusqueda, const QString &Where,
                                       const QString &SentenciaOpcional, const QString &top) {
  if (!SentenciaOpcional.isEmpty())
    return SentenciaOpcional;
  QString campos;
  if (igual(sql, QStringLiteral("V_TA_Unidad"))) {
    campos = QStringLiteral("Descripcion,IdUnidad,");
    CampoBusqueda = QStringLiteral("IdUnidad");
  } else if (igual(sql, QStringLiteral("V_TA_DEPOSITO"))) {
    campos = QStringLiteral("Descripcion,Unidad,IdDeposito,");
    CampoBusqueda = QStringLiteral("IdDeposito");
  } else if (igual(sql, QStringLiteral("V_TA_STATUS"))) {
    campos = QStringLiteral("Descripcion,Tipo,CodigoEstado,");
    CampoBusqueda = QStringLiteral("CodigoEstado");
  } else {
    // The table's own columns, each put in front of the list; the search
    // column is a description when there is one.
    db::DB_Dll &db = global->principal();
    ado::Recordset rs;
    ignorarFalla([&] {
      QString prueba = QStringLiteral("select top 1 * from ") + sql;
      db.AbrirRecordset(prueba, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    });
    const bool conFechas = igual(sql, QStringLiteral("v_mv_mutuales")) || igual(sql, QStringLiteral("V_MV_TROPA_STOCK"));
    int n = 0;
    // A probe that failed leaves the recordset closed, so no columns are read and the query
    // selects " * ".
    ignorarFalla([&] { n = rs.state() == ado::adStateOpen ? rs.fieldCount() : 0; });
    for (int i = 0; i < n; ++i) {
      ignorarFalla([&] {
        const QString nombre = rs.field(i).name();
        const QString k = nombre.toUpper();
        if (k == QLatin1String("ID") || k == QLatin1String("FECHAHORA_MODIFICACION") ||
            k == QLatin1String("FECHAHORA_GRABACION")) {
          if (!conFechas)
            return;
          CampoBusqueda = nombre;
        } else if (k == QLatin1String("DESCRIPCION") || k == QLatin1String("NOMBRE") ||
                   k == QLatin1String("DETALLE")) {
          CampoBusqueda = nombre;
        } else if (campos.isEmpty()) {
          CampoBusqueda = nombre;
        }
        campos = nombre + QLatin1Char(',') + campos;
      });
    }
    ignorarFalla([&] { db.CierraRecordset(rs); });
  }
  // The trailing comma left by the last column is dropped.
  campos = campos.trimmed().isEmpty() ? QStringLiteral(" * ") : campos.left(campos.size() - 1);
  // The condition carries a leading blank, and donde trims it before testing, so a blank Where
  // adds no WHERE.
  const QString condicion = QLatin1Char(' ') + Where;
  return QStringLiteral("SELECT TOP ") + top + QLatin1Char(' ') + campos + QStringLiteral(" FROM ") + sql +
         donde(condicion) + condicion + QStringLiteral(" ORDER BY ") + CampoBusqueda;
}

void Lib_ClsCons3::ConsultaSearch(const QString &sql, std::optional<QStringList> &CmpsDevueltos, QString &Clave,
                                  QString &CampoBusqueda, QString &Where, QString &SentenciaOpcional,
                                  bool &TreeView, QString &ValoresDefault) {
  ultimaConsulta_.clear();
  if (!global)
    return;
  // A failing step is skipped and the lookup goes on; the windows report
  // their own failures.
  ignorarFalla([&] {
    // Wrapping keeps the caller's condition as one term when more is joined to it: "a=1 or b=2"
    // becomes " (a=1 or b=2) ". The caller's Where is changed in place.
    if (Where.trimmed().size() > 1 && !Where.startsWith(u'('))
      Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
  });
  qint64 n = 0;
  // TopConsArt sets how many rows a query returns. A missing, non-numeric or non-positive value
  // gives 1000, and so does an engine with no configuration reader.
  ignorarFalla([&] { n = qint64(startup::ValorNumerico(cfg_ ? cfg_(QStringLiteral("TopConsArt")) : QString())); });
  if (n <= 0)
    n = 1000;
  const QString top = QString::number(n);

  QString consulta = sql;
  // The word SELECT anywhere in the text, in any case, marks a whole query that is used as given.
  const bool completa = sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive);
  if (!completa) {
    // The definition file is consulted only when it is enabled and still exists. A false result
    // from it ends the lookup with no window shown.
    bool hallada = false;
    // A definition file gone since the start-up is a file without the table.
    if (gUsarMascarasConsultas && kit::InfoSistema::ExisteArchivo(gRutaMascaraConsultas) &&
        !consultaDeArchivo(sql, CampoBusqueda, Where, top, hallada, consulta))
      return;
    if (!hallada)
      consulta = consultaDerivada(sql, CampoBusqueda, Where, SentenciaOpcional, top);
  } else {
    // A whole query reads VT_MA_ARTICULOS, as the file path does for articles. A non-blank Where
    // is appended at its end, with " WHERE " put in front when it contains no WHERE, and the
    // caller sees that change.
    ignorarFalla([&] {
      if (consulta.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive))
        consulta = kit::Utilidades::ReemplazarTexto(consulta, QStringLiteral("V_MA_ARTICULOS"),
                                                    QStringLiteral("VT_MA_ARTICULOS"));
    });
    ignorarFalla([&] {
      if (!Where.trimmed().isEmpty()) {
        if (!Where.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
          Where = QStringLiteral(" WHERE ") + Where;
        consulta += Where;
      }
    });
  }
  // Paths that return earlier leave this empty, because it was cleared on entry.
  ultimaConsulta_ = consulta;

  std::unique_ptr<Lib_FrmCons3> ventanaLista;
  // The tree window receives the query, the returned field and the check flag. After it closes,
  // its value and collection are copied back, and Checks goes back to false, so each lookup that
  // wants check boxes sets it again.
  if (TreeView) {
    std::unique_ptr<Lib_FrmCons3Tree> ventana;
    ignorarFalla([&] { ventana = arbol()(); });
    if (ventana) {
      ignorarFalla([&] {
        ventana->sql = consulta;
        ventana->CampoDevuelto = CampoDevuelto;
        ventana->CheckBoxes = Checks;
        Valores.reset();
      });
      ignorarFalla([&] { ventana->MostrarModal(); });
      ignorarFalla([&] {
        ValorDevuelto = ventana->ValorDevuelto;
        Valores = ventana->Valores;
        Checks = false;
      });
      ignorarFalla([&] { ventana->Form_Unload(); });
    }
  } else {
    ignorarFalla([&] { ventanaLista = lista()(); });
    if (Lib_FrmCons3 *v = ventanaLista.get()) {
      ignorarFalla([&] {
        v->StkNivel1 = StkNivel1;
        v->StkNivel2 = StkNivel2;
        v->StkNivel3 = StkNivel3;
        v->StkNivel4 = StkNivel4;
        v->MuestraStock = MuestraStock;
        v->CfgUsaConsultaLIKE = usaConsultaLike_;
        // The list sorts itself only when the query brings no ORDER BY of its own.
        v->OrdenarPorLwv = !consulta.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
        // Clave is typed into the first search box when the window loads, which selects the first
        // row that starts with it.
        v->FiltroInicial = Clave;
        v->CampoBusqueda = CampoBusqueda;
      });
      ignorarFalla([&] {
        // An engine given no connection string takes the main database's one and keeps it for
        // later lookups.
        if (gConnString.isEmpty())
          gConnString = global->principal().gConnString;
      });
      ignorarFalla([&] {
        v->sql = consulta;
        v->gConnString = gConnString;
        v->CampoDevuelto = CampoDevuelto;
        v->CheckBoxes = Checks;
        v->UsaCantidades = UsaCantidades;
        v->ValoresDefault = ValoresDefault;
        // Both the engine's and the window's collections are reset, so the results come only from
        // this showing. The window receives the caller's CmpsDevueltos parameter, not the engine's
        // member of the same name.
        Valores.reset();
        Cantidades.reset();
        v->CmpsDevueltos = CmpsDevueltos;
        v->Valores.reset();
        v->Cantidades.reset();
      });
      // Marks start cleared whatever the defaults marked.
      if (Checks) {
        // Loading now gives the rows their default marks so that they can be cleared. MostrarModal
        // does not load again, because a window loads once until Form_Unload.
        ignorarFalla([&] { v->Cargar(); });
        ignorarFalla([&] { v->DesmarcarTodas(); });
      }
      ignorarFalla([&] { v->MostrarModal(); });
      ignorarFalla([&] {
        Checks = false;
        Valores = v->Valores;
        Cantidades = v->Cantidades;
        ValorDevuelto = v->ValorDevuelto;
        v->CampoDevuelto.clear();
      });
    }
  }

  // The end of every lookup that showed a window.
  CampoDevuelto.clear();
  // The caller's field list is emptied and left unset.
  if (CmpsDevueltos) {
    CmpsDevueltos->clear();
    CmpsDevueltos.reset();
  }
  // The list window is unloaded only after its results were copied, and unloading may also save
  // its column widths.
  if (ventanaLista) {
    ignorarFalla([&] {
      ventanaLista->Valores.reset();
      ventanaLista->Cantidades.reset();
    });
    ignorarFalla([&] { ventanaLista->Form_Unload(); });
  }
}

QString Lib_ClsCons3::CheckOpciones(const QString &Titulo, std::optional<QStringList> &, const QVariantList &Opc) {
  if (!global)
    return {};
  // The engine's Valores is passed to the option dialog, so the marked options are left there.
  return lookup::CheckOpciones(lista(), Titulo, Opc, Valores);
}

QString Lib_ClsCons3::MenuOpciones(const QString &Titulo, const QVariantList &Opc) {
  if (!global)
    return {};
  return lookup::MenuOpciones(lista(), Titulo, Opc);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QString &) {
  if (!global)
    return {};
  return lookup::ConsultaDesdeArchivo(lista(), *global, Titulo, QueArchivo);
}

} // namespace zv::lookup
