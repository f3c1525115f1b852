// CREATE, ALTER and DROP: tables, indexes, views, triggers and databases in
// SQLite's terms, with the server's rules that SQLite lacks (identity,
// declared text length, case-insensitive text, constraint names) written
// into the table itself.
#include "platform/sqlite/TsqlAnalizador.h"

namespace zv::sqlite::tsql {

// Returns the token after the statement. UNIQUE and CLUSTERED or NONCLUSTERED are read before the
// object word; of the branches below only INDEX passes UNIQUE on. Each branch fills st and pushes
// at most one SQL piece.
int BatchParser::parseCreate(Statement &st, int i) {
  int k = i + 1;
  bool unique = false;
  if (isKeyword(k, "UNIQUE")) {
    unique = true;
    ++k;
  }
  if (isKeyword(k, "CLUSTERED") || isKeyword(k, "NONCLUSTERED"))
    ++k;
  // keywordAt gives an empty string past the batch or on a non-word, so a bare CREATE falls
  // through to the syntax error at the end.
  const QString what = keywordAt(k);
  if (what == QLatin1String("TABLE")) {
    const int end = simpleStatementEnd(i, QStringLiteral("CREATE"));
    parseCreateTable(st, k + 1, end);
    return end;
  }
  if (what == QLatin1String("INDEX")) {
    const int end = simpleStatementEnd(i, QStringLiteral("CREATE"));
    parseCreateIndex(st, k + 1, end, unique);
    return end;
  }
  if (what == QLatin1String("VIEW")) {
    // A view runs to a ";", a GO or the batch's end rather than to the next statement word, so its
    // whole body after AS stays with it.
    const int end = endAtSemicolonOrGo(k);
    parseCreateView(st, k + 1, end);
    return end;
  }
  if (what == QLatin1String("TRIGGER")) {
    // Triggers come written in SQLite's syntax: only their names are handled.
    const int end = triggerEnd(k);
    // The trigger's own name goes to st.option and the table after its first ON goes to st.table;
    // the body is then copied with only its names rewritten.
    st.kind = Kind::Ddl;
    readObjectName(k + 1, &st.option);
    for (int j = k; j < end; ++j)
      if (isKeyword(j, "ON")) {
        readObjectName(j + 1, &st.table);
        break;
      }
    bool usesTranCount = false;
    WriteContext context;
    context.passThrough = true;
    // writeRange starts at the TRIGGER word, so only CREATE is put before it.
    st.sql.push_back(makePiece(QStringLiteral("CREATE") + writeRange(k, end, context, usesTranCount)));
    return end;
  }
  // A database is a file: the connection makes it.
  if (what == QLatin1String("DATABASE")) {
    st.kind = Kind::CreateDatabase;
    st.option = nameAt(k + 1);
    const int end = simpleStatementEnd(i, QStringLiteral("CREATE"));
    // Only CREATE DATABASE name passes: with i on CREATE, the name sits at k+1 and the statement
    // must end at k+2, so any word after the name is refused as an option.
    if (end != k + 2)
      unsupported(QStringLiteral("CREATE DATABASE with options"));
    return end;
  }
  // Any other object word, such as PROCEDURE or FUNCTION, fails as error 102 near that word.
  syntaxError(k);
}

// Reads "(a [ASC|DESC], b, ...)" with one name token an entry and returns the bare names in order;
// sqlText, when given, gets the quoted names with their ASC or DESC joined by ", " inside
// parentheses. An empty list fails at the closing parenthesis.
QStringList BatchParser::parseColumnList(int open, QString *sqlText) const {
  expectSymbol(open, "(");
  const int close = matchingParen_[open];
  QStringList names, parts;
  int j = open + 1;
  while (j < close) {
    const QString n = nameAt(j);
    QString part = quoteIdent(n);
    ++j;
    if (isKeyword(j, "ASC") || isKeyword(j, "DESC")) {
      part += QLatin1Char(' ') + tokens_[j].key;
      ++j;
    }
    names << n;
    parts << part;
    if (j < close) {
      expectSymbol(j, ",");
      ++j;
    }
  }
  if (names.isEmpty())
    syntaxError(close);
  if (sqlText)
    *sqlText = QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
  return names;
}

// The referenced table loses its owner and database prefix, as readObjectName drops them.
int BatchParser::parseReferences(int j, QString *sqliteText) const {
  QString refTable;
  j = readObjectName(j, &refTable);
  QString out = QStringLiteral("REFERENCES ") + quoteIdent(refTable);
  if (isSymbol(j, "(")) {
    QString cols;
    parseColumnList(j, &cols);
    out += QLatin1Char(' ') + cols;
    j = matchingParen_[j] + 1;
  }
  *sqliteText = out;
  return j;
}

// Takes the shortest default the server accepts: a parenthesized group, a signed number, a word
// with its argument list, or one string, number or word. The result is always "DEFAULT (...)",
// because SQLite takes anything but a literal or signed number only in parentheses. For example,
// "DEFAULT -1" spans two tokens and becomes "DEFAULT (-1)", while "DEFAULT (0)" keeps its own
// parentheses.
QString BatchParser::parseDefault(int j, int end, int *next) {
  int stop;
  if (isSymbol(j, "("))
    stop = matchingParen_[j] + 1;
  else if ((isSymbol(j, "-") || isSymbol(j, "+")) && inBatch(j + 1) && tokens_[j + 1].type == Token::Number)
    stop = j + 2;
  else if (inBatch(j) && tokens_[j].type == Token::Word && isSymbol(j + 1, "("))
    stop = matchingParen_[j + 1] + 1;
  else if (inBatch(j) && (tokens_[j].type == Token::String || tokens_[j].type == Token::Number ||
                          tokens_[j].type == Token::Word))
    stop = j + 1;
  else
    syntaxError(j);
  // A default that runs past the column item is reported at the item's end.
  if (stop > end)
    syntaxError(end);
  bool usesTranCount = false;
  WriteContext context;
  QString v = writeRange(j, stop, context, usesTranCount).trimmed();
  // A default whose text reads the transaction count is refused as error 102 at its first token.
  if (usesTranCount)
    syntaxError(j);
  *next = stop;
  // The text keeps its parentheses only when the source itself began with "(" and covered the
  // whole default; a rewrite that merely starts with "(" is still wrapped.
  if (!(v.startsWith(QLatin1Char('(')) && isSymbol(j, "(")))
    v = QLatin1Char('(') + v + QLatin1Char(')');
  return QStringLiteral("DEFAULT ") + v;
}

// Reads "name type[(args)] attributes..." for one column item [itemFirst, itemEnd). The CONSTRAINT
// name read last waits in pendingName until the next DEFAULT or PRIMARY KEY takes it, and the
// table name gives the default PK__ name.
BatchParser::ColumnDef BatchParser::parseColumn(int itemFirst, int itemEnd, const QString &table) {
  ColumnDef c;
  c.name = nameAt(itemFirst);
  int j = itemFirst + 1;
  if (isKeyword(j, "AS"))
    unsupported(QStringLiteral("A computed column"));
  if (!isName(j))
    syntaxError(j);
  int tEnd;
  QString typeName;
  // readObjectName lets a qualified type such as dbo.MyType through with its owner dropped.
  tEnd = readObjectName(j, &typeName);
  if (typeName.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0 && isKeyword(tEnd, "PRECISION")) {
    typeName += QStringLiteral(" precision");
    ++tEnd;
  }
  c.type = typeName;
  if (isSymbol(tEnd, "(")) {
    const int close = matchingParen_[tEnd];
    QStringList args;
    // Each type argument must be a single token and they are joined with no blanks, so decimal(10,
    // 2) is stored as "decimal(10,2)" and varchar(max) as "varchar(max)".
    for (const auto &a : splitCommas(tEnd + 1, close)) {
      if (a.second != a.first + 1)
        syntaxError(a.first);
      args << tokens_[a.first].text;
    }
    c.type += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    tEnd = close + 1;
  }
  // info tells whether the type is text and its declared length; columnSqlite uses both for NOCASE
  // and for the length check.
  c.info = tipoDeclarado(c.type);
  j = tEnd;
  QString pendingName;
  auto takeName = [&](const QString &fallback) {
    QString n = pendingName.isEmpty() ? fallback : pendingName;
    pendingName.clear();
    return n;
  };
  while (j < itemEnd) {
    const QString k = keywordAt(j);
    if (k == QLatin1String("CONSTRAINT")) {
      pendingName = nameAt(j + 1);
      j += 2;
    } else if (k == QLatin1String("IDENTITY")) {
      c.identity = true;
      ++j;
      // Seed and increment are skipped: AUTOINCREMENT counts from its own start.
      if (isSymbol(j, "("))
        j = matchingParen_[j] + 1;
    } else if (k == QLatin1String("NOT") && isKeyword(j + 1, "NULL")) {
      c.notNull = true;
      j += 2;
    } else if (k == QLatin1String("NOT") && isKeyword(j + 1, "FOR") && isKeyword(j + 2, "REPLICATION")) {
      j += 3;
    } else if (k == QLatin1String("NULL")) {
      ++j;
    } else if (k == QLatin1String("DEFAULT")) {
      const QString name = pendingName;
      pendingName.clear();
      // parseDefault leaves j on the token after the default, so WITH VALUES can be tested right
      // here.
      QString d = parseDefault(j + 1, itemEnd, &j);
      c.hasDefault = true;
      if (isKeyword(j, "WITH") && isKeyword(j + 1, "VALUES")) {
        c.withValues = true;
        j += 2;
      }
      c.constraints.push_back(
          {ColumnConstraint::Text, name,
           (name.isEmpty() ? QString()
                           : QStringLiteral("CONSTRAINT ") + quoteIdent(name) + QLatin1Char(' ')) +
               d});
    } else if (k == QLatin1String("PRIMARY") && isKeyword(j + 1, "KEY")) {
      j += 2;
      while (isKeyword(j, "CLUSTERED") || isKeyword(j, "NONCLUSTERED") || isKeyword(j, "ASC") ||
             isKeyword(j, "DESC"))
        ++j;
      // With no CONSTRAINT name, a key on table Orders is named "PK__Orders", the same name an
      // unnamed table-level key gets.
      c.constraints.push_back({ColumnConstraint::PrimaryKey, takeName(QStringLiteral("PK__") + table), {}});
    } else if (k == QLatin1String("UNIQUE") || k == QLatin1String("CHECK") || k == QLatin1String("FOREIGN") ||
               k == QLatin1String("REFERENCES")) {
      // Only the table-level forms are carried out (see parseTableConstraint).
      unsupported(QStringLiteral("A column-level %1 constraint").arg(k));
    } else if (k == QLatin1String("COLLATE")) {
      // Only the case rule of the collation is kept; columnSqlite then leaves COLLATE NOCASE off
      // this column.
      c.caseSensitive = isCaseSensitiveCollation(nameAt(j + 1));
      j += 2;
    } else if (k == QLatin1String("ROWGUIDCOL") || k == QLatin1String("SPARSE")) {
      ++j;
    } else {
      syntaxError(j);
    }
  }
  // A CONSTRAINT name that nothing after it took, as in "CONSTRAINT x NOT NULL", fails at the
  // item's end.
  if (!pendingName.isEmpty())
    syntaxError(itemEnd);
  return c;
}

// Text of a column for CREATE TABLE or ADD COLUMN.
QString BatchParser::columnSqlite(const ColumnDef &c, bool identityHere, bool otherIdentity,
                                  bool forcedNotNull, bool notNullAsCheck) const {
  QString s = quoteIdent(c.name);
  bool pkDone = false;
  // IDENTITY is SQLite's AUTOINCREMENT, which only an INTEGER PRIMARY KEY
  // takes; when the key is another column, that key becomes UNIQUE (marked
  // zv:pk, so that it is still reported as the primary key).
  if (identityHere) {
    // The declared type gives way to INTEGER because SQLite only allows AUTOINCREMENT on an
    // INTEGER PRIMARY KEY; the NOT NULL, NOCASE and length rules further down are skipped for this
    // column too.
    s += QStringLiteral(" INTEGER");
    for (const ColumnConstraint &cc : c.constraints)
      if (cc.type == ColumnConstraint::PrimaryKey) {
        s += QStringLiteral(" CONSTRAINT ") + quoteIdent(cc.name);
        break;
      }
    s += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    pkDone = true;
  } else {
    s += QLatin1Char(' ') + c.type;
  }
  bool isPk = false;
  for (const ColumnConstraint &cc : c.constraints)
    if (cc.type == ColumnConstraint::PrimaryKey)
      isPk = true;
  // A key column is always written NOT NULL, whether its key is its own or a table-level one
  // (forcedNotNull), since SQLite allows NULL in a non-integer primary key.
  const bool notNull = !identityHere && (c.notNull || forcedNotNull || isPk);
  if (notNull && !notNullAsCheck)
    s += QStringLiteral(" NOT NULL");
  for (const ColumnConstraint &cc : c.constraints) {
    if (cc.type == ColumnConstraint::PrimaryKey) {
      if (pkDone)
        continue;
      s += QStringLiteral(" CONSTRAINT ") + quoteIdent(cc.name) +
           (otherIdentity ? QStringLiteral(" UNIQUE /*zv:pk*/") : QStringLiteral(" PRIMARY KEY"));
      continue;
    }
    // The remaining constraints here are the DEFAULT clauses, each with its CONSTRAINT name when
    // one was given.
    s += QLatin1Char(' ') + cc.text;
  }
  // The server's rules SQLite lacks, under names of their own: ZVNN_ for a
  // NOT NULL checked on existing rows, ZVLEN_ for the declared length, which
  // SQLite does not hold text to; text compares without case, as under the
  // server's default collation.
  if (notNull && notNullAsCheck)
    s += QStringLiteral(" CONSTRAINT ") + quoteIdent(QStringLiteral("ZVNN_") + c.name) +
         QStringLiteral(" CHECK (") + quoteIdent(c.name) + QStringLiteral(" IS NOT NULL)");
  if (c.info.text && !c.caseSensitive && !identityHere)
    s += QStringLiteral(" COLLATE NOCASE");
  // For a declared length of 20 this adds CONSTRAINT "ZVLEN_col" CHECK (length("col") <= 20).
  if (c.info.length > 0 && !identityHere)
    s += QStringLiteral(" CONSTRAINT ") + quoteIdent(QStringLiteral("ZVLEN_") + c.name) +
         QStringLiteral(" CHECK (length(") + quoteIdent(c.name) + QStringLiteral(") <= ") +
         QString::number(c.info.length) + QLatin1Char(')');
  return s;
}

// Builds one CREATE TABLE piece. Items are read first, then the identity column is found, then a
// primary key on that column alone is moved onto it, and only then are columns and remaining
// constraints written, because each column's text depends on where the identity and the key ended
// up.
void BatchParser::parseCreateTable(Statement &st, int k, int end) {
  st.kind = Kind::Ddl;
  k = readObjectName(k, &st.table);
  // #name is the server's temporary table: SQLite's TEMP table.
  const bool temp = st.table.startsWith(QLatin1Char('#'));
  expectSymbol(k, "(");
  const int close = matchingParen_[k];
  std::vector<ColumnDef> cols;
  std::vector<TableConstraint> cons;
  for (const auto &item : splitCommas(k + 1, close)) {
    int j = item.first;
    const int itemEnd = item.second;
    if (j >= itemEnd)
      syntaxError(j);
    QString name;
    int cj = j;
    if (isKeyword(j, "CONSTRAINT")) {
      name = nameAt(j + 1);
      cj = j + 2;
    }
    const QString kw = keywordAt(cj);
    // An item is a table constraint when it starts with CONSTRAINT or with one of the four
    // constraint words; anything else is read as a column.
    if (cj != j || kw == QLatin1String("PRIMARY") || kw == QLatin1String("UNIQUE") ||
        kw == QLatin1String("CHECK") || kw == QLatin1String("FOREIGN")) {
      cons.push_back(parseTableConstraint(cj, itemEnd, name, st.table));
      continue;
    }
    cols.push_back(parseColumn(j, itemEnd, st.table));
  }
  if (cols.empty())
    syntaxError(close);
  // After the column list only storage details may follow (ON [PRIMARY], TEXTIMAGE_ON ...).
  for (int j = close + 1; j < end;) {
    if ((isKeyword(j, "ON") || isKeyword(j, "TEXTIMAGE_ON")) && isName(j + 1))
      j += 2;
    else if (isKeyword(j, "WITH") && isSymbol(j + 1, "("))
      j = matchingParen_[j + 1] + 1;
    else
      syntaxError(j);
  }
  int identity = -1;
  for (int c = 0; c < int(cols.size()); ++c)
    if (cols[c].identity) {
      if (identity >= 0)
        throw CompileError{2744,
                           QStringLiteral("Multiple identity columns specified for table '%1'. Only one "
                                          "identity column per table is allowed.")
                               .arg(st.table)};
      // identity holds the index of the one IDENTITY column, or -1 when there is none.
      identity = c;
    }
  QSet<QString> pkColumns;
  for (auto it = cons.begin(); it != cons.end();) {
    if (it->type == TableConstraint::PrimaryKey) {
      for (const QString &c : it->columns)
        pkColumns.insert(c.toUpper());
      if (identity >= 0 && it->columns.size() == 1 &&
          it->columns[0].compare(cols[identity].name, Qt::CaseInsensitive) == 0) {
        // A one-column key on the identity column becomes that column's INTEGER PRIMARY KEY
        // AUTOINCREMENT under the key's name, and is dropped from the table-level list so it is
        // not written twice.
        cols[identity].constraints.push_back({ColumnConstraint::PrimaryKey, it->name, {}});
        it = cons.erase(it);
        continue;
      }
    }
    ++it;
  }
  QStringList parts;
  for (int c = 0; c < int(cols.size()); ++c)
    parts << columnSqlite(cols[c], c == identity, identity >= 0 && c != identity,
                          pkColumns.contains(cols[c].name.toUpper()), false);
  for (const TableConstraint &constraint : cons) {
    if (constraint.type == TableConstraint::PrimaryKey) {
      QStringList q;
      for (const QString &c : constraint.columns)
        q << quoteIdent(c);
      parts << QStringLiteral("CONSTRAINT ") + quoteIdent(constraint.name) +
                   (identity >= 0 ? QStringLiteral(" UNIQUE /*zv:pk*/ (")
                                  : QStringLiteral(" PRIMARY KEY (")) +
                   q.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
      parts << QStringLiteral("CONSTRAINT ") + quoteIdent(constraint.name) + QLatin1Char(' ') +
                   constraint.text;
    }
  }
  st.sql.push_back(makePiece(QStringLiteral("CREATE ") + (temp ? QStringLiteral("TEMP ") : QString()) +
                             QStringLiteral("TABLE ") + quoteIdent(st.table) + QStringLiteral(" (\n  ") +
                             parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)")));
}

// Reads one table-level constraint starting at its keyword, with the CONSTRAINT name already read
// by the caller; the whole item must be used up. For a primary key only the name and columns are
// filled, and parseCreateTable writes its text.
BatchParser::TableConstraint BatchParser::parseTableConstraint(int j, int itemEnd, const QString &name,
                                                               const QString &table) {
  TableConstraint constraint;
  const QString k = keywordAt(j);
  if (k == QLatin1String("PRIMARY") || k == QLatin1String("UNIQUE")) {
    const bool pk = k == QLatin1String("PRIMARY");
    j += pk ? 2 : 1;
    if (pk && !isKeyword(j - 1, "KEY"))
      syntaxError(j - 1);
    // Clustering, WITH (...) options and ON filegroup are accepted and dropped, since SQLite has
    // none of them.
    while (isKeyword(j, "CLUSTERED") || isKeyword(j, "NONCLUSTERED"))
      ++j;
    QString colsText;
    constraint.columns = parseColumnList(j, &colsText);
    j = matchingParen_[j] + 1;
    if (isKeyword(j, "WITH") && isSymbol(j + 1, "("))
      j = matchingParen_[j + 1] + 1;
    if (isKeyword(j, "ON") && isName(j + 1))
      j += 2;
    if (j != itemEnd)
      syntaxError(j);
    if (pk) {
      constraint.type = TableConstraint::PrimaryKey;
      constraint.name = name.isEmpty() ? QStringLiteral("PK__") + table : name;
    } else {
      // An unnamed UNIQUE (a, b) on table T is named "UQ__T__a_b".
      constraint.name =
          name.isEmpty() ? QStringLiteral("UQ__%1__%2").arg(table, constraint.columns.join(QLatin1Char('_')))
                         : name;
      constraint.text = QStringLiteral("UNIQUE ") + colsText;
    }
    return constraint;
  }
  if (k == QLatin1String("CHECK")) {
    ++j;
    if (isKeyword(j, "NOT") && isKeyword(j + 1, "FOR") && isKeyword(j + 2, "REPLICATION"))
      j += 3;
    expectSymbol(j, "(");
    const int close = matchingParen_[j];
    bool usesTranCount = false;
    WriteContext context;
    // The check's body goes through writeRange, so its comparisons and functions are rewritten
    // like any expression.
    constraint.text = QStringLiteral("CHECK (") + writeRange(j + 1, close, context, usesTranCount).trimmed() +
                      QLatin1Char(')');
    if (close + 1 != itemEnd)
      syntaxError(close + 1);
    constraint.name = name.isEmpty() ? QStringLiteral("CK__") + table : name;
    return constraint;
  }
  if (k == QLatin1String("FOREIGN")) {
    if (!isKeyword(j + 1, "KEY"))
      syntaxError(j + 1);
    QString colsText;
    constraint.columns = parseColumnList(j + 2, &colsText);
    j = matchingParen_[j + 2] + 1;
    if (!isKeyword(j, "REFERENCES"))
      syntaxError(j);
    QString ref;
    j = parseReferences(j + 1, &ref);
    if (j != itemEnd)
      syntaxError(j);
    // An unnamed FOREIGN KEY (a) on table T is named "FK__T__a".
    constraint.name = name.isEmpty()
                          ? QStringLiteral("FK__%1__%2").arg(table, constraint.columns.join(QLatin1Char('_')))
                          : name;
    constraint.text = QStringLiteral("FOREIGN KEY ") + colsText + QLatin1Char(' ') + ref;
    return constraint;
  }
  syntaxError(j);
}

// The index's columns keep their ASC or DESC; INCLUDE (...), WITH (...) and ON filegroup are
// skipped, so included columns are not stored in the SQLite index.
void BatchParser::parseCreateIndex(Statement &st, int k, int end, bool unique) {
  st.kind = Kind::Ddl;
  const QString index = nameAt(k);
  if (!isKeyword(k + 1, "ON"))
    syntaxError(k + 1);
  int j = readObjectName(k + 2, &st.table);
  QString cols;
  parseColumnList(j, &cols);
  j = matchingParen_[j] + 1;
  while (j < end) {
    if (isKeyword(j, "INCLUDE") && isSymbol(j + 1, "(")) {
      j = matchingParen_[j + 1] + 1;
    } else if (isKeyword(j, "WITH") && isSymbol(j + 1, "(")) {
      j = matchingParen_[j + 1] + 1;
    } else if (isKeyword(j, "ON") && isName(j + 1)) {
      j += 2;
    } else {
      syntaxError(j);
    }
  }
  // Index names belong to their table, as on the server; SQLite's are
  // global, so they are stored qualified by the table.
  st.option = index;
  // For index IX on Orders the SQLite name is the single quoted identifier "Orders.IX", while
  // st.option keeps "IX".
  st.sql.push_back(makePiece(QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                             QStringLiteral("INDEX ") + quoteIdent(st.table + QLatin1Char('.') + index) +
                             QStringLiteral(" ON ") + quoteIdent(st.table) + QLatin1Char(' ') + cols));
}

void BatchParser::parseCreateView(Statement &st, int k, int end) {
  st.kind = Kind::Ddl;
  int j = readObjectName(k, &st.table);
  if (!isKeyword(j, "AS"))
    syntaxError(j);
  if (!isKeyword(j + 1, "SELECT"))
    syntaxError(j + 1);
  bool usesTranCount = false;
  WriteContext context;
  // A TOP of the view's SELECT comes back as a LIMIT clause, which only goes at the end of the
  // text.
  const QString select = writeRange(j + 1, end, context, usesTranCount) + context.limitClause;
  if (usesTranCount)
    syntaxError(j + 1);
  st.sql.push_back(makePiece(QStringLiteral("CREATE VIEW ") + quoteIdent(st.table) + QStringLiteral(" AS ") +
                             select.trimmed()));
}

// One DROP piece is pushed for each comma-separated name and st.names collects the names in the
// same order. st.option keeps the object word, and a dropped table or trigger is given
// Kind::DropTable.
void BatchParser::parseDrop(Statement &st, int i, int end) {
  int k = i + 1;
  const QString what = keywordAt(k);
  ++k;
  if (what == QLatin1String("DATABASE")) {
    st.kind = Kind::DropDatabase;
    st.option = nameAt(k);
    // DROP DATABASE takes exactly one name and nothing after it.
    if (k + 1 != end)
      syntaxError(k + 1);
    return;
  }
  if (what != QLatin1String("TABLE") && what != QLatin1String("VIEW") && what != QLatin1String("INDEX") &&
      what != QLatin1String("TRIGGER"))
    syntaxError(k - 1);
  st.kind =
      (what == QLatin1String("TABLE") || what == QLatin1String("TRIGGER")) ? Kind::DropTable : Kind::Ddl;
  st.option = what;
  for (const auto &item : splitCommas(k, end)) {
    int j = item.first;
    QString name;
    if (what == QLatin1String("INDEX")) {
      // table.index (with optional owner), or index ON table
      QString table;
      // Of a dotted name only the last two parts count: DROP INDEX dbo.Orders.IX reads parts dbo,
      // Orders and IX, giving table Orders and the name "Orders.IX", which matches the name CREATE
      // INDEX gave it.
      if (isSymbol(j + 1, ".")) {
        QStringList parts;
        parts << nameAt(j);
        while (isSymbol(j + 1, ".")) {
          parts << nameAt(j + 2);
          j += 2;
        }
        ++j;
        name = parts.last();
        table = parts.at(parts.size() - 2);
        name = table + QLatin1Char('.') + name;
      } else if (isKeyword(j + 1, "ON")) {
        const QString index = nameAt(j);
        j = readObjectName(j + 2, &table);
        name = table + QLatin1Char('.') + index;
      } else {
        // A bare index name is used as written, with no table before it, and leaves st.table
        // empty.
        name = nameAt(j);
        ++j;
      }
      if (j != item.second)
        syntaxError(j);
      // For indexes st.table ends as the table of the last item; for the other kinds it is the
      // first name dropped.
      st.table = table;
    } else {
      j = readObjectName(j, &name);
      if (j != item.second)
        syntaxError(j);
      if (st.table.isEmpty())
        st.table = name;
    }
    st.names << name;
    st.sql.push_back(makePiece(QStringLiteral("DROP ") + what + QLatin1Char(' ') + quoteIdent(name)));
  }
  if (st.sql.isEmpty())
    syntaxError(k);
}

int BatchParser::parseAlter(Statement &st, int i) {
  int k = i + 1;
  // The end is found before the checks so that each branch reads up to the same token.
  const int end = simpleStatementEnd(i, QStringLiteral("ALTER"));
  if (!isKeyword(k, "TABLE"))
    unsupported(QStringLiteral("ALTER ") + (inBatch(k) ? tokens_[k].text : QString()));
  k = readObjectName(k + 1, &st.table);
  const QString op = keywordAt(k);
  if ((op == QLatin1String("DISABLE") || op == QLatin1String("ENABLE")) && isKeyword(k + 1, "TRIGGER")) {
    st.kind = op == QLatin1String("DISABLE") ? Kind::DisableTriggers : Kind::EnableTriggers;
    int j = k + 2;
    // ALL must end the statement; otherwise each item must be exactly one object name.
    if (isKeyword(j, "ALL")) {
      ++j;
    } else {
      for (const auto &item : splitCommas(j, end)) {
        QString n;
        if (readObjectName(item.first, &n) != item.second)
          syntaxError(item.first);
        st.names << n;
      }
      j = end;
      if (st.names.isEmpty())
        syntaxError(k + 2);
    }
    if (j != end)
      syntaxError(j);
    return end;
  }
  if (op == QLatin1String("ADD")) {
    parseAddColumns(st, k + 1, end);
    return end;
  }
  if (op == QLatin1String("DROP") && isKeyword(k + 1, "COLUMN")) {
    st.kind = Kind::Ddl;
    // Each dropped column becomes an ALTER TABLE statement of its own, since SQLite drops one
    // column per statement; an item must be a single name token.
    for (const auto &item : splitCommas(k + 2, end)) {
      const QString col = nameAt(item.first);
      if (item.second != item.first + 1)
        syntaxError(item.first + 1);
      st.sql.push_back(makePiece(QStringLiteral("ALTER TABLE ") + quoteIdent(st.table) +
                                 QStringLiteral(" DROP COLUMN ") + quoteIdent(col)));
    }
    if (st.sql.isEmpty())
      syntaxError(k + 2);
    return end;
  }
  // Any other ALTER TABLE action is refused with its word in the message.
  unsupported(QStringLiteral("ALTER TABLE ... %1").arg(inBatch(k) ? tokens_[k].text : QString()));
}

// Pushes one ALTER TABLE ... ADD COLUMN piece for each column and, in the same order, the column's
// name into st.names and one flag into st.flags. Table-level constraints, identity columns and key
// columns are refused.
void BatchParser::parseAddColumns(Statement &st, int k, int end) {
  st.kind = Kind::AddColumns;
  if (isKeyword(k, "CONSTRAINT") || isKeyword(k, "PRIMARY") || isKeyword(k, "UNIQUE") ||
      isKeyword(k, "CHECK") || isKeyword(k, "FOREIGN"))
    unsupported(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT"));
  for (const auto &item : splitCommas(k, end)) {
    if (item.first >= item.second)
      syntaxError(item.first);
    ColumnDef c = parseColumn(item.first, item.second, st.table);
    if (c.identity)
      unsupported(QStringLiteral("Adding an identity column"));
    for (const ColumnConstraint &cc : c.constraints)
      if (cc.type == ColumnConstraint::PrimaryKey || cc.text.contains(QLatin1String(" UNIQUE")))
        unsupported(QStringLiteral("Adding a key column"));
    // A NOT NULL column without a default can only join an empty table;
    // the check constraint makes SQLite test that on the existing rows.
    const bool asCheck = c.notNull && !c.hasDefault;
    // Both identity arguments are false because identity columns were refused above, and no table
    // key forces NOT NULL here.
    st.sql.push_back(makePiece(QStringLiteral("ALTER TABLE ") + quoteIdent(st.table) +
                               QStringLiteral(" ADD COLUMN ") +
                               columnSqlite(c, false, false, false, asCheck)));
    st.names << c.name;
    // The flag is set for a nullable column with a DEFAULT but no WITH VALUES, the one case where
    // the server leaves existing rows NULL instead of giving them the default.
    st.flags << (!c.notNull && c.hasDefault && !c.withValues);
  }
}
} // namespace zv::sqlite::tsql
