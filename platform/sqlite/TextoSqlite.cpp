// Tokens of SQLite text and the two rewrites the engine makes on it: string
// literals lifted into parameters, and the switched-off condition of a trigger.
#include "platform/sqlite/TextoSqlite.h"

namespace zv::sqlite {

// Rows of this table name switched-off triggers; guardFor writes the condition that reads it, and
// tieneGuarda looks for that same text, so the three must agree.
const QString kTablaDisparadoresApagados = QStringLiteral("zv_triggers_disabled");

namespace {

// Any UTF-16 unit above 127 counts as a letter, so a non-ASCII identifier, surrogate halves
// included, stays one word.
bool wordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
bool wordPart(QChar c) { return wordStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// End of a quoted run that opens at `i` and closes with `close`, which is
// doubled inside; the text's end when it does not close.
int quoted(const QString &s, int i, QChar close) {
  // Scanning starts past the opener at i; for 'it''s' at 0 the doubled quote at 3 and 4 is skipped
  // and the result is 7, one past the closing quote.
  for (int j = i + 1; j < s.size(); ++j) {
    if (s[j] != close)
      continue;
    // Brackets have no doubling: [a]]b] ends at the first ].
    if (close != QLatin1Char(']') && j + 1 < s.size() && s[j + 1] == close) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return int(s.size());
}

QString literalValue(const QString &sql, const PiezaSqlite &p) {
  // Takes the quotes off and undoes the doubling: 'it''s' gives it's; the piece must be closed,
  // which parametrizar checks first.
  QString v = sql.mid(p.pos + 1, p.end - p.pos - 2);
  v.replace(QStringLiteral("''"), QStringLiteral("'"));
  return v;
}

bool isWord(const QString &sql, const PiezaSqlite &p, const char *word) {
  return p.tipo == PiezaSqlite::Palabra &&
         QStringView(sql).mid(p.pos, p.end - p.pos).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool esSimbolo(const QString &sql, const PiezaSqlite &p, char c) {
  return p.tipo == PiezaSqlite::Simbolo && sql[p.pos] == QLatin1Char(c);
}

// A name as SQLite reads it: its quotes or brackets taken off.
QString nombreDe(const QString &sql, const PiezaSqlite &p) {
  if (p.tipo == PiezaSqlite::Palabra)
    return sql.mid(p.pos, p.end - p.pos);
  if (p.tipo != PiezaSqlite::Nombre || p.end - p.pos < 2)
    return {};
  const QChar open = sql[p.pos];
  const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
  QString name = sql.mid(p.pos + 1, p.end - p.pos - 2);
  // A bracketed name keeps its text as it stands; "a""b" gives a"b.
  if (open != QLatin1Char('['))
    name.replace(QString(2, close), QString(close));
  return name;
}

// A name as SQLite compares it: unquoted, in upper case.
QString identificador(const QString &sql, const PiezaSqlite &p) { return nombreDe(sql, p).toUpper(); }

QString guardFor(const QString &nombre) {
  QString n = nombre;
  // Quotes in the name are doubled so that it sits inside a string literal: o'k becomes 'o''k'.
  n.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + kTablaDisparadoresApagados +
         QStringLiteral(" WHERE name = '") + n + QStringLiteral("')");
}

// Walks a text's tokens, taking a word or a symbol when it comes next.
struct Lector {
  // Lector holds references, so the text and the token list must outlive it.
  const QString &sql;
  const std::vector<PiezaSqlite> &t;
  std::size_t i = 0;
  bool palabra(const char *w) {
    if (i < t.size() && isWord(sql, t[i], w)) {
      ++i;
      return true;
    }
    return false;
  }
  bool simbolo(char c) {
    if (i < t.size() && esSimbolo(sql, t[i], c)) {
      ++i;
      return true;
    }
    return false;
  }
};

} // namespace

// Blanks and comments make no piece; each piece's pos and end are offsets into s, end past its
// last character, so callers cut the original text, comments between pieces included.
std::vector<PiezaSqlite> piezasSqlite(const QString &s) {
  std::vector<PiezaSqlite> out;
  int i = 0;
  const int n = int(s.size());
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      const int nl = int(s.indexOf(QLatin1Char('\n'), i));
      // An unclosed comment takes the rest of the text, as does one that runs to the end without a
      // newline.
      i = nl < 0 ? n : nl + 1;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      const int close = int(s.indexOf(QStringLiteral("*/"), i + 2));
      i = close < 0 ? n : close + 2;
      continue;
    }
    PiezaSqlite p;
    p.pos = i;
    if (c == QLatin1Char('\'')) {
      p.tipo = PiezaSqlite::Cadena;
      p.end = quoted(s, i, c);
    } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
      p.tipo = PiezaSqlite::Nombre;
      p.end = quoted(s, i, c);
    } else if (c == QLatin1Char('[')) {
      p.tipo = PiezaSqlite::Nombre;
      p.end = quoted(s, i, QLatin1Char(']'));
    } else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && i + 1 < n &&
               s[i + 1] == QLatin1Char('\'')) {
      p.tipo = PiezaSqlite::Blob;
      // The scan starts at the quote, so x'0A' is one Blob piece and never a literal for
      // parametrizar.
      p.end = quoted(s, i + 1, QLatin1Char('\''));
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
      p.tipo = PiezaSqlite::Numero;
      int j = i + 1;
      // Letters, digits, dots and a sign right after e or E keep a number together: 1e-5 and 0x1F
      // are one piece each, while 1-2 is three.
      while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.') || s[j] == QLatin1Char('_') ||
                       ((s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')) &&
                        (s[j - 1] == QLatin1Char('e') || s[j - 1] == QLatin1Char('E')))))
        ++j;
      p.end = j;
    } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') ||
               c == QLatin1Char('$')) {
      // Covers ?, ?1, :name, @name and $name alike.
      p.tipo = PiezaSqlite::Parametro;
      int j = i + 1;
      while (j < n && wordPart(s[j]))
        ++j;
      p.end = j;
    } else if (wordStart(c)) {
      p.tipo = PiezaSqlite::Palabra;
      int j = i + 1;
      while (j < n && wordPart(s[j]))
        ++j;
      p.end = j;
    } else {
      p.tipo = PiezaSqlite::Simbolo;
      // Anything else is one character long, so <= comes out as two symbols, < then =.
      p.end = i + 1;
    }
    out.push_back(p);
    // Every branch leaves end past pos, so the loop always moves on.
    i = p.end;
  }
  return out;
}

