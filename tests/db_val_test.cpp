// The leading-number reading (Val) that the data-access, start-up and lookup
// code share: where it stops, what it skips, radix prefixes, exponents, the
// rounding of the conversion and the overflow error.
#include "db/TextoSql.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

using zv::db::texto::valorNumerico;

namespace {

TEST(ValorNumerico, LeeComoVal) {
  struct Caso {
    const char *texto;
    double valor;
  };
  const Caso casos[] = {
      // The conversion is rounded once: summing digit by digit gives
      // 0.30000000000000004 here.
      {"0.3", 0.3},
      {"123456789012345678901", 123456789012345678901.0},
      {"0.1e-5", 0.1e-5},
      // The longest number at the start; anything else ends it.
      {"  90 segundos", 90},
      {"12,5", 12},
      {"1.2.3", 1.2},
      {"$5", 0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"--3", 0},
      {"+-3", 0},
      {"-0", 0},
      {"\xd9\xa1\xd9\xa2", 0}, // digits of another script are no digits
      // Blanks, tabs and line feeds are skipped wherever they stand.
      {"1615 198th Street N.E.", 1615198},
      {"\t- 3 .\n5", -3.5},
      {"1 e 2", 100},
      {"1\r2", 1},
      // An exponent with E or D, signed; without its digits it is not read.
      {"1e3", 1000},
      {"1D3", 1000},
      {"2.5E-1", 0.25},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      {"1e2.5", 100},
      {"1e-400", 0}, // too small for a double: 0
      // Hexadecimal and octal: 16-bit, then 32-bit two's complement.
      {"&H10", 16},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H 1 F", 31},
      {"&HFG", 15},
      {"&O17", 15},
      {"&o8", 0},
      {"&H", 0},
      {"&X1", 0},
      {"-&H10", 0},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(valorNumerico(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

TEST(ValorNumerico, LoQueNoCabeEsDesbordamiento) {
  for (const char *texto : {"1e400", "-1e309", "&H100000000", "&O40000000000"}) {
    try {
      valorNumerico(QString::fromLatin1(texto));
      ADD_FAILURE() << texto << " read without an error";
    } catch (const zv::AppError &e) {
      EXPECT_EQ(e.number(), 6) << texto;
      EXPECT_FALSE(e.description().isEmpty());
      EXPECT_FALSE(e.source().isEmpty());
    }
  }
}

} // namespace
