// The recode run: the sheet walked pair by pair (a cycle as one renaming),
// each batch shown and run, the progress and cancel, and the witness report.
#include "app/ProcesoPrincipal.h"

#include "app/ArchivoDeshacer.h"
#include "app/InformeFilas.h"
#include "app/ReferenciasFuera.h"
#include "app/RevisionHoja.h"
#include "app/Testigo.h"
#include "platform/ProtocoloError.h"
#include "platform/Proveedores.h"

#include <QDateTime>

namespace zv::app {

struct Lib_ClsRecodificacion::Paso {
  ParRecodificacion par;
  int fila = 0;
  QString descripcion;
};

namespace {

QString clave(const QString &codigo) { return codigo.trimmed().toUpper(); }

// A refusal inside a cycle: the cycle is undone and the run goes on.
struct CicloRechazado {
  QString mensaje;
};

} // namespace

Lib_ClsRecodificacion::Lib_ClsRecodificacion(HojaRecodificacion &hoja, db::DB_Dll &db,
                                             kit::DialogoArchivo &dialogo)
    : hoja_(hoja), db_(db), dialogo_(dialogo) {
  InformarError = [this](const AppError &e, const QString &rutina) {
    return kit::Utilidades(&hoja_.ui()).InformarError(e, rutina);
  };
}

void Lib_ClsRecodificacion::deshacer() {
  // Each on its own, so that the second runs whatever the first met; the
  // pair's own error is the one reported.
  ado::Connection &cn = db_.Cnn();
  ignorarFalla([&] { cn.execute(kDeshacerTransaccion, nullptr, -1); });
  if (simular_) {
    // The rollback put the triggers back as the simulation found them;
    // switching them on here would change the database. The pairs still to
    // simulate go into a transaction of their own.
    resumen_.simulacionReiniciada = true;
    simulacionAbierta_ = false;
    cn.execute(kIniciarSimulacion, nullptr, -1);
    simulacionAbierta_ = true;
    return;
  }
  ignorarFalla([&] { cn.execute(kHabilitarTriggers, nullptr, -1); });
}

void Lib_ClsRecodificacion::anotarNoRecodificado(int fila, const QString &act, const QString &nvo,
                                                 const QString &motivo) {
  resumen_.noRecodificados.push_back({fila, act, nvo, motivo});
}

bool Lib_ClsRecodificacion::esGuarda(const ado::ErrorList &errores) {
  for (int i = 0; i < errores.count(); ++i)
    if (errores.item(i).nativeError == 50000 && errores.item(i).description.trimmed() == kGuardaPar)
      return true;
  return false;
}

bool Lib_ClsRecodificacion::existe(const QString &codigo) {
  if (soloGenerar_) {
    auto it = generados_.constFind(clave(codigo));
    if (it != generados_.constEnd())
      return *it;
  }
  QString consulta = ConsultaExistencia(codigo);
  ado::Recordset rs;
  db_.AbrirRecordset(consulta, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
  const bool hay = !rs.bof();
  db_.CierraRecordset(rs);
  return hay;
}

bool Lib_ClsRecodificacion::procesarPar(Trampa &t, const Paso &paso) {
  ParRecodificacion par = paso.par;
  UiServices &ui = hoja_.ui();
  const int critico = vb::OKOnly + vb::Critical;
  bool actExiste = true;
  t([&] { par.nvoExiste = existe(par.nvo); });
  t([&] { actExiste = existe(par.act); });
  if (!t)
    return false;
  // A pair that cannot run as the operator asked is refused before anything
  // of it is sent: the account is gone, or it would merge into an account
  // nobody agreed to merge into.
  QString rechazo;
  if (!actExiste)
    rechazo = ActualNoExiste(par.act, par.nvo);
  else if (par.nvoExiste && !hoja_.FusionConfirmada(par.nvo))
    rechazo = FusionNoConfirmada(par.act, par.nvo);
  if (!rechazo.isEmpty()) {
    ++resumen_.rechazados;
    anotarNoRecodificado(paso.fila, par.act, par.nvo, rechazo);
    t([&] { ui.msgBox(rechazo, critico, TituloAviso()); });
    return bool(t);
  }
  t([&] { par.columnas = columnasCuentas(db_.Cnn()); });
  if (!t)
    return false;
  QString lote;
  t([&] { lote = LotePar(par); });
  t([&] {
    if (MostrarSQL)
      MostrarSQL(lote);
  });
  if (!t)
    return false;

  if (soloGenerar_) {
    generados_.insert(clave(par.act), false);
    generados_.insert(clave(par.nvo), true);
    if (ignorada_) {
      ++resumen_.conError;
      anotarNoRecodificado(paso.fila, par.act, par.nvo, errorIgnorado_);
    } else {
      ++resumen_.procesados;
    }
    return true;
  }

  ado::Connection &cn = db_.Cnn();
  ado::ErrorList errores;
  QVector<qint64> conteos;
  bool deshecho = false;
  bool guarda = false;
  t([&] {
    deshecho = false;
    guarda = false;
    try {
      cn.execute(lote, nullptr, -1);
      conteos = cn.rowCounts();
      errores = cn.errors();
    } catch (const AppError &) {
      // The list is kept before the clean-up's own executions replace it.
      errores = cn.errors();
      deshacer();
      deshecho = true;
      if (esGuarda(errores)) {
        guarda = true;
        return;
      }
      throw;
    }
  });
  if (!t)
    return false;
  if (guarda) {
    ++resumen_.rechazados;
    anotarNoRecodificado(paso.fila, par.act, par.nvo, CuentasCambiaron(par.act, par.nvo));
    t([&] { ui.msgBox(CuentasCambiaron(par.act, par.nvo), critico, TituloAviso()); });
    return bool(t);
  }
  t([&] {
    if (errores.count() == 0)
      return;
    if (!deshecho)
      deshacer();
    ui.msgBox(errores.item(0).description, vb::OKOnly, db_.entorno().tituloPorDefecto());
  });
  if (!t)
    return false;
  if (errores.count() > 0 || ignorada_) {
    ++resumen_.conError;
    anotarNoRecodificado(paso.fila, par.act, par.nvo,
                         errores.count() > 0 ? errores.item(0).description : errorIgnorado_);
  } else {
    ++resumen_.procesados;
    resumen_.recodificados.push_back({par.act, par.nvo, par.nvoExiste, FilasPorDestino(par, conteos)});
  }
  return true;
}

bool Lib_ClsRecodificacion::procesarCiclo(Trampa &t, const QVector<Paso> &pasos, const QVector<int> &filas) {
  QStringList listaFilas;
  for (int f : filas)
    listaFilas << QString::number(f);
  ado::Connection &cn = db_.Cnn();
  const QHash<QString, bool> generadosAntes = generados_;
  QString rechazo;
  ParRecodificacion enCurso; // the step being run, with the temporary code in place
  // The rows each step changed; the steps through the temporary code count
  // as their first, which moves the rows of the code as typed.
  QVector<std::optional<QVector<FilasMovidas>>> filasPasos;
  t([&] {
    rechazo.clear();
    filasPasos.clear();
    generados_ = generadosAntes;
    // Every pair of the cycle, and the temporary code, in one transaction:
    // a failure anywhere leaves the whole cycle as it was. Its BEGIN and
    // COMMIT are shown with the first and the last batch, which is where a
    // script of the generated SQL needs them.
    const QString abrir = QStringLiteral("\r\nBEGIN TRANSACTION ");
    const QString cerrar = QStringLiteral("\r\nCOMMIT TRANSACTION ");
    if (!soloGenerar_)
      cn.execute(abrir, nullptr, -1);
    try {
      QString temporal;
      for (int n = 1; temporal.isEmpty(); ++n)
        if (!existe(PrefijoTemporal() + QString::number(n)))
          temporal = PrefijoTemporal() + QString::number(n);
      for (int i = 0; i < pasos.size(); ++i) {
        const Paso &p = pasos[i];
        ParRecodificacion par = p.par;
        if (par.act.isEmpty())
          par.act = temporal;
        if (par.nvo.isEmpty())
          par.nvo = temporal;
        enCurso = par;
        if (CartelMostrar)
          CartelMostrar(par.act + QLatin1Char(' ') + p.descripcion);
        if (ParEnCurso)
          ParEnCurso(p.fila);
        // Each code of a cycle was freed by the step before it.
        if (!existe(par.act))
          throw CicloRechazado{ActualNoExiste(par.act, par.nvo)};
        if (existe(par.nvo))
          throw CicloRechazado{FusionNoConfirmada(par.act, par.nvo)};
        par.columnas = columnasCuentas(cn);
        const QString lote = LotePar(par);
        if (MostrarSQL)
          MostrarSQL((i == 0 ? abrir : QString()) + lote + (i == pasos.size() - 1 ? cerrar : QString()));
        if (soloGenerar_) {
          generados_.insert(clave(par.act), false);
          generados_.insert(clave(par.nvo), true);
          continue;
        }
        cn.execute(lote, nullptr, -1);
        filasPasos.push_back(FilasPorDestino(par, cn.rowCounts()));
        if (cn.errors().count() > 0)
          throw AppError(cn.errors().item(0).number, cn.errors().item(0).description,
                         cn.errors().item(0).source);
      }
      if (!soloGenerar_)
        cn.execute(cerrar, nullptr, -1);
    } catch (const CicloRechazado &r) {
      if (!soloGenerar_)
        deshacer();
      rechazo = r.mensaje;
    } catch (const AppError &) {
      const ado::ErrorList errores = cn.errors();
      if (!soloGenerar_)
        deshacer();
      if (esGuarda(errores)) {
        rechazo = CuentasCambiaron(enCurso.act, enCurso.nvo);
        return;
      }
      throw;
    }
  });
  if (!t)
    return false;
  const int n = int(filas.size());
  // The cycle's pairs as typed: the steps through the temporary code are one
  // pair, which moved the rows of its first step.
  QVector<ParRecodificado> comoEscritos;
  QVector<int> filasEscritas;
  {
    int hacia = -1, desde = -1;
    for (int i = 0; i < pasos.size(); ++i) {
      const auto filasPaso = i < filasPasos.size() ? filasPasos[i] : std::nullopt;
      if (pasos[i].par.nvo.isEmpty())
        hacia = i;
      else if (pasos[i].par.act.isEmpty())
        desde = i;
      else {
        comoEscritos.push_back({pasos[i].par.act, pasos[i].par.nvo, false, filasPaso});
        filasEscritas.push_back(pasos[i].fila);
      }
    }
    if (hacia >= 0 && desde >= 0) {
      comoEscritos.push_back({pasos[hacia].par.act, pasos[desde].par.nvo, false,
                              hacia < filasPasos.size() ? filasPasos[hacia] : std::nullopt});
      filasEscritas.push_back(pasos[desde].fila);
    }
  }
  auto anotarCiclo = [&](const QString &motivo) {
    for (int i = 0; i < comoEscritos.size(); ++i)
      anotarNoRecodificado(filasEscritas[i], comoEscritos[i].act, comoEscritos[i].nvo, motivo);
  };
  if (!rechazo.isEmpty()) {
    resumen_.rechazados += n;
    anotarCiclo(rechazo);
    t([&] {
      hoja_.ui().msgBox(rechazo + QStringLiteral("\r\n") +
                            CicloNoProcesado(listaFilas.join(QStringLiteral(", "))),
                        vb::OKOnly + vb::Critical, TituloAviso());
    });
    return bool(t);
  }
  if (ignorada_) {
    resumen_.conError += n;
    anotarCiclo(errorIgnorado_);
    return true;
  }
  resumen_.procesados += n;
  if (soloGenerar_)
    return true;
  resumen_.recodificados += comoEscritos;
  return true;
}

QString Lib_ClsRecodificacion::ArchivoDeshacerDeTestigo(const QString &testigo) {
  QString base = testigo;
  const int punto = int(base.lastIndexOf(u'.'));
  if (punto > int(base.lastIndexOf(u'/')) && punto > int(base.lastIndexOf(u'\\')))
    base.truncate(punto);
  return base + QStringLiteral("-deshacer.txt");
}

QString Lib_ClsRecodificacion::TextoTiempo(qint64 ms) {
  const qint64 s = ms / 1000;
  const QString mmss =
      QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
  return s >= 3600 ? QString::number(s / 3600) + QLatin1Char(':') + mmss : mmss;
}

bool Lib_ClsRecodificacion::avanzar(int numero, int total, const QString &codigo,
                                    const QString &descripcion) {
  if (progreso) {
    // Showing the progress yields to the event loop: a cancel pressed since
    // the last pair is seen here.
    bool cancelado = false;
    progreso->CartelMostrar(cancelado, TextoPar(numero, total), codigo + QLatin1Char(' ') + descripcion,
                            QStringLiteral("Tiempo transcurrido: ") +
                                TextoTiempo(QDateTime::currentMSecsSinceEpoch() - inicio_));
    if (cancelado)
      cancelacion_ = true;
  }
  return !cancelacion_;
}

bool Lib_ClsRecodificacion::revisarTriggers(Trampa &t) {
  int apagados = 0;
  t([&] {
    QString consulta = ConsultaTriggersDeshabilitados(db_.gServidor, QStringLiteral("MV_ASIENTOS"));
    ado::Recordset rs;
    db_.AbrirRecordset(consulta, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, false);
    if (!rs.bof() && !rs.eof())
      apagados = rs.value(0).toInt();
    db_.CierraRecordset(rs);
  });
  if (!t)
    return false;
  if (apagados == 0)
    return true;
  int respuesta = vb::No;
  t([&] { respuesta = hoja_.ui().msgBox(PreguntaTriggers(), vb::YesNo + vb::Question, TituloAviso()); });
  if (!t || respuesta != vb::Yes)
    return false;
  t([&] { db_.Cnn().execute(kHabilitarTriggers, nullptr, -1); });
  return bool(t);
}

BusquedaReferencias Lib_ClsRecodificacion::buscar(Trampa &t, const QStringList &codigos) {
  BusquedaReferencias b;
  bool abierto = false;
  t([&] {
    if (progreso) {
      progreso->CartelInicio(TituloReferencias(), true);
      abierto = true;
    }
    b = BuscarReferenciasFuera(db_.Cnn(), codigos,
                               [this](int numero, int total, const QString &tabla, const QString &columna) {
                                 if (!progreso)
                                   return true;
                                 bool cancelado = false;
                                 progreso->CartelMostrar(cancelado, TextoColumna(numero, total),
                                                         tabla + QLatin1Char('.') + columna, QString());
                                 return !cancelado;
                               });
  });
  if (abierto && progreso)
    ignorarFalla([&] { progreso->CartelCerrar(); });
  return b;
}

QStringList Lib_ClsRecodificacion::codigosActuales() {
  QStringList codigos;
  Grilla &g = hoja_.MSFlexGrid1;
  for (int fila = 1; fila < g.Rows(); ++fila) {
    const QString act = g.TextMatrix(fila, 0).trimmed();
    if (!act.isEmpty() && !codigos.contains(act, Qt::CaseInsensitive))
      codigos << act;
  }
  return codigos;
}

void Lib_ClsRecodificacion::BuscarReferencias() {
  Trampa t([this](const AppError &e) {
    return InformarError ? InformarError(e, QStringLiteral("BuscarReferencias")) : vb::Abort;
  });
  UiServices &ui = hoja_.ui();
  QStringList codigos;
  t([&] { codigos = codigosActuales(); });
  if (!t)
    return;
  if (codigos.isEmpty()) {
    t([&] { ui.msgBox(HojaSinCodigos(), vb::OKOnly + vb::Information, TituloAviso()); });
    return;
  }
  const BusquedaReferencias b = buscar(t, codigos);
  if (!t)
    return;
  const QStringList lineas = LineasReferencias(b);
  t([&] {
    if (MostrarSQL)
      MostrarSQL(lineas.join(QStringLiteral("\r\n")));
    QString texto =
        b.encontradas.isEmpty() ? SinReferencias() : ConReferencias(lineas.join(QStringLiteral("\r\n")));
    if (b.cancelada)
      texto = BusquedaIncompleta(b.columnasLeidas, b.columnasTotales) + QStringLiteral("\r\n") + texto;
    ui.msgBox(texto, vb::OKOnly + vb::Information, TituloAviso());
  });
}

bool Lib_ClsRecodificacion::revisarReferencias(Trampa &t, const QStringList &codigos) {
  const BusquedaReferencias b = buscar(t, codigos);
  if (!t)
    return false;
  resumen_.referencias = b.encontradas;
  // A simulation changes nothing: what it found is listed with its rows.
  if (simular_)
    return true;
  int respuesta = vb::Yes;
  if (b.cancelada) {
    t([&] {
      respuesta = hoja_.ui().msgBox(PreguntaBusquedaCancelada(),
                                    vb::YesNo + vb::Question + vb::DefaultButton2, TituloAviso());
    });
  } else if (!b.encontradas.isEmpty()) {
    t([&] {
      respuesta = hoja_.ui().msgBox(PreguntaReferencias(LineasReferencias(b).join(QStringLiteral("\r\n"))),
                                    vb::YesNo + vb::Question + vb::DefaultButton2, TituloAviso());
    });
  }
  return t && respuesta == vb::Yes;
}

QString Lib_ClsRecodificacion::columnasCuentas(ado::Connection &cn) {
  if (columnasCuentas_.isEmpty()) {
    QString tipos;
    columnasCuentas_ = VerificaCampos(cn, db_.gDBName, QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"),
                                      QString(), QStringLiteral("ID"), false, tipos, InformeVerificaCampos);
  }
  return columnasCuentas_;
}

void Lib_ClsRecodificacion::ProcesoPrincipal() {
  resumen_ = {};
  errorIgnorado_.clear();
  simular_ = false;
  simulacionAbierta_ = false;
  generados_.clear();
  columnasCuentas_.clear();
  cancelacion_ = false;
  corriendo_ = true;
  bool progresoAbierto = false;
  auto cerrarProgreso = [&] {
    if (progresoAbierto && progreso)
      ignorarFalla([&] { progreso->CartelCerrar(); });
    progresoAbierto = false;
  };
  struct AlSalir {
    std::function<void()> f;
    ~AlSalir() { f(); }
  } alSalir{[&] {
    cerrarProgreso();
    // However the run ends, nothing a simulation ran stays.
    if (simulacionAbierta_)
      ignorarFalla([&] { db_.Cnn().execute(kDeshacerTransaccion, nullptr, -1); });
    simulacionAbierta_ = false;
    corriendo_ = false;
  }};
  Trampa t([this, &cerrarProgreso](const AppError &e) {
    cerrarProgreso();
    if (cartel)
      ignorarFalla([&] { cartel->CartelCerrar(); });
    const int r = InformarError ? InformarError(e, QStringLiteral("ProcesoPrincipal")) : vb::Abort;
    if (r == vb::Ignore) {
      ignorada_ = true;
      errorIgnorado_ = e.description();
    }
    return r;
  });
  auto salir = [&] {
    if (ParEnCurso)
      ParEnCurso(0);
    resumen_.abandonado = true;
  };
  Grilla &g = hoja_.MSFlexGrid1;
  UiServices &ui = hoja_.ui();

  // Every row as typed.
  QVector<Paso> filas;
  for (int fila = 1; fila < g.Rows(); ++fila) {
    Paso p;
    p.fila = fila;
    t([&] {
      p.par.act = g.TextMatrix(fila, 0).trimmed();
      p.descripcion = g.TextMatrix(fila, 1).trimmed();
      p.par.nvo = g.TextMatrix(fila, 2).trimmed();
      p.par.suc = g.TextMatrix(fila, 3).trimmed();
    });
    if (!t)
      return salir();
    filas.push_back(p);
  }
  auto esPar = [](const Paso &p) {
    return !p.par.act.isEmpty() && !p.par.nvo.isEmpty() &&
           p.par.act.compare(p.par.nvo, Qt::CaseInsensitive) != 0;
  };
  QVector<FilaPar> pares;
  QVector<int> deFila; // index into `filas` of each pair
  for (int i = 0; i < filas.size(); ++i) {
    if (!esPar(filas[i]))
      continue;
    pares.push_back({filas[i].fila, filas[i].par.act, filas[i].par.nvo, filas[i].par.suc});
    deFila.push_back(i);
  }

  // The sheet as a whole, before anything is executed.
  bool renumerar = false;
  const RevisionHoja revision =
      RevisarHoja(pares, [this](const QString &codigo) { return hoja_.FusionConfirmada(codigo); });
  auto detener = [&] {
    resumen_.sinEjecutar = true;
    for (const Paso &p : filas)
      if (!p.par.act.isEmpty() || !p.par.nvo.isEmpty() || !p.par.suc.isEmpty())
        ++resumen_.rechazados;
  };
  if (revision.Rechazada()) {
    detener();
    t([&] { ui.msgBox(TextoHojaRechazada(revision), vb::OKOnly + vb::Critical, TituloAviso()); });
    return;
  }
  if (revision.HayCadenas()) {
    int respuesta = vb::Cancel;
    t([&] {
      respuesta = ui.msgBox(PreguntaRenumeracion(revision), vb::YesNoCancel + vb::Question, TituloAviso());
    });
    if (!t || respuesta == vb::Cancel) {
      detener();
      return;
    }
    renumerar = respuesta == vb::Yes;
  }
  t([&] {
    soloGenerar_ = SoloGenerar && SoloGenerar();
    simular_ = !soloGenerar_ && Simular && Simular();
  });
  if (!t)
    return salir();
  resumen_.simulado = simular_;
  // A simulation changes nothing, so it leaves the triggers as it finds them.
  if (!soloGenerar_ && !simular_ && !pares.isEmpty() && !revisarTriggers(t)) {
    if (!t)
      return salir();
    detener();
    return;
  }
  if (!soloGenerar_ && buscarReferencias && !pares.isEmpty()) {
    QStringList codigos;
    for (const FilaPar &p : pares)
      codigos << p.act;
    if (!revisarReferencias(t, codigos)) {
      if (!t)
        return salir();
      resumen_.referenciasFuera = true;
      detener();
      return;
    }
  }
  if (simular_ && !pares.isEmpty()) {
    // Every pair's own transaction nests in this one, which is rolled back
    // at the end: each pair sees what the ones before it did.
    t([&] {
      db_.Cnn().execute(kIniciarSimulacion, nullptr, -1);
      simulacionAbierta_ = true;
    });
    if (!t)
      return salir();
  }

  // Every row is shown in the status line, a pair or not.
  auto mostrar = [&](const Paso &p) {
    t([&] {
      if (CartelMostrar)
        CartelMostrar(p.par.act + QLatin1Char(' ') + p.descripcion);
    });
    return bool(t);
  };
  // A row that is not a pair: shown, counted, maybe refused.
  auto noPar = [&](const Paso &p) {
    if (!mostrar(p))
      return false;
    if (p.par.act.isEmpty() || p.par.nvo.isEmpty()) {
      // An incomplete row is not a pair; one with something typed in it
      // was still not recoded.
      if (!p.par.act.isEmpty() || !p.par.nvo.isEmpty() || !p.par.suc.isEmpty()) {
        ++resumen_.rechazados;
        anotarNoRecodificado(p.fila, p.par.act, p.par.nvo, FilaIncompleta());
      }
      return true;
    }
    // Its batch would delete the account that its rows still name.
    if (ParEnCurso)
      ParEnCurso(p.fila);
    t([&] { ui.msgBox(CodigosIguales(), vb::OKOnly + vb::Critical, TituloAviso()); });
    ++resumen_.rechazados;
    anotarNoRecodificado(p.fila, p.par.act, p.par.nvo, CodigosIguales());
    return bool(t);
  };
  auto unPar = [&](const Paso &p) {
    if (!mostrar(p))
      return false;
    if (ParEnCurso)
      ParEnCurso(p.fila);
    ignorada_ = false;
    if (!procesarPar(t, p)) {
      ++resumen_.conError;
      return false;
    }
    return true;
  };

  // How far the run is, and the operator's cancel, between two pairs.
  const int total = int(pares.size());
  int numero = 0;
  if (progreso && total > 0 && !soloGenerar_) {
    t([&] { progreso->CartelInicio(TituloProgreso(), true); });
    if (!t)
      return salir();
    progresoAbierto = true;
  }
  inicio_ = QDateTime::currentMSecsSinceEpoch();
  auto seguir = [&](const Paso &p, int cuantos) {
    bool sigue = true;
    t([&] { sigue = avanzar(numero + 1, total, p.par.act, p.descripcion); });
    if (!sigue) {
      resumen_.cancelado = true;
      resumen_.sinProcesar = total - numero;
    }
    numero += cuantos;
    return sigue && bool(t);
  };

  if (!renumerar) {
    for (const Paso &p : filas) {
      if (!esPar(p)) {
        if (!noPar(p))
          return salir();
        continue;
      }
      if (!seguir(p, 1)) {
        if (!t)
          return salir();
        break;
      }
      if (!unPar(p))
        return salir();
    }
  } else {
    for (const Paso &p : filas)
      if (!esPar(p) && !noPar(p))
        return salir();
    for (const GrupoRenumeracion &grupo : OrdenRenumeracion(pares)) {
      const Paso &primero = filas[deFila[grupo.pasos.first().indice]];
      if (!seguir(primero, grupo.ciclo ? int(grupo.pasos.size()) - 1 : 1)) {
        if (!t)
          return salir();
        break;
      }
      if (!grupo.ciclo) {
        if (!unPar(primero))
          return salir();
        continue;
      }
      QVector<Paso> pasos;
      QVector<int> filasCiclo;
      for (const PasoRenumeracion &pr : grupo.pasos) {
        Paso p = filas[deFila[pr.indice]];
        // An empty code stands for the temporary one; the branch goes with
        // the account's first move, while it still has its own code.
        if (pr.lado == PasoRenumeracion::Lado::HaciaTemporal)
          p.par.nvo.clear();
        else if (pr.lado == PasoRenumeracion::Lado::DesdeTemporal)
          p.par.act.clear(), p.par.suc.clear();
        if (pr.lado != PasoRenumeracion::Lado::HaciaTemporal)
          filasCiclo.push_back(p.fila);
        pasos.push_back(p);
      }
      std::sort(filasCiclo.begin(), filasCiclo.end());
      ignorada_ = false;
      if (!procesarCiclo(t, pasos, filasCiclo)) {
        resumen_.conError += int(filasCiclo.size());
        return salir();
      }
    }
  }
  if (ParEnCurso)
    ParEnCurso(0);
  cerrarProgreso();

  t([&] {
    if (CartelMostrar)
      CartelMostrar(QString());
  });
  if (simular_) {
    t([&] {
      if (simulacionAbierta_)
        db_.Cnn().execute(kDeshacerTransaccion, nullptr, -1);
      simulacionAbierta_ = false;
    });
    if (!t)
      return salir();
    t([&] {
      if (MostrarSQL)
        MostrarSQL(LineasFilasMovidas(resumen_).join(QStringLiteral("\r\n")));
      qint64 filas = 0;
      for (const ParRecodificado &p : resumen_.recodificados)
        filas += p.filas ? TotalFilas(*p.filas) : 0;
      ui.msgBox(SimulacionTerminada(int(resumen_.recodificados.size()), filas), vb::OKOnly + vb::Information,
                TituloAviso());
    });
    if (!t)
      salir();
    return;
  }
  int respuesta = vb::No;
  t([&] { respuesta = ui.msgBox(PreguntaTestigo(), vb::YesNo + vb::Question, TituloAviso()); });
  if (!t)
    return salir();
  if (respuesta != vb::Yes)
    return;
  t([&] {
    dialogo_.ExtensionPorDefecto = QStringLiteral(".htm");
    dialogo_.Filtro = FiltroTestigo();
    dialogo_.Opcion = true;
  });
  t([&] { dialogo_.MostrarGuardar(); });
  if (!t)
    return salir();
  if (dialogo_.Cancelado)
    return;
  const QString archivo = dialogo_.NombreArchivo;
  // The pair file that undoes the renamings goes beside the witness, which
  // names it.
  QString deshacer;
  bool renombro = false;
  for (const ParRecodificado &p : resumen_.recodificados)
    renombro = renombro || !p.fusion;
  if (!archivoDeshacer.isEmpty()) {
    deshacer = archivoDeshacer;
  } else if (renombro) {
    const QString ruta = ArchivoDeshacerDeTestigo(archivo);
    // An ignored failure leaves the report without the file it would name.
    t([&] {
      EscribirArchivoDeshacer(ruta, LineasDeshacer(resumen_.recodificados, QDateTime::currentDateTime()));
      deshacer = ruta;
    });
    if (!t)
      return salir();
  }
  t([&] {
    GeneraTestigo(hoja_, archivo, carpetaPrograma, tituloVentana, HtmlFilasMovidas(resumen_, deshacer));
  });
  t([&] { AbreDocumento(ui, archivo, true); });
  if (!t)
    salir();
}

} // namespace zv::app