// SELECT * FROM t WHERE a = 'x' AND b = 'it''s' becomes SELECT * FROM t WHERE a = ? AND b = ? with
// values x and it's; on false, texto and valores are left untouched.
bool parametrizar(const QString &sql, QString *texto, QStringList *valores) {
  const std::vector<PiezaSqlite> pieces = piezasSqlite(sql);
  QStringList values;
  for (const PiezaSqlite &p : pieces) {
    // A text with any parameter of its own is left as it is.
    if (p.tipo == PiezaSqlite::Parametro)
      return false;
    // An unclosed literal is left for SQLite to report.
    if (p.tipo == PiezaSqlite::Cadena && (p.end - p.pos < 2 || sql[p.end - 1] != QLatin1Char('\'')))
      return false;
    if (p.tipo == PiezaSqlite::Cadena)
      values << literalValue(sql, p);
  }
  if (values.isEmpty())
    return false;
  QString out;
  out.reserve(sql.size());
  int from = 0;
  for (const PiezaSqlite &p : pieces) {
    if (p.tipo != PiezaSqlite::Cadena)
      continue;
    // The text between literals is copied as written, comments included.
    out += QStringView(sql).mid(from, p.pos - from);
    // Anonymous parameters number themselves in order, and SQLite keeps
    // no name for them.
    out += QLatin1Char('?');
    from = p.end;
  }
  out += QStringView(sql).mid(from);
  *texto = out;
  *valores = values;
  return true;
}

