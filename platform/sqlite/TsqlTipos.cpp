// SQL Server type names as a table: ADO code, size, and the SQLite storage a
// CAST to them becomes.
#include "platform/sqlite/TsqlTipos.h"

#include <QStringList>

namespace zv::sqlite {

namespace {

// Family decides which flags columnType sets and which CAST sqliteCast writes; Integer and Bit
// have no flag in TipoColumna, so sqliteCast reads them from the row.
enum class Family { Integer, Bit, Decimal, Floating, Date, Text, Binary };

// One SQL Server type name. A text type that takes a length reads "(n)" and
// "(max)"; without one it gets `definedSize`.
struct DeclaredType {
  const char *name;
  Family family;
  int adoType;
  long definedSize;
  // Only rows with takesLength read the first argument in parentheses; for "(max)" their max
  // fields replace adoType and definedSize.
  bool takesLength = false;
  int maxAdoType = 0; // "(max)": the long text type
  long maxDefinedSize = 0;
};

constexpr long kNarrowMax = 2147483647; // varchar(max), text
constexpr long kWideMax = 1073741823;   // nvarchar(max), ntext

const DeclaredType kDeclaredTypes[] = {
    {"int", Family::Integer, 3, 4},
    {"integer", Family::Integer, 3, 4},
    {"bigint", Family::Integer, 20, 8},
    {"smallint", Family::Integer, 2, 2},
    {"tinyint", Family::Integer, 17, 1},
    {"bit", Family::Bit, 11, 2},
    {"decimal", Family::Decimal, 131, 19},
    {"numeric", Family::Decimal, 131, 19},
    {"money", Family::Decimal, 6, 8},
    {"smallmoney", Family::Decimal, 6, 8},
    {"float", Family::Floating, 5, 8},
    {"double", Family::Floating, 5, 8},
    {"double precision", Family::Floating, 5, 8},
    {"real", Family::Floating, 4, 4},
    {"datetime", Family::Date, 135, 16},
    {"smalldatetime", Family::Date, 135, 16},
    {"datetime2", Family::Date, 135, 16},
    {"date", Family::Date, 135, 16},
    {"time", Family::Date, 135, 16},
    {"char", Family::Text, 129, 1, true, 201, kNarrowMax},
    {"character", Family::Text, 129, 1, true, 201, kNarrowMax},
    {"varchar", Family::Text, 200, 1, true, 201, kNarrowMax},
    {"nchar", Family::Text, 130, 1, true, 203, kWideMax},
    {"nvarchar", Family::Text, 202, 1, true, 203, kWideMax},
    {"sysname", Family::Text, 202, 128, true, 203, kWideMax},
    {"text", Family::Text, 201, kNarrowMax},
    {"clob", Family::Text, 201, kNarrowMax},
    {"ntext", Family::Text, 203, kWideMax},
    {"uniqueidentifier", Family::Text, 72, 16},
    {"image", Family::Binary, 205, kNarrowMax},
    {"blob", Family::Binary, 205, kNarrowMax},
    {"varbinary", Family::Binary, 205, kNarrowMax},
    {"binary", Family::Binary, 128, kNarrowMax},
};

// Exact comparison with the lower-case base, first match wins; "double  precision" with two blanks
// finds nothing.
const DeclaredType *findDeclaredType(const QString &base) {
  for (const DeclaredType &t : kDeclaredTypes)
    if (base == QLatin1String(t.name))
      return &t;
  return nullptr;
}

// The base name in lower case and the arguments in parentheses.
QString splitDeclared(const QString &declared, QStringList *args) {
  const QString d = declared.trimmed().toLower();
  const int paren = d.indexOf(QLatin1Char('('));
  if (paren >= 0) {
    // e.g. " DECIMAL (10, 2)" gives base "decimal" and args 10 and 2; without ')' the arguments
    // run to the end of the text, and without '(' args is left untouched.
    const int close = d.indexOf(QLatin1Char(')'), paren);
    *args = d.mid(paren + 1, (close < 0 ? d.size() : close) - paren - 1).split(QLatin1Char(','));
    for (QString &a : *args)
      a = a.trimmed();
  }
  return (paren < 0 ? d : d.left(paren)).trimmed();
}

TipoColumna columnType(const QString &declared, const DeclaredType **row) {
  TipoColumna t;
  QStringList args;
  t.base = splitDeclared(declared, &args);
  const DeclaredType *type = findDeclaredType(t.base);
  *row = type;
  if (!type)
    return t; // unknown names read as varchar
  t.adoType = type->adoType;
  t.definedSize = type->definedSize;
  t.text = type->family == Family::Text;
  t.decimal = type->family == Family::Decimal;
  t.floating = type->family == Family::Floating;
  t.bit = type->family == Family::Bit;
  t.date = type->family == Family::Date;
  // A length-taking type without arguments, e.g. sysname, keeps its row's definedSize of 128; a
  // fixed type ignores its arguments, so decimal(10,2) still reports 19.
  if (!type->takesLength || args.isEmpty())
    return t;
  if (args[0] == QLatin1String("max")) {
    t.adoType = type->maxAdoType;
    t.definedSize = type->maxDefinedSize;
    return t;
  }
  // nvarchar(50) gives adoType 202, length 50 and definedSize 50; an argument that is not a number
  // leaves length at -1 and the row's size.
  bool ok = false;
  const int n = args[0].toInt(&ok);
  if (ok) {
    t.length = n;
    t.definedSize = n;
  }
  return t;
}

} // namespace

// The matched row is needed only inside sqliteCast and is dropped here.
TipoColumna tipoDeclarado(const QString &declared) {
  const DeclaredType *row = nullptr;
  return columnType(declared, &row);
}

QString sqliteCast(const QString &value, const QString &declared) {
  const DeclaredType *row = nullptr;
  const TipoColumna t = columnType(declared, &row);
  const QString asText = QStringLiteral("CAST(") + value + QStringLiteral(" AS TEXT)");
  // Checks run in the order text, date, integer/bit, decimal/floating: varchar(5) gives
  // substr(CAST(v AS TEXT),1,5), while max, no length or a length of 0 or less gives the plain
  // text cast.
  if (t.text)
    return t.length > 0 ? QStringLiteral("substr(%1,1,%2)").arg(asText).arg(t.length) : asText;
  if (t.date)
    return asText;
  if (row && (row->family == Family::Integer || row->family == Family::Bit))
    return QStringLiteral("CAST(") + value + QStringLiteral(" AS INTEGER)");
  if (t.decimal || t.floating)
    return QStringLiteral("CAST(") + value + QStringLiteral(" AS REAL)");
  // Any other name goes through as written: SQLite reads it by its affinity.
  const int paren = declared.indexOf(QLatin1Char('('));
  return QStringLiteral("CAST(") + value + QStringLiteral(" AS ") +
         (paren < 0 ? declared : declared.left(paren)).trimmed() + QLatin1Char(')');
}

} // namespace zv::sqlite
