// The program's command line read with QCommandLineParser: one form a mode
// (help, demo databases, batch, main window), the usage made from the forms'
// options, and the writer to standard output and error.
#include "app/LineaComandos.h"

#include "db/demo/CrearDemo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHash>

#include <algorithm>

namespace zv::app {

namespace {

// QCommandLineParser::parse takes the first element as the program name, so this leads the list
// given to it. It is also the first word of each usage line.
const QString Programa = QStringLiteral("recodificador");
// This is how the usage shows the connection arguments: after --lote's options, and as the form
// without options.
const QString Conexion =
    QStringLiteral("\"@Server=...;@DbName=...;@Usuario=...;@UsuarioLogeado=...;@Password=...;\"");

// The options of one form of the command line; the first is the form's own.
struct Forma {
  // Order matters: lineaDe takes the first option as the form's own and brackets the rest, and
  // Ayuda lists them in this order.
  QList<QCommandLineOption> opciones;
  // The key is the bare option name. motivoDelFallo treats an option with no entry as a switch, so
  // "--name=value" for it is reported as an unknown option; each option that takes a value needs
  // an entry.
  QHash<QString, QString> faltaValor; // what is said when an option's value is missing
  QString argumentos;                 // the plain arguments, as the usage shows them
};

Forma formaAyuda() {
  return {{{QStringLiteral("help"), QStringLiteral("Muestra este uso y termina.")}}, {}, {}};
}

// --crear-demo takes no value, so the folder is a plain argument and the usage reads
// "recodificador --crear-demo CARPETA [--asientos N]".
Forma formaDemo() {
  return {
      {{QStringLiteral("crear-demo"),
        QStringLiteral("Crea en CARPETA las bases de demostración DEMO.sqlite y "
                       "ZI_RODUVARUDUVU.sqlite; no sobrescribe ninguna.")},
       {QStringLiteral("asientos"),
        QStringLiteral("Renglones de asientos de DEMO (%1 si no se indica).").arg(demo::RenglonesPorDefecto),
        QStringLiteral("N")}},
      {{QStringLiteral("asientos"), QStringLiteral("falta la cantidad después de --asientos.")}},
      QStringLiteral("CARPETA")};
}

// --lote takes the file as its value, so the plain arguments (the connection) go last in the
// usage, after the bracketed options.
Forma formaLote() {
  return {
      {{QStringLiteral("lote"),
        QStringLiteral("Recodifica sin ventana los pares de ARCHIVO: código actual y nuevo en cada línea."),
        QStringLiteral("ARCHIVO")},
       {QStringLiteral("solo-sql"), QStringLiteral("Solo genera el SQL de cada par, sin ejecutarlo.")},
       {QStringLiteral("simular"),
        QStringLiteral("Ejecuta cada par y lo deshace: dice cuántas filas cambiaría, sin cambiar la base.")},
       {QStringLiteral("referencias"),
        QStringLiteral("Busca antes los códigos actuales en columnas que la recodificación no cambia; si "
                       "aparecen, no se procesa nada (con --simular solo se listan).")},
       {QStringLiteral("fusionar"),
        QStringLiteral("Acepta códigos nuevos que ya existen: la cuenta actual se fusiona en ellos.")},
       {QStringLiteral("renumerar"),
        QStringLiteral("Cadenas y ciclos de códigos se procesan como una renumeración simultánea.")},
       {QStringLiteral("testigo"), QStringLiteral("Escribe el informe testigo en SALIDA.htm."),
        QStringLiteral("SALIDA.htm")},
       {QStringLiteral("deshacer"),
        QStringLiteral("Escribe en PARES.txt los pares que deshacen lo recodificado (las fusiones no se "
                       "deshacen)."),
        QStringLiteral("PARES.txt")}},
      {{QStringLiteral("lote"), QStringLiteral("falta el archivo de pares después de --lote.")},
       {QStringLiteral("testigo"), QStringLiteral("falta el archivo del testigo después de --testigo.")},
       {QStringLiteral("deshacer"), QStringLiteral("falta el archivo para deshacer después de --deshacer.")}},
      Conexion};
}

// A lone "--" is not a long option and so gets the mark, while "--5" counts as one.
bool esOpcionLarga(const QString &a) { return a.startsWith(QLatin1String("--")) && a.size() > 2; }
// For example "--testigo=a.htm" gives "testigo".
QString nombreDe(const QString &opcion) { return opcion.mid(2).section(QLatin1Char('='), 0, 0); }

// Every argument that is not a long option reaches the parser behind this
// mark, so that it never reads one (a single dash, "-5", a lone "--") as an
// option; values and plain arguments come back without it.
const QChar Marca = QChar(0x1);
QString sinMarca(const QString &v) { return v.startsWith(Marca) ? v.mid(1) : v; }

// One reading of a command line by a form.
class Lectura {
public:
  // The parser knows only this form's options. Lectura({}) therefore reports any long option as
  // unknown.
  explicit Lectura(Forma forma) : forma_(std::move(forma)) { parser_.addOptions(forma_.opciones); }

