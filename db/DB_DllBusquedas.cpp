// DB_Dll: row lookups, maximum and minimum of a column, and the schema tests.
#include "db/DB_Dll.h"

#include "db/TextoSql.h"
#include "platform/ProtocoloError.h"

namespace zv::db {

using texto::contiene;
using texto::recortarBlancos;

namespace {

// Converts the type argument to an integer code. Anything that does not convert, such as an empty
// QVariant, yields -1. That matches none of the codes tested below, so it falls to the plain
// unquoted comparison.
int codigoTipo(const QVariant &tipo) {
  bool ok = false;
  const int c = tipo.toInt(&ok);
  return ok ? c : -1;
}

// Codes 3, 4 and 5 share one branch, in which the search value is rewritten by claveNumerica
// before it enters the query.
bool esNumerico(int tipo) { return tipo == 3 || tipo == 4 || tipo == 5; }

// Parses the value with valorNumerico, formats it back with numeroTexto and trims blanks, so the
// SQL literal comes from the parsed number rather than the caller's raw text.
QString claveNumerica(const QString &valor) {
  return recortarBlancos(texto::numeroTexto(texto::valorNumerico(valor)));
}

// The query of ExisteEnTabla (sinTop false) or ExisteEnTablaST (sinTop true).
QString consultaExiste(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                       const QVariant &Tipodato, const QString &Condicion, bool st) {
  // A non-empty condition replaces the field comparison entirely, and ValorBuscado, Campo and
  // Tipodato are ignored. " WHERE " is added only when the condition does not already contain one.
  if (!Condicion.isEmpty()) {
    const QString donde =
        contiene(Condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ") : QStringLiteral(" WHERE ");
    return (st ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT TOP 1 * FROM ")) + Tabla +
           (st ? QStringLiteral(" with(nolock)  ") : QStringLiteral(" with(nolock) ")) + donde + Condicion;
  }
  // The two variants differ in the TOP 1 prefix and in the spacing around with(nolock). The ST
  // form selects every matching row.
  const QString prefijo = st ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT TOP 1 * FROM ");
  const QString where =
      st ? QStringLiteral(" with(nolock)   WHERE ") : QStringLiteral(" with(nolock)  WHERE ");
  const int tipo = codigoTipo(Tipodato);
  // Code 8 quotes the value and doubles its apostrophes. Without ST it also trims both the column
  // (LTRIM/RTRIM) and the value, so "ab " matches a stored "ab".
  if (tipo == 8) {
    if (st)
      return prefijo + Tabla + where + Campo + QStringLiteral(" ='") + ado::escapeApostrophes(ValorBuscado) +
             QStringLiteral("'");
    return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla +
           QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") +
           ado::escapeApostrophes(recortarBlancos(ValorBuscado)) + QStringLiteral("'");
  }
  // Code 7 inserts the trimmed value unquoted, followed by a space.
  if (tipo == 7)
    return prefijo + Tabla + where + Campo + QStringLiteral(" = ") + recortarBlancos(ValorBuscado) +
           QStringLiteral(" ");
  if (esNumerico(tipo))
    return prefijo + Tabla + where + Campo + QStringLiteral(" = ") + claveNumerica(ValorBuscado);
  // Any other code, including -1 from a failed conversion, inserts ValorBuscado verbatim.
  return prefijo + Tabla + where + Campo + QStringLiteral(" = ") + ValorBuscado;
}

} // namespace

// ------------------------------------------------------------- row lookups

bool DB_Dll::BuscarFila(Trampa &t, const QString &consulta, ado::Connection &conexion, ado::Recordset *LRCS,
                        bool SoloLectura, bool traducir) {
  // Every database step runs inside the caller's trap t, so its handler decides what follows a
  // throw. resultado stays false unless the step that reads bof completes.
  bool resultado = false;
  // Without a caller recordset, a local forward-only read-only one is opened, tested and closed
  // here. traducir routes the query through ORACLE_Dicc first.
  if (!LRCS) {
    ado::Recordset rs;
    t([&] {
      rs.open(traducir ? ORACLE_Dicc(consulta) : consulta, conexion, ado::adOpenForwardOnly,
              ado::adLockReadOnly, -1);
    });
    // A row exists when the cursor is not at BOF right after opening.
    t([&] { resultado = !rs.bof(); });
    t([&] {
      if (rs.state() != ado::adStateClosed)
        rs.close();
    });
    return resultado;
  }
  // A caller recordset is closed first if open so it can be reopened on the new query. It is left
  // open afterwards, and on this path the query is used as given, without ORACLE_Dicc.
  t([&] {
    if (LRCS->state() != ado::adStateClosed)
      LRCS->close();
  });
  // SoloLectura forces a forward-only read-only cursor; otherwise the recordset's current cursor
  // and lock types are reused.
  t([&] {
    if (SoloLectura)
      LRCS->open(consulta, conexion, ado::adOpenForwardOnly, ado::adLockReadOnly);
    else
      LRCS->open(consulta, conexion, LRCS->cursorType(), LRCS->lockType());
  });
  t([&] { resultado = !LRCS->bof(); });
  return resultado;
}

bool DB_Dll::ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                           ado::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion,
                           bool SoloLectura) {
  int contador = 0;
  QString consulta = consultaExiste(Tabla, ValorBuscado, Campo, Tipodato, Condicion, false);
  // contador persists across invocations of this handler within the call. If the connection is
  // reported lost and RecuperarConexion succeeds, the handler returns 4; otherwise the error goes
  // to MensajeGenerico.
  Trampa t([&](const AppError &e) -> int {
    if (ConexionPerdidaMain(nullptr) && RecuperarConexion(contador, true))
      return 4;
    return MensajeGenerico(e);
  });
  // Synonym substitution runs inside the trap before the lookup, and BuscarFila then uses Cnn()
  // with ORACLE_Dicc translation.
  t([&] { consulta = SS_TSinonimos(consulta); });
  return BuscarFila(t, consulta, Cnn(), LRCS, SoloLectura, true);
}

bool DB_Dll::ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                             ado::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion,
                             bool SoloLectura) {
  int contador = 0;
  const QString consulta = consultaExiste(Tabla, ValorBuscado, Campo, Tipodato, Condicion, true);
  Trampa t([&](const AppError &e) -> int {
    if (ConexionPerdidaMain(nullptr) && RecuperarConexion(contador, true))
      return 4;
    return MensajeGenerico(e);
  });
  // Unlike ExisteEnTabla, there is no SS_TSinonimos or ORACLE_Dicc step, and the connection is
  // principal().Cnn().
  return BuscarFila(t, consulta, principal().Cnn(), LRCS, SoloLectura, false);
}

QVariant DB_Dll::DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                            const QString &Campo, const QVariant &Tipodato, const QString &Condicion,
                            bool UsaTrim, bool IgnoraError) {
  // A Tipodato whose text is a single apostrophe is treated as code 8.
  const int tipo = Tipodato.toString() == QLatin1String("'") ? 8 : codigoTipo(Tipodato);
  // A blank condition is appended unchanged, while a non-blank one is joined with " AND ". For
  // example, Campo "codigo", numeric value "5" and Condicion "activo=1" give "... WHERE codigo = 5
  // AND activo=1".
  const QString cola = recortarBlancos(Condicion).isEmpty() ? Condicion : QStringLiteral(" AND ") + Condicion;
  QString consulta = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
  // With code 8, UsaTrim trims both column and value; without it the escaped value is compared as
  // given. Code 7 wraps the trimmed value in # delimiters, codes 3 to 5 use claveNumerica, and
  // others insert the value verbatim.
  if (tipo == 8 && UsaTrim)
    consulta += QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") +
                ado::escapeApostrophes(recortarBlancos(ValorBuscado)) + QStringLiteral("' ") + cola;
  else if (tipo == 8)
    consulta += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" ='") +
                ado::escapeApostrophes(ValorBuscado) + QStringLiteral("' ") + cola;
  else if (tipo == 7)
    consulta += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = #") +
                recortarBlancos(ValorBuscado) + QStringLiteral("# ") + cola;
  else if (esNumerico(tipo))
    consulta += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") +
                claveNumerica(ValorBuscado) + cola;
  else
    consulta += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + ValorBuscado + cola;

  QString resultado;
  int contador = 0;
  Trampa t([&](const AppError &e) -> int {
    // With IgnoraError, every error clears the result and returns 0 to the trap, with no
    // reconnection or message. Otherwise it reconnects as ExisteEnTabla does, but passes false to
    // RecuperarConexion.
    if (IgnoraError) {
      resultado.clear();
      return 0;
    }
    if (ConexionPerdidaMain(nullptr) && RecuperarConexion(contador, false))
      return 4;
    return MensajeGenerico(e);
  });
  ado::Recordset rs;
  t([&] { AbrirRecordset(consulta, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); });
  // gOpenFlag is read right after AbrirRecordset; when it is false, an empty string is returned
  // straight away.
  if (!gOpenFlag)
    return QString();
  // A recordset that did not open was already reported by AbrirRecordset.
  t([&] {
    // Only the first row's CampoDevuelto is read, with SinNulo applied. When no row comes back,
    // resultado stays empty.
    if (rs.state() != ado::adStateClosed && !rs.eof())
      resultado = kit::Utilidades::SinNulo(rs.field(CampoDevuelto).value());
  });
  t([&] {
    if (rs.state() != ado::adStateClosed)
      rs.close();
  });
  return resultado;
}

