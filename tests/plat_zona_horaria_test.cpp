// The time zone read once: TZ is set to the system's file only when it was
// not set, and local times stay what they were.
#include "platform/ZonaHoraria.h"

#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <ctime>

namespace {

qint64 mediodiaLocal() {
  return QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
}

TEST(ZonaHoraria, SeFijaSoloSinTzYSinCambiarLaHoraLocal) {
  if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
    GTEST_SKIP() << "sin /etc/localtime";
  qunsetenv("TZ");
  tzset();
  const qint64 antes = mediodiaLocal();
  zv::fijarZonaHoraria();
  EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
  tzset();
  EXPECT_EQ(mediodiaLocal(), antes);

  qputenv("TZ", "UTC");
  zv::fijarZonaHoraria();
  EXPECT_EQ(qgetenv("TZ"), QByteArray("UTC"));
}

} // namespace