  // Three checks run in order: the parse, then plain arguments that still begin with "--" once
  // unmarked (a lone "--" comes back as "--" and is refused as "opción desconocida: --"), then
  // repeated options.
  bool leer(const QStringList &args, QString &motivo) {
    QStringList marcados{Programa};
    for (const QString &a : args)
      marcados << (esOpcionLarga(a) ? a : Marca + a);
    if (!parser_.parse(marcados)) {
      motivo = motivoDelFallo(args);
      return false;
    }
    for (const QString &a : argumentos())
      if (a.startsWith(QLatin1String("--"))) {
        motivo = QStringLiteral("opción desconocida: %1").arg(a);
        return false;
      }
    QStringList vistas;
    // optionNames lists a name once per occurrence, so a second occurrence here means the option
    // was given twice.
    for (const QString &n : parser_.optionNames()) {
      if (vistas.contains(n)) {
        motivo = QStringLiteral("--%1 se indicó más de una vez.").arg(n);
        return false;
      }
      vistas << n;
    }
    return true;
  }

  bool tiene(const QString &nombre) const { return parser_.isSet(nombre); }
  // Values were marked like any other argument that is not a long option, so the mark is removed
  // before they are returned.
  QString valor(const QString &nombre) const { return sinMarca(parser_.value(nombre)); }
  QString falta(const QString &nombre) const { return forma_.faltaValor.value(nombre); }
  QStringList argumentos() const {
    QStringList r;
    for (const QString &a : parser_.positionalArguments())
      r << sinMarca(a);
    return r;
  }

private:
  // The parser stops at an option it does not know, at a missing value (the
  // last argument) or at a value given to a switch ("--fusionar=1"); each is
  // said as the program says it.
  QString motivoDelFallo(const QStringList &args) const {
    // Unknown options are reported as typed, "=value" included, so the operator sees their own
    // argument.
    const QStringList desconocidas = parser_.unknownOptionNames();
    for (const QString &a : args)
      if (esOpcionLarga(a) && desconocidas.contains(nombreDe(a)))
        return QStringLiteral("opción desconocida: %1").arg(a);
    // A value-taking option can lack its value only as the last argument, because any argument
    // after it would be read as the value.
    const QString ultima = args.isEmpty() ? QString() : args.last();
    if (esOpcionLarga(ultima) && !ultima.contains(QLatin1Char('=')) && !falta(nombreDe(ultima)).isEmpty())
      return falta(nombreDe(ultima));
    // A switch given "=value", such as "--fusionar=1", is reported as an unknown option.
    for (const QString &a : args)
      if (esOpcionLarga(a) && a.contains(QLatin1Char('=')) && falta(nombreDe(a)).isEmpty())
        return QStringLiteral("opción desconocida: %1").arg(a);
    return parser_.errorText();
  }