// ------------------------------------------------------ maximum and minimum

QVariant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, std::optional<int> Tipo,
                             QString *Condicion) {
  // This filter is used only for V_MA_ARTICULOS maxima and always names idarticulo, whatever
  // QueCampo is.
  static const QString sinCeros = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
  // Condicion is both input and output: when given, the condition actually used, including any
  // added filter, is written back to it.
  QString condicion = Condicion ? *Condicion : QString();
  // At most two queries run. The loop repeats only after appending sinCeros, and once the
  // condition contains it the contains test stops another pass.
  for (;;) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!recortarBlancos(condicion).isEmpty())
      sql += QStringLiteral(" WHERE ") + recortarBlancos(condicion);
    ado::Recordset rs;
    rs.open(sql, Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    // With no row the result is an invalid QVariant.
    if (rs.eof()) {
      rs.close();
      return {};
    }
    const QString valor = kit::Utilidades::SinNulo(rs.value(QStringLiteral("MAYOR")));
    rs.close();
    // Article codes that begin with zero are skipped.
    if (QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0 &&
        recortarBlancos(valor).startsWith(u'0') && !contiene(condicion, sinCeros)) {
      // A blank condition becomes just the filter, and "tipo=1" becomes "tipo=1 and
      // substring(ltrim(idarticulo),1,1)<>'0'".
      condicion =
          recortarBlancos(condicion).isEmpty() ? sinCeros : condicion + QStringLiteral(" and") + sinCeros;
      if (Condicion)
        *Condicion = condicion;
      continue;
    }
    // Type 7 returns the text as read; any other type, or none, returns valorNumerico of it.
    if (Tipo && *Tipo == 7)
      return valor;
    return texto::valorNumerico(valor);
  }
}