// For CREATE TEMP TRIGGER IF NOT EXISTS main."tr" AFTER ... the result is tr; any text that is not
// a CREATE TRIGGER gives "".
QString disparadorCreado(const QString &sql) {
  const std::vector<PiezaSqlite> pieces = piezasSqlite(sql);
  Lector l{sql, pieces};
  std::size_t &i = l.i;
  if (!l.palabra("CREATE"))
    return {};
  if (!l.palabra("TEMP"))
    l.palabra("TEMPORARY");
  if (!l.palabra("TRIGGER"))
    return {};
  // IF counts only when NOT EXISTS follows it.
  if (l.palabra("IF") && !(l.palabra("NOT") && l.palabra("EXISTS")))
    return {};
  // schema.name names the trigger by its last part.
  if (i + 2 < pieces.size() && esSimbolo(sql, pieces[i + 1], '.'))
    i += 2;
  if (i >= pieces.size())
    return {};
  return nombreDe(sql, pieces[i]);
}

// True when no string literal comes before the first WHERE, a WHERE inside a subquery included; a
// text with no literals is true.
bool literalesSoloEnCondiciones(const QString &sql) {
  bool trasWhere = false;
  for (const PiezaSqlite &p : piezasSqlite(sql)) {
    if (p.tipo == PiezaSqlite::Palabra &&
        QStringView(sql).mid(p.pos, p.end - p.pos).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
      trasWhere = true;
    else if (p.tipo == PiezaSqlite::Cadena && !trasWhere)
      return false;
  }
  return true;
}

AsignacionParametros columnasAParametros(const QString &sql) {
  const std::vector<PiezaSqlite> t = piezasSqlite(sql);
  // UPDATE t SET c = ? is six pieces, the fewest the shape can have.
  if (t.size() < 6 || !isWord(sql, t[0], "UPDATE"))
    return {};
  // OR and its conflict word, as in UPDATE OR ROLLBACK, are skipped.
  std::size_t i = isWord(sql, t[1], "OR") ? 3 : 1;
  // The table, maybe after its schema.
  const std::size_t tabla = i++;
  if (i + 1 < t.size() && esSimbolo(sql, t[i], '.'))
    i += 2;
  if (i >= t.size() || !isWord(sql, t[i], "SET"))
    return {};
  AsignacionParametros a;
  // UPDATE main.t SET a = ?, "b" = ? WHERE id = ? gives tabla main.t as written, columnas A and B,
  // and condicion WHERE id = ?.
  a.tabla = sql.mid(t[tabla].pos, t[i - 1].end - t[tabla].pos);
  // Each assignment takes four pieces: column, =, a bare ?, then a comma or WHERE.
  for (++i; i + 2 < t.size(); i += 4) {
    const QString c = identificador(sql, t[i]);
    if (c.isEmpty() || !esSimbolo(sql, t[i + 1], '=') || t[i + 2].tipo != PiezaSqlite::Parametro ||
        t[i + 2].end - t[i + 2].pos != 1)
      return {};
    a.columnas << c;
    if (i + 3 >= t.size() || isWord(sql, t[i + 3], "WHERE")) {
      if (i + 3 < t.size())
        a.condicion = sql.mid(t[i + 3].pos);
      return a;
    }
    if (!esSimbolo(sql, t[i + 3], ','))
      return {};
  }
  // Running out after a comma is not the shape.
  return {};
}

// INSERT INTO t (a, b, c) SELECT ?, b, ? FROM t WHERE id = ? gives columnas A, B, C and parametros
// 0, -1, 1: the index of each anonymous parameter in order, or -1 where the row keeps its own
// value.
CopiaDeFilas copiaConParametros(const QString &sql) {
  const std::vector<PiezaSqlite> t = piezasSqlite(sql);
  Lector l{sql, t};
  std::size_t &i = l.i;
  // The table, maybe after its schema: its name as SQLite compares it.
  auto tabla = [&](QString *escrita) {
    if (i >= t.size())
      return QString();
    const std::size_t desde = i++;
    QString nombre = identificador(sql, t[desde]);
    if (l.simbolo('.')) {
      if (i >= t.size())
        return QString();
      nombre += QLatin1Char('.') + identificador(sql, t[i++]);
    }
    if (escrita)
      *escrita = sql.mid(t[desde].pos, t[i - 1].end - t[desde].pos);
    return nombre;
  };
  if (!l.palabra("INSERT") || !l.palabra("INTO"))
    return {};
  CopiaDeFilas c;
  const QString destino = tabla(&c.tabla);
  if (destino.isEmpty() || !l.simbolo('('))
    return {};
  do {
    const QString col =
        i < t.size() && (t[i].tipo == PiezaSqlite::Palabra || t[i].tipo == PiezaSqlite::Nombre)
            ? identificador(sql, t[i])
            : QString();
    if (col.isEmpty())
      return {};
    c.columnas << col;
    ++i;
  } while (l.simbolo(','));
  if (!l.simbolo(')') || !l.palabra("SELECT"))
    return {};
  int parametro = 0;
  for (qsizetype k = 0; k < c.columnas.size(); ++k) {
    if (k > 0 && !l.simbolo(','))
      return {};
    if (i >= t.size())
      return {};
    const PiezaSqlite &p = t[i++];
    // Only a bare ?; a numbered or named parameter does not match.
    if (p.tipo == PiezaSqlite::Parametro && p.end - p.pos == 1) {
      c.parametros << parametro++;
      continue;
    }
    // The same column, by a name that cannot be a keyword's value.
    const bool nombre = p.tipo == PiezaSqlite::Nombre ||
                        (p.tipo == PiezaSqlite::Palabra && !isWord(sql, p, "NULL") &&
                         !isWord(sql, p, "TRUE") && !isWord(sql, p, "FALSE") &&
                         !nombreDe(sql, p).startsWith(QLatin1String("CURRENT_"), Qt::CaseInsensitive));
    // The selected column must be the target column at the same place.
    if (!nombre || identificador(sql, p) != c.columnas[k])
      return {};
    c.parametros << -1;
  }
  // One table read, no other rows joined to it: a condition may follow,
  // but nothing that adds or changes rows (a compound, an upsert).
  if (!l.palabra("FROM") || tabla(nullptr) != destino)
    return {};
  // Anything after the table other than WHERE, such as an alias, a comma or a JOIN, rejects the
  // text.
  if (i < t.size() && !l.palabra("WHERE"))
    return {};
  // Depth counts parentheses, so a subquery in the condition may use these words; at depth 0, ON
  // can only open an upsert's ON CONFLICT, and ';' starts a second statement.
  int hondo = 0;
  for (; i < t.size(); ++i) {
    if (esSimbolo(sql, t[i], '('))
      ++hondo;
    else if (esSimbolo(sql, t[i], ')'))
      --hondo;
    else if (esSimbolo(sql, t[i], ';'))
      return {};
    else if (hondo == 0 &&
             (isWord(sql, t[i], "UNION") || isWord(sql, t[i], "EXCEPT") || isWord(sql, t[i], "INTERSECT") ||
              isWord(sql, t[i], "ON") || isWord(sql, t[i], "RETURNING")))
      return {};
  }
  return c;
}

// "  update t set a = 1" becomes "  update OR ROLLBACK t set a = 1", so a failed constraint ends
// the whole transaction; a text that does not start with UPDATE and a blank, or that names its own
// conflict rule, comes back unchanged.
QString conRetrocesoTotal(const QString &sql) {
  // Every UPDATE of a batch comes here: the start of the text is enough.
  int i = 0;
  while (i < sql.size() && sql[i].isSpace())
    ++i;
  const int fin = i + 6;
  if (fin >= sql.size() ||
      QStringView(sql).mid(i, 6).compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) != 0 ||
      !sql[fin].isSpace())
    return sql;
  int j = fin;
  while (j < sql.size() && sql[j].isSpace())
    ++j;
  // The character after OR must not continue a word, so a table named ORDERS is not taken for OR.
  if (j + 2 < sql.size() &&
      QStringView(sql).mid(j, 2).compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0 &&
      !wordPart(sql[j + 2]))
    return sql;
  QString out = sql;
  out.insert(fin, QStringLiteral(" OR ROLLBACK"));
  return out;
}

