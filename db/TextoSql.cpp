// The data-access layer's small text rules: case-blind search and replace,
// blank trimming and the leading-number reading (Val).
#include "db/TextoSql.h"

#include "platform/AppError.h"

#include <cmath>

namespace zv::db::texto {

namespace {

// What Val skips wherever it stands in the text.
bool saltable(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

bool digitoDecimal(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of an ASCII digit or letter as a digit of base 36; -1 otherwise.
int valorDigito(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'A' && u <= u'Z')
    return u - u'A' + 10;
  return u >= u'a' && u <= u'z' ? u - u'a' + 10 : -1;
}

[[noreturn]] void desborde() {
  throw AppError(6, QStringLiteral("Desbordamiento"), QStringLiteral("valorNumerico"));
}

// The characters of the text that Val reads, the skipped ones left out.
class Lector {
public:
  explicit Lector(const QString &texto) : texto_(texto) { saltar(); }
  bool fin() const { return i_ >= texto_.size(); }
  QChar actual() const { return fin() ? QChar() : texto_.at(i_); }
  void avanzar() {
    ++i_;
    saltar();
  }

private:
  void saltar() {
    while (i_ < texto_.size() && saltable(texto_.at(i_)))
      ++i_;
  }
  const QString &texto_;
  qsizetype i_ = 0;
};

// "&H..." or "&O..." after the "&": the digits as a signed 16-bit number when
// they fit in 16 bits, else as a signed 32-bit one.
double valorBase(Lector &l) {
  const QChar marca = l.actual().toUpper();
  const int base = marca == u'H' ? 16 : marca == u'O' ? 8 : 0;
  if (base == 0)
    return 0;
  l.avanzar();
  quint64 valor = 0;
  while (!l.fin()) {
    const int d = valorDigito(l.actual());
    if (d < 0 || d >= base)
      break;
    valor = valor * quint64(base) + quint64(d);
    if (valor > 0xFFFFFFFFu)
      desborde();
    l.avanzar();
  }
  if (valor <= 0xFFFFu)
    return double(qint16(quint16(valor)));
  return double(qint32(quint32(valor)));
}

} // namespace

bool contiene(const QString &texto, const QString &buscado) {
  return texto.contains(buscado, Qt::CaseInsensitive);
}

int posicion(const QString &texto, const QString &buscado, int desde) {
  if (desde < 1)
    desde = 1;
  const qsizetype i = texto.indexOf(buscado, desde - 1, Qt::CaseInsensitive);
  return i < 0 ? 0 : int(i) + 1;
}

QString reemplazar(const QString &texto, const QString &viejo, const QString &nuevo) {
  if (viejo.isEmpty())
    return texto;
  QString r = texto;
  r.replace(viejo, nuevo, Qt::CaseInsensitive);
  return r;
}

QString recortarBlancos(const QString &texto) {
  qsizetype a = 0, b = texto.size();
  while (a < b && texto.at(a) == u' ')
    ++a;
  while (b > a && texto.at(b - 1) == u' ')
    --b;
  return texto.mid(a, b - a);
}

double valorNumerico(const QString &texto) {
  Lector l(texto);
  if (l.actual() == u'&') {
    l.avanzar();
    return valorBase(l);
  }
  // The number is gathered without the skipped characters and converted in
  // one step, so that its rounding is the conversion's alone.
  QString leido;
  if (l.actual() == u'-' || l.actual() == u'+') {
    leido += l.actual();
    l.avanzar();
  }
  bool digitos = false, punto = false;
  for (; !l.fin(); l.avanzar()) {
    if (digitoDecimal(l.actual())) {
      digitos = true;
      leido += l.actual();
    } else if (l.actual() == u'.' && !punto) {
      punto = true;
      leido += l.actual();
    } else {
      break;
    }
  }
  if (!digitos)
    return 0;
  const QChar e = l.actual().toUpper();
  if (e == u'E' || e == u'D') {
    QString exponente = QStringLiteral("e");
    l.avanzar();
    if (l.actual() == u'-' || l.actual() == u'+') {
      exponente += l.actual();
      l.avanzar();
    }
    bool conDigitos = false;
    for (; !l.fin() && digitoDecimal(l.actual()); l.avanzar()) {
      exponente += l.actual();
      conDigitos = true;
    }
    if (conDigitos)
      leido += exponente;
  }
  bool ok = false;
  const double v = leido.toDouble(&ok);
  if (!std::isfinite(v))
    desborde();
  // toDouble refuses only what overflows or underflows: an underflow is 0,
  // and so is a negative zero.
  return ok && v != 0 ? v : 0;
}

QString numeroTexto(double valor) { return QString::number(valor, 'g', 15); }

} // namespace zv::db::texto
