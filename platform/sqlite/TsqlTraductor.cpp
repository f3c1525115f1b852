// The translator's entry points: a text split at its GO lines into batches,
// each parsed by BatchParser, and the flattened SQLite text of a text.
#include "platform/sqlite/TsqlTraductor.h"

#include "platform/sqlite/TsqlAnalizador.h"

#include <stdexcept>

namespace zv::sqlite {

namespace {

// SQLite has no nesting of transactions: only the outermost BEGIN and its
// COMMIT come out, and a ROLLBACK at any depth ends the whole transaction,
// as on the server.
void flatten(const std::vector<Statement> &list, QStringList &out, int &depth) {
  for (const Statement &s : list) {
    switch (s.kind) {
    case Kind::BeginTran:
      if (depth++ == 0)
        out << QStringLiteral("BEGIN");
      break;
    case Kind::CommitTran:
      if (depth > 0 && --depth == 0)
        out << QStringLiteral("COMMIT");
      break;
    case Kind::RollbackTran:
      if (depth > 0)
        out << QStringLiteral("ROLLBACK");
      depth = 0;
      break;
    case Kind::If:
      out << s.sql[0].text;
      flatten({s.body[0]}, out, depth);
      break;
    case Kind::Block:
      flatten(s.body, out, depth);
      break;
    case Kind::Query:
    case Kind::Insert:
    case Kind::Update:
    case Kind::Delete:
    case Kind::Ddl:
    case Kind::DropTable:
    case Kind::Truncate:
    case Kind::AddColumns:
      for (const SqlPiece &p : s.sql)
        out << p.text;
      break;
    default:
      break;
    }
  }
}

} // namespace

std::vector<Token> TsqlTraductor::tokenize(const QString &text, QString *error, int *native) {
  return tokenizeTsql(text, error, native);
}

std::vector<Batch> TsqlTraductor::analizar(const QString &text) const {
  QString error;
  int native = 0;
  const std::vector<Token> tokens = tokenize(text, &error, &native);
  std::vector<int> match(tokens.size(), -1);
  std::vector<char> assign(tokens.size(), 0);
  std::vector<Batch> out;
  int b = 0;
  const int n = int(tokens.size());
  while (b <= n) {
    int e = b;
    while (e < n && tokens[e].type != Token::Go)
      ++e;
    const bool last = e >= n;
    if (e > b || (last && !error.isEmpty())) {
      Batch batch = tsql::BatchParser(text, tokens, b, e, match, assign).parse();
      if (last && !error.isEmpty()) {
        batch.statements.clear();
        batch.failed = true;
        batch.native = native;
        batch.message = error;
      }
      out.push_back(std::move(batch));
    }
    b = e + 1;
    if (last)
      break;
  }
  return out;
}

QStringList TsqlTraductor::sentenciasSqlite(const QString &text) const {
  QStringList out;
  int depth = 0;
  for (const Batch &b : analizar(text)) {
    if (b.failed)
      throw std::runtime_error(b.message.toStdString());
    flatten(b.statements, out, depth);
  }
  return out;
}

} // namespace zv::sqlite
