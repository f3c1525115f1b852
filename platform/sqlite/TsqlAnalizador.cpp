// Statements and batches: where each T-SQL statement ends (T-SQL needs no
// ";"), what kind it is, and the SQLite text of queries, INSERT, UPDATE,
// DELETE, IF conditions and the rest that is not a definition.
#include "platform/sqlite/TsqlAnalizador.h"

namespace zv::sqlite::tsql {

// The words that open a statement. Since T-SQL needs no ";", simpleStatementEnd takes any of
// these, met outside parentheses and CASE, as the start of the next statement, apart from the
// exceptions it lists (the SELECT of a UNION or of INSERT ... SELECT, the SET of an UPDATE, ALTER
// COLUMN and the like).
const QSet<QString> &statementKeywords() {
  static const QSet<QString> k = {
      QStringLiteral("SELECT"),   QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),
      QStringLiteral("DELETE"),   QStringLiteral("CREATE"),   QStringLiteral("DROP"),
      QStringLiteral("ALTER"),    QStringLiteral("IF"),       QStringLiteral("ELSE"),
      QStringLiteral("BEGIN"),    QStringLiteral("END"),      QStringLiteral("COMMIT"),
      QStringLiteral("ROLLBACK"), QStringLiteral("SAVE"),     QStringLiteral("SET"),
      QStringLiteral("DECLARE"),  QStringLiteral("TRUNCATE"), QStringLiteral("EXEC"),
      QStringLiteral("EXECUTE"),  QStringLiteral("PRINT"),    QStringLiteral("USE"),
      QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),   QStringLiteral("DENY"),
      QStringLiteral("WHILE"),    QStringLiteral("RETURN"),   QStringLiteral("RAISERROR")};
  return k;
}

namespace {

// SET options that parseSet accepts and turns into a NoOp statement; any other option besides
// NOCOUNT and XACT_ABORT fails with error 195.
const QSet<QString> &ignoredSetOptions() {
  static const QSet<QString> k = {QStringLiteral("ANSI_NULLS"),
                                  QStringLiteral("ANSI_PADDING"),
                                  QStringLiteral("ANSI_WARNINGS"),
                                  QStringLiteral("ARITHABORT"),
                                  QStringLiteral("CONCAT_NULL_YIELDS_NULL"),
                                  QStringLiteral("QUOTED_IDENTIFIER"),
                                  QStringLiteral("NUMERIC_ROUNDABORT"),
                                  QStringLiteral("ANSI_NULL_DFLT_ON"),
                                  QStringLiteral("ANSI_DEFAULTS"),
                                  QStringLiteral("DATEFORMAT"),
                                  QStringLiteral("DATEFIRST"),
                                  QStringLiteral("LANGUAGE"),
                                  QStringLiteral("LOCK_TIMEOUT"),
                                  QStringLiteral("DEADLOCK_PRIORITY"),
                                  QStringLiteral("TRANSACTION"),
                                  QStringLiteral("IDENTITY_INSERT"),
                                  QStringLiteral("TEXTSIZE"),
                                  QStringLiteral("IMPLICIT_TRANSACTIONS"),
                                  QStringLiteral("STATISTICS"),
                                  QStringLiteral("ROWCOUNT"),
                                  QStringLiteral("CURSOR_CLOSE_ON_COMMIT")};
  return k;
}

} // namespace

// Throws a CompileError with kUnsupported; parse() catches it like any other compile error and
// marks the whole batch as failed.
[[noreturn]] void unsupported(const QString &what) {
  throw CompileError{kUnsupported,
                     QStringLiteral("%1 is not supported by the embedded database engine.").arg(what)};
}

// Parentheses are matched before anything else, so that every later scan can jump over a
// parenthesised group through matchingParen_. A CompileError anywhere drops every statement parsed
// so far, so a batch either compiles whole or not at all. The piece count is still reported when
// the batch fails.
Batch BatchParser::parse() {
  Batch batch;
  try {
    matchParentheses();
    int i = first_;
    while (true) {
      while (i < end_ && isSymbol(i, ";"))
        ++i;
      if (i >= end_)
        break;
      batch.statements.push_back(parseStatement(i, false));
    }
  } catch (const CompileError &err) {
    batch.statements.clear();
    batch.failed = true;
    batch.native = err.native;
    batch.message = err.message;
  }
  batch.pieces = pieceCount_;
  return batch;
}

