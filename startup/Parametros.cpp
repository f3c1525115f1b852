// The command line's "@Clave=valor;" pairs and the start-up's small text rules.
#include "startup/Parametros.h"

#include <cmath>

namespace zv::startup {

QString ValorParametro(const QString &linea, const QString &clave, bool *presente) {
  const qsizetype p = linea.indexOf(clave, 0, Qt::CaseInsensitive) + 1; // 1-based
  if (presente)
    *presente = p > 0;
  if (p == 0 || clave.isEmpty())
    return {};
  const qsizetype largo = clave.size();
  const qsizetype puntoYComa = linea.indexOf(QLatin1Char(';'), p - 1) + 1; // 0 when none
  qsizetype n = puntoYComa - largo - p;
  if (n < 0)
    n = largo; // no ";" follows: the key's own length, an old rule callers rely on
  QString valor = linea.mid(p - 1 + largo, n);
  valor.remove(QLatin1Char('='));
  return RecortarBlancos(valor);
}

QString NormalizarServidor(const QString &servidor) {
  QString s = servidor;
  const qsizetype barra = s.indexOf(QLatin1Char('/'));
  if (barra >= 0)
    s = s.mid(barra + 1);
  const qsizetype dosPuntos = s.indexOf(QLatin1Char(':'));
  if (dosPuntos >= 0)
    s = s.left(dosPuntos);
  return s;
}

QString SeccionIni(const QString &equipo, const QString &usuario) {
  QString seccion = equipo.toUpper() + QLatin1Char('|') + usuario.toUpper();
  if (RecortarBlancos(seccion).size() > 50)
    seccion = seccion.left(50);
  return seccion;
}

long long ValorEntero(const QString &texto) {
  const double v = ValorNumerico(texto);
  if (std::fabs(v) > 9.2e18)
    return 0;
  return static_cast<long long>(v);
}

} // namespace zv::startup