  Forma forma_;
  QCommandLineParser parser_;
};

// For example "--lote ARCHIVO" for an option with a value name, and "--solo-sql" for a switch.
QString conValor(const QCommandLineOption &o) {
  const QString nombre = QStringLiteral("--") + o.names().constFirst();
  return o.valueName().isEmpty() ? nombre : nombre + QLatin1Char(' ') + o.valueName();
}

// "recodificador --lote ARCHIVO [--solo-sql] ... <arguments>": the plain
// arguments follow the form's own option when it takes no value.
QString lineaDe(const Forma &f) {
  const QCommandLineOption &propia = f.opciones.constFirst();
  QStringList partes{Programa, conValor(propia)};
  const bool argumentosAlFinal = !propia.valueName().isEmpty();
  if (!argumentosAlFinal && !f.argumentos.isEmpty())
    partes << f.argumentos;
  for (qsizetype i = 1; i < f.opciones.size(); ++i)
    partes << QLatin1Char('[') + conValor(f.opciones.at(i)) + QLatin1Char(']');
  if (argumentosAlFinal && !f.argumentos.isEmpty())
    partes << f.argumentos;
  return partes.join(QLatin1Char(' '));
}

} // namespace

// For example, "--asientos abc" fails toInt and "--asientos -1" is negative, and both are refused.
// Exactly one non-blank plain argument is required as the folder.
std::optional<OpcionesDemo> LeerOpcionesDemo(const QStringList &args, QString &motivo) {
  Lectura l(formaDemo());
  if (!l.leer(args, motivo))
    return std::nullopt;
  OpcionesDemo op;
  op.asientos = demo::RenglonesPorDefecto;
  if (l.tiene(QStringLiteral("asientos"))) {
    const QString n = l.valor(QStringLiteral("asientos"));
    bool ok = false;
    op.asientos = n.toInt(&ok);
    if (!ok || op.asientos < 0) {
      motivo =
          QStringLiteral("la cantidad de --asientos debe ser un número entero no negativo: \"%1\".").arg(n);
      return std::nullopt;
    }
  }
  const QStringList resto = l.argumentos();
  if (resto.isEmpty()) {
    motivo = QStringLiteral("falta la carpeta de --crear-demo.");
    return std::nullopt;
  }
  // A folder made only of spaces counts as blank.
  if (resto.first().trimmed().isEmpty()) {
    motivo = QStringLiteral("la carpeta no puede estar en blanco.");
    return std::nullopt;
  }
  if (resto.size() > 1) {
    motivo = QStringLiteral("sobra el argumento \"%1\".").arg(resto.at(1));
    return std::nullopt;
  }
  op.carpeta = resto.first();
  return op;
}

// The file options are checked first, then the combinations that make no sense.
std::optional<OpcionesLote> LeerOpcionesLote(const QStringList &args, QString &motivo) {
  Lectura l(formaLote());
  if (!l.leer(args, motivo))
    return std::nullopt;
  if (!l.tiene(QStringLiteral("lote"))) {
    motivo = QStringLiteral("falta --lote.");
    return std::nullopt;
  }
  // A file name cannot be blank or look like an option.
  auto archivo = [&](const QString &opcion, QString &destino) {
    // Success is read from motivo still being empty, so motivo must arrive empty. A value that
    // starts with "--" is treated as a missing value and takes the form's wording.
    destino = l.valor(opcion);
    if (destino.startsWith(QLatin1String("--")) || destino.trimmed().isEmpty())
      motivo = l.falta(opcion);
    return motivo.isEmpty();
  };
  OpcionesLote op;
  if (!archivo(QStringLiteral("lote"), op.archivo))
    return std::nullopt;
  if (l.tiene(QStringLiteral("testigo")) && !archivo(QStringLiteral("testigo"), op.testigo))
    return std::nullopt;
  if (l.tiene(QStringLiteral("deshacer")) && !archivo(QStringLiteral("deshacer"), op.deshacer))
    return std::nullopt;
  op.soloSql = l.tiene(QStringLiteral("solo-sql"));
  // --solo-sql runs nothing, so there would be nothing to undo.
  if (op.soloSql && !op.deshacer.isEmpty()) {
    motivo = QStringLiteral("--deshacer no sirve con --solo-sql: nada se recodifica.");
    return std::nullopt;
  }
  op.simular = l.tiene(QStringLiteral("simular"));
  // A simulation undoes every pair, so no undo file, witness report or SQL-only run goes with it.
  if (op.simular && (op.soloSql || !op.deshacer.isEmpty() || !op.testigo.isEmpty())) {
    motivo =
        QStringLiteral("--simular no sirve con --solo-sql, --deshacer ni --testigo: nada se recodifica.");
    return std::nullopt;
  }
  op.referencias = l.tiene(QStringLiteral("referencias"));
  op.fusionar = l.tiene(QStringLiteral("fusionar"));
  op.renumerar = l.tiene(QStringLiteral("renumerar"));
  // The plain arguments are passed on as given; their count is not checked here.
  op.conexion = l.argumentos();
  return op;
}

// No option is known in this form, so only plain arguments (the connection data) or none at all
// pass.
bool LeerLineaVentana(const QStringList &args, QString &motivo) { return Lectura({}).leer(args, motivo); }

// One usage line per form and two forms without options. The first reads "uso: recodificador
// --help".
QString Uso() {
  const QString sangria = QStringLiteral("\n     ");
  return QStringLiteral("uso: ") + lineaDe(formaAyuda()) + sangria + lineaDe(formaDemo()) + sangria +
         lineaDe(formaLote()) + sangria + Programa + QLatin1Char(' ') + Conexion + sangria + Programa +
         QStringLiteral("   (sin datos de conexion: los pide el dialogo de acceso)\n");
}

// The descriptions are aligned two spaces past the widest option text. "--deshacer PARES.txt" and
// "--testigo SALIDA.htm" are 20 characters each, so every description starts in column 24.
QString Ayuda() {
  QList<QCommandLineOption> opciones;
  for (const Forma &f : {formaAyuda(), formaDemo(), formaLote()})
    opciones << f.opciones;
  qsizetype ancho = 0;
  for (const QCommandLineOption &o : opciones)
    ancho = std::max(ancho, conValor(o).size());
  QString texto = Uso() + QStringLiteral("\nopciones:\n");
  for (const QCommandLineOption &o : opciones)
    texto +=
        QStringLiteral("  ") + conValor(o).leftJustified(ancho + 2) + o.description() + QLatin1Char('\n');
  return texto;
}

// Text is written as UTF-8 and flushed at once, so that output to standard output and to standard
// error keeps the order of the calls.
void Escribir(std::FILE *f, const QString &texto) {
  const QByteArray b = texto.toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), f);
  std::fflush(f);
}

} // namespace zv::app