// Quotes the token at i: a string token by its text, any other token by its source slice. When i
// is past the batch, it quotes the batch's last token, and in an empty batch it quotes nothing.
// The native number is 102.
[[noreturn]] void BatchParser::syntaxError(int i) const {
  QString what;
  if (inBatch(i))
    what = tokens_[i].type == Token::String ? tokens_[i].text
                                            : source_.mid(tokens_[i].pos, tokens_[i].end - tokens_[i].pos);
  else if (end_ > first_)
    what = source_.mid(tokens_[end_ - 1].pos, tokens_[end_ - 1].end - tokens_[end_ - 1].pos);
  throw CompileError{102, QStringLiteral("Incorrect syntax near '%1'.").arg(what)};
}

void BatchParser::expectSymbol(int i, const char *s) const {
  if (!isSymbol(i, s))
    syntaxError(i);
}

// Takes the half-open token range [i, j) and returns the source from the first token's start to
// the last token's end, blanks and comments between them included. Empty when j <= i.
QString BatchParser::sourceText(int i, int j) const {
  if (j <= i)
    return {};
  return source_.mid(tokens_[i].pos, tokens_[j - 1].end - tokens_[i].pos);
}

// Records each pair of parentheses in both directions. A ")" with no open "(" fails at that token.
// A "(" left unclosed fails at end_, which syntaxError reports as the batch's last token.
void BatchParser::matchParentheses() {
  std::vector<int> stack;
  for (int i = first_; i < end_; ++i) {
    if (isSymbol(i, "("))
      stack.push_back(i);
    else if (isSymbol(i, ")")) {
      if (stack.empty())
        syntaxError(i);
      matchingParen_[stack.back()] = i;
      matchingParen_[i] = stack.back();
      stack.pop_back();
    }
  }
  if (!stack.empty())
    syntaxError(end_);
}

// Each piece takes the next id from pieceCount_, so ids are unique within a parser and follow the
// order in which pieces are made.
SqlPiece BatchParser::makePiece(const QString &text, bool tranCount) {
  SqlPiece p;
  p.text = text.trimmed();
  p.id = pieceCount_++;
  p.usesTranCount = tranCount;
  return p;
}

// One SQLite file is one database with one owner: the database and owner
// parts of a name mean nothing there and are dropped.
int BatchParser::readObjectName(int i, QString *name, QString *sqliteText) const {
  if (!isName(i))
    syntaxError(i);
  int last = i;
  int k = i;
  // Walks the dotted parts and keeps the last one: for "db.dbo.t", k moves from db to dbo to t,
  // the name is "t", and the return is the index just after t.
  while (isSymbol(k + 1, ".")) {
    if (isSymbol(k + 2, ".")) { // db..name
      k += 2;
      continue;
    }
    if (!isName(k + 2))
      syntaxError(k + 2);
    k += 2;
  }
  last = k;
  if (name)
    *name = tokens_[last].text;
  // A #temporary name needs quoting in SQLite.
  if (sqliteText)
    *sqliteText = tokens_[last].type == Token::Word && !tokens_[last].text.startsWith(QLatin1Char('#'))
                      ? tokens_[last].text
                      : quoteIdent(tokens_[last].text);
  // The index of the first token after the name, where the caller goes on.
  return k + 1;
}

// The text of a name token, or a syntax error at i when the token there is not a name.
QString BatchParser::nameAt(int i) const {
  if (!isName(i))
    syntaxError(i);
  return tokens_[i].text;
}

