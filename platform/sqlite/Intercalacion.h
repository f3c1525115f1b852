#pragma once
// How the embedded engine compares text: as the server's default collation
// (SQL_Latin1_General_CP1_CI_AS) does. Letters compare without regard to case,
// Unicode ones too, while accents still count; trailing blanks do not count
// in comparisons, nor at the end of a text matched by LIKE, but they do in
// its pattern.
//
// The rule is registered under SQLite's own name NOCASE, so the files keep
// declaring a collation every SQLite tool knows; for ASCII text without
// trailing blanks both orders agree.
#include <QByteArray>

struct sqlite3;

namespace zv::sqlite {

// Orders two UTF-8 texts: < 0, 0 or > 0. Trailing blanks do not count;
// past that, a text sorts before the longer ones it starts.
int compareText(const char *a, int aSize, const char *b, int bSize);

// Whether a UTF-8 text matches a LIKE pattern (% any run, _ one character),
// ignoring case as compareText does and, as the server does, the text's
// trailing blanks. `escape` (a code point, 0 for none) makes the next pattern
// character literal.
bool likeMatches(const char *text, int textSize, const char *pattern, int patternSize, char32_t escape);

// Registers the NOCASE collation and like() (two and three arguments) on a
// connection. Returns an SQLite result code.
int registerComparisonRules(sqlite3 *db);

// Names the order of the NOCASE indexes a file holds; a file stamped with
// another value (or none) needs "REINDEX NOCASE" before it is used.
inline const QByteArray kComparisonStamp = QByteArrayLiteral("ci-unicode-padded-1");

} // namespace zv::sqlite
