#include "features/browser/page_zoom.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/url.h"

namespace pelmora {
namespace {

constexpr std::array kSteps = {0.30, 0.50, 0.67, 0.80, 0.90, 1.00, 1.10, 1.20, 1.33, 1.50, 1.70, 2.00, 2.40, 3.00};
// A level set by WebKit or read back may differ from its step in the last digits.
constexpr double kSameLevel = 0.005;

std::string levelText(double level) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, level, std::chars_format::fixed, 2);
    return std::string(buf, end);
}

}  // namespace

double PageZoom::stepAbove(double level) {
    for (double s : kSteps)
        if (s > level + kSameLevel) return s;
    return kSteps.back();
}

double PageZoom::stepBelow(double level) {
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < level - kSameLevel) return *it;
    return kSteps.front();
}

std::optional<double> PageZoom::parseLevel(const std::string& text) {
    double level = 0;
    // from_chars, not strtod: the user's locale may write 1,5.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(level)) return std::nullopt;
    if (level < kSteps.front() - kSameLevel || level > kSteps.back() + kSameLevel) return std::nullopt;
    return level;
}

Task<void> PageZoom::zoomIn() {
    if (auto c = screen_.webViewController()) co_await setAndKeep(stepAbove(c->zoomLevel()));
}

Task<void> PageZoom::zoomOut() {
    if (auto c = screen_.webViewController()) co_await setAndKeep(stepBelow(c->zoomLevel()));
}

Task<void> PageZoom::resetZoom() { co_await setAndKeep(1.0); }

Task<void> PageZoom::setAndKeep(double level) {
    auto controller = screen_.webViewController();
    if (!controller) co_return;
    ++changes_;
    controller->setZoomLevel(level);
    // The page on screen, not the address bar: the bar may hold a typed address.
    const std::string host = hostOf(controller->currentUrl().value_or(""));
    if (host.empty()) co_return;
    toKeep_[host] = level;
    if (keeping_) co_return;  // the writer under way takes this one too
    keeping_ = true;
    try {
        while (!toKeep_.empty()) {
            const auto [h, l] = *toKeep_.begin();
            toKeep_.erase(toKeep_.begin());
            auto store = co_await stores_->open();
            // The page's own size needs no entry.
            if (std::abs(l - 1.0) < kSameLevel) co_await store->remove(keyFor(h));
            else co_await store->setString(keyFor(h), levelText(l));
        }
    } catch (...) {
        keeping_ = false;
        toKeep_.clear();
        throw;
    }
    keeping_ = false;
}

Task<void> PageZoom::onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) {
    const std::string host = hostOf(url);
    const unsigned changesBefore = changes_;
    double level = 1.0;
    if (!host.empty()) {
        try {
            auto store = co_await stores_->open();
            if (auto kept = co_await store->getString(keyFor(host)))
                if (auto parsed = parseLevel(*kept)) level = *parsed;
        } catch (const std::exception& e) {
            // The page shows at its own size; the features after this one still run.
            std::fprintf(stderr, "pelmora: zoom for %s not read: %s\n", host.c_str(), e.what());
        }
    }
    // Another site may have opened while the store was read (its own load sets its level), or
    // the user zoomed this page meanwhile.
    if (hostOf(controller->currentUrl().value_or("")) != host || changes_ != changesBefore) co_return;
    controller->setZoomLevel(level);
}

}  // namespace pelmora