// ---- statement boundaries
int BatchParser::simpleStatementEnd(int i, const QString &verb) const {
  // caseDepth keeps an END that closes a CASE from ending the statement. The three flags let each
  // verb's own clause keyword through once.
  int caseDepth = 0;
  bool setSeen = false, selectSeen = false, valuesSeen = false;
  for (int j = i + 1; j < end_; ++j) {
    const Token &k = tokens_[j];
    if (k.type == Token::Go)
      return j;
    if (k.type == Token::Symbol) {
      if (k.text == QLatin1String("(")) {
        // A parenthesised group is skipped whole, so a subquery's SELECT never ends the statement.
        j = matchingParen_[j];
        continue;
      }
      if (k.text == QLatin1String(";"))
        return j;
      continue;
    }
    if (k.type != Token::Word)
      continue;
    if (k.key == QLatin1String("CASE")) {
      ++caseDepth;
      continue;
    }
    // An END that closes no CASE ends the statement and is left for the caller, as the END of a
    // BEGIN ... END block.
    if (k.key == QLatin1String("END")) {
      if (caseDepth > 0) {
        --caseDepth;
        continue;
      }
      return j;
    }
    // Keywords inside a CASE never end the statement.
    if (caseDepth > 0)
      continue;
    if (k.key == QLatin1String("VALUES") && verb == QLatin1String("INSERT"))
      valuesSeen = true;
    if (!statementKeywords().contains(k.key))
      continue;
    if (k.key == QLatin1String("SELECT")) {
      const QString prev = keywordAt(j - 1);
      // A SELECT after UNION, ALL, EXCEPT or INTERSECT continues the same query.
      if (prev == QLatin1String("UNION") || prev == QLatin1String("ALL") || prev == QLatin1String("EXCEPT") ||
          prev == QLatin1String("INTERSECT"))
        continue;
      // In INSERT ... SELECT the first SELECT belongs to the INSERT. After VALUES, or on a second
      // SELECT, a SELECT starts a new statement.
      if (verb == QLatin1String("INSERT") && !selectSeen && !valuesSeen) {
        selectSeen = true;
        continue;
      }
      return j;
    }
    // Only the UPDATE's first SET is its own: in "UPDATE t SET a = 1 SET NOCOUNT ON" the second
    // SET ends the UPDATE.
    if (k.key == QLatin1String("SET") && verb == QLatin1String("UPDATE") && !setSeen) {
      setSeen = true;
      continue;
    }
    if (verb == QLatin1String("ALTER") && k.key == QLatin1String("ALTER") && isKeyword(j + 1, "COLUMN"))
      continue;
    if (verb == QLatin1String("ALTER") && k.key == QLatin1String("DROP") &&
        (isKeyword(j + 1, "COLUMN") || isKeyword(j + 1, "CONSTRAINT")))
      continue;
    // Any other statement keyword at top level starts the next statement. Example: "DELETE FROM t
    // IF ..." ends at IF.
    return j;
  }
  // With no boundary found, the statement runs to the end of the batch.
  return end_;
}

// End of a statement that runs to a ";", a GO or the end of the batch.
int BatchParser::endAtSemicolonOrGo(int i) const {
  for (int j = i; j < end_; ++j) {
    if (tokens_[j].type == Token::Go)
      return j;
    // A ";" inside parentheses does not end the statement.
    if (isSymbol(j, "("))
      j = matchingParen_[j];
    else if (isSymbol(j, ";"))
      return j;
  }
  return end_;
}

// A trigger written in SQLite's syntax ends with the END of its body.
int BatchParser::triggerEnd(int i) const {
  // BEGIN and CASE both open a level and END closes one. The END that brings depth back to 0 is
  // included: "BEGIN ... CASE ... END; END" goes 1, 2, 1, 0 and ends just after the second END.
  int depth = 0;
  for (int j = i; j < end_; ++j) {
    if (tokens_[j].type == Token::Go)
      return j;
    const QString k = keywordAt(j);
    if (k == QLatin1String("BEGIN") || k == QLatin1String("CASE")) {
      ++depth;
    } else if (k == QLatin1String("END") && depth > 0) {
      if (--depth == 0)
        return j + 1;
    }
  }
  return end_;
}

