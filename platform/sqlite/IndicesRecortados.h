#pragma once
// Indexes on trimmed codes. The suite looks codes up as
// LTRIM(RTRIM(CODIGO)) = '...', an expression the key's own index cannot
// serve, so on a large chart every lookup read the whole table. The engine
// keeps, for every single-column unique key on a text column, an index on
// that same expression; SQLite's planner uses it whenever a statement writes
// the expression the same way.
#include <QString>

struct sqlite3;

namespace zv::sqlite {

// The prefix of the indexes the engine adds; they are not part of the
// application's schema.
inline const QString kTrimmedIndexPrefix = QStringLiteral("zv_recorte_");

// Adds the missing indexes in a transaction of its own, waiting for the write
// lock up to `busyMs`. Done again only after the schema changed. False, with
// the reason in `why`, when it could not: the file is fine as it is, only its
// lookups are slower.
bool indexTrimmedKeys(sqlite3 *h, int busyMs, QString *why);

} // namespace zv::sqlite
