/*
 * Checks when a passport's expiry date earns a warning and how that warning is worded. The
 * table-driven part passes a fixed today together with the expiry, so results don't depend on the
 * clock, and compares the days left. The wording part builds warnings directly and so needs no
 * date arithmetic.
 */
#include <gtest/gtest.h>

#include "features/profiles/passport_validity.h"

using namespace pelmora;
using namespace std::chrono;

namespace {

struct ValidityRow {
    const char* name;
    year_month_day today;
    std::string expiry;
    // Zero and negative counts are real warnings, for a passport expiring today or already
    // expired, so only an empty optional can mean silence.
    std::optional<long> daysLeft;  // nothing: no warning
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValidityRow; failures then show the row's name.
void PrintTo(const ValidityRow& r, std::ostream* os) { *os << r.name; }
class PassportValidity : public testing::TestWithParam<ValidityRow> {};

TEST_P(PassportValidity, WarnsWithinSixMonths) {
    PassportProfile p = seedProfile();
    p.dateOfExpiry = GetParam().expiry;
    auto warning = passportValidityWarning(p, GetParam().today);
    // An assertion, not an expectation: it ends the test on a mismatch, so past the early return
    // both optionals are known to hold a value.
    ASSERT_EQ(warning.has_value(), GetParam().daysLeft.has_value());
    if (!warning) return;
    EXPECT_EQ(warning->daysLeft, *GetParam().daysLeft);
    EXPECT_EQ(warning->expiry, GetParam().expiry);
}

constexpr year_month_day kMidDecember{year(2026), month(12), day(15)};
constexpr year_month_day kEndOfAugust{year(2026), month(8), day(31)};

// The limit is six calendar months, not a number of days, and the limit day itself gives no
// warning. From 15 December, 14 June is 181 days off and warns; from 31 August, 28 February is
// also 181 days off and does not. An empty or impossible date such as 30 February gives no warning
// either.
INSTANTIATE_TEST_SUITE_P(
    Rows, PassportValidity,
    testing::Values(ValidityRow{"years_left", kMidDecember, "2035-04-07", std::nullopt},
                    ValidityRow{"exactly_six_months", kMidDecember, "2027-06-15", std::nullopt},
                    ValidityRow{"a_day_short_of_six_months", kMidDecember, "2027-06-14", 181},
                    ValidityRow{"tomorrow", kMidDecember, "2026-12-16", 1},
                    ValidityRow{"today", kMidDecember, "2026-12-15", 0},
                    ValidityRow{"expired", kMidDecember, "2026-12-01", -14},
                    // Six months after 31 August is the end of February.
                    ValidityRow{"month_end_limit", kEndOfAugust, "2027-02-28", std::nullopt},
                    ValidityRow{"day_before_month_end_limit", kEndOfAugust, "2027-02-27", 180},
                    ValidityRow{"no_expiry", kMidDecember, "", std::nullopt},
                    ValidityRow{"not_a_date", kMidDecember, "2027-02-30", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(PassportValidity, SaysWhenAndAsksBeforeFilling) {
    struct Row {
        const char* name;
        long daysLeft;
        std::string line, question;
    };
    // One day takes the singular, zero becomes "today" and still reads "expires", and a negative
    // count switches to "expired" with its sign dropped, so -3 reads "3 days ago".
    const std::vector<Row> rows{
        {"months", 76, "Passport expires on 2027-03-01 (in 76 days): Thailand requires six months' validity",
         "This passport expires on 2027-03-01 (in 76 days). Thailand requires six months' validity. Fill anyway?"},
        {"one_day", 1, "Passport expires on 2027-03-01 (in 1 day): Thailand requires six months' validity",
         "This passport expires on 2027-03-01 (in 1 day). Thailand requires six months' validity. Fill anyway?"},
        {"today", 0, "Passport expires on 2027-03-01 (today): Thailand requires six months' validity",
         "This passport expires on 2027-03-01 (today). Thailand requires six months' validity. Fill anyway?"},
        {"expired", -3, "Passport expired on 2027-03-01 (3 days ago): Thailand requires six months' validity",
         "This passport expired on 2027-03-01 (3 days ago). Thailand requires six months' validity. Fill anyway?"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ValidityWarning w{"2027-03-01", row.daysLeft};
        EXPECT_EQ(w.line(), row.line);
        EXPECT_EQ(w.question(), row.question);
    }
}