// ---- statements
Statement BatchParser::parseStatement(int &i, bool inBlock) {
  // i is advanced to the statement's end. Each branch sets end, from which source takes the
  // statement's full text.
  const int start = i;
  if (tokens_[i].type != Token::Word)
    syntaxError(i);
  const QString verb = tokens_[i].key;
  Statement st;
  st.verb = verb;
  int end = i + 1;
  if (verb == QLatin1String("SELECT")) {
    end = simpleStatementEnd(i, verb);
    st.kind = Kind::Query;
    bool usesTranCount = false;
    WriteContext context;
    // The limitClause that writeRange leaves in the context is appended after the whole query
    // text.
    QString text = writeRange(i, end, context, usesTranCount) + context.limitClause;
    st.sql.push_back(makePiece(text, usesTranCount));
  } else if (verb == QLatin1String("INSERT")) {
    end = simpleStatementEnd(i, verb);
    parseInsert(st, i, end);
  } else if (verb == QLatin1String("UPDATE")) {
    end = simpleStatementEnd(i, verb);
    parseUpdate(st, i, end);
  } else if (verb == QLatin1String("DELETE")) {
    end = simpleStatementEnd(i, verb);
    parseDelete(st, i, end);
  } else if (verb == QLatin1String("CREATE")) {
    end = parseCreate(st, i);
  } else if (verb == QLatin1String("DROP")) {
    end = simpleStatementEnd(i, verb);
    parseDrop(st, i, end);
  } else if (verb == QLatin1String("ALTER")) {
    end = parseAlter(st, i);
  } else if (verb == QLatin1String("TRUNCATE")) {
    end = simpleStatementEnd(i, verb);
    // Only "TRUNCATE TABLE name" is accepted, with nothing after the name.
    if (!isKeyword(i + 1, "TABLE"))
      syntaxError(i + 1);
    int n = readObjectName(i + 2, &st.table);
    if (n != end)
      syntaxError(n);
    // SQLite has no TRUNCATE: a DELETE of every row, which the connection
    // runs without the table's triggers and with its identity restarted.
    st.kind = Kind::Truncate;
    st.sql.push_back(makePiece(QStringLiteral("DELETE FROM ") + quoteIdent(st.table)));
  } else if (verb == QLatin1String("IF")) {
    end = parseIf(st, i, inBlock);
  } else if (verb == QLatin1String("BEGIN")) {
    end = parseBegin(st, i);
  } else if (verb == QLatin1String("COMMIT") || verb == QLatin1String("ROLLBACK")) {
    // Transactions nest on the server and not in SQLite: the connection
    // counts them (@@TRANCOUNT) and only the outermost reaches SQLite.
    st.kind = verb == QLatin1String("COMMIT") ? Kind::CommitTran : Kind::RollbackTran;
    end = i + 1;
    // An optional TRAN, TRANSACTION or WORK, then an optional transaction name: a word that is not
    // a statement keyword, a variable or a quoted name. "COMMIT TRAN t1 SELECT 1" ends just after
    // t1.
    if (isKeyword(end, "TRAN") || isKeyword(end, "TRANSACTION") || isKeyword(end, "WORK"))
      ++end;
    if (inBatch(end) && ((tokens_[end].type == Token::Word && !isStatementKeyword(end)) ||
                         tokens_[end].type == Token::Variable || tokens_[end].type == Token::Name))
      ++end;
  } else if (verb == QLatin1String("SAVE")) {
    unsupported(QStringLiteral("SAVE TRANSACTION"));
  } else if (verb == QLatin1String("SET")) {
    end = simpleStatementEnd(i, verb);
    parseSet(st, i, end);
  } else if (verb == QLatin1String("USE")) {
    // A database is a file: the connection switches files.
    st.kind = Kind::Use;
    // The database name must be the next token, and the statement ends right after it.
    st.option = nameAt(i + 1);
    end = i + 2;
  } else if (verb == QLatin1String("EXEC") || verb == QLatin1String("EXECUTE")) {
    // SQLite has no stored procedures: the call fails as one that is missing.
    end = simpleStatementEnd(i, verb);
    QString name;
    // The procedure name is optional. Without one, the message quotes an empty name.
    if (inBatch(i + 1) && isName(i + 1))
      readObjectName(i + 1, &name);
    st.kind = Kind::Failure;
    st.native = 2812;
    st.message = QStringLiteral("Could not find stored procedure '%1'.").arg(name);
  } else if (verb == QLatin1String("PRINT") || verb == QLatin1String("GRANT") ||
             verb == QLatin1String("REVOKE") || verb == QLatin1String("DENY")) {
    end = simpleStatementEnd(i, verb);
    st.kind = Kind::NoOp;
  } else if (verb == QLatin1String("RAISERROR")) {
    end = simpleStatementEnd(i, verb);
    parseRaiseError(st, i, end);
  } else if (verb == QLatin1String("RETURN")) {
    st.kind = Kind::Return;
    end = i + 1;
    // Any token after RETURN, other than GO, ";" or a new statement's keyword, counts as a return
    // value and is rejected with error 178.
    if (inBatch(end) && tokens_[end].type != Token::Go && !isSymbol(end, ";") && !isStatementKeyword(end))
      throw CompileError{
          178, QStringLiteral("A RETURN statement with a return value cannot be used in this context.")};
  } else if (verb == QLatin1String("DECLARE")) {
    unsupported(QStringLiteral("DECLARE"));
  } else if (verb == QLatin1String("WHILE")) {
    unsupported(QStringLiteral("WHILE"));
  } else {
    syntaxError(i);
  }
  st.source = sourceText(start, end);
  i = end;
  return st;
}

