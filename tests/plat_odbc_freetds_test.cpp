// The ODBC back end with the SQL Server driver this platform uses (FreeTDS,
// or the one ZV_ODBC_SQLSERVER names), against 127.0.0.1 only: a port where
// nothing listens and a port that accepts but never answers. The open must
// fail with the connection-failure error instead of hanging.
#include "support/FreeTdsLocal.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The variables that choose the driver, as the program reads them; the
// variables are put back as they were.
TEST(OdbcFreeTds, ElDriverSaleDelEntorno) {
  const QByteArray driverAntes = qgetenv("ZV_ODBC_SQLSERVER");
  const QByteArray tdsAntes = qgetenv("ZV_ODBC_TDS_VERSION");
  struct {
    const char *driver, *tds;
    const char *driverElegido, *tdsElegida;
  } casos[] = {
      {nullptr, nullptr, "FreeTDS", ""},
      {"", "", "FreeTDS", ""},
      {"ODBC Driver 18 for SQL Server", "7.4", "ODBC Driver 18 for SQL Server", "7.4"},
  };
  for (const auto &c : casos) {
    c.driver ? qputenv("ZV_ODBC_SQLSERVER", c.driver) : qunsetenv("ZV_ODBC_SQLSERVER");
    c.tds ? qputenv("ZV_ODBC_TDS_VERSION", c.tds) : qunsetenv("ZV_ODBC_TDS_VERSION");
    const ProviderConfig config = configuracionSqlServerLocal();
    EXPECT_EQ(config.odbcSqlServerDriver.toStdString(), c.driverElegido);
    EXPECT_EQ(config.odbcTdsVersion.toStdString(), c.tdsElegida);
    const auto t = odbc::odbcTarget(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,1433;Database =DEMO;"),
                                    {}, {}, config);
    EXPECT_TRUE(t.connectionString.startsWith(QStringLiteral("DRIVER={%1};").arg(c.driverElegido)))
        << t.connectionString.toStdString();
  }
  driverAntes.isNull() ? qunsetenv("ZV_ODBC_SQLSERVER") : qputenv("ZV_ODBC_SQLSERVER", driverAntes);
  tdsAntes.isNull() ? qunsetenv("ZV_ODBC_TDS_VERSION") : qputenv("ZV_ODBC_TDS_VERSION", tdsAntes);
}

struct CasoPuerto {
  const char *nombre;
  bool escucha;    // accepts the connection and never answers
  const char *tds; // a TDS version to pin; null keeps the environment's
};

class OdbcFreeTdsLocal : public ::testing::TestWithParam<CasoPuerto> {
protected:
  void SetUp() override {
    const QString motivo = motivoSinDriverSqlServer(config);
    if (!motivo.isEmpty())
      GTEST_SKIP() << motivo.toStdString();
    if (GetParam().tds)
      config.odbcTdsVersion = QString::fromLatin1(GetParam().tds);
  }
  ProviderConfig config = configuracionSqlServerLocal();
};

TEST_P(OdbcFreeTdsLocal, LaAperturaFallaConErrorDeConexion) {
  PuertoLocal puerto(GetParam().escucha);
  ASSERT_GT(puerto.numero(), 0);
  auto cn = createOdbcConnection(config);
  // A short login time-out keeps the silent port from holding the test.
  const QString cs = QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,%1;Database =DEMO;UId=DEMO;Pwd=DEMO;"
                                    "Connect Timeout=3;")
                         .arg(puerto.numero());

  const std::optional<AppError> error = fallaAlAbrir(*cn, cs);
  ASSERT_TRUE(error.has_value()) << "the open succeeded against an empty port";
  EXPECT_EQ(error->number(), err::Unspecified) << error->description().toStdString();
  EXPECT_EQ(error->source().toStdString(), "Microsoft OLE DB Provider for SQL Server");
  EXPECT_FALSE(error->description().isEmpty());
  EXPECT_EQ(cn->state(), ado::adStateClosed);

  // The driver's own diagnostics stay in the error list for the message.
  ASSERT_GE(cn->errors().count(), 1);
  const ado::ErrorEntry &primero = cn->errors().item(0);
  EXPECT_TRUE(primero.sqlState.startsWith(QLatin1String("08")) || primero.sqlState == QLatin1String("HYT00"))
      << primero.sqlState.toStdString() << " " << primero.description.toStdString();
  EXPECT_EQ(primero.number, error->number());
  EXPECT_FALSE(primero.description.isEmpty());

  // Closed after the failure: using it is the closed-connection error, and
  // it can be opened again (and fail again the same way).
  try {
    cn->execute(QStringLiteral("select 1"));
    ADD_FAILURE() << "a failed connection ran a statement";
  } catch (const AppError &e) {
    EXPECT_EQ(e.number(), err::ConnectionClosedOrInvalid);
  }
  const std::optional<AppError> otra = fallaAlAbrir(*cn, cs);
  ASSERT_TRUE(otra.has_value());
  EXPECT_EQ(otra->number(), err::Unspecified);
}

INSTANTIATE_TEST_SUITE_P(Puertos, OdbcFreeTdsLocal,
                         // A server that never answers is only tried with a pinned version:
                         // FreeTDS 1.3.17's automatic version falls back to TDS 5.0 after the
                         // login time-out and then never comes back (FreeTDS issue #733).
                         ::testing::Values(CasoPuerto{"NadieEscucha", false, nullptr},
                                           CasoPuerto{"NadieEscuchaTds74", false, "7.4"},
                                           CasoPuerto{"NadieContestaTds74", true, "7.4"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
