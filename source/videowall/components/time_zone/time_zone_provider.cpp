/*
 * Turns a zone name into a QTimeZone in up to three steps: the name itself, the zone its alias
 * links to, then the system zone. getTimeZone supplies the test of what Qt knows and resolveName
 * makes the choice, so the choice itself depends only on the alias table and the predicate it is
 * given. No result is cached; every call resolves the name again.
 */
#include "time_zone_provider.h"

#include <QDebug>

#include <string>
#include <unordered_map>

namespace VideoWall::Components::TimeZone {

namespace {

// Old zone names and the zones they link to today (Asia/Kolkata kept under its older name).
const std::unordered_map<std::string, std::string>& aliases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Keys are matched exactly, including case. resolveName looks up once and does not follow
  // chains, so a target must be a final name and not another key of this table.
  static const std::unordered_map<std::string, std::string> table{
      {"America/Virgin", "America/Puerto_Rico"},
      {"Australia/North", "Australia/Darwin"},
      {"America/Coral_Harbour", "America/Panama"},
      {"Asia/Ulan_Bator", "Asia/Ulaanbaatar"},
      {"Asia/Tel_Aviv", "Asia/Jerusalem"},
      {"Mexico/General", "America/Mexico_City"},
      {"Asia/Dacca", "Asia/Dhaka"},
      {"Atlantic/Faeroe", "Atlantic/Faroe"},
      {"Brazil/DeNoronha", "America/Noronha"},
      {"Canada/Mountain", "America/Edmonton"},
      {"Australia/Canberra", "Australia/Sydney"},
      {"America/Ensenada", "America/Tijuana"},
      {"US/Aleutian", "America/Adak"},
      {"Australia/ACT", "Australia/Sydney"},
      {"Asia/Kolkata", "Asia/Calcutta"},
      {"Atlantic/Jan_Mayen", "Europe/Berlin"},
      {"Canada/Newfoundland", "America/St_Johns"},
      {"Australia/Victoria", "Australia/Melbourne"},
      {"Pacific/Yap", "Pacific/Port_Moresby"},
      {"US/East-Indiana", "America/Indiana/Indianapolis"},
      {"Africa/Timbuktu", "Africa/Abidjan"},
      {"Australia/NSW", "Australia/Sydney"},
      {"US/Samoa", "Pacific/Pago_Pago"},
      {"US/Indiana-Starke", "America/Indiana/Knox"},
      {"Mexico/BajaSur", "America/Mazatlan"},
      {"Europe/Belfast", "Europe/London"},
      {"Australia/West", "Australia/Perth"},
      {"Canada/Saskatchewan", "America/Regina"},
      {"America/Fort_Wayne", "America/Indiana/Indianapolis"},
      {"US/Pacific", "America/Los_Angeles"},
      {"America/Rosario", "America/Argentina/Cordoba"},
      {"Europe/Tiraspol", "Europe/Chisinau"},
      {"Europe/Nicosia", "Asia/Nicosia"},
      {"Asia/Thimbu", "Asia/Thimphu"},
      {"Canada/Atlantic", "America/Halifax"},
      {"Canada/Eastern", "America/Toronto"},
      {"Asia/Istanbul", "Europe/Istanbul"},
      {"US/Michigan", "America/Detroit"},
      {"America/Louisville", "America/Kentucky/Louisville"},
      {"Canada/Central", "America/Winnipeg"},
      {"Asia/Saigon", "Asia/Ho_Chi_Minh"},
      {"Asia/Chungking", "Asia/Shanghai"},
      {"America/Atka", "America/Adak"},
      {"Brazil/Acre", "America/Rio_Branco"},
      {"US/Hawaii", "Pacific/Honolulu"},
      {"Canada/Yukon", "America/Whitehorse"},
      {"Australia/Tasmania", "Australia/Hobart"},
      {"US/Eastern", "America/New_York"},
      {"Brazil/East", "America/Sao_Paulo"},
      {"Asia/Ujung_Pandang", "Asia/Makassar"},
      {"Brazil/West", "America/Manaus"},
      {"America/Indianapolis", "America/Indiana/Indianapolis"},
      {"Mexico/BajaNorte", "America/Tijuana"},
      {"Australia/Queensland", "Australia/Brisbane"},
      {"US/Mountain", "America/Denver"},
      {"Canada/Pacific", "America/Vancouver"},
      {"Australia/South", "Australia/Adelaide"},
      {"America/Porto_Acre", "America/Rio_Branco"},
      {"Australia/Yancowinna", "Australia/Broken_Hill"},
      {"US/Alaska", "America/Anchorage"},
      {"America/Argentina/ComodRivadavia", "America/Argentina/Catamarca"},
      {"Africa/Asmera", "Africa/Nairobi"},
      {"America/Cordoba", "America/Argentina/Cordoba"},
      {"Chile/Continental", "America/Santiago"},
      {"Chile/EasterIsland", "Pacific/Easter"},
      {"US/Arizona", "America/Phoenix"},
      {"Asia/Macao", "Asia/Macau"},
      {"Pacific/Samoa", "Pacific/Pago_Pago"},
      {"Asia/Ashkhabad", "Asia/Ashgabat"},
      {"US/Central", "America/Chicago"},
  };
  return table;
}

}  // namespace


std::optional<QByteArray> TimeZoneProvider::resolveName(const QByteArray& name,
                                                        const std::function<bool(const QByteArray&)>& isKnown) {
  // The name itself has priority over its alias: "US/Pacific" is returned unchanged where it is
  // known, and becomes "America/Los_Angeles" only where it is not.
  if (isKnown(name)) {
    return name;
  }
  const auto alias = aliases().find(name.toStdString());
  if (alias != aliases().end()) {
    QByteArray linked = QByteArray::fromStdString(alias->second);
    // The target is tested too, since the zone data in use may lack it; without this test the
    // caller could get a name that yields an invalid zone.
    if (isKnown(linked)) {
      return linked;
    }
  }
  return std::nullopt;
}

QTimeZone TimeZoneProvider::getTimeZone(const QByteArray& name) {
  // QTimeZone built from an id it does not know is invalid rather than an error, which makes
  // isValid() the test for a known name.
  const std::optional<QByteArray> resolved =
      resolveName(name, [](const QByteArray& id) { return QTimeZone(id).isValid(); });
  if (resolved) {
    return QTimeZone(*resolved);
  }
  // The caller gets a usable zone either way and cannot tell the fallback from a match; only these
  // warnings show it, once for each failing call.
  qWarning() << "Timezone not supported:" << name;
  qWarning() << "Fallback to system timezone:" << QTimeZone::systemTimeZone();
  return QTimeZone::systemTimeZone();
}

}  // namespace VideoWall::Components::TimeZone