// RAISERROR ('text', severity, state) [WITH LOG | NOWAIT | SETERROR, ...]
void BatchParser::parseRaiseError(Statement &st, int i, int end) {
  st.kind = Kind::RaiseError;
  // SQLite has no RAISERROR: the connection reports the message as the
  // server would and goes on with the batch.
  st.native = kUnsupported; // the server's number for messages given as text
  // The arguments must be parenthesised, and callArguments splits them at top-level commas.
  expectSymbol(i + 1, "(");
  const int close = matchingParen_[i + 1];
  const auto v = callArguments(i + 1);
  if (v.size() < 3)
    syntaxError(close);
  if (v.size() > 3)
    unsupported(QStringLiteral("RAISERROR with arguments"));
  // The message must be one string token and nothing more. A number here is the message-number
  // form, reported as unsupported rather than as bad syntax.
  if (!isString(v[0].first) || v[0].second != v[0].first + 1) {
    if (inBatch(v[0].first) && tokens_[v[0].first].type == Token::Number)
      unsupported(QStringLiteral("RAISERROR with a message number"));
    syntaxError(v[0].first);
  }
  // The text is a format: "%%" stands for "%".
  st.message = tokens_[v[0].first].text;
  st.message.replace(QStringLiteral("%%"), QStringLiteral("%"));
  // An argument must be exactly an optional sign and one integer token. For "-1" the sign is
  // skipped, j moves to "1", and -1 is returned.
  auto number = [&](const std::pair<int, int> &a) {
    int j = a.first;
    const bool minus = isSymbol(j, "-");
    if (minus || isSymbol(j, "+"))
      ++j;
    if (!inBatch(j) || tokens_[j].type != Token::Number || j + 1 != a.second)
      syntaxError(a.first);
    bool ok = false;
    const int n = tokens_[j].text.toInt(&ok);
    if (!ok)
      syntaxError(j);
    return minus ? -n : n;
  };
  st.severity = number(v[1]);
  // The state is checked for form only; its value is not kept.
  number(v[2]);
  int j = close + 1;
  // Comma-separated WITH options, each of which must be LOG, NOWAIT or SETERROR.
  if (isKeyword(j, "WITH")) {
    do {
      ++j;
      if (!isKeyword(j, "LOG") && !isKeyword(j, "NOWAIT") && !isKeyword(j, "SETERROR"))
        syntaxError(j);
      ++j;
    } while (isSymbol(j, ","));
  }
  // Nothing may follow the arguments or options within the statement.
  if (j != end)
    syntaxError(j);
}

void BatchParser::parseInsert(Statement &st, int i, int end) {
  st.kind = Kind::Insert;
  int k = i + 1;
  // INTO is optional in T-SQL. The SQLite text always has it.
  if (isKeyword(k, "INTO"))
    ++k;
  QString nameSql;
  k = readObjectName(k, &st.table, &nameSql);
  QString text = QStringLiteral("INSERT INTO ") + nameSql;
  // Without a column list the server skips the identity column; SQLite
  // would expect a value for it, so the connection places the list here.
  int columnsAt = -1;
  // Set only when no column list follows the table name. It is the offset just after the name in
  // text: for "INSERT t VALUES (1)", text is "INSERT INTO t" and columnsAt is 13.
  if (isKeyword(k, "SELECT") || isKeyword(k, "VALUES"))
    columnsAt = text.size();
  bool usesTranCount = false;
  WriteContext context;
  text += writeRange(k, end, context, usesTranCount) + context.limitClause;
  SqlPiece p = makePiece(text, usesTranCount);
  // makePiece() trims; the prefix has no leading blanks, so the offset holds.
  p.insertColumnsAt = columnsAt;
  st.sql.push_back(p);
}