// Both sets are cleared first, so a false return leaves what was read before the CHECK that did
// not fit; CONSTRAINT "ZVLEN_NOMBRE" CHECK (length("NOMBRE") <= 40) puts NOMBRE with 40 into
// largos.
bool soloComprobacionesPropias(const QString &createTable, QHash<QString, int> *largos,
                               QSet<QString> *noNulos) {
  const QString &sql = createTable;
  const std::vector<PiezaSqlite> t = piezasSqlite(sql);
  largos->clear();
  if (noNulos)
    noNulos->clear();
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!isWord(sql, t[i], "CHECK"))
      continue;
    // CONSTRAINT "ZVLEN_C" CHECK (length("C") <= n) or
    // CONSTRAINT "ZVNN_C" CHECK ("C" IS NOT NULL), and nothing else.
    if (i < 2 || !isWord(sql, t[i - 2], "CONSTRAINT"))
      return false;
    // Constraint names are upper-cased, so the prefixes match in any case, and the column after
    // the prefix must be the one checked.
    const QString nombre = identificador(sql, t[i - 1]);
    auto es = [&](std::size_t k, const char *w) { return k < t.size() && isWord(sql, t[k], w); };
    auto simbolo = [&](std::size_t k, char c) { return k < t.size() && esSimbolo(sql, t[k], c); };
    auto columna = [&](std::size_t k) { return k < t.size() ? identificador(sql, t[k]) : QString(); };
    if (nombre.startsWith(QLatin1String("ZVLEN_")) && simbolo(i + 1, '(') && es(i + 2, "LENGTH") &&
        simbolo(i + 3, '(') && columna(i + 4) == nombre.mid(6) && simbolo(i + 5, ')') &&
        simbolo(i + 6, '<') && simbolo(i + 7, '=') && i + 8 < t.size() &&
        t[i + 8].tipo == PiezaSqlite::Numero && simbolo(i + 9, ')')) {
      bool ok = false;
      const int n = sql.mid(t[i + 8].pos, t[i + 8].end - t[i + 8].pos).toInt(&ok);
      if (!ok)
        return false;
      largos->insert(nombre.mid(6), n);
      // Skips to the closing parenthesis; the loop's ++i moves past it.
      i += 9;
    } else if (nombre.startsWith(QLatin1String("ZVNN_")) && simbolo(i + 1, '(') &&
               columna(i + 2) == nombre.mid(5) && es(i + 3, "IS") && es(i + 4, "NOT") && es(i + 5, "NULL") &&
               simbolo(i + 6, ')')) {
      if (noNulos)
        noNulos->insert(nombre.mid(5));
      i += 6;
    } else {
      return false;
    }
  }
  return true;
}