QVariant DB_Dll::BuscaMinimo(const QString &QueTabla, const QString &QueCampo, std::optional<int> Tipo,
                             const QString *Condicion) {
  // Unlike BuscaMaximo, this query adds with(nolock), runs once and never rewrites the condition.
  QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                QStringLiteral("  with(nolock) ");
  if (Condicion && !recortarBlancos(*Condicion).isEmpty())
    sql += QStringLiteral(" WHERE ") + recortarBlancos(*Condicion);
  ado::Recordset rs;
  rs.open(sql, Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
  if (rs.eof()) {
    rs.close();
    return {};
  }
  const QString valor = kit::Utilidades::SinNulo(rs.value(QStringLiteral("MENOR")));
  rs.close();
  if (Tipo && *Tipo == 7)
    return valor;
  return texto::valorNumerico(valor);
}

// The third argument is unused. Blankness is tested on the trimmed condition, but the untrimmed
// text is appended. With no row the result is an invalid QVariant.
QVariant DB_Dll::BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                                   const QString &Condicion) {
  QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
  if (!recortarBlancos(Condicion).isEmpty())
    sql += QStringLiteral(" WHERE ") + Condicion;
  ado::Recordset rs;
  rs.open(sql, Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
  QVariant resultado;
  if (!rs.eof())
    resultado = texto::valorNumerico(kit::Utilidades::SinNulo(rs.value(QStringLiteral("MAYOR"))));
  rs.close();
  return resultado;
}

// ------------------------------------------------------------------ schema

namespace {

// Compares ignoring surrounding blanks and case, so " Clientes" matches "CLIENTES".
bool mismoNombre(const QVariant &valor, const QString &nombre) {
  return recortarBlancos(valor.toString()).compare(recortarBlancos(nombre), Qt::CaseInsensitive) == 0;
}

// Walks a catalogue's rows looking for a name in the given column.
bool buscarEnCatalogo(const ado::ResultSet &catalogo, const QString &columna, const QString &nombre) {
  // A catalogue missing the expected column throws ItemNotFound instead of returning false, which
  // leaves it to the caller's trap.
  const int c = catalogo.columnIndex(columna);
  if (c < 0)
    throw AppError(err::ItemNotFound,
                   QStringLiteral("Falta la columna ") + columna + QStringLiteral(" del catálogo"),
                   QStringLiteral("DB_Dll"));
  // Linear scan that stops at the first match.
  for (const auto &fila : catalogo.rows)
    if (mismoNombre(fila.value(c), nombre))
      return true;
  return false;
}

} // namespace

bool DB_Dll::ExisteTablaDB(const QString &Tabla) {
  bool resultado = false;
  std::unique_ptr<ado::ResultSet> catalogo;
  Trampa t([&](const AppError &e) {
    return principal().TratamientoErrores(e, std::nullopt, QStringLiteral("VerificaCampos"));
  });
  // Fetches the connection's table catalogue and searches it client-side; an empty catalogue
  // leaves false.
  t([&] { catalogo = Cnn().openSchema(ado::adSchemaTables); });
  t([&] {
    if (catalogo && !catalogo->rows.isEmpty())
      resultado = buscarEnCatalogo(*catalogo, QStringLiteral("TABLE_NAME"), Tabla);
  });
  // When the trap evaluates false, false is returned regardless of resultado.
  return t ? resultado : false;
}

bool DB_Dll::ExisteCampoDB(const QString &Tabla, const QString &Campo) {
  // A provider containing ORACLE makes the column count as present without any query.
  if (contiene(principal().gProveedor, QStringLiteral("ORACLE")))
    return true;
  bool resultado = false;
  std::unique_ptr<ado::ResultSet> catalogo;
  Trampa t([&](const AppError &e) {
    return principal().TratamientoErrores(e, std::nullopt, QStringLiteral("VerificaCampos"));
  });
  // The restrictions follow the ADO column-schema order: catalog gDBName, any schema, table Tabla,
  // any column.
  t([&] { catalogo = Cnn().openSchema(ado::adSchemaColumns, {gDBName, QVariant(), Tabla, QVariant()}); });
  t([&] {
    if (catalogo && !catalogo->rows.isEmpty())
      resultado = buscarEnCatalogo(*catalogo, QStringLiteral("COLUMN_NAME"), Campo);
  });
  return t ? resultado : false;
}

void DB_Dll::AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                      const std::optional<QVariant> &ValorDefault) {
  Trampa t([&](const AppError &e) {
    return principal().TratamientoErrores(e, std::nullopt, QStringLiteral("errAddField"));
  });
  QString sentencia;
  t([&] {
    const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    // A default value adds a named constraint. For example, Ventas, Total, money, no nulls,
    // default 0 gives "ALTER TABLE dbo.Ventas ADD Total money Not Null  CONSTRAINT DF_Ventas_Total
    // DEFAULT (0)".
    const QString porDefecto = ValorDefault ? QStringLiteral(" CONSTRAINT DF_") + recortarBlancos(Tabla) +
                                                  QStringLiteral("_") + recortarBlancos(Campo) +
                                                  QStringLiteral(" DEFAULT (") + ValorDefault->toString() +
                                                  QStringLiteral(")")
                                            : QString();
    // The default is inserted through toString with no quoting, so a text default must carry its
    // own quotes.
    sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                QStringLiteral(" ") + Tipo + nulos + porDefecto;
  });
  t([&] { EjecutaConsultaSQL(sentencia); });
}

bool DB_Dll::VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar, const QString &Tipo,
                        bool PermiteNulos, const std::optional<QVariant> &ValorDefault) {
  // Both checks run even when the table is missing. The field is added only if the table exists,
  // the field does not and Agregar is set; true is returned in every case.
  const bool tabla = ExisteTablaDB(Tabla);
  const bool campo = ExisteCampoDB(Tabla, Campo);
  if (tabla && !campo && Agregar)
    AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
  return true;
}

} // namespace zv::db
