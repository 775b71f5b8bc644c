#include "core/calendar.h"

#include <cstdio>
#include <ctime>

namespace pelmora {

using namespace std::chrono;

std::optional<year_month_day> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                        day(static_cast<unsigned>(number(8, 2)))};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string isoDate(year_month_day date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

year_month_day addMonths(year_month_day date, int months) {
    year_month_day moved = date + std::chrono::months(months);
    if (moved.ok()) return moved;
    return year_month_day_last(moved.year(), month_day_last(moved.month()));
}

long daysBetween(year_month_day from, year_month_day to) {
    return static_cast<long>((sys_days(to) - sys_days(from)).count());
}

year_month_day localToday() {
    // GCC 12's library has no time-zone database; localtime_r reads TZ as everything else does.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return year_month_day{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                          day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace pelmora