bool tieneGuarda(const QString &createTrigger) {
  // A plain text search: only a guard written with exactly guardFor's spacing is found.
  return createTrigger.contains(QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + kTablaDisparadoresApagados +
                                QStringLiteral(" WHERE name = "));
}

// A trigger ending "ON t BEGIN" gets "ON t WHEN NOT EXISTS (...) BEGIN"; with WHEN x > 0 it
// becomes WHEN NOT EXISTS (...) AND ( x > 0) BEGIN; "" when no BEGIN is found.
QString conGuarda(const QString &createTrigger, const QString &nombre) {
  if (tieneGuarda(createTrigger))
    return createTrigger;
  // The body is the first BEGIN outside parentheses; a WHEN before it, also
  // outside parentheses, opens the trigger's own condition.
  const std::vector<PiezaSqlite> pieces = piezasSqlite(createTrigger);
  int depth = 0;
  // Both pointers point into pieces, which lives until the function returns.
  const PiezaSqlite *when = nullptr;
  const PiezaSqlite *begin = nullptr;
  for (const PiezaSqlite &p : pieces) {
    if (p.tipo == PiezaSqlite::Simbolo && createTrigger[p.pos] == QLatin1Char('('))
      ++depth;
    else if (p.tipo == PiezaSqlite::Simbolo && createTrigger[p.pos] == QLatin1Char(')'))
      --depth;
    else if (depth == 0 && !when && isWord(createTrigger, p, "WHEN"))
      when = &p;
    else if (depth == 0 && isWord(createTrigger, p, "BEGIN")) {
      begin = &p;
      break;
    }
  }
  if (!begin)
    return {};
  const QString guard = guardFor(nombre);
  QString out = createTrigger;
  if (!when)
    return out.insert(begin->pos, QStringLiteral("WHEN ") + guard + QLatin1Char(' '));
  // The later insertion comes first, so begin's offset still holds when it is made; the one after
  // WHEN would shift it.
  out.insert(begin->pos, QStringLiteral(") "));
  out.insert(when->end, QLatin1Char(' ') + guard + QStringLiteral(" AND ("));
  return out;
}

} // namespace zv::sqlite