void BatchParser::parseUpdate(Statement &st, int i, int end) {
  st.kind = Kind::Update;
  int k = i + 1;
  if (isKeyword(k, "TOP"))
    unsupported(QStringLiteral("UPDATE TOP"));
  QString nameSql;
  k = readObjectName(k, &st.table, &nameSql);
  // The "=" marks must be in place before writeRange writes the same range.
  markAssignments(k, end);
  bool usesTranCount = false;
  WriteContext context;
  QString text = QStringLiteral("UPDATE ") + nameSql + writeRange(k, end, context, usesTranCount);
  st.sql.push_back(makePiece(text, usesTranCount));
}

// DELETE [FROM] t: SQLite wants the FROM.
void BatchParser::parseDelete(Statement &st, int i, int end) {
  st.kind = Kind::Delete;
  int k = i + 1;
  if (isKeyword(k, "TOP"))
    unsupported(QStringLiteral("DELETE TOP"));
  // FROM is optional, and the text is always written with one.
  if (isKeyword(k, "FROM"))
    ++k;
  QString nameSql;
  k = readObjectName(k, &st.table, &nameSql);
  // A second FROM, after the table, is the joined form.
  if (isKeyword(k, "FROM"))
    unsupported(QStringLiteral("DELETE ... FROM ... (joined delete)"));
  bool usesTranCount = false;
  WriteContext context;
  st.sql.push_back(makePiece(
      QStringLiteral("DELETE FROM ") + nameSql + writeRange(k, end, context, usesTranCount), usesTranCount));
}

// Marks the "=" of "SET col = value" so that its value keeps its blanks.
void BatchParser::markAssignments(int k, int end) {
  // Finds the SET outside parentheses. With no SET, s reaches end and the loop below never runs.
  int s = k;
  while (s < end && !isKeyword(s, "SET")) {
    if (isSymbol(s, "("))
      s = matchingParen_[s];
    ++s;
  }
  // target is true at the start of each comma-separated assignment. The first name there, dotted
  // or not, followed by "=" gets its "=" marked. In "SET t.a = 1, b = (SELECT 1)" both "=" are
  // marked.
  bool target = true;
  int j = s + 1;
  while (j < end) {
    // A parenthesised value is skipped whole, and it ends the assignment's target part.
    if (isSymbol(j, "(")) {
      j = matchingParen_[j] + 1;
      target = false;
      continue;
    }
    // The assignment list ends at WHERE, FROM or OPTION.
    if (isKeyword(j, "WHERE") || isKeyword(j, "FROM") || isKeyword(j, "OPTION"))
      break;
    if (isSymbol(j, ",")) {
      target = true;
      ++j;
      continue;
    }
    if (target && isName(j)) {
      int m = j;
      while (isName(m) && isSymbol(m + 1, ".") && isName(m + 2))
        m += 2;
      ++m;
      if (isSymbol(m, "="))
        isAssignment_[m] = 1;
      target = false;
      j = m + 1;
      continue;
    }
    target = false;
    ++j;
  }
}

int BatchParser::parseIf(Statement &st, int i, bool inBlock) {
  st.kind = Kind::If;
  int j = i + 1;
  int caseDepth = 0;
  // The condition runs up to the first statement keyword outside parentheses and CASE. A GO or ";"
  // before that keyword is a syntax error. In "IF EXISTS (SELECT 1 FROM t) DELETE FROM t" the
  // subquery is skipped and the condition stops at DELETE.
  while (j < end_) {
    if (isSymbol(j, "(")) {
      j = matchingParen_[j] + 1;
      continue;
    }
    if (tokens_[j].type == Token::Go || isSymbol(j, ";"))
      syntaxError(j);
    const QString k = keywordAt(j);
    if (k == QLatin1String("CASE"))
      ++caseDepth;
    else if (k == QLatin1String("END") && caseDepth > 0)
      --caseDepth;
    else if (caseDepth == 0 && isStatementKeyword(j))
      break;
    ++j;
  }
  // Either the condition is empty or no statement follows it.
  if (j >= end_ || j == i + 1)
    syntaxError(j);
  bool usesTranCount = false;
  WriteContext context;
  // SQLite has no IF: the condition becomes a query whose answer the
  // connection reads before it runs one branch or the other.
  const QString cond = writeRange(i + 1, j, context, usesTranCount);
  st.sql.push_back(
      makePiece(QStringLiteral("SELECT CASE WHEN ") + cond.trimmed() + QStringLiteral(" THEN 1 ELSE 0 END"),
                usesTranCount));
  int k = j;
  // body[0] is the branch run when the condition holds, and body[1], when present, is the ELSE
  // branch.
  st.body.push_back(parseStatement(k, inBlock));
  // A ";" before ELSE is skipped, so "IF c SELECT 1; ELSE SELECT 2" keeps its ELSE.
  while (isSymbol(k, ";") && isKeyword(k + 1, "ELSE"))
    ++k;
  if (isKeyword(k, "ELSE")) {
    ++k;
    // An ELSE at the very end of the batch has no statement to run.
    if (k >= end_)
      syntaxError(k);
    st.body.push_back(parseStatement(k, inBlock));
  }
  return k;
}

