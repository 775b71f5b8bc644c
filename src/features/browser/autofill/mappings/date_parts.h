#pragma once
#include <string>

namespace pelmora {

// Year, month and day of an ISO date text, each as written; all empty unless
// splitting at "-" gives exactly three parts.
struct DateParts {
    std::string year, month, day;

    static DateParts of(const std::string& date) {
        std::string parts[4];
        int n = 0;
        std::string::size_type start = 0;
        while (true) {
            auto dash = date.find('-', start);
            if (n < 4) parts[n] = date.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
            ++n;
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
        if (n != 3) return {};
        return {parts[0], parts[1], parts[2]};
    }
};

}  // namespace pelmora
