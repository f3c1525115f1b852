#include "platform/sqlite/Intercalacion.h"

#include <QChar>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace zv::sqlite {

namespace {

using Byte = unsigned char;

// Malformed UTF-8 bytes stand for themselves past the Unicode range, so that
// any byte string still has one place in the order.
constexpr char32_t kStray = 0x110000;

// The next code point of a UTF-8 text; moves `p` past it.
char32_t nextPoint(const Byte *&p, const Byte *end) {
  const Byte c = *p++;
  if (c < 0x80)
    return c;
  int extra;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return kStray + c;
  }
  if (end - p < extra)
    return kStray + c;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return kStray + c;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += extra;
  return cp;
}

char32_t fold(char32_t c) {
  if (c < 0x80)
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return c < kStray ? QChar::toCaseFolded(c) : c;
}

int withoutTrailingBlanks(const char *s, int n) {
  while (n > 0 && s[n - 1] == ' ')
    --n;
  return n;
}

bool onlyBlanks(const Byte *p, const Byte *end) {
  for (; p < end; ++p)
    if (*p != ' ')
      return false;
  return true;
}

int collate(void *, int aSize, const void *a, int bSize, const void *b) {
  return compareText(static_cast<const char *>(a), aSize, static_cast<const char *>(b), bSize);
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  const auto *pattern = sqlite3_value_text(argv[0]);
  const int patternSize = sqlite3_value_bytes(argv[0]);
  const auto *text = sqlite3_value_text(argv[1]);
  const int textSize = sqlite3_value_bytes(argv[1]);
  if (!pattern || !text)
    return;
  if (patternSize > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  char32_t escape = 0;
  if (argc == 3) {
    const auto *e = sqlite3_value_text(argv[2]);
    if (!e)
      return;
    const Byte *p = e;
    const Byte *end = e + sqlite3_value_bytes(argv[2]);
    if (p < end)
      escape = nextPoint(p, end);
    if (escape == 0 || p != end) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  sqlite3_result_int(ctx, likeMatches(reinterpret_cast<const char *>(text), textSize,
                                      reinterpret_cast<const char *>(pattern), patternSize, escape));
}

} // namespace

int compareText(const char *a, int aSize, const char *b, int bSize) {
  // Without their trailing blanks, the shorter text sorts first: SQLite's
  // own NOCASE orders ASCII text without such blanks the same way, so other
  // tools still find their way through the indexes.
  const Byte *p = reinterpret_cast<const Byte *>(a);
  const Byte *q = reinterpret_cast<const Byte *>(b);
  const Byte *pEnd = p + withoutTrailingBlanks(a, aSize);
  const Byte *qEnd = q + withoutTrailingBlanks(b, bSize);
  // Codes share long prefixes: eight ASCII bytes that match as they stand
  // need no folding, and stopping at a non-ASCII byte keeps p and q on the
  // start of a character.
  while (pEnd - p >= 8 && qEnd - q >= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    if (x != y || (x & 0x8080808080808080ull) != 0)
      break;
    p += 8;
    q += 8;
  }
  while (p < pEnd && q < qEnd) {
    // Every index comparison comes here: ASCII goes without decoding.
    if ((*p | *q) < 0x80) {
      if (*p != *q) {
        const char32_t x = fold(*p), y = fold(*q);
        if (x != y)
          return x < y ? -1 : 1;
      }
      ++p;
      ++q;
      continue;
    }
    const char32_t x = fold(nextPoint(p, pEnd));
    const char32_t y = fold(nextPoint(q, qEnd));
    if (x != y)
      return x < y ? -1 : 1;
  }
  return p < pEnd ? 1 : q < qEnd ? -1 : 0;
}

bool likeMatches(const char *text, int textSize, const char *pattern, int patternSize, char32_t escape) {
  const Byte *s = reinterpret_cast<const Byte *>(text);
  const Byte *p = reinterpret_cast<const Byte *>(pattern);
  const Byte *sEnd = s + textSize;
  const Byte *pEnd = p + patternSize;
  // Where the last % stood: on a mismatch it takes one more character and
  // the rest of the pattern is tried again from there.
  const Byte *afterPercent = nullptr;
  const Byte *resume = nullptr;
  while (s < sEnd) {
    // The server lets the matched text's trailing blanks go: 'abc  ' LIKE 'abc'.
    if (p == pEnd && onlyBlanks(s, sEnd))
      return true;
    if (p < pEnd) {
      const Byte *next = p;
      char32_t c = nextPoint(next, pEnd);
      bool literal = false;
      if (escape && c == escape) {
        if (next >= pEnd)
          return false;
        c = nextPoint(next, pEnd);
        literal = true;
      }
      if (!literal && c == '%') {
        afterPercent = p = next;
        resume = s;
        continue;
      }
      const Byte *after = s;
      const char32_t d = nextPoint(after, sEnd);
      if ((!literal && c == '_') || fold(c) == fold(d)) {
        p = next;
        s = after;
        continue;
      }
    }
    if (!afterPercent)
      return false;
    nextPoint(resume, sEnd);
    s = resume;
    p = afterPercent;
  }
  // The text is used up: what is left of the pattern must match nothing.
  while (p < pEnd) {
    const char32_t c = nextPoint(p, pEnd);
    if (c != '%' || (escape && c == escape))
      return false;
  }
  return true;
}

int registerComparisonRules(sqlite3 *db) {
  int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collate, nullptr);
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr);
  return rc;
}

} // namespace zv::sqlite