int BatchParser::parseBegin(Statement &st, int i) {
  int k = i + 1;
  // DISTRIBUTED is accepted and treated as a plain BEGIN TRAN.
  if (isKeyword(k, "DISTRIBUTED"))
    ++k;
  if (isKeyword(k, "TRAN") || isKeyword(k, "TRANSACTION")) {
    st.kind = Kind::BeginTran;
    ++k;
    // An optional transaction name, read the same way as for COMMIT and ROLLBACK.
    if (inBatch(k) && ((tokens_[k].type == Token::Word && !isStatementKeyword(k)) ||
                       tokens_[k].type == Token::Variable || tokens_[k].type == Token::Name))
      ++k;
    return k;
  }
  if (isKeyword(k, "TRY"))
    unsupported(QStringLiteral("BEGIN TRY"));
  // Any other BEGIN opens a block. Its statements are parsed with inBlock set, up to the END,
  // which simpleStatementEnd leaves unconsumed. The return is just past that END. Reaching a GO or
  // the batch's end first is a syntax error.
  st.kind = Kind::Block;
  while (true) {
    while (isSymbol(k, ";"))
      ++k;
    if (k >= end_ || tokens_[k].type == Token::Go)
      syntaxError(k);
    if (isKeyword(k, "END"))
      return k + 1;
    st.body.push_back(parseStatement(k, true));
  }
}

void BatchParser::parseSet(Statement &st, int i, int end) {
  // Assigning a variable fails with error 137, as if the variable were undeclared.
  if (inBatch(i + 1) && tokens_[i + 1].type == Token::Variable)
    throw CompileError{137,
                       QStringLiteral("Must declare the scalar variable \"%1\".").arg(tokens_[i + 1].text)};
  const QString opt = keywordAt(i + 1);
  // SQLite has no session options: the connection keeps the two that change
  // what a batch does; the rest change nothing here.
  if (opt == QLatin1String("NOCOUNT") || opt == QLatin1String("XACT_ABORT")) {
    st.kind = Kind::SetOption;
    st.option = opt;
    if (isKeyword(i + 2, "ON"))
      st.on = true;
    else if (isKeyword(i + 2, "OFF"))
      st.on = false;
    else
      syntaxError(i + 2);
    if (i + 3 != end)
      syntaxError(i + 3);
    return;
  }
  if (ignoredSetOptions().contains(opt)) {
    st.kind = Kind::NoOp;
    return;
  }
  // Any other option fails with error 195, quoting the token as written.
  throw CompileError{195, QStringLiteral("'%1' is not a recognized SET option.")
                              .arg(inBatch(i + 1) ? tokens_[i + 1].text : QString())};
}

// Splits the half-open range [rangeFirst, rangeEnd) at commas outside parentheses, into half-open
// item ranges.
std::vector<std::pair<int, int>> BatchParser::splitCommas(int rangeFirst, int rangeEnd) const {
  std::vector<std::pair<int, int>> out;
  int itemFirst = rangeFirst;
  for (int j = rangeFirst; j < rangeEnd; ++j) {
    if (isSymbol(j, "("))
      j = matchingParen_[j];
    else if (isSymbol(j, ",")) {
      out.push_back({itemFirst, j});
      itemFirst = j + 1;
    }
  }
  // An empty range gives no items. A trailing comma gives a last, empty item: "a," yields [a] and
  // [].
  if (itemFirst < rangeEnd || !out.empty())
    out.push_back({itemFirst, rangeEnd});
  return out;
}

// The arguments inside the parentheses that open at `open`: for "(1, f(2, 3), 'x')" there are
// three items, since the inner commas are skipped.
std::vector<std::pair<int, int>> BatchParser::callArguments(int open) const {
  return splitCommas(open + 1, matchingParen_[open]);
}
} // namespace zv::sqlite::tsql
