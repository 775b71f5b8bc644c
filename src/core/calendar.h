#pragma once
// Calendar dates as profiles keep them: "YYYY-MM-DD" text.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// The date of a "YYYY-MM-DD" text that names a day the calendar has; nothing otherwise.
std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text);
std::string isoDate(std::chrono::year_month_day date);
// The same day `months` later; the month's last day where it has no such day (31 Aug + 6 = 28/29 Feb).
std::chrono::year_month_day addMonths(std::chrono::year_month_day date, int months);
long daysBetween(std::chrono::year_month_day from, std::chrono::year_month_day to);

// Today in the local time zone; screens take a clock like this so tests can pin the day.
std::chrono::year_month_day localToday();
using TodayClock = std::function<std::chrono::year_month_day()>;

}  // namespace pelmora
