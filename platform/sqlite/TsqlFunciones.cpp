// Built-in functions and @@variables: the SQL Server ones whose SQLite
// counterpart has another name or other arguments, as tables; CAST, CONVERT
// and OBJECT_ID, which read their arguments as types or names, in code.
#include "platform/sqlite/TsqlAnalizador.h"

#include <QStringList>
#include <utility>

namespace zv::sqlite::tsql {

namespace {

// A function written again from its arguments, already in SQLite's terms.
struct FunctionRewrite {
  const char *name;
  int minArguments; // -1: the arguments are not read
  int maxArguments;
  QString (*write)(const QStringList &arguments);
};

const FunctionRewrite kFunctionRewrites[] = {
    // SQLite's clock is UTC: GETDATE() asks for local time.
    {"GETDATE", -1, -1, [](const QStringList &) { return localNowSqlite(); }},
    // LEN does not count trailing blanks; length() does.
    {"LEN", 1, 1,
     [](const QStringList &a) { return QStringLiteral("length(rtrim(") + a[0] + QStringLiteral("))"); }},
    {"LEFT", 2, 2, [](const QStringList &a) { return QStringLiteral("substr(%1,1,%2)").arg(a[0], a[1]); }},
    {"RIGHT", 2, 2,
     [](const QStringList &a) {
       return QStringLiteral("substr(%1,max(length(%1)-(%2)+1,1))").arg(a[0], a[1]);
     }},
    // CHARINDEX(needle, haystack) is instr(haystack, needle).
    {"CHARINDEX", 2, 2, [](const QStringList &a) { return QStringLiteral("instr(%1,%2)").arg(a[1], a[0]); }},
};

// Functions that differ only by name: their arguments are written in place.
const std::pair<const char *, const char *> kRenamedFunctions[] = {
    {"ISNULL", "ifnull"},
    {"SUBSTRING", "substr"},
    {"DATALENGTH", "length"},
};

} // namespace

QString BatchParser::writeArgument(const std::pair<int, int> &argument, bool &usesTranCount) {
  WriteContext context;
  return (writeRange(argument.first, argument.second, context, usesTranCount) + context.limitClause)
      .trimmed();
}

QString BatchParser::writeCast(int typeFirst, int typeEnd, const QString &value) const {
  if (typeFirst >= typeEnd || !isName(typeFirst))
    syntaxError(typeFirst);
  const QString declared =
      tokens_[typeFirst].text + (isSymbol(typeFirst + 1, "(")
                                     ? sourceText(typeFirst + 1, matchingParen_[typeFirst + 1] + 1)
                                     : QString());
  return sqliteCast(value, declared);
}

// Rewrites a function call at i (name) with its argument list at i+1.
// Returns false when the call goes through unchanged.
bool BatchParser::rewriteCall(int i, QString &out, bool &usesTranCount, int *next) {
  const QString &name = tokens_[i].key;
  const int open = i + 1;
  const int close = matchingParen_[open];
  const QString &lead = tokens_[i].lead;
  auto done = [&](const QString &text) {
    appendToken(out, lead, text);
    *next = close;
    return true;
  };
  for (const FunctionRewrite &f : kFunctionRewrites) {
    if (name != QLatin1String(f.name))
      continue;
    QStringList arguments;
    if (f.minArguments >= 0) {
      const auto ranges = callArguments(open);
      if (int(ranges.size()) < f.minArguments || int(ranges.size()) > f.maxArguments)
        syntaxError(open);
      for (const auto &range : ranges)
        arguments << writeArgument(range, usesTranCount);
    }
    return done(f.write(arguments));
  }
  for (const auto &[tsqlName, sqliteName] : kRenamedFunctions)
    if (name == QLatin1String(tsqlName)) {
      appendToken(out, lead, QLatin1String(sqliteName));
      *next = i;
      return true;
    }
  // CONVERT(type, value[, style]): the style only shapes dates as text, which
  // stay text here.
  if (name == QLatin1String("CONVERT")) {
    const auto ranges = callArguments(open);
    if (ranges.size() < 2 || ranges.size() > 3)
      syntaxError(open);
    return done(writeCast(ranges[0].first, ranges[0].second, writeArgument(ranges[1], usesTranCount)));
  }
  if (name == QLatin1String("CAST")) {
    int as = -1;
    for (int j = open + 1; j < close; ++j) {
      if (isSymbol(j, "("))
        j = matchingParen_[j];
      else if (isKeyword(j, "AS"))
        as = j;
    }
    if (as < 0)
      syntaxError(close);
    return done(writeCast(as + 1, close, writeArgument({open + 1, as}, usesTranCount)));
  }
  // OBJECT_ID('name'): SQLite's catalogue numbers its objects by rowid; the
  // owner prefix means nothing in one file.
  if (name == QLatin1String("OBJECT_ID")) {
    const auto ranges = callArguments(open);
    if (ranges.empty() || !isString(ranges[0].first) || ranges[0].second != ranges[0].first + 1)
      syntaxError(open);
    QString object = tokens_[ranges[0].first].text;
    const int dot = object.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
      object = object.mid(dot + 1);
    if (object.startsWith(QLatin1Char('[')) && object.endsWith(QLatin1Char(']')))
      object = object.mid(1, object.size() - 2);
    return done(
        QStringLiteral("(SELECT rowid FROM sqlite_master WHERE type IN ('table','view','trigger') AND "
                       "name = %1 COLLATE NOCASE)")
            .arg(quoteString(object)));
  }
  return false;
}

// @@TRANCOUNT is a parameter the connection binds, since SQLite does not
// count nested transactions; no other variable is known here.
QString BatchParser::systemVariable(int i, bool &usesTranCount) const {
  if (tokens_[i].key == QLatin1String("@@TRANCOUNT")) {
    usesTranCount = true;
    return QStringLiteral("$zv_trancount");
  }
  throw CompileError{137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(tokens_[i].text)};
}

} // namespace zv::sqlite::tsql
