// Whether the printed page's dates came through whole decides whether the page is read a second
// time another way: a form it does not know costs that second reading for nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passport_page_reader.h"

using namespace pelmora::ocr;

namespace {

struct DatesRow {
    const char* name;
    std::vector<std::string> lines;
    std::size_t whole;
};

void PrintTo(const DatesRow& r, std::ostream* os) { *os << r.name; }

class WholeDates : public testing::TestWithParam<DatesRow> {};

TEST_P(WholeDates, AreCounted) {
    std::vector<PageLine> lines;
    for (const auto& text : GetParam().lines) lines.push_back({text, {}, {}});
    EXPECT_EQ(wholeDates(lines), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WholeDates,
    testing::Values(DatesRow{"DayMonthYear", {"28 NOV 2024", "28NOV2024"}, 2},
                    DatesRow{"Numeric", {"28.11.2024", "5-1-1999"}, 2},
                    DatesRow{"MonthNumberBeforeTheName", {"28 11 /NOV 2024"}, 1},
                    DatesRow{"TwoLanguages", {"13 LIP/JUL 2016", "14 JUL/JUIL 2016"}, 2},
                    DatesRow{"TwoDigitYears", {"MAGYAR/HUNGARIAN: 22 FEB/FEB 78", "01 MAR/MAR 12 KEK KH"}, 2},
                    DatesRow{"TwoOnALine", {"27.08.2006   24.08.2011"}, 2},
                    // A year cut short or run into other digits is not a date read whole.
                    DatesRow{"YearsNotWhole", {"28 NOV 202", "28 NOV 20245", "28.11.24", "[2004 RA"}, 0},
                    DatesRow{"MonthMisread", {"31 JAN fam 08 ve", "10.04 19001"}, 0}));

}  // namespace
